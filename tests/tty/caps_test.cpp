/*
 * Checks how terminal capabilities are loaded from terminfo and made fit to send: padding is
 * removed, and parameterized strings are accepted only if they take numbers. The first tests call
 * the two string helpers directly and load entries for known terminals. The last one compiles
 * entries of its own into a temporary database, points TERMINFO at it and expects LoadCaps to
 * refuse them with an exact message.
 */
#include "pm/drivers/tty/caps.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

namespace pm::tty {
namespace {

bool NoPadding(const Caps& c) {
    for (const std::string* s :
         {&c.cup, &c.sgr0, &c.bold, &c.rev, &c.smul, &c.setaf, &c.setab, &c.smcup, &c.rmcup,
          &c.civis, &c.cnorm, &c.smam, &c.rmam, &c.clear, &c.tsl, &c.fsl, &c.u7})
        if (s->find("$<") != std::string::npos) return false;
    // The strings built with parameters are checked after expansion too, since these are what is
    // sent; 23, 79 is the last cell of an 80 by 24 screen.
    return c.moveTo(23, 79).find("$<") == std::string::npos &&
           c.colour(true, 1).find("$<") == std::string::npos;
}

// Old terminals' entries carry padding, a delay written as $<n>: it never goes out.
TEST(TtyCaps, PaddingIsTakenOut) {
    EXPECT_EQ(WithoutPadding("\x1b[H\x1b[J$<50>"), "\x1b[H\x1b[J");
    EXPECT_EQ(WithoutPadding("\x1b[%i%p1%d;%p2%dH$<5>"), "\x1b[%i%p1%d;%p2%dH");
    EXPECT_EQ(WithoutPadding("\x1b[?5h$<100/>\x1b[?5l"), "\x1b[?5h\x1b[?5l");
    // A delay may have a decimal part and the marks * and /, in either case removed whole.
    EXPECT_EQ(WithoutPadding("a$<2.5*>b$<1*/>c"), "abc");
    EXPECT_EQ(WithoutPadding("$<>$<x>$5"), "$<>$<x>$5");  // not padding: kept
    for (const char* term : {"vt100", "vt102", "adm3a", "wyse60", "xterm-256color"}) {
        Caps caps;
        std::string why;
        ASSERT_TRUE(LoadCaps(term, -1, caps, why)) << why;
        EXPECT_TRUE(NoPadding(caps)) << term;
    }
    Caps vt100;
    std::string why;
    ASSERT_TRUE(LoadCaps("vt100", -1, vt100, why));
    // moveTo counts from 0 while the terminal counts from 1, so 0, 0 becomes 1;1.
    EXPECT_EQ(vt100.moveTo(0, 0), "\x1b[1;1H");
    EXPECT_EQ(vt100.clear, "\x1b[H\x1b[J");
}

// %s and %l treat a parameter as a string, so a number passed there would be used as a pointer.
// Also refused are %p0, as parameters start at 1, and a sequence cut off before its end.
TEST(TtyCaps, ParameterizedStringsTakeNumbersOnly) {
    struct Case {
        const char* s;
        bool ok;
    };
    // The third string has nested conditions: colour 1 gives 31, 9 gives 91 by taking off 8, and
    // 200 gives 38;5;200.
    const Case cases[] = {
        {"\x1b[%i%p1%d;%p2%dH", true},
        {"\x1b=%p1%' '%+%c%p2%' '%+%c", true},  // adm3a
        {"\x1b[%?%p1%{8}%<%t3%p1%d%e%p1%{16}%<%t9%p1%{8}%-%d%e38;5;%p1%d%;m", true},
        {"%p1%02d%p2%:-3x%%", true},
        {"\x1b[%p1%s;%p2%dH", false},
        {"\x1b[%p1%l%dH", false},
        {"\x1b[%p1%10sH", false},
        {"\x1b[%p0%dH", false},
        {"\x1b[%p1%d%", false},
        {"%'a", false},
        {"%{12", false},
    };
    for (const Case& c : cases) EXPECT_EQ(TakesNumbersOnly(c.s), c.ok) << c.s;
}

// Entries of our own making, compiled with tic into a private database.
class TtyCapsEntry : public ::testing::Test {
  protected:
    void SetUp() override {
        char dir[] = "/tmp/pm-terminfo-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        // The old value is copied before setenv, which may invalidate the pointer from getenv. If
        // there was none, old_ stays empty and TearDown unsets the variable.
        const char* old = getenv("TERMINFO");
        if (old) old_ = old;
        setenv("TERMINFO", dir, 1);
    }
    void TearDown() override {
        if (old_.empty())
            unsetenv("TERMINFO");
        else
            setenv("TERMINFO", old_.c_str(), 1);
        std::filesystem::remove_all(dir_);
    }
    void compile(const std::string& source) {
        const std::string file = dir_ + "/entry.src";
        // The temporary stream is closed at the end of this statement, so the source is completely
        // written before tic reads it.
        std::ofstream(file) << source;
        const std::string cmd = "tic -x -o " + dir_ + " " + file + " 2>/dev/null";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << source;
    }
    std::string dir_, old_;
};

TEST_F(TtyCapsEntry, UnusableEntriesAreRefusedWithOneLine) {
    // Each entry has one defect. pmbadsetaf has a valid cup, so that the refusal is about setaf.
    // The doubled backslashes leave \E for tic to read as escape.
    compile(
        "pmhc|printing terminal, hc, cols#80,\n"
        "pmbadcup|cup with a string, cols#80, lines#24, cup=\\E[%p1%s;%p2%dH, clear=\\E[H\\E[J,\n"
        "pmbadsetaf|setaf with a string, cols#80, lines#24, colors#8, cup=\\E[%i%p1%d;%p2%dH,"
        " setaf=\\E[3%p1%sm, setab=\\E[4%p1%dm,\n"
        "pmnocup|no cup, cols#80, lines#24, clear=\\E[H\\E[J,\n");
    struct Case {
        const char* term;
        const char* why;
    };
    const Case cases[] = {
        {"pmhc", "TERM 'pmhc' cannot address the cursor"},
        {"pmnocup", "TERM 'pmnocup' cannot address the cursor"},
        {"pmbadcup", "TERM 'pmbadcup' has an unusable cup capability"},
        {"pmbadsetaf", "TERM 'pmbadsetaf' has an unusable setaf capability"},
        {"pmmissing", "TERM 'pmmissing' is not in the terminfo database"},
    };
    // pmmissing was not compiled above, so it stands for a name the database lacks.
    for (const Case& c : cases) {
        Caps caps;
        std::string why;
        EXPECT_FALSE(LoadCaps(c.term, -1, caps, why)) << c.term;
        EXPECT_EQ(why, c.why);
    }
}

}  // namespace
}  // namespace pm::tty
