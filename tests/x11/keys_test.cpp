// Keys end to end: each key pressed on a real server (XTEST, as a keyboard does) reaches
// the focus window of a program on the X11 driver as WM_CHAR, with the virtual key the
// driver's table gives it, or as its code page 437 character.
#include <gtest/gtest.h>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pm/drivers/x11/keymap.h"
#include "pm/pm.h"
#include "pm/win/driver.h"
#include "xvfb.h"

namespace pm::x11 {
namespace {

struct Char {
    USHORT fs, ch, vk;
};
std::vector<Char> g_chars;

MRESULT EXPENTRY ProbeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CHAR) {
        g_chars.push_back({SHORT1FROMMP(mp1), SHORT1FROMMP(mp2), SHORT2FROMMP(mp2)});
        return MRFROMSHORT(TRUE);
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// A key as the test presses it: its key code, with Shift held when the symbol is the
// key's second level.
struct Press {
    KeyCode code = 0;
    bool shift = false;
};

class Keys : public ::testing::Test {
  protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no Xvfb";
        peer_ = XOpenDisplay(server_.display().c_str());
        ASSERT_TRUE(peer_);
        int event = 0, error = 0, major = 0, minor = 0;
        if (!XTestQueryExtension(peer_, &event, &error, &major, &minor)) GTEST_SKIP() << "no XTEST";
        g_chars.clear();
    }
    void TearDown() override {
        if (hab_) WinTerminate(hab_);
        ReleaseDriver();  // its server goes with this test
        if (peer_) XCloseDisplay(peer_);
    }

    // Gives every symbol that no key of the server's keyboard makes a spare key code of
    // its own, as a keyboard with that key would have. Before start(): the driver reads
    // the keyboard when it connects.
    void giveKeys(const std::vector<KeySym>& syms) {
        int min = 0, max = 0, per = 0;
        XDisplayKeycodes(peer_, &min, &max);
        KeySym* map = XGetKeyboardMapping(peer_, static_cast<KeyCode>(min), max - min + 1, &per);
        int spare = max;
        for (KeySym sym : syms) {
            if (at(sym).code) continue;
            for (;; --spare) {
                ASSERT_GE(spare, min) << "no spare key code";
                bool empty = true;
                for (int i = 0; i < per; ++i) empty = empty && !map[(spare - min) * per + i];
                if (empty) break;
            }
            KeySym one = sym;
            XChangeKeyboardMapping(peer_, spare--, 1, &one, 1);
            XSync(peer_, False);
        }
        XFree(map);
    }

    Press at(KeySym sym) {
        const KeyCode code = XKeysymToKeycode(peer_, sym);
        if (!code) return {};
        if (XkbKeycodeToKeysym(peer_, code, 0, 0) == sym) return {code, false};
        if (XkbKeycodeToKeysym(peer_, code, 0, 1) == sym) return {code, true};
        return {};
    }

    // The program: a top-level window with the focus, on the X11 driver.
    void start() {
        setenv("DISPLAY", server_.display().c_str(), 1);
        hab_ = WinInitialize(0);
        WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, "KeyProbe", ProbeProc, 0, 0);
        hwnd_ = WinCreateWindow(HWND_DESKTOP, "KeyProbe", "keys", 0, 100, 100, 120, 40, NULLHANDLE,
                                HWND_TOP, 1, nullptr, nullptr);
        WinSetWindowPos(hwnd_, HWND_TOP, 100, 100, 120, 40,
                        SWP_SHOW | SWP_ACTIVATE | SWP_MOVE | SWP_SIZE);
        WinSetFocus(HWND_DESKTOP, hwnd_);
        ASSERT_TRUE(runUntil([&] {
            Window focus = None;
            int revert = 0;
            XGetInputFocus(peer_, &focus, &revert);
            return focus != None && focus != PointerRoot && focus != DefaultRootWindow(peer_) &&
                   WinQueryFocus(HWND_DESKTOP) == hwnd_;
        })) << "the window never got the focus";
    }

