/*
 * Feeds raw terminal bytes to InputParser and compares the InputEvents that come out, from plain
 * keys to mouse reports and sequences cut in two. Bytes go in through feed() with a time, and
 * next() is then called with the same or a later time until it returns false, because a lone Esc
 * is only settled once its delay has run out. Times are plain numbers handed in by the test, so
 * nothing here sleeps. Most tests walk a table of byte strings through Parse(), or through
 * ParseAs() when the keys of a terminal's entry should be loaded first.
 */
#include "pm/drivers/tty/input.h"

#include "pm/drivers/tty/caps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pm/pmwin.h"

namespace pm::tty {
namespace {

// Counts from one, so VkF(5) is VK_F1 + 4; it relies on the function key codes being consecutive.
constexpr uint16_t VkF(int n) {
    return static_cast<uint16_t>(VK_F1 + n - 1);
}

// Everything the bytes make once nothing more is coming.
std::vector<InputEvent> Parse(const std::string& bytes, bool utf8 = true) {
    InputParser p(utf8, 50);
    // Fed at time 0 and read at 1000, far past the delay of 50, so a trailing Esc or unfinished
    // sequence is settled instead of being left waiting.
    p.feed(bytes.data(), bytes.size(), 0);
    std::vector<InputEvent> out;
    InputEvent e;
    while (p.next(e, 1000)) out.push_back(e);
    return out;
}

// One byte string and the single key event it must make. A key without a character has ch 0 and a
// plain letter has vk 0, while space carries both.
struct KeyCase {
    const char* what;
    std::string bytes;
    // ch is a code page 437 byte, not Unicode: ü arrives as C3 BC and must come out as 0x81.
    uint16_t vk, ch;
    uint32_t kc;
};

// In the modified sequences the number after the semicolon is one plus the modifier bits: 2 is
// Shift, 3 is Alt and 5 is Ctrl, so "1;5D" is Ctrl+Left.
TEST(TtyInput, KeysOfXtermTmuxAndTheConsole) {
    const KeyCase cases[] = {
        {"tab", "\t", VK_TAB, 0, 0},
        {"back-tab", "\x1b[Z", VK_BACKTAB, 0, KC_SHIFT},
        {"return", "\r", VK_NEWLINE, 0, 0},
        {"line feed", "\n", VK_NEWLINE, 0, 0},
        {"keypad enter", "\x1bOM", VK_ENTER, 0, 0},
        {"space", " ", VK_SPACE, ' ', 0},
        {"letter", "c", 0, 'c', 0},
        {"backspace", "\x7f", VK_BACKSPACE, 0, 0},
        {"up, normal mode", "\x1b[A", VK_UP, 0, 0},
        {"up, application mode", "\x1bOA", VK_UP, 0, 0},
        {"down", "\x1b[B", VK_DOWN, 0, 0},
        {"right", "\x1bOC", VK_RIGHT, 0, 0},
        {"left", "\x1b[D", VK_LEFT, 0, 0},
        {"ctrl+left", "\x1b[1;5D", VK_LEFT, 0, KC_CTRL},
        {"home", "\x1b[H", VK_HOME, 0, 0},
        {"end", "\x1bOF", VK_END, 0, 0},
        {"home, tmux and the console", "\x1b[1~", VK_HOME, 0, 0},
        {"end, rxvt", "\x1b[8~", VK_END, 0, 0},
        {"insert", "\x1b[2~", VK_INSERT, 0, 0},
        {"delete", "\x1b[3~", VK_DELETE, 0, 0},
        {"page up", "\x1b[5~", VK_PAGEUP, 0, 0},
        {"page down", "\x1b[6~", VK_PAGEDOWN, 0, 0},
        {"F1, xterm", "\x1bOP", VkF(1), 0, 0},
        {"F4, xterm", "\x1bOS", VkF(4), 0, 0},
        {"F1, old xterm and tmux", "\x1b[11~", VkF(1), 0, 0},
        {"F5", "\x1b[15~", VkF(5), 0, 0},
        {"F6", "\x1b[17~", VkF(6), 0, 0},
        {"F10", "\x1b[21~", VK_F10, 0, 0},
        {"F1, the console", "\x1b[[A", VkF(1), 0, 0},
        {"F5, the console", "\x1b[[E", VkF(5), 0, 0},
        {"shift+F10", "\x1b[21;2~", VK_F10, 0, KC_SHIFT},
        {"alt+F4", "\x1b[1;3S", VkF(4), 0, KC_ALT},
        {"alt+space", "\x1b ", VK_SPACE, ' ', KC_ALT},
        {"alt+letter", "\x1bx", 0, 'x', KC_ALT},
        {"shift+esc, modifyOtherKeys", "\x1b[27;2;27~", VK_ESC, 0, KC_SHIFT},
        {"shift+esc, fixterms", "\x1b[27;2u", VK_ESC, 0, KC_SHIFT},
        {"ctrl+letter", "\x01", 0, 'a', KC_CTRL},
        {"utf-8 letter", "\xc3\xbc", 0, 0x81, 0},  // ü
    };
    for (const KeyCase& c : cases) {
        const auto ev = Parse(c.bytes);
        // Exactly one event also proves that no tail of the sequence leaks out as typed text. The
        // assertion has to come before ev[0] is read, and a failure ends the whole test, not just
        // this case.
        ASSERT_EQ(ev.size(), 1u) << c.what;
        EXPECT_EQ(ev[0].kind, InputEvent::Key) << c.what;
        EXPECT_EQ(ev[0].vk, c.vk) << c.what;
        EXPECT_EQ(ev[0].ch, c.ch) << c.what;
        EXPECT_EQ(ev[0].kc, c.kc) << c.what;
    }
}

// Ctrl+C, Ctrl+Z and Ctrl+L get event kinds of their own, unlike 0x01 in the table above, which is
// an ordinary key 'a' with KC_CTRL.
TEST(TtyInput, ControlKeysAndLatin1) {
    EXPECT_EQ(Parse("\x03")[0].kind, InputEvent::Interrupt);
    EXPECT_EQ(Parse("\x1a")[0].kind, InputEvent::Suspend);
    EXPECT_EQ(Parse("\x0c")[0].kind, InputEvent::Redraw);
    // Outside UTF-8 a byte is a Latin-1 character.
    const auto ev = Parse("\xfc", false);
    // The single byte FC gives the same 0x81 that the two bytes C3 BC give in UTF-8 mode.
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].ch, 0x81);
    // Sequences nobody asked for make nothing: focus reports, bracketed paste marks.
    EXPECT_TRUE(Parse("\x1b[I\x1b[O\x1b[200~").empty());
}

