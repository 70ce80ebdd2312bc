// xvfb.h - a private Xvfb for one test, started with -displayfd so that tests running in
// parallel never pick the same display.
#ifndef TESTS_X11_XVFB_H
#define TESTS_X11_XVFB_H

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace pm::x11 {

// The display is empty when no server could be started.
class Server {
  public:
    Server() {
        int fds[2];
        if (pipe(fds) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            // A driver that waits on a signal fd blocks the ending signals; the server must
            // still end on SIGTERM.
            sigset_t none;
            sigemptyset(&none);
            sigprocmask(SIG_SETMASK, &none, nullptr);
            dup2(fds[1], 3);
            int devnull = open("/dev/null", O_WRONLY);
            dup2(devnull, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-screen", "0", "800x600x24", "-nolisten",
                   "tcp", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        char buf[16] = {};
        const ssize_t n = read(fds[0], buf, sizeof(buf) - 1);
        close(fds[0]);
        if (n > 0)
            display_.assign(1, ':').append(buf, static_cast<size_t>(n - (buf[n - 1] == '\n')));
    }
    ~Server() { stop(); }
    void stop() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }
    const std::string& display() const { return display_; }

  private:
    pid_t pid_ = -1;
    std::string display_;
};

}  // namespace pm::x11

#endif  // TESTS_X11_XVFB_H
