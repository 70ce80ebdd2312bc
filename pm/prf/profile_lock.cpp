#include "pm/prf/profile_lock.h"

#include <fcntl.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace pm::profile {
namespace {

// Whoever holds the queue byte is next; whoever holds the turn byte is writing.
constexpr off_t kQueueByte = 0;
constexpr off_t kTurnByte = 1;
// How often a blocked wait wakes to look at its deadline.
constexpr int64_t kTickMs = 50;

bool Lock(int fd, off_t byte, short type, int cmd) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;  // l_pid stays 0, as open-file-description locks require
    return ::fcntl(fd, cmd, &fl) == 0;
}

void Unlock(int fd, off_t byte) {
    Lock(fd, byte, F_UNLCK, F_OFD_SETLK);
}

int64_t NowMs() {
    timespec ts{};
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t{ts.tv_sec} * 1000 + ts.tv_nsec / 1000000;
}

void Nothing(int) {}

// A blocking lock has no deadline of its own; a timer signal, caught by a handler that
// does nothing (and without SA_RESTART), interrupts it. The timer repeats, so a tick that
// lands just before the wait begins cannot leave it blocked for ever. Everything it
// changes (the signal's action and mask) is put back as it was, a tick still pending
// taken out of the way first.
class Ticker {
  public:
    Ticker() : sig_(SIGRTMIN + 7) {
        sigemptyset(&only_);
        sigaddset(&only_, sig_);
        ::pthread_sigmask(SIG_BLOCK, &only_, &oldMask_);
        struct sigaction sa {};
        sa.sa_handler = Nothing;
        sigemptyset(&sa.sa_mask);
        ::sigaction(sig_, &sa, &oldAction_);
        sigevent sev{};
        sev.sigev_notify = SIGEV_SIGNAL;
        sev.sigev_signo = sig_;
        armed_ = ::timer_create(CLOCK_MONOTONIC, &sev, &timer_) == 0;
        if (armed_) {
            itimerspec its{};
            its.it_value.tv_nsec = kTickMs * 1000000;
            its.it_interval = its.it_value;
            ::timer_settime(timer_, 0, &its, nullptr);
        }
        sigset_t waiting = oldMask_;
        sigdelset(&waiting, sig_);
        ::pthread_sigmask(SIG_SETMASK, &waiting, nullptr);
    }
    ~Ticker() {
        ::pthread_sigmask(SIG_BLOCK, &only_, nullptr);
        if (armed_) ::timer_delete(timer_);
        const timespec zero{};
        while (::sigtimedwait(&only_, nullptr, &zero) > 0) {
        }
        ::sigaction(sig_, &oldAction_, nullptr);
        ::pthread_sigmask(SIG_SETMASK, &oldMask_, nullptr);
    }
    Ticker(const Ticker&) = delete;
    Ticker& operator=(const Ticker&) = delete;

    bool armed() const { return armed_; }

  private:
    int sig_;
    sigset_t only_{}, oldMask_{};
    struct sigaction oldAction_ {};
    timer_t timer_{};
    bool armed_ = false;
};

enum class Taken { Yes, TimedOut, NotHere };

Taken Take(int fd, off_t byte, int64_t deadline) {
    for (;;) {
        if (Lock(fd, byte, F_WRLCK, F_OFD_SETLKW)) return Taken::Yes;
        if (errno != EINTR) return Taken::NotHere;  // e.g. a file system without such locks
        if (NowMs() >= deadline) return Taken::TimedOut;
    }
}

}  // namespace

WriterQueue::WriterQueue(const std::string& path) {
    fd_ = ::open((path + "-lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
}

WriterQueue::~WriterQueue() {
    if (fd_ >= 0) ::close(fd_);
}

WriterQueue::Turn::~Turn() {
    if (fd_ >= 0) Unlock(fd_, kTurnByte);
}

WriterQueue::Turn WriterQueue::Wait(int timeoutMs) {
    if (fd_ < 0) return Turn(-1, true);
    // Nearly always nobody else is writing: both bytes are taken at once, as a blocking
    // request would take them, and no timer is needed. Only a byte held by another writer
    // is waited for.
    const bool queued = Lock(fd_, kQueueByte, F_WRLCK, F_OFD_SETLK);
    if (queued && Lock(fd_, kTurnByte, F_WRLCK, F_OFD_SETLK)) {
        Unlock(fd_, kQueueByte);
        return Turn(fd_, true);
    }
    const bool held = errno == EAGAIN || errno == EACCES;
    if (!held && queued) Unlock(fd_, kQueueByte);
    if (!held) return Turn(-1, true);  // e.g. a file system without such locks
    Ticker ticker;
    if (!ticker.armed()) {
        if (queued) Unlock(fd_, kQueueByte);
        return Turn(-1, true);
    }
    const int64_t deadline = NowMs() + timeoutMs;
    switch (queued ? Taken::Yes : Take(fd_, kQueueByte, deadline)) {
        case Taken::Yes:
            break;
        case Taken::TimedOut:
            return Turn(-1, false);
        case Taken::NotHere:
            return Turn(-1, true);
    }
    const Taken turn = Take(fd_, kTurnByte, deadline);
    Unlock(fd_, kQueueByte);
    if (turn == Taken::Yes) return Turn(fd_, true);
    return Turn(-1, turn == Taken::NotHere);
}

}  // namespace pm::profile