// A terminal sends what a key types: on a keyboard of another script, the letter stands
// for the Latin one its key gives in the US group, so that F10 then the key marked C
// closes; a capital for a capital, Alt kept. Letters of no such key stay what they are.
TEST(TtyInput, LettersOfOtherScriptsStandForTheirKeysLatinLetter) {
    // A ch of 0 in this table means that no character may come out, not that a key without one is
    // expected.
    const KeyCase cases[] = {
        {"Russian es (the key C)", "\xd1\x81", 0, 'c', 0},
        {"Russian capital es", "\xd0\xa1", 0, 'C', 0},
        {"Russian shcha (O)", "\xd1\x89", 0, 'o', 0},
        {"Russian io, on no letter key", "\xd1\x91", 0, 0, 0},
        {"Ukrainian i (S)", "\xd1\x96", 0, 's', 0},
        {"Ukrainian capital I", "\xd0\x86", 0, 'S', 0},
        {"Belarusian short u (O)", "\xd1\x9e", 0, 'o', 0},
        {"Greek psi (C)", "\xcf\x88", 0, 'c', 0},
        {"Greek capital omega (V)", "\xce\xa9", 0, 'V', 0},
        {"Greek alpha, also in code page 437", "\xce\xb1", 0, 'a', 0},
        {"Hebrew bet (C)", "\xd7\x91", 0, 'c', 0},
        {"Arabic meem (L)", "\xd9\x85", 0, 'l', 0},
        {"Alt with Russian es", "\x1b\xd1\x81", 0, 'c', KC_ALT},
        {"Latin-1 stays itself", "\xc3\xa9", 0, 0x82, 0},
    };
    for (const KeyCase& c : cases) {
        const auto ev = Parse(c.bytes);
        // How many events such a letter makes is left open; the only demand is that none of them
        // is a key with a character.
        if (!c.ch) {
            for (const InputEvent& e : ev)
                EXPECT_FALSE(e.kind == InputEvent::Key && e.ch) << c.what;
            continue;
        }
        ASSERT_EQ(ev.size(), 1u) << c.what;
        EXPECT_EQ(ev[0].kind, InputEvent::Key) << c.what;
        EXPECT_EQ(ev[0].ch, c.ch) << c.what;
        // Only the Alt bit is compared, so a capital passes whether or not the parser also reports
        // Shift.
        EXPECT_EQ(ev[0].kc & KC_ALT, c.kc) << c.what;
    }
}

