// The programs on a pty whose other side is libvterm: the terminal as a user's xterm
// would have it, read back cell by cell, with its modes and title.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "pm/drivers/common/cp437.h"

namespace {

int64_t NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

enum class Figure { Duration, Memory };

bool Digit(char ch) {
    return ch >= '0' && ch <= '9';
}

// TARVEL's "3 Days  4:05" (with " R" in record mode) or ZOLM's "1,234.5 MB available" in
// s: where it starts, and the text.
bool FindFigure(const std::string& s, Figure kind, size_t& at, std::string& match) {
    const char* tail = kind == Figure::Duration ? " Day" : " MB available";
    for (size_t p = s.find(tail); p != std::string::npos; p = s.find(tail, p + 1)) {
        size_t b = p;
        if (kind == Figure::Duration) {
            while (b > 0 && Digit(s[b - 1])) --b;
            if (b == p) continue;
            size_t e = p + 4;
            if (e < s.size() && s[e] == 's') ++e;
            if (s.compare(e, 2, "  ") != 0) continue;
            e += 2;
            const size_t h = e;
            while (e < s.size() && Digit(s[e])) ++e;
            if (e == h || e + 3 > s.size() || s[e] != ':' || !Digit(s[e + 1]) || !Digit(s[e + 2]))
                continue;
            e += 3;
            if (s.compare(e, 2, " R") == 0) e += 2;
            at = b;
            match = s.substr(b, e - b);
            return true;
        }
        if (b < 3 || !Digit(s[b - 1]) || s[b - 2] != '.') continue;
        b -= 2;
        const size_t n = b;
        while (b > 0 && (Digit(s[b - 1]) || s[b - 1] == ',')) --b;
        if (b == n) continue;
        at = b;
        match = s.substr(b, p + std::strlen(tail) - b);
        return true;
    }
    return false;
}

// One program on a pty, and libvterm as its terminal.
class Terminal {
  public:
    Terminal(int rows, int cols) : rows_(rows), cols_(cols) {
        vt_ = vterm_new(rows, cols);
        vterm_set_utf8(vt_, 1);
        vterm_output_set_callback(vt_, &Terminal::Output, this);
        screen_ = vterm_obtain_screen(vt_);
        callbacks_.settermprop = &Terminal::Prop;
        vterm_screen_set_callbacks(screen_, &callbacks_, this);
        vterm_screen_enable_altscreen(screen_, 1);
        vterm_screen_reset(screen_, 1);
    }
    ~Terminal() {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (master_ >= 0) close(master_);
        vterm_free(vt_);
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }

    // Starts program with env ("NAME=value", or "NAME" to unset) over a clean base.
    void start(const char* program, std::vector<std::string> env = {}) {
        char dir[] = "/tmp/pm-vterm-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        winsize ws{};
        ws.ws_row = static_cast<unsigned short>(ptyRows ? ptyRows : rows_);
        ws.ws_col = static_cast<unsigned short>(ptyCols ? ptyCols : cols_);
        pid_ = forkpty(&master_, nullptr, nullptr, &ws);
        ASSERT_GE(pid_, 0);
        if (pid_ == 0) {
            unsetenv("DISPLAY");
            unsetenv("COLORTERM");
            unsetenv("NO_COLOR");
            unsetenv("COLUMNS");
            unsetenv("LINES");
            setenv("TERM", "xterm-256color", 1);
            setenv("LANG", "C.UTF-8", 1);
            setenv("USER_INI", (dir_ + "/profile.db").c_str(), 1);
            for (const std::string& e : env) {
                const size_t eq = e.find('=');
                if (eq == std::string::npos)
                    unsetenv(e.c_str());
                else
                    setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
            }
            execl(program, program, static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // Reads what the program writes for ms, into the terminal; returns the bytes read.
    size_t pump(int ms) {
        size_t total = 0;
        const int64_t until = NowMs() + ms;
        for (;;) {
            const int64_t left = until - NowMs();
            pollfd p{master_, POLLIN, 0};
            if (poll(&p, 1, static_cast<int>(std::max<int64_t>(left, 0))) <= 0) break;
            char buf[4096];
            const ssize_t n = read(master_, buf, sizeof buf);
            if (n <= 0) break;
            total += static_cast<size_t>(n);
            written.append(buf, static_cast<size_t>(n));
            vterm_input_write(vt_, buf, static_cast<size_t>(n));
            if (left <= 0) break;
        }
        return total;
    }

    bool until(const std::function<bool()>& done, int ms = 10000) {
        const int64_t end = NowMs() + ms;
        while (!done()) {
            if (NowMs() > end) return false;
            pump(20);
        }
        return true;
    }

    std::string row(int r) const {
        std::string s;
        for (int c = 0; c < cols_; ++c) {
            VTermScreenCell cell{};
            vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
            pm::AppendUtf8(s, cell.chars[0] ? cell.chars[0] : U' ');
        }
        return s;
    }
    std::string text() const {
        std::string s;
        for (int r = 0; r < rows_; ++r) s += row(r) + "\n";
        return s;
    }
    // The first row holding the figure of kind: its row, the figure and its column.
    bool find(Figure kind, int& r, int& c, std::string& match) const {
        for (r = 0; r < rows_; ++r) {
            const std::string s = row(r);
            size_t at = 0;
            if (!FindFigure(s, kind, at, match)) continue;
            c = 0;
            for (size_t i = 0; i < at; ++i) c += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
            return true;
        }
        return false;
    }
    VTermScreenCell cell(int r, int c) const {
        VTermScreenCell cell{};
        vterm_screen_get_cell(screen_, VTermPos{r, c}, &cell);
        return cell;
    }

    void click(int r, int c, int button, int times = 1) {
        vterm_mouse_move(vt_, r, c, VTERM_MOD_NONE);
        for (int i = 0; i < times; ++i) {
            vterm_mouse_button(vt_, button, true, VTERM_MOD_NONE);
            vterm_mouse_button(vt_, button, false, VTERM_MOD_NONE);
        }
    }
    // The wheel turned a notch at (r, c): libvterm's buttons 4 up and 5 down.
    void wheel(int r, int c, bool down) {
        vterm_mouse_move(vt_, r, c, VTERM_MOD_NONE);
        vterm_mouse_button(vt_, down ? 5 : 4, true, VTERM_MOD_NONE);
    }
    // The first row holding text, and the column where it starts; false when none does.
    bool findText(const std::string& text, int& r, int& c) const {
        for (r = 0; r < rows_; ++r) {
            const std::string s = row(r);
            const size_t at = s.find(text);
            if (at == std::string::npos) continue;
            c = 0;
            for (size_t i = 0; i < at; ++i) c += (static_cast<unsigned char>(s[i]) & 0xC0) != 0x80;
            return true;
        }
        return false;
    }
    void key(VTermKey k, VTermModifier m = VTERM_MOD_NONE) { vterm_keyboard_key(vt_, k, m); }
    void ch(uint32_t c, VTermModifier m = VTERM_MOD_NONE) { vterm_keyboard_unichar(vt_, c, m); }

    // Waits for the program to end; its wait status, or -1.
    int wait(int ms = 15000) {
        const int64_t end = NowMs() + ms;
        while (NowMs() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                pump(50);  // what it wrote last
                return status;
            }
            pump(20);
        }
        return -1;
    }
    // Bytes typed at the terminal one by one, each read on its own, with no reading of
    // what the program writes meanwhile (a stalled link); returns how many went in.
    size_t type(const std::string& bytes, int ms) {
        size_t done = 0;
        const int64_t end = NowMs() + ms;
        while (done < bytes.size() && NowMs() < end) {
            pollfd p{master_, POLLOUT, 0};
            if (poll(&p, 1, 50) <= 0) continue;
            const ssize_t n = write(master_, bytes.data() + done, 1);
            if (n > 0) done += static_cast<size_t>(n);
        }
        return done;
    }
    // Whether the program ends within ms, while nothing it writes is read.
    int waitUnread(int ms) {
        const int64_t end = NowMs() + ms;
        while (NowMs() < end) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                return status;
            }
            usleep(20 * 1000);
        }
        return -1;
    }
    VTermPos cursor() const {
        VTermPos pos{};
        vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
        return pos;
    }
    // The program's stored record, as hex.
    std::string record(const char* app) const {
        const std::string cmd = "sqlite3 " + dir_ +
                                "/profile.db \"SELECT hex(value) FROM profile " + "WHERE app='" +
                                app + "' AND key='OptionsData'\" 2>/dev/null";
        std::string out;
        if (FILE* f = popen(cmd.c_str(), "r")) {
            char buf[128];
            while (fgets(buf, sizeof buf, f)) out += buf;
            pclose(f);
        }
        while (!out.empty() && out.back() == '\n') out.pop_back();
        return out;
    }
    pid_t pid() const { return pid_; }
    const std::string& dir() const { return dir_; }