    // Runs the program's loop until done() or 3 s have passed; a timer wakes it to look.
    template <class F>
    bool runUntil(F done) {
        constexpr ULONG kLook = 1;
        WinStartTimer(hab_, hwnd_, kLook, 10);
        QMSG q;
        for (int ticks = 0; !done();) {
            if (!WinGetMsg(hab_, &q, NULLHANDLE, 0, 0)) return false;
            if (q.msg == WM_TIMER && q.hwnd == hwnd_ && SHORT1FROMMP(q.mp1) == kLook) {
                if (++ticks > 300) break;
                continue;
            }
            WinDispatchMsg(hab_, &q);
        }
        WinStopTimer(hab_, hwnd_, kLook);
        return done();
    }

    // Presses and releases a key, holding Shift around it when it needs it; no waiting.
    bool press(KeySym sym) {
        const Press p = at(sym);
        if (!p.code) return false;
        const KeyCode shift = XKeysymToKeycode(peer_, XK_Shift_L);
        if (p.shift) XTestFakeKeyEvent(peer_, shift, True, CurrentTime);
        XTestFakeKeyEvent(peer_, p.code, True, CurrentTime);
        XTestFakeKeyEvent(peer_, p.code, False, CurrentTime);
        if (p.shift) XTestFakeKeyEvent(peer_, shift, False, CurrentTime);
        XFlush(peer_);
        return true;
    }

    // Types a key and returns the WM_CHAR of its press once all of it has arrived: the
    // last press before the releases (Shift's comes first), or fs 0xFFFF without a key.
    Char type(KeySym sym) {
        g_chars.clear();
        if (!press(sym)) return {0xFFFF, 0, 0};
        const size_t releases = at(sym).shift ? 2 : 1;
        runUntil([&] {
            size_t n = 0;
            for (const Char& c : g_chars) n += (c.fs & KC_KEYUP) != 0;
            return n >= releases;
        });
        Char down{};
        for (const Char& c : g_chars) {
            if (c.fs & KC_KEYUP) break;
            down = c;
        }
        return down;
    }

    Server server_;
    Display* peer_ = nullptr;
    HAB hab_ = NULLHANDLE;
    HWND hwnd_ = NULLHANDLE;
};

// Every key of the driver's table of named keys, and F1 to F10.
TEST_F(Keys, EveryNamedKeyReachesTheFocusWindowAsItsVirtualKey) {
    std::vector<std::pair<KeySym, KeyInput>> keys;
    for (const NamedKey& n : NamedKeys()) keys.emplace_back(n.keysym, n.key);
    for (int i = 0; i < 10; ++i)
        keys.emplace_back(XK_F1 + i, KeyInput{static_cast<uint16_t>(VK_F1 + i), 0});
    std::vector<KeySym> syms;
    for (const auto& [sym, key] : keys) syms.push_back(sym);
    giveKeys(syms);
    start();
    for (const auto& [sym, key] : keys) {
        const char* name = XKeysymToString(sym);
        const Char c = type(sym);
        ASSERT_NE(c.fs, 0xFFFF) << name << " has no key";
        EXPECT_TRUE(c.fs & KC_VIRTUALKEY) << name;
        EXPECT_EQ(c.vk, key.vk) << name;
        EXPECT_EQ(c.ch, key.ch) << name;
        EXPECT_EQ((c.fs & KC_CHAR) != 0, key.ch != 0) << name;
    }
}

// Keys that carry a character: plain, shifted, Latin-1 and Unicode key symbols; one the
// code page lacks reaches nothing.
TEST_F(Keys, PrintableKeysReachTheFocusWindowAsCodePage437Characters) {
    const KeySym shade = 0x01000000UL | 0x2591;  // LIGHT SHADE, 0xB0 in code page 437
    giveKeys({XK_a, XK_O, XK_udiaeresis, shade, XK_EuroSign});
    start();
    struct Case {
        KeySym sym;
        USHORT ch;
    };
    for (const Case& k :
         {Case{XK_a, 'a'}, Case{XK_O, 'O'}, Case{XK_udiaeresis, 0x81}, Case{shade, 0xB0}}) {
        const Char c = type(k.sym);
        EXPECT_EQ(c.ch, k.ch) << XKeysymToString(k.sym);
        EXPECT_EQ(c.vk, 0) << XKeysymToString(k.sym);
        EXPECT_TRUE(c.fs & KC_CHAR) << XKeysymToString(k.sym);
    }
    // Typed just before an a, it leaves the a alone.
    ASSERT_TRUE(press(XK_EuroSign));
    EXPECT_EQ(type(XK_a).ch, 'a');
    EXPECT_EQ(g_chars.size(), 2u) << "nothing for a key the code page lacks";
}