// Like Parse(), but with the key strings of the entry for term; they are set before the first
// feed() so that every byte is matched against them.
std::vector<InputEvent> ParseAs(const char* term, const std::string& bytes) {
    Caps caps;
    std::string why;
    // EXPECT and not ASSERT, since the ASSERT macros return without a value and cannot be used in
    // a function that returns a vector.
    EXPECT_TRUE(LoadCaps(term, -1, caps, why)) << why;
    InputParser p(true, 50);
    p.setKeys(caps.keys);
    p.feed(bytes.data(), bytes.size(), 0);
    std::vector<InputEvent> out;
    InputEvent e;
    while (p.next(e, 1000)) out.push_back(e);
    return out;
}

// rxvt's keys, which end in '$', '^' and '@' or use lower-case letters: from its entry
// where it lists them, from the built-in forms elsewhere (Ctrl+F1 is in no entry).
TEST(TtyInput, KeysAsTheTerminalsEntrySaysAndRxvts) {
    // The last character carries the modifier: '$' is Shift, '^' is Ctrl and '@' is both, so
    // "\x1b[12@" is key number 12, F2, with Ctrl and Shift.
    const KeyCase cases[] = {
        {"shift+insert", "\x1b[2$", VK_INSERT, 0, KC_SHIFT},
        {"shift+delete", "\x1b[3$", VK_DELETE, 0, KC_SHIFT},
        {"shift+up", "\x1b[a", VK_UP, 0, KC_SHIFT},
        {"shift+down", "\x1b[b", VK_DOWN, 0, KC_SHIFT},
        {"ctrl+left", "\x1bOd", VK_LEFT, 0, KC_CTRL},
        {"ctrl+F1", "\x1b[11^", VkF(1), 0, KC_CTRL},
        {"ctrl+shift+F2", "\x1b[12@", VkF(2), 0, KC_CTRL | KC_SHIFT},
        {"F1", "\x1b[11~", VkF(1), 0, 0},
        {"home", "\x1b[7~", VK_HOME, 0, 0},
    };
    for (const char* term : {"rxvt-unicode", "xterm-256color"})
        for (const KeyCase& c : cases) {
            // The added 'x' shows where the parser thinks the key ends: stopping too early would
            // turn the rest into extra events, and reading too far would swallow the 'x'.
            const auto ev = ParseAs(term, c.bytes + "x");
            ASSERT_EQ(ev.size(), 2u) << term << ": " << c.what;
            EXPECT_EQ(ev[0].vk, c.vk) << term << ": " << c.what;
            EXPECT_EQ(ev[0].kc, c.kc) << term << ": " << c.what;
            EXPECT_EQ(ev[1].ch, 'x') << term << ": " << c.what;
        }
    // Every key of every entry is one key, whatever follows it.
    for (const char* term : {"rxvt", "rxvt-unicode", "xterm-256color", "linux", "vt100", "vt220",
                             "putty", "screen", "tmux-256color", "wyse60", "adm3a"}) {
        Caps caps;
        std::string why;
        ASSERT_TRUE(LoadCaps(term, -1, caps, why)) << why;
        for (const KeySequence& k : caps.keys) {
            // Each sequence gets a fresh parser, so nothing pending from the previous key can
            // influence it. Modifiers are not compared here, only the key and the 'x' after it.
            const auto ev = ParseAs(term, k.bytes + "x");
            ASSERT_EQ(ev.size(), 2u) << term;
            EXPECT_EQ(ev[0].vk, k.vk) << term;
            EXPECT_EQ(ev[1].ch, 'x') << term;
        }
    }
}

// The expected event, with col and row counted from 0 although the reports count from 1: "10;5"
// becomes column 9, row 4.
struct MouseCase {
    const char* what;
    std::string bytes;
    InputEvent::Kind kind;
    // Buttons are numbered 1 left, 2 right, 3 middle, whereas the reports use 0 left, 1 middle, 2
    // right; hence code 1 gives button 3.
    int button, col, row;
    uint32_t kc;
};