    bool alt = false, cursorVisible = true;
    int ptyRows = 0, ptyCols = 0;  // the size the pty says, when not the emulator's
    std::string written;           // everything the program wrote
    int mouse = 0;
    std::string title;

  private:
    static void Output(const char* s, size_t len, void* user) {
        auto* t = static_cast<Terminal*>(user);
        while (len > 0) {
            const ssize_t n = write(t->master_, s, len);
            if (n <= 0) return;
            s += n;
            len -= static_cast<size_t>(n);
        }
    }
    static int Prop(VTermProp prop, VTermValue* val, void* user) {
        auto* t = static_cast<Terminal*>(user);
        switch (prop) {
            case VTERM_PROP_ALTSCREEN:
                t->alt = val->boolean;
                break;
            case VTERM_PROP_CURSORVISIBLE:
                t->cursorVisible = val->boolean;
                break;
            case VTERM_PROP_MOUSE:
                t->mouse = val->number;
                break;
            case VTERM_PROP_TITLE:
                t->title = val->string ? val->string : "";
                break;
            default:
                break;
        }
        return 1;
    }

    int rows_, cols_;
    VTerm* vt_ = nullptr;
    VTermScreen* screen_ = nullptr;
    VTermScreenCallbacks callbacks_{};
    int master_ = -1;
    pid_t pid_ = -1;
    bool exited_ = false;
    std::string dir_;
};

constexpr Figure kDuration = Figure::Duration;
constexpr Figure kMemory = Figure::Memory;

void ExpectGivenBack(const Terminal& t) {
    EXPECT_FALSE(t.alt) << t.text();
    EXPECT_TRUE(t.cursorVisible);
    EXPECT_EQ(t.mouse, VTERM_PROP_MOUSE_NONE);
}

TEST(Vterm, TarvelTakesTheTerminalShowsItsFigureAndGivesItBack) {
    Terminal t(24, 80);
    t.start(PM_TARVEL);
    int r = 0, c = 0;
    std::string figure;
    ASSERT_TRUE(t.until([&] { return t.find(kDuration, r, c, figure); })) << t.text();
    EXPECT_TRUE(t.alt);
    EXPECT_FALSE(t.cursorVisible);
    EXPECT_EQ(t.mouse, VTERM_PROP_MOUSE_DRAG);
    EXPECT_TRUE(t.until([&] { return t.title == figure; })) << t.title;
    // The title row is coloured: its text on the title bar's background, not the
    // terminal's own.
    const VTermScreenCell cell = t.cell(r, c);
    EXPECT_FALSE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg));
    // Centred on the 80 x 24 screen.
    EXPECT_GE(r, 10);
    EXPECT_LE(r, 13);

    kill(t.pid(), SIGTERM);
    const int status = t.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ExpectGivenBack(t);
}

TEST(Vterm, TarvelsRightDoubleClickShowsTheRecordAndCtrlCEndsIt) {
    Terminal t(24, 80);
    t.start(PM_TARVEL);
    int r = 0, c = 0;
    std::string figure;
    ASSERT_TRUE(t.until([&] { return t.find(kDuration, r, c, figure); })) << t.text();
    ASSERT_EQ(figure.find(" R"), std::string::npos);
    t.click(r, c + 2, 3, 2);  // libvterm's button 3 is the right one
    ASSERT_TRUE(t.until([&] {
        return t.find(kDuration, r, c, figure) && figure.find(" R") != std::string::npos;
    })) << t.text();
    t.click(r, c + 2, 3, 2);
    ASSERT_TRUE(t.until([&] {
        return t.find(kDuration, r, c, figure) && figure.find(" R") == std::string::npos;
    })) << t.text();

    t.ch('c', VTERM_MOD_CTRL);
    const int status = t.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ExpectGivenBack(t);
}

