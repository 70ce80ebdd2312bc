// profile_lock.h - the queue that writers of one profile file wait in, so that they are
// served in turn: a program writing in a tight loop cannot keep another one out.
//
// SQLite's own wait is a poll: a writer that finds the file locked sleeps and looks
// again, and one that commits again at once wins nearly every look. Here a writer first
// takes its place in the queue and then waits, blocked in the kernel, for the turn; the
// one leaving lets the first in the queue go before it can take its own place again.
// Both are open-file-description locks on two bytes of a side file "<profile>-lock".
#ifndef PM_PRF_PROFILE_LOCK_H
#define PM_PRF_PROFILE_LOCK_H

#include <string>

namespace pm::profile {

class WriterQueue {
  public:
    // Opens (or makes, 0600) the side file of the profile at path. Where it cannot be
    // had (a folder that cannot be written, say), turns are granted at once and the
    // writers are left to SQLite's own wait.
    explicit WriterQueue(const std::string& path);
    ~WriterQueue();
    WriterQueue(const WriterQueue&) = delete;
    WriterQueue& operator=(const WriterQueue&) = delete;

    // Holds the turn for as long as it lives. ok() is false when the turn did not come
    // within the wait.
    class Turn {
      public:
        Turn(Turn&& other) noexcept : fd_(other.fd_), ok_(other.ok_) { other.fd_ = -1; }
        Turn(const Turn&) = delete;
        Turn& operator=(const Turn&) = delete;
        Turn& operator=(Turn&&) = delete;
        ~Turn();
        bool ok() const { return ok_; }

      private:
        friend class WriterQueue;
        Turn(int fd, bool ok) : fd_(fd), ok_(ok) {}
        int fd_;  // -1: nothing held
        bool ok_;
    };

    Turn Wait(int timeoutMs);

  private:
    int fd_ = -1;
};

}  // namespace pm::profile

#endif  // PM_PRF_PROFILE_LOCK_H