// The report's code is a sum: the button, plus 4 for Shift, 16 for Ctrl and 32 for motion, so 20
// is Ctrl+Shift with the left button and 35 is motion with none. X10 adds 32 to the code and to
// each position: char(42) is position 10, column 9, and code 35 less 32 is 3, a release that names
// no button, hence ReleaseAll.
TEST(TtyInput, SgrAndX10MouseReports) {
    const MouseCase cases[] = {
        {"sgr left press", "\x1b[<0;10;5M", InputEvent::Press, 1, 9, 4, 0},
        {"sgr left release", "\x1b[<0;10;5m", InputEvent::Release, 1, 9, 4, 0},
        {"sgr middle", "\x1b[<1;1;1M", InputEvent::Press, 3, 0, 0, 0},
        {"sgr right", "\x1b[<2;300;80M", InputEvent::Press, 2, 299, 79, 0},
        {"sgr ctrl+shift left", "\x1b[<20;3;3M", InputEvent::Press, 1, 2, 2, KC_CTRL | KC_SHIFT},
        {"sgr drag", "\x1b[<32;7;2M", InputEvent::Motion, 1, 6, 1, 0},
        {"sgr motion, no button", "\x1b[<35;7;2M", InputEvent::Motion, 0, 6, 1, 0},
        {"x10 left press", std::string("\x1b[M") + char(32) + char(33 + 9) + char(33 + 4),
         InputEvent::Press, 1, 9, 4, 0},
        {"x10 right press", std::string("\x1b[M") + char(34) + char(33) + char(33),
         InputEvent::Press, 2, 0, 0, 0},
        {"x10 release", std::string("\x1b[M") + char(35) + char(40) + char(40),
         InputEvent::ReleaseAll, 0, 7, 7, 0},
        {"x10 drag far right", std::string("\x1b[M") + char(64) + char(255) + char(33),
         InputEvent::Motion, 1, 222, 0, 0},
        {"x10 out of range clamps", std::string("\x1b[M") + char(32) + char(32) + char(32),
         InputEvent::Press, 1, 0, 0, 0},
    };
    for (const MouseCase& c : cases) {
        // The parser is in UTF-8 mode, yet the three bytes after "\x1b[M" must be taken raw: 255
        // is never valid UTF-8, but here it is column 255 - 33 = 222. A byte of 32 would give -1
        // and is clamped to 0.
        const auto ev = Parse(c.bytes);
        ASSERT_EQ(ev.size(), 1u) << c.what;
        EXPECT_EQ(ev[0].kind, c.kind) << c.what;
        EXPECT_EQ(ev[0].button, c.button) << c.what;
        EXPECT_EQ(ev[0].col, c.col) << c.what;
        EXPECT_EQ(ev[0].row, c.row) << c.what;
        EXPECT_EQ(ev[0].kc, c.kc) << c.what;
    }
}

// The wheel: a notch a press, in either format; its releases and motions say nothing.
TEST(TtyInput, WheelNotchesComeAsPressesOnly) {
    // dy is 1 for up and -1 for down, dx is -1 for left and 1 for right. The codes are 64 to 67
    // with the modifiers added as for buttons, so 69 is 65 plus Shift.
    struct WheelCase {
        const char* what;
        std::string bytes;
        int dx, dy, col, row;
        uint32_t kc;
    };
    const WheelCase cases[] = {
        {"sgr up", "\x1b[<64;5;6M", 0, 1, 4, 5, 0},
        {"sgr down", "\x1b[<65;5;6M", 0, -1, 4, 5, 0},
        {"sgr left", "\x1b[<66;1;1M", -1, 0, 0, 0, 0},
        {"sgr right", "\x1b[<67;1;1M", 1, 0, 0, 0, 0},
        {"sgr shift+down", "\x1b[<69;2;2M", 0, -1, 1, 1, KC_SHIFT},
        {"x10 up", std::string("\x1b[M") + char(96) + char(33 + 9) + char(33 + 4), 0, 1, 9, 4, 0},
        {"x10 down", std::string("\x1b[M") + char(97) + char(33) + char(33), 0, -1, 0, 0, 0},
    };
    for (const WheelCase& c : cases) {
        const auto ev = Parse(c.bytes);
        ASSERT_EQ(ev.size(), 1u) << c.what;
        EXPECT_EQ(ev[0].kind, InputEvent::Wheel) << c.what;
        EXPECT_EQ(ev[0].dx, c.dx) << c.what;
        EXPECT_EQ(ev[0].dy, c.dy) << c.what;
        EXPECT_EQ(ev[0].col, c.col) << c.what;
        EXPECT_EQ(ev[0].row, c.row) << c.what;
        EXPECT_EQ(ev[0].kc, c.kc) << c.what;
    }
    // A release of code 64, a motion (64 + 32) and code 128, which is no wheel code, are consumed
    // without an event and without leaking text.
    EXPECT_TRUE(Parse("\x1b[<64;5;5m\x1b[<96;5;5M\x1b[<128;5;5M").empty());
}

