#include "pm/drivers/tty/terminal.h"

#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pm/drivers/common/event_loop.h"

namespace pm::tty {
namespace {

// What a signal handler needs to give the terminal back, kept where it can reach it.
// The restore is as long as the entry's strings make it: a buffer of its own, made
// before the terminal is taken.
const char* g_restore = nullptr;
size_t g_restoreLen = 0;
termios g_saved{};
int g_out = -1;
volatile sig_atomic_t g_taken = 0;

constexpr int kCrashSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT};
struct sigaction g_previous[sizeof(kCrashSignals) / sizeof(kCrashSignals[0])];

void RestoreNow() {
    if (!g_taken) return;
    g_taken = 0;
    ssize_t ignored = ::write(g_out, g_restore, g_restoreLen);
    (void)ignored;
    tcsetattr(0, TCSANOW, &g_saved);
    tcflush(0, TCIFLUSH);
}

void OnCrash(int sig) {
    if (g_taken) {
        const char cancel = 0x18;  // CAN: ends any sequence the terminal is in the middle of
        ssize_t ignored = ::write(g_out, &cancel, 1);
        (void)ignored;
        RestoreNow();
    }
    // Back to what was there before (the default, or a sanitizer's report), once more.
    for (size_t i = 0; i < sizeof(kCrashSignals) / sizeof(kCrashSignals[0]); ++i)
        if (kCrashSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
    raise(sig);
}

void InstallCrashHandlers() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    static char altStack[64 * 1024];
    stack_t ss{};
    ss.ss_sp = altStack;
    ss.ss_size = sizeof(altStack);
    sigaltstack(&ss, nullptr);
    struct sigaction sa {};
    sa.sa_handler = OnCrash;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_ONSTACK;
    for (size_t i = 0; i < sizeof(kCrashSignals) / sizeof(kCrashSignals[0]); ++i)
        sigaction(kCrashSignals[i], &sa, &g_previous[i]);
}

bool Utf8Locale() {
    locale_t loc = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (!loc) return false;
    const char* cs = nl_langinfo_l(CODESET, loc);
    const bool utf8 = cs && (!strcasecmp(cs, "UTF-8") || !strcasecmp(cs, "utf8"));
    freelocale(loc);
    return utf8;
}

int EnvNumber(const char* name) {
    const char* s = std::getenv(name);
    if (!s || !*s) return 0;
    const long v = std::strtol(s, nullptr, 10);
    return v > 0 && v < 100000 ? static_cast<int>(v) : 0;
}

// The terminal taken now, whose orderly ending an exit() runs (the driver may outlive
// the atexit handlers).
Terminal* g_live = nullptr;

// xterm's title stack: the title it shows, saved and put back.
constexpr const char* kTitlePush = "\x1b[22;0t";
constexpr const char* kTitlePop = "\x1b[23;0t";

constexpr const char* kMouseOn = "\x1b[?1000h\x1b[?1002h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1003l\x1b[?1006l\x1b[?1002l\x1b[?1000l";
// xterm: Alt+key as Esc and the key, saved first and restored after.
constexpr const char* kMetaOn = "\x1b[?1036s\x1b[?1036h";
constexpr const char* kMetaOff = "\x1b[?1036r";

}  // namespace

std::unique_ptr<Terminal> Terminal::Open(std::string& why) {
    if (!isatty(0)) {
        why = "standard input is not a terminal";
        return nullptr;
    }
    if (!isatty(1)) {
        why = "standard output is not a terminal";
        return nullptr;
    }
    if (tcgetpgrp(0) != getpgrp()) {
        why = "the terminal is not ours: started in the background";
        return nullptr;
    }
    Caps caps;
    if (!LoadCaps(std::getenv("TERM"), 1, caps, why)) return nullptr;
    // Output of our own, non-blocking, on a file description the shell does not share.
    int out = -1;
    if (const char* name = ttyname(1))
        out = open(name, O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (out < 0) out = fcntl(1, F_DUPFD_CLOEXEC, 3);
    if (out < 0) {
        why = "the terminal cannot be written";
        return nullptr;
    }
    std::unique_ptr<Terminal> t(new Terminal(std::move(caps), out, Utf8Locale()));
    static bool atExit = false;
    if (!atExit) std::atexit(AtExit);
    atExit = true;
    if (tcgetattr(0, &t->saved_) != 0) {
        why = "the terminal's modes cannot be read";
        return nullptr;
    }
    return t;
}

Terminal::Terminal(Caps caps, int out, bool utf8) : caps_(std::move(caps)), out_(out), utf8_(utf8) {
    const bool meta = caps_.xtitle;  // xterm and its kin
    takeOver_ = caps_.smcup + caps_.civis + caps_.rmam;
    if (meta) takeOver_ += kMetaOn;
    if (caps_.mouse) takeOver_ += kMouseOn;
    takeOver_ += caps_.sgr0 + caps_.clear;
    // The title: xterm's own smcup saves it and its rmcup restores it; else it is saved
    // here, and emptied before it is restored, for terminals that keep no stack.
    const bool titles = !title("").empty();
    const bool stacked = caps_.smcup.find(kTitlePush) != std::string::npos ||
                         caps_.smcup.find("\x1b[22;0;0t") != std::string::npos;
    if (titles && !stacked) takeOver_ += kTitlePush;
    if (caps_.mouse) restore_ += kMouseOff;
    if (meta) restore_ += kMetaOff;
    restore_ += caps_.smam + caps_.sgr0 + caps_.cnorm;
    if (titles && !stacked) restore_ += title("") + kTitlePop;
    restore_ += caps_.rmcup.empty() ? caps_.clear : caps_.rmcup;
}

std::string Terminal::title(const std::string& text) const {
    const bool status = !caps_.tsl.empty() && !caps_.fsl.empty();
    if (!status && !caps_.xtitle) return {};
    std::string s = status ? caps_.tsl : "\x1b]2;";
    for (char ch : text)
        if (static_cast<unsigned char>(ch) >= 0x20 && ch != 0x7F) s += ch;
    s += status ? caps_.fsl : "\x07";
    return s;
}

void Terminal::AtExit() {
    if (g_live) g_live->giveBack(true);
    RestoreNow();
}

Terminal::~Terminal() {
    if (taken_) giveBack(true);
    if (out_ >= 0) close(out_);
}

void Terminal::takeOver() {
    if (taken_) return;
    termios raw = saved_;
    raw.c_iflag &=
        ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL | IXON);
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | ISIG | IEXTEN);
    raw.c_cflag |= CS8;
    raw.c_cc[VMIN] = 0;  // reads return what is there, at once
    raw.c_cc[VTIME] = 0;
    g_saved = saved_;
    g_out = out_;
    // restore_ is not changed from here on: its bytes stay where the handler finds them.
    g_restore = restore_.data();
    g_restoreLen = restore_.size();
    InstallCrashHandlers();
    tcsetattr(0, TCSANOW, &raw);
    taken_ = true;
    g_live = this;
    g_taken = 1;
    motion_ = false;
    write(takeOver_);
}

