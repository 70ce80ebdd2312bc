// terminal.h - the terminal the program runs in: its terminfo entry, raw mode, taking
// over the screen and giving it back, and output that never blocks.
//
// Giving the terminal back is precomputed at take-over, whole, so that it can be done
// from a signal handler as well: a crash (SIGSEGV and kin) restores the terminal, then
// the signal is raised again at its default action. An orderly ending first waits,
// still in raw mode with echo off, for the answer to a cursor position query (at most
// 200 ms), so that mouse reports on their way and the answer itself never reach the
// shell. The title goes back to what the terminal showed before (its title stack), or
// to nothing where it keeps none.
//
// The screen the driver keeps is bounded: a terminal that says it is larger is used up
// to kMaxCols x kMaxRows from its top-left corner.
#ifndef PM_DRIVERS_TTY_TERMINAL_H
#define PM_DRIVERS_TTY_TERMINAL_H

#include <termios.h>

#include <memory>
#include <string>

#include "pm/drivers/tty/caps.h"

namespace pm::tty {

constexpr int kMaxCols = 1000, kMaxRows = 500;

class Terminal {
  public:
    // The terminal on standard input and output, or nullptr with why set (output
    // redirected, no or a dumb TERM, started in the background).
    static std::unique_ptr<Terminal> Open(std::string& why);
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    const Caps& caps() const { return caps_; }
    int inFd() const { return 0; }
    int outFd() const { return out_; }
    bool utf8() const { return utf8_; }

    // Raw mode, the alternate screen, no cursor, mouse reporting; and back.
    void takeOver();
    void giveBack(bool orderly);
    // Sets raw mode and the screen again after a stop that was not ours (SIGSTOP).
    void reassert();
    bool taken() const { return taken_; }

    // Columns and rows now (TIOCGWINSZ, no more than $COLUMNS and $LINES, kMaxCols and
    // kMaxRows).
    void size(int& cols, int& rows) const;
    // The sequence that shows text (UTF-8 or ASCII, no controls) as the title, or nothing
    // when the terminal has no title.
    std::string title(const std::string& text) const;
    // Any-motion mouse reporting (1003) on or off, while a menu wants hover reports.
    void allMotion(bool on);

    // Queues bytes and writes what the terminal takes without waiting.
    void write(const std::string& bytes);
    // Writes what is queued as far as the terminal takes it; true when nothing is left.
    bool flush();
    bool pending() const { return !queued_.empty(); }
    // The terminal is gone (hung up): output is dropped from now on.
    bool gone() const { return gone_; }

  private:
    Terminal(Caps caps, int out, bool utf8);
    void writeAll(const std::string& bytes, int timeoutMs);  // blocking, with a limit
    void drainReports();
    static void AtExit();

    Caps caps_;
    int out_;
    bool utf8_;
    termios saved_{};
    bool taken_ = false;
    bool motion_ = false;
    bool gone_ = false;
    std::string queued_;
    std::string takeOver_, restore_;
};

}  // namespace pm::tty

#endif  // PM_DRIVERS_TTY_TERMINAL_H