// TARVEL's Help is 88 by 31 cells: on 80 by 24 it keeps to the screen and opens with its
// last line and OK in view; Home shows its first line, the wheel takes it back down, and
// a click on OK closes it.
TEST(Vterm, HelpLargerThanTheScreenShowsEveryLineAndClosesByAClick) {
    Terminal t(24, 80);
    t.start(PM_TARVEL);
    int r = 0, c = 0;
    std::string figure;
    ASSERT_TRUE(t.until([&] { return t.find(kDuration, r, c, figure); })) << t.text();
    t.key(static_cast<VTermKey>(VTERM_KEY_FUNCTION(10)));
    t.ch('o');
    ASSERT_TRUE(t.until([&] { return t.findText("TARVEL  Options", r, c); })) << t.text();
    t.ch('h');
    const std::string first = "Tarvel consists simply of a title bar", last = "program is exited!!";
    ASSERT_TRUE(t.until([&] { return t.findText(last, r, c); })) << t.text();
    EXPECT_TRUE(t.findText(" OK ", r, c)) << t.text();
    EXPECT_TRUE(t.row(0).rfind("┌", 0) == 0 && t.row(23).rfind("└", 0) == 0) << t.text();
    t.key(VTERM_KEY_HOME);
    ASSERT_TRUE(t.until([&] { return t.findText(first, r, c); })) << t.text();
    EXPECT_FALSE(t.findText(" OK ", r, c)) << t.text();
    for (int i = 0; i < 4; ++i) t.wheel(12, 40, true);
    ASSERT_TRUE(t.until([&] { return t.findText(" OK ", r, c); })) << t.text();
    EXPECT_TRUE(t.findText(last, r, c)) << t.text();
    ASSERT_TRUE(t.findText(" OK ", r, c));
    t.click(r, c + 2, 1);
    EXPECT_TRUE(t.until([&] { return !t.findText(last, r, c); })) << t.text();

    t.ch('c', VTERM_MOD_CTRL);
    const int status = t.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ExpectGivenBack(t);
}

TEST(Vterm, AnIdleSecondWritesNothing) {
    Terminal t(24, 80);
    t.start(PM_TARVEL, {"NO_COLOR=1"});
    int r = 0, c = 0;
    std::string figure;
    ASSERT_TRUE(t.until([&] { return t.find(kDuration, r, c, figure); })) << t.text();
    t.pump(300);
    // Without colour the title bar is shown in reverse video.
    EXPECT_TRUE(t.cell(r, c).attrs.reverse);
    // The figure changes once a minute: a second in which it stays writes nothing.
    bool quiet = false;
    for (int attempt = 0; attempt < 3 && !quiet; ++attempt) {
        std::string before, after;
        t.find(kDuration, r, c, before);
        const size_t bytes = t.pump(1500);
        t.find(kDuration, r, c, after);
        if (before == after) {
            EXPECT_EQ(bytes, 0u) << before;
            quiet = true;
        }
    }
    EXPECT_TRUE(quiet);
    kill(t.pid(), SIGINT);
    EXPECT_EQ(t.wait(), 0);
}