void Terminal::reassert() {
    if (!taken_) return;
    taken_ = false;
    g_taken = 0;
    takeOver();
}

void Terminal::giveBack(bool orderly) {
    if (!taken_) return;
    taken_ = false;
    g_live = nullptr;
    writeAll(queued_, 1000);
    queued_.clear();
    // Still raw, echo off: what the terminal sends until it answers is read here.
    if (orderly && caps_.mouse && !caps_.u7.empty() && !gone_) {
        writeAll(std::string(kMouseOff) + caps_.u7, 200);
        drainReports();
    }
    writeAll(restore_, 1000);
    tcsetattr(0, TCSAFLUSH, &saved_);
    g_taken = 0;
}

void Terminal::drainReports() {
    // Everything before the answer to our query was sent before mouse reporting ended.
    const int64_t until = MonotonicMs() + 200;
    int state = 0;  // 0: looking for ESC, 1: after ESC, 2: inside CSI
    for (;;) {
        const int64_t left = until - MonotonicMs();
        if (left <= 0) return;
        pollfd p{0, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(left)) <= 0) return;
        char buf[256];
        const ssize_t n = ::read(0, buf, sizeof buf);
        if (n <= 0) return;
        for (ssize_t i = 0; i < n; ++i) {
            const char c = buf[i];
            if (state == 0 && c == 0x1B) {
                state = 1;
            } else if (state == 1) {
                state = c == '[' ? 2 : c == 0x1B ? 1 : 0;
            } else if (state == 2) {
                if (c == 'R') return;
                if (!((c >= '0' && c <= '9') || c == ';' || c == '<')) state = c == 0x1B ? 1 : 0;
            }
        }
    }
}

void Terminal::size(int& cols, int& rows) const {
    winsize ws{};
    cols = rows = 0;
    if (ioctl(out_, TIOCGWINSZ, &ws) == 0) {
        cols = ws.ws_col;
        rows = ws.ws_row;
    }
    const int ec = EnvNumber("COLUMNS"), er = EnvNumber("LINES");
    if (ec && (cols == 0 || ec < cols)) cols = ec;
    if (er && (rows == 0 || er < rows)) rows = er;
    if (cols <= 0) cols = 80;
    if (rows <= 0) rows = 24;
    cols = std::min(cols, kMaxCols);
    rows = std::min(rows, kMaxRows);
}

void Terminal::allMotion(bool on) {
    if (!caps_.mouse || on == motion_ || !taken_) return;
    motion_ = on;
    write(on ? "\x1b[?1003h" : "\x1b[?1003l");
}

void Terminal::write(const std::string& bytes) {
    if (gone_) return;
    queued_ += bytes;
    flush();
}

bool Terminal::flush() {
    while (!queued_.empty() && !gone_) {
        const ssize_t n = ::write(out_, queued_.data(), queued_.size());
        if (n > 0) {
            queued_.erase(0, static_cast<size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return false;
        } else {
            gone_ = true;  // hung up: nobody reads this any more
            queued_.clear();
        }
    }
    return queued_.empty();
}

void Terminal::writeAll(const std::string& bytes, int timeoutMs) {
    if (gone_) return;
    const int64_t until = MonotonicMs() + timeoutMs;
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(out_, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            const int64_t left = until - MonotonicMs();
            if (left <= 0) return;
            pollfd p{out_, POLLOUT, 0};
            poll(&p, 1, static_cast<int>(left));
            continue;
        }
        gone_ = true;
        return;
    }
}

}  // namespace pm::tty