// The keyboards users have: with ru,us and the Russian group on, a key stands for the Latin
// letter of its us group, shifted or not, and so with Greek, Hebrew, Arabic and Ukrainian;
// a key whose groups give no Latin letter types nothing. On de, fr and
// dvorak the letter the key types counts. The layouts are set while the program runs, as
// a user switches them.
TEST_F(Keys, OnEveryLayoutAKeyStandsForItsLatinLetter) {
    if (std::system("command -v setxkbmap >/dev/null") != 0) GTEST_SKIP() << "no setxkbmap";
    start();
    struct Case {
        const char* layout;
        KeySym label;  // what the key types in group 2 of a layout of two, else in group 1
        bool shift;
        USHORT ch;
    };
    const Case cases[] = {
        {"ru,us", XK_o, false, 'o'},      {"ru,us", XK_s, true, 'S'},
        {"ru,us", XK_h, false, 'h'},      {"ru,us", XK_comma, false, 0},
        {"gr,us", XK_a, false, 'a'},      {"il,us", XK_a, false, 'a'},
        {"ara,us", XK_s, false, 's'},     {"ua,us", XK_s, false, 's'},
        {"de", XK_z, false, 'z'},         {"fr", XK_a, false, 'a'},
        {"us(dvorak)", XK_o, false, 'o'},
    };
    std::string layout;
    for (const Case& c : cases) {
        if (layout != c.layout) {
            layout = c.layout;
            const std::string set =
                "setxkbmap -display " + server_.display() + " " +
                (layout.find('(') != std::string::npos ? "-layout us -variant dvorak"
                                                       : "-layout " + layout);
            ASSERT_EQ(std::system(set.c_str()), 0) << set;
            // The peer reads the new keyboard afresh; the program learns of it from the server.
            XCloseDisplay(peer_);
            peer_ = XOpenDisplay(server_.display().c_str());
            ASSERT_TRUE(peer_);
        }
        const int group = layout.find(',') != std::string::npos ? 1 : 0;
        KeyCode code = 0;
        int min = 0, max = 0;
        XDisplayKeycodes(peer_, &min, &max);
        for (int k = min; k <= max && !code; ++k)
            if (XkbKeycodeToKeysym(peer_, static_cast<KeyCode>(k), group, 0) == c.label)
                code = static_cast<KeyCode>(k);
        ASSERT_NE(code, 0) << c.layout << " has no key for " << XKeysymToString(c.label);
        g_chars.clear();
        const KeyCode shift = XKeysymToKeycode(peer_, XK_Shift_L);
        if (c.shift) XTestFakeKeyEvent(peer_, shift, True, CurrentTime);
        XTestFakeKeyEvent(peer_, code, True, CurrentTime);
        XTestFakeKeyEvent(peer_, code, False, CurrentTime);
        if (c.shift) XTestFakeKeyEvent(peer_, shift, False, CurrentTime);
        // A key of our own after it marks the end of what it brought.
        const KeyCode escape = XKeysymToKeycode(peer_, XK_Escape);
        XTestFakeKeyEvent(peer_, escape, True, CurrentTime);
        XTestFakeKeyEvent(peer_, escape, False, CurrentTime);
        XFlush(peer_);
        ASSERT_TRUE(runUntil([&] {
            return !g_chars.empty() && g_chars.back().vk == VK_ESC &&
                   (g_chars.back().fs & KC_KEYUP);
        })) << c.layout
            << " " << XKeysymToString(c.label);
        USHORT got = 0;
        for (const Char& k : g_chars)
            if (!(k.fs & KC_KEYUP) && k.vk != VK_ESC && k.vk != VK_SHIFT) got = k.ch;
        EXPECT_EQ(got, c.ch) << c.layout << ": the key of " << XKeysymToString(c.label)
                             << (c.shift ? " shifted" : "");
    }
}

}  // namespace
}  // namespace pm::x11