// The colours as the terminal has them: 24-bit, the 256 or the 8 of its palette (the 16
// are only in the table tests: Debian's base terminfo has no entry with 16); the figure
// always stands out from the title bar behind it.
TEST(Vterm, ColoursAsTheTerminalHasThem) {
    struct Case {
        const char* term;
        const char* colorterm;
        bool rgb;
        int below;  // palette colours: every index below this
    };
    const Case cases[] = {{"xterm-256color", "truecolor", true, 0},
                          {"xterm-256color", nullptr, false, 256},
                          {"xterm", nullptr, false, 8}};
    for (const Case& k : cases) {
        Terminal t(24, 80);
        std::vector<std::string> env = {std::string("TERM=") + k.term};
        if (k.colorterm) env.push_back(std::string("COLORTERM=") + k.colorterm);
        t.start(PM_TARVEL, env);
        int r = 0, c = 0;
        std::string figure;
        ASSERT_TRUE(t.until([&] { return t.find(kDuration, r, c, figure); })) << k.term;
        t.pump(200);
        const VTermScreenCell cell = t.cell(r, c);
        EXPECT_FALSE(VTERM_COLOR_IS_DEFAULT_FG(&cell.fg)) << k.term;
        EXPECT_FALSE(VTERM_COLOR_IS_DEFAULT_BG(&cell.bg)) << k.term;
        if (k.rgb) {
            ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.fg)) << k.term;
            ASSERT_TRUE(VTERM_COLOR_IS_RGB(&cell.bg)) << k.term;
            EXPECT_TRUE(cell.fg.rgb.red != cell.bg.rgb.red ||
                        cell.fg.rgb.green != cell.bg.rgb.green ||
                        cell.fg.rgb.blue != cell.bg.rgb.blue)
                << k.term;
        } else {
            ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.fg)) << k.term;
            ASSERT_TRUE(VTERM_COLOR_IS_INDEXED(&cell.bg)) << k.term;
            EXPECT_LT(cell.fg.indexed.idx, k.below) << k.term;
            EXPECT_LT(cell.bg.indexed.idx, k.below) << k.term;
            EXPECT_NE(cell.fg.indexed.idx, cell.bg.indexed.idx) << k.term;
        }
        kill(t.pid(), SIGTERM);
        EXPECT_EQ(t.wait(), 0) << k.term;
    }
}

// The Options dialog (a left double click on TARVEL's title) has group boxes: their
// lines are box characters under a UTF-8 locale and + - | under any other.
TEST(Vterm, LinesInUtf8OrAsciiByTheLocale) {
    for (const char* lang : {"C.UTF-8", "C"}) {
        const bool utf8 = std::strcmp(lang, "C") != 0;
        Terminal t(24, 80);
        t.start(PM_TARVEL, {std::string("LANG=") + lang, "LC_ALL"});
        int r = 0, c = 0;
        std::string figure;
        ASSERT_TRUE(t.until([&] { return t.find(kDuration, r, c, figure); })) << t.text();
        t.click(r, c + 2, 1, 2);
        ASSERT_TRUE(t.until([&] { return t.text().find("Options") != std::string::npos; }))
            << t.text();
        t.pump(200);
        const std::string screen = t.text();
        bool ascii = true;
        for (unsigned char ch : screen) ascii = ascii && ch < 0x80;
        EXPECT_EQ(ascii, !utf8) << lang << "\n" << screen;
        if (utf8) {
            EXPECT_NE(screen.find("\u2500"), std::string::npos) << screen;  // ─
        } else {
            EXPECT_NE(screen.find("--"), std::string::npos) << screen;
            EXPECT_NE(screen.find('+'), std::string::npos) << screen;
        }
        t.key(VTERM_KEY_ESCAPE);
        ASSERT_TRUE(t.until([&] { return t.text().find("Options") == std::string::npos; }))
            << t.text();
        t.ch('c', VTERM_MOD_CTRL);
        EXPECT_EQ(t.wait(), 0);
        ExpectGivenBack(t);
    }
}

// An orderly ending leaves nothing after it: the answer to the last query is read while
// the terminal is still raw, so it is neither echoed nor left for the shell to read.
TEST(Vterm, AnOrderlyEndingLeavesNothingBehind) {
    for (int how : {0, SIGTERM, SIGHUP}) {
        Terminal t(24, 80);
        t.start(PM_ZOLM);
        int r = 0, c = 0;
        std::string figure;
        ASSERT_TRUE(t.until([&] { return t.find(kMemory, r, c, figure); })) << t.text();
        if (how)
            kill(t.pid(), how);
        else
            t.ch('c', VTERM_MOD_CTRL);
        const int status = t.wait();
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << how << ": " << status;
        t.pump(300);
        ExpectGivenBack(t);
        const std::string screen = t.text();
        EXPECT_EQ(screen.find_first_not_of(" \n"), std::string::npos) << how << ":\n" << screen;
    }
}