TEST(TtyInput, ReportsSplitAcrossReadsComeWhole) {
    const std::string bytes = "\x1b[<0;12;3M\x1b[21~\xc3\xbcq";
    // Tries every split of the 18 bytes, including inside the mouse report, inside F10 and between
    // the two bytes of ü.
    for (size_t cut = 1; cut < bytes.size(); ++cut) {
        InputParser p(true, 50);
        std::vector<InputEvent> out;
        InputEvent e;
        // The first piece is drained at 10 and the rest arrives at 20, both within the delay of
        // 50, so an unfinished piece must be held back and not given up as Esc.
        p.feed(bytes.data(), cut, 0);
        while (p.next(e, 10)) out.push_back(e);
        p.feed(bytes.data() + cut, bytes.size() - cut, 20);
        while (p.next(e, 20)) out.push_back(e);
        ASSERT_EQ(out.size(), 4u) << cut;
        EXPECT_EQ(out[0].kind, InputEvent::Press) << cut;
        EXPECT_EQ(out[0].col, 11) << cut;
        EXPECT_EQ(out[1].vk, VK_F10) << cut;
        EXPECT_EQ(out[2].ch, 0x81) << cut;
        EXPECT_EQ(out[3].ch, 'q') << cut;
        EXPECT_TRUE(p.empty()) << cut;
    }
}

// The steps share one parser and depend on their order; each starts with the parser drained by the
// one before.
TEST(TtyInput, ALoneEscWaitsItsDelayAndNoLonger) {
    InputParser p(true, 50);
    InputEvent e;
    p.feed("\x1b", 1, 1000);
    EXPECT_FALSE(p.next(e, 1000));
    EXPECT_FALSE(p.next(e, 1049));
    // 1000 + 50: at 1049 the Esc still waits and at 1050 it is delivered, so the limit itself
    // counts as expired. A deadline of -1 means that nothing is pending.
    EXPECT_EQ(p.deadline(), 1050);
    ASSERT_TRUE(p.next(e, 1050));
    EXPECT_EQ(e.vk, VK_ESC);
    EXPECT_EQ(e.kc, 0u);
    EXPECT_EQ(p.deadline(), -1);

    // Within the delay the rest of a sequence still makes it one key.
    p.feed("\x1b", 1, 2000);
    EXPECT_FALSE(p.next(e, 2030));
    p.feed("[A", 2, 2030);
    ASSERT_TRUE(p.next(e, 2030));
    EXPECT_EQ(e.vk, VK_UP);

    // A cut-off sequence whose time is up is never Esc and then text (which would cancel
    // a dialog and type into the next one): Esc with one key is Alt and that key, and
    // anything longer is dropped whole.
    p.feed("\x1b[", 2, 3000);
    ASSERT_TRUE(p.next(e, 3100));
    EXPECT_EQ(e.ch, '[');
    EXPECT_EQ(e.kc, static_cast<uint32_t>(KC_ALT));
    EXPECT_FALSE(p.next(e, 3100));
    p.feed("\x1b[2;", 4, 4000);
    EXPECT_FALSE(p.next(e, 4100));
    EXPECT_TRUE(p.empty());

    // Two Esc keys typed in a row are two keys.
    const auto two = Parse("\x1b\x1b");
    // The exception to Esc plus one key being Alt: a second Esc does not become Alt+Esc.
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[0].vk, VK_ESC);
    EXPECT_EQ(two[1].vk, VK_ESC);
}

// A value that is not a number falls back to 50, just as an unset one does. Unsetting the variable
// at the end also keeps it from later tests in the same process.
TEST(TtyInput, EscDelayFromTheEnvironment) {
    setenv("ESCDELAY", "25", 1);
    EXPECT_EQ(EscDelayFromEnv(), 25);
    setenv("ESCDELAY", "soon", 1);
    EXPECT_EQ(EscDelayFromEnv(), 50);
    unsetenv("ESCDELAY");
    EXPECT_EQ(EscDelayFromEnv(), 50);
}

}  // namespace
}  // namespace pm::tty