// Entries of old terminals: padding ($<5>) never goes out as text, and where the cursor
// cannot be hidden it waits in the bottom-right corner, away from the frame.
TEST(Vterm, OldEntriesNoPaddingAndACursorOutOfTheWay) {
    for (const char* term : {"vt100", "vt102", "xterm-mono", "ansi"}) {
        Terminal t(24, 80);
        t.start(PM_TARVEL, {std::string("TERM=") + term});
        int r = 0, c = 0;
        std::string figure;
        ASSERT_TRUE(t.until([&] { return t.find(kDuration, r, c, figure); })) << term << "\n"
                                                                              << t.text();
        t.pump(200);
        EXPECT_EQ(t.written.find("$<"), std::string::npos) << term;
        EXPECT_EQ(t.text().find("$<"), std::string::npos) << term << "\n" << t.text();
        if (t.cursorVisible) {
            EXPECT_EQ(t.cursor().row, 23) << term;
            EXPECT_EQ(t.cursor().col, 79) << term;
        }
        kill(t.pid(), SIGTERM);
        EXPECT_EQ(t.wait(), 0) << term;
    }
}

// A terminal that says it is 65535 x 65535 cells: the program runs on the part of it
// that it keeps, and ends as it always does, its record stored.
TEST(Vterm, AHugeTerminalEndsWithItsRecordStored) {
    Terminal t(24, 80);
    t.ptyRows = t.ptyCols = 65535;
    t.start(PM_TARVEL);
    ASSERT_TRUE(t.until([&] { return t.alt && t.pump(500) == 0; })) << t.text();
    kill(t.pid(), SIGTERM);
    const int status = t.wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(t.record("TARVEL").size(), 32u);
    ExpectGivenBack(t);
}

// Nothing reads the terminal (an ssh link that stalls) while the program has far more to
// write than the pty holds: Ctrl+L over and over, each a whole new frame. It goes on
// reading, and it still ends promptly on SIGTERM, through its normal teardown.
TEST(Vterm, AStalledTerminalHoldsNothingUp) {
    Terminal t(60, 200);
    t.start(PM_TARVEL);
    int r = 0, c = 0;
    std::string figure;
    ASSERT_TRUE(t.until([&] { return t.find(kDuration, r, c, figure); })) << t.text();
    const std::string redraws(3000, '\x0c');
    EXPECT_EQ(t.type(redraws, 10000), redraws.size());  // all of it read meanwhile
    kill(t.pid(), SIGTERM);
    const int status = t.waitUnread(10000);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(Vterm, ACrashGivesTheTerminalBackFirst) {
    Terminal t(24, 80);
    t.start(PM_ZOLM);
    int r = 0, c = 0;
    std::string figure;
    ASSERT_TRUE(t.until([&] { return t.find(kMemory, r, c, figure); })) << t.text();
    ASSERT_TRUE(t.alt);
    kill(t.pid(), SIGSEGV);
    const int status = t.wait();
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ExpectGivenBack(t);
}

// The whole restore goes out from the crash handler, however long the entry's strings
// make it: here an sgr0 of 3.6 KB, before the rmcup and cnorm that come after it.
TEST(Vterm, ACrashRestoresAllOfALongEntry) {
    char dir[] = "/tmp/pm-terminfo-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    std::string sgr0;
    for (int i = 0; i < 1200; ++i) sgr0 += "\\E[m";
    const std::string src = std::string(dir) + "/long.src";
    if (FILE* f = std::fopen(src.c_str(), "w")) {
        std::fprintf(f, "pmlong|xterm with a long sgr0, sgr0=%s, use=xterm-256color,\n",
                     sgr0.c_str());
        std::fclose(f);
    }
    ASSERT_EQ(std::system(("tic -x -o " + std::string(dir) + " " + src + " 2>/dev/null").c_str()),
              0);
    {
        Terminal t(24, 80);
        t.start(PM_ZOLM, {"TERM=pmlong", std::string("TERMINFO=") + dir});
        int r = 0, c = 0;
        std::string figure;
        ASSERT_TRUE(t.until([&] { return t.find(kMemory, r, c, figure); })) << t.text();
        ASSERT_TRUE(t.alt);
        kill(t.pid(), SIGSEGV);
        const int status = t.wait();
        EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
        ExpectGivenBack(t);
    }
    std::filesystem::remove_all(dir);
}

}  // namespace
