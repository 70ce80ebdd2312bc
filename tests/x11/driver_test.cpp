// The X11 driver against a private Xvfb, with a recording sink in place of the core:
// input made through XTEST, as a user makes it, arrives with the platform's button
// numbers and y-up coordinates, the window manager's close and ending signals reach the
// sink, titles reach the server only when they change, and a lost server ends the loop
// through quit().
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "pm/drivers/x11/connection.h"
#include "pm/drivers/x11/font.h"
#include "pm/drivers/x11/x11_driver.h"
#include "xvfb.h"

namespace pm::x11 {
namespace {

struct Recorder : InputSink {
    std::vector<std::string> events;
    void button(HWND top, int x, int y, int b, bool down, uint32_t kc, int64_t) override {
        events.push_back("button " + std::to_string(top) + " " + std::to_string(x) + "," +
                         std::to_string(y) + " " + std::to_string(b) + (down ? " down" : " up") +
                         " kc " + std::to_string(kc));
    }
    int motions = 0;
    void motion(HWND, int, int, uint32_t, int64_t) override { ++motions; }
    void key(HWND, uint16_t vk, uint16_t ch, uint32_t kc) override {
        // Presses of keys that make characters or commands; releases and the modifier
        // keys themselves are left out.
        if ((kc & KC_KEYUP) || vk == VK_SHIFT || vk == VK_ALT || vk == VK_CTRL) return;
        events.push_back("key " + std::to_string(vk) + " " + std::to_string(ch) + " kc " +
                         std::to_string(kc));
    }
    void closeRequest(HWND top) override { events.push_back("close " + std::to_string(top)); }
    void moved(HWND, int x, int y) override {
        events.push_back("moved " + std::to_string(x) + "," + std::to_string(y));
    }
    void focusChanged(HWND, bool) override {}
    void exposed(HWND) override { ++exposures; }
    int exposures = 0;
    void quit() override { events.push_back("quit"); }
    void displayChanged() override { events.push_back("display"); }
    void usableAreaChanged(HWND top) override { events.push_back("usable " + std::to_string(top)); }
};

class X11DriverTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no Xvfb";
        setenv("DISPLAY", server_.display().c_str(), 1);
        auto conn = Connection::Open();
        ASSERT_TRUE(conn);
        driver_ = std::make_unique<X11Driver>(std::move(conn));
        peer_ = XOpenDisplay(server_.display().c_str());
        ASSERT_TRUE(peer_);
        TopSpec spec;
        spec.program = "probe";
        spec.rect = IRect{100, 200, 60, 20};  // X: 100, 600 - 220 = 380
        driver_->createTop(kTop, spec);
        driver_->showTop(kTop, true);
        pump(500, [&] { return windowOf(kTop) != None && viewable(win_); });
    }
    void TearDown() override {
        driver_.reset();
        if (peer_) XCloseDisplay(peer_);
    }

    Window windowOf(HWND) {
        Window root = DefaultRootWindow(peer_), parent, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(peer_, root, &root, &parent, &kids, &n);
        win_ = n ? kids[n - 1] : None;
        if (kids) XFree(kids);
        return win_;
    }
    bool viewable(Window w) {
        XWindowAttributes a{};
        return w && XGetWindowAttributes(peer_, w, &a) && a.map_state == IsViewable;
    }
    // Runs the driver's loop until done() or about ms have passed.
    template <class F>
    void pump(int ms, F done) {
        for (int i = 0; i < ms / 10 && !done(); ++i) driver_->wait(driver_->nowMs() + 10, sink_);
    }
    // What a window manager sends the window (a client message).
    void send(XEvent ev) {
        ev.xany.window = win_;
        XSendEvent(peer_, win_, False, NoEventMask, &ev);
        XFlush(peer_);
    }
    // Input as a user makes it, through XTEST: the pointer moved to (x, y) of the window,
    // the modifiers of state held around the button or key.
    void modifiers(unsigned state, bool down) {
        if (state & ShiftMask)
            XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, XK_Shift_L), down, CurrentTime);
        if (state & Mod1Mask)
            XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, XK_Alt_L), down, CurrentTime);
    }
    void button(int type, unsigned xbutton, int x, int y, unsigned state) {
        Window child;
        int rx = 0, ry = 0;
        XTranslateCoordinates(peer_, win_, DefaultRootWindow(peer_), x, y, &rx, &ry, &child);
        XTestFakeMotionEvent(peer_, -1, rx, ry, CurrentTime);
        modifiers(state, true);
        XTestFakeButtonEvent(peer_, xbutton, type == ButtonPress, CurrentTime);
        modifiers(state, false);
        XFlush(peer_);
    }
    void key(KeySym sym, unsigned state) {
        modifiers(state, true);
        XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, sym), True, CurrentTime);
        XTestFakeKeyEvent(peer_, XKeysymToKeycode(peer_, sym), False, CurrentTime);
        modifiers(state, false);
        XFlush(peer_);
    }
    int countChanges(Atom prop, int ms) {
        int n = 0;
        const int64_t end = driver_->nowMs() + ms;
        do {
            XSync(peer_, False);
            XEvent ev;
            while (XCheckTypedWindowEvent(peer_, win_, PropertyNotify, &ev))
                n += ev.xproperty.atom == prop;
            usleep(2000);
        } while (driver_->nowMs() < end);
        return n;
    }
    size_t until(size_t n) {
        pump(1000, [&] { return sink_.events.size() >= n; });
        return sink_.events.size();
    }

    static constexpr HWND kTop = 7;
    Server server_;
    std::unique_ptr<X11Driver> driver_;
    Display* peer_ = nullptr;
    Window win_ = None;
    Recorder sink_;
};

TEST_F(X11DriverTest, PlacedInPlatformCoordinates) {
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(peer_, win_, DefaultRootWindow(peer_), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 380);
    driver_->setTopRect(kTop, IRect{0, 0, 60, 20});  // the lower-left corner of the screen
    pump(300, [&] {
        XTranslateCoordinates(peer_, win_, DefaultRootWindow(peer_), 0, 0, &x, &y, &child);
        return y == 580;
    });
    EXPECT_EQ(y, 580);
}

// A new size re-makes the back buffer: the core is told to repaint at the next wait, before
// the server has said anything.
TEST_F(X11DriverTest, ANewSizeAsksForARepaintAtTheNextWait) {
    pump(200, [] { return false; });
    sink_.exposures = 0;
    driver_->setTopRect(kTop, IRect{100, 200, 80, 30});
    driver_->wait(driver_->nowMs(), sink_);
    EXPECT_EQ(sink_.exposures, 1);
}

TEST_F(X11DriverTest, ButtonsAreRenumberedAndYIsUp) {
    button(ButtonPress, Button1, 5, 0, 0);  // top row
    button(ButtonRelease, Button1, 5, 0, 0);
    button(ButtonPress, Button3, 6, 19, ShiftMask);  // bottom row, right button
    button(ButtonRelease, Button3, 6, 19, 0);
    button(ButtonPress, Button2, 7, 10, Mod1Mask);  // middle button
    button(ButtonRelease, Button2, 7, 10, 0);
    button(ButtonPress, 4, 7, 10, 0);  // the wheel: nothing
    button(ButtonRelease, 4, 7, 10, 0);
    auto buttons = [&] {
        std::vector<std::string> out;
        for (const std::string& e : sink_.events)
            if (e.rfind("button", 0) == 0) out.push_back(e);
        return out;
    };
    pump(1000, [&] { return buttons().size() >= 6; });
    const std::vector<std::string> seen = buttons();
    ASSERT_EQ(seen.size(), 6u);
    EXPECT_EQ(seen[0], "button 7 5,19 1 down kc 0");
    EXPECT_EQ(seen[1], "button 7 5,19 1 up kc 0");
    EXPECT_EQ(seen[2], "button 7 6,0 2 down kc " + std::to_string(KC_SHIFT));
    EXPECT_EQ(seen[3], "button 7 6,0 2 up kc 0");
    EXPECT_EQ(seen[4], "button 7 7,9 3 down kc " + std::to_string(KC_ALT));
    EXPECT_EQ(seen[5], "button 7 7,9 3 up kc 0");
    pump(100, [] { return false; });
    EXPECT_EQ(buttons().size(), 6u);
}

TEST_F(X11DriverTest, KeysCarryVirtualKeysCharactersAndModifiers) {
    XSetInputFocus(peer_, win_, RevertToParent, CurrentTime);
    XSync(peer_, False);
    key(XK_space, Mod1Mask);
    key(XK_F4, Mod1Mask);
    key(XK_a, 0);
    key(XK_Escape, 0);
    ASSERT_EQ(until(4), 4u);
    EXPECT_EQ(sink_.events[0], "key " + std::to_string(VK_SPACE) + " 32 kc " +
                                   std::to_string(KC_ALT | KC_VIRTUALKEY | KC_CHAR));
    EXPECT_EQ(sink_.events[1],
              "key " + std::to_string(VK_F4) + " 0 kc " + std::to_string(KC_ALT | KC_VIRTUALKEY));
    EXPECT_EQ(sink_.events[2], "key 0 97 kc " + std::to_string(KC_CHAR));
    EXPECT_EQ(sink_.events[3],
              "key " + std::to_string(VK_ESC) + " 0 kc " + std::to_string(KC_VIRTUALKEY));
}

TEST_F(X11DriverTest, DeleteWindowAndEndingSignals) {
    XEvent ev{};
    ev.type = ClientMessage;
    ev.xclient.message_type = XInternAtom(peer_, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(peer_, "WM_DELETE_WINDOW", False));
    send(ev);
    ASSERT_EQ(until(1), 1u);
    EXPECT_EQ(sink_.events[0], "close 7");
    kill(getpid(), SIGTERM);  // blocked by the driver, read through its signal fd
    kill(getpid(), SIGHUP);
    ASSERT_EQ(until(3), 3u);
    EXPECT_EQ(sink_.events[1], "quit");
    EXPECT_EQ(sink_.events[2], "quit");
}

// A window covered whole is not painted; once any of it shows again the core is asked to
// repaint all of it, and what was painted before the cover is not put back meanwhile.
TEST_F(X11DriverTest, ACoveredWindowIsPaintedOnlyWhenItShowsAgain) {
    auto paint = [&](uint32_t rgb) {
        Canvas* c = driver_->beginPaint(kTop, IRect{0, 0, 60, 20});
        if (c) c->fill(IRect{0, 0, 60, 20}, rgb);
        driver_->endPaint(kTop);
        return c != nullptr;
    };
    auto pixel = [&] {
        XSync(peer_, False);
        XImage* im = XGetImage(peer_, win_, 30, 10, 1, 1, AllPlanes, ZPixmap);
        const unsigned long p = im ? XGetPixel(im, 0, 0) & 0xFFFFFF : 1;
        if (im) XDestroyImage(im);
        return p;
    };
    ASSERT_TRUE(paint(0x2F6FCF));
    pump(100, [&] { return pixel() == 0x2F6FCF; });
    ASSERT_EQ(pixel(), 0x2F6FCFu);

    XSetWindowAttributes a{};
    a.override_redirect = True;
    a.background_pixel = 0x000000;
    const Window cover =
        XCreateWindow(peer_, DefaultRootWindow(peer_), 90, 370, 80, 40, 0, CopyFromParent,
                      InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &a);
    XMapRaised(peer_, cover);
    XSync(peer_, False);
    bool covered = false;
    for (int i = 0; i < 100 && !covered; ++i) {
        driver_->wait(driver_->nowMs() + 10, sink_);
        covered = !paint(0xCF2F2F);
    }
    ASSERT_TRUE(covered);

    sink_.exposures = 0;
    XUnmapWindow(peer_, cover);
    XSync(peer_, False);
    pump(1000, [&] { return sink_.exposures > 0; });
    EXPECT_EQ(sink_.exposures, 1);
    pump(50, [] { return false; });
    // No picture from before the cover was copied back for the exposure: the window
    // (which the server never clears) still shows what the cover left.
    EXPECT_EQ(pixel(), 0x000000u);
    EXPECT_TRUE(paint(0x2FCF6F));
    pump(200, [&] { return pixel() == 0x2FCF6F; });
    EXPECT_EQ(pixel(), 0x2FCF6Fu);
    XDestroyWindow(peer_, cover);
}

TEST_F(X11DriverTest, TitlesReachTheServerOnlyWhenTheyChange) {
    XSelectInput(peer_, win_, PropertyChangeMask);
    const Atom netWmName = XInternAtom(peer_, "_NET_WM_NAME", False);
    // The changes seen within a while: the server runs the two clients' requests in an
    // order of its own, so wait for the first, then a little for any second one.
    auto changes = [&] {
        int n = 0;
        for (int i = 0; i < 100 && n == 0; ++i) n += countChanges(netWmName, 10);
        return n + countChanges(netWmName, 100);
    };
    driver_->setTopTitle(kTop, "0 Days  1:00");
    driver_->wait(driver_->nowMs(), sink_);
    driver_->setTopTitle(kTop, "0 Days  1:00");
    driver_->wait(driver_->nowMs(), sink_);
    EXPECT_EQ(changes(), 1);
    driver_->setTopTitle(kTop, "Z\x81rich");  // code page 437 u-umlaut
    driver_->wait(driver_->nowMs(), sink_);
    EXPECT_EQ(changes(), 1);
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(peer_, win_, netWmName, 0, 64, False, AnyPropertyType, &type, &format,
                       &count, &after, &data);
    ASSERT_TRUE(data);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(data), count), "Z\xC3\xBCrich");
    XFree(data);
}

TEST_F(X11DriverTest, ALostServerEndsTheLoopOnce) {
    XCloseDisplay(peer_);
    peer_ = nullptr;
    server_.stop();
    pump(2000, [&] { return !sink_.events.empty(); });
    ASSERT_EQ(sink_.events, std::vector<std::string>{"quit"});
    // From now on every call is harmless and the loop still sleeps to its deadline.
    driver_->setTopTitle(kTop, "after");
    driver_->setTopRect(kTop, IRect{1, 1, 10, 10});
    EXPECT_EQ(driver_->beginPaint(kTop, IRect{0, 0, 10, 10}), nullptr);
    driver_->endPaint(kTop);
    driver_->destroyTop(kTop);
    const int64_t t0 = driver_->nowMs();
    driver_->wait(t0 + 50, sink_);
    EXPECT_GE(driver_->nowMs() - t0, 45);
    EXPECT_EQ(sink_.events.size(), 1u);
}

// A server can go away while a request is being written to it (the ending test caught
// the program killed by SIGPIPE in the middle of a drag): the write must fail, so the
// loss ends the loop like any other, rather than kill the process.
TEST_F(X11DriverTest, AWriteToAServerGoneDoesNotKillTheProcess) {
    kill(getpid(), SIGPIPE);
    XCloseDisplay(peer_);
    peer_ = nullptr;
    server_.stop();
    driver_->setTopTitle(kTop, "after the server");
    pump(2000, [&] { return !sink_.events.empty(); });
    EXPECT_EQ(sink_.events, std::vector<std::string>{"quit"});
}

// The peer plays the window manager: it redirects the root's children, so it sees what a
// manager sees of a window before its first map, and maps it itself.
class FirstMapTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (server_.display().empty()) GTEST_SKIP() << "no Xvfb";
        setenv("DISPLAY", server_.display().c_str(), 1);
        wm_ = XOpenDisplay(server_.display().c_str());
        ASSERT_TRUE(wm_);
        XSelectInput(wm_, DefaultRootWindow(wm_),
                     SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(wm_, False);
        auto conn = Connection::Open();
        ASSERT_TRUE(conn);
        driver_ = std::make_unique<X11Driver>(std::move(conn));
    }
    void TearDown() override {
        driver_.reset();
        if (wm_) XCloseDisplay(wm_);
    }

    // What the manager saw up to the MapRequest of a window, which it then maps.
    struct Seen {
        Window window = None;
        XCreateWindowEvent created{};
        int configureRequests = 0;
    };
    Seen untilMapRequest() {
        Seen seen;
        for (int i = 0; i < 300; ++i) {
            driver_->wait(driver_->nowMs() + 5, sink_);
            while (XPending(wm_)) {
                XEvent ev;
                XNextEvent(wm_, &ev);
                if (ev.type == CreateNotify) seen.created = ev.xcreatewindow;
                if (ev.type == ConfigureRequest) ++seen.configureRequests;
                if (ev.type == MapRequest) {
                    seen.window = ev.xmaprequest.window;
                    XMapWindow(wm_, seen.window);
                    XSync(wm_, False);
                    return seen;
                }
            }
        }
        return seen;
    }
    template <class F>
    void pump(int ms, F done) {
        for (int i = 0; i < ms / 10 && !done(); ++i) driver_->wait(driver_->nowMs() + 10, sink_);
    }
    std::vector<long> longs(Window w, const char* prop) {
        std::vector<long> out;
        Atom type;
        int format;
        unsigned long count, after;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(wm_, w, XInternAtom(wm_, prop, False), 0, 100000, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data && format == 32)
            out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + count);
        if (data) XFree(data);
        return out;
    }
    bool hasState(Window w, const char* atom) {
        const long a = static_cast<long>(XInternAtom(wm_, atom, False));
        for (long s : longs(w, "_NET_WM_STATE"))
            if (s == a) return true;
        return false;
    }

    Server server_;
    Display* wm_ = nullptr;
    std::unique_ptr<X11Driver> driver_;
    Recorder sink_;
};

// Made without size (as a frame is), then placed and shown: the window is made at its
// final place and size, and mapped without a raise, the position hinted before the map.
TEST_F(FirstMapTest, AFrameIsMadeWhereItIsShownAndTakesNoFocus) {
    TopSpec spec;
    spec.program = "probe";
    driver_->createTop(1, spec);
    driver_->setTopTitle(1, "Time Since Boot");
    driver_->setTopState(1, TS_ABOVE | TS_STICKY);
    driver_->setTopRect(1, IRect{100, 200, 60, 20});
    driver_->showTop(1, true);
    const Seen seen = untilMapRequest();
    ASSERT_NE(seen.window, None);
    EXPECT_EQ(seen.created.window, seen.window);
    EXPECT_EQ(seen.created.x, 100);
    EXPECT_EQ(seen.created.y, 600 - 220);
    EXPECT_EQ(seen.created.width, 60);
    EXPECT_EQ(seen.created.height, 20);
    EXPECT_EQ(seen.configureRequests, 0);  // no raise, no move

    XSizeHints hints{};
    long supplied = 0;
    ASSERT_TRUE(XGetWMNormalHints(wm_, seen.window, &hints, &supplied));
    EXPECT_TRUE(hints.flags & USPosition);
    EXPECT_EQ(hints.x, 100);
    EXPECT_EQ(hints.y, 380);
    EXPECT_EQ(hints.win_gravity, StaticGravity);
    EXPECT_EQ(longs(seen.window, "_NET_WM_USER_TIME"), std::vector<long>{0});
    EXPECT_TRUE(hasState(seen.window, "_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(hasState(seen.window, "_NET_WM_STATE_STICKY"));
    EXPECT_FALSE(hasState(seen.window, "_NET_WM_STATE_SKIP_TASKBAR"));
    const std::vector<long> desktop = longs(seen.window, "_NET_WM_DESKTOP");
    ASSERT_EQ(desktop.size(), 1u);
    EXPECT_EQ(static_cast<uint32_t>(desktop[0]), 0xFFFFFFFFu);  // every workspace
    char* name = nullptr;
    ASSERT_TRUE(XFetchName(wm_, seen.window, &name));
    EXPECT_STREQ(name, "Time Since Boot");
    XFree(name);
    // It says it takes no input, as xclock does, so that no manager focuses it at the map
    // nor later by its own rules; the user's click gives it the focus, and from then on it
    // takes input like any window.
    auto input = [&] {
        XWMHints* wm = XGetWMHints(wm_, seen.window);
        const bool in = wm && (wm->flags & InputHint) && wm->input;
        if (wm) XFree(wm);
        return in;
    };
    EXPECT_FALSE(input());
    EXPECT_EQ(longs(seen.window, "WM_PROTOCOLS").size(), 1u);  // WM_DELETE_WINDOW, no WM_TAKE_FOCUS
    pump(300, input);
    EXPECT_FALSE(input());
    Window focus = None;
    int revert = 0;
    XGetInputFocus(wm_, &focus, &revert);
    EXPECT_NE(focus, seen.window);
    XTestFakeMotionEvent(wm_, -1, 130, 390, CurrentTime);
    XTestFakeButtonEvent(wm_, 1, True, CurrentTime);
    XTestFakeButtonEvent(wm_, 1, False, CurrentTime);
    XFlush(wm_);
    auto focused = [&] {
        XGetInputFocus(wm_, &focus, &revert);
        return focus == seen.window;
    };
    pump(500, focused);
    EXPECT_TRUE(focused());
    EXPECT_TRUE(input());
}

// A dialog: transient for its owner, out of the taskbar and pager, with its owner's icon.
TEST_F(FirstMapTest, ADialogCarriesItsOwnersIconAndStaysOutOfTheTaskbar) {
    static const uint32_t pixels[4] = {0xFF0000FF, 0xFF00FF00, 0xFFFF0000, 0xFF000000};
    TopSpec frame;
    frame.program = "probe";
    frame.rect = IRect{10, 10, 60, 20};
    driver_->createTop(1, frame);
    driver_->setTopIcon(1, IconImage{2, 2, pixels});
    driver_->showTop(1, true);
    const Window owner = untilMapRequest().window;
    ASSERT_NE(owner, None);

    TopSpec dialog;
    dialog.kind = TopKind::Dialog;
    dialog.owner = 1;
    dialog.program = "probe";
    dialog.rect = IRect{50, 50, 200, 100};
    driver_->createTop(2, dialog);
    driver_->showTop(2, true);
    const Window w = untilMapRequest().window;
    ASSERT_NE(w, None);
    Window transientFor = None;
    EXPECT_TRUE(XGetTransientForHint(wm_, w, &transientFor));
    EXPECT_EQ(transientFor, owner);
    EXPECT_TRUE(hasState(w, "_NET_WM_STATE_SKIP_TASKBAR"));
    EXPECT_TRUE(hasState(w, "_NET_WM_STATE_SKIP_PAGER"));
    EXPECT_EQ(longs(w, "_NET_WM_ICON"), longs(owner, "_NET_WM_ICON"));
    EXPECT_FALSE(longs(w, "_NET_WM_ICON").empty());
}
}  // namespace
}  // namespace pm::x11

namespace pm::x11 {
namespace {

// What i3 does: the window's frame goes where the window was asked to be (no static
// gravity) and the window is made larger than its fixed size (a floating minimum).
TEST_F(FirstMapTest, UnderAManagerThatIgnoresGravityTheWindowIsAskedAgainAndFilled) {
    TopSpec spec;
    spec.program = "probe";
    driver_->createTop(1, spec);
    driver_->setTopRect(1, IRect{100, 200, 60, 20});  // X: 100, 380
    driver_->showTop(1, true);
    Window w = None;
    bool asked = false;
    for (int i = 0; i < 300 && !asked; ++i) {
        driver_->wait(driver_->nowMs() + 5, sink_);
        while (XPending(wm_)) {
            XEvent ev;
            XNextEvent(wm_, &ev);
            if (ev.type == MapRequest) {
                w = ev.xmaprequest.window;
                XMoveResizeWindow(wm_, w, 102, 400, 60, 50);
                XMapWindow(wm_, w);
            } else if (ev.type == ConfigureRequest && w != None) {
                XMoveWindow(wm_, w, ev.xconfigurerequest.x, ev.xconfigurerequest.y);
                asked = true;
            }
            XSync(wm_, False);
        }
    }
    ASSERT_TRUE(asked);
    pump(500, [&] { return sink_.events.size() >= 2; });
    Window child;
    int x = 0, y = 0;
    XTranslateCoordinates(wm_, w, DefaultRootWindow(wm_), 0, 0, &x, &y, &child);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 380);
    ASSERT_FALSE(sink_.events.empty());
    EXPECT_EQ(sink_.events.back(), "moved 100,200");  // the position read back is the one asked

    // The picture (a 1-pixel border round blue) stands in the middle, 15 rows down; the
    // rows above and below it are blue as well, the window's edge the border's colour.
    Canvas* c = driver_->beginPaint(1, IRect{0, 0, 60, 20});
    ASSERT_TRUE(c);
    c->fill(IRect{0, 0, 60, 20}, 0x000000);
    c->fill(IRect{1, 1, 58, 18}, 0x2F6FCF);
    driver_->endPaint(1);
    XClearArea(wm_, w, 0, 0, 0, 0, True);  // as if uncovered
    XSync(wm_, False);
    pump(200, [] { return false; });
    XImage* im = XGetImage(wm_, w, 0, 0, 60, 50, AllPlanes, ZPixmap);
    ASSERT_TRUE(im);
    EXPECT_EQ(XGetPixel(im, 30, 5) & 0xFFFFFF, 0x2F6FCFu);   // above the picture
    EXPECT_EQ(XGetPixel(im, 30, 25) & 0xFFFFFF, 0x2F6FCFu);  // the picture
    EXPECT_EQ(XGetPixel(im, 30, 44) & 0xFFFFFF, 0x2F6FCFu);  // below it
    EXPECT_EQ(XGetPixel(im, 30, 0) & 0xFFFFFF, 0u);          // the window's edge
    EXPECT_EQ(XGetPixel(im, 30, 49) & 0xFFFFFF, 0u);
    XDestroyImage(im);

    // A press in the margin is a press just inside the picture's border.
    sink_.events.clear();
    XEvent ev{};
    ev.type = ButtonPress;
    ev.xbutton.window = w;
    ev.xbutton.button = Button1;
    ev.xbutton.x = 30;
    ev.xbutton.y = 2;
    XSendEvent(wm_, w, False, ButtonPressMask, &ev);
    XFlush(wm_);
    pump(500, [&] { return !sink_.events.empty(); });
    ASSERT_EQ(sink_.events.size(), 1u);
    EXPECT_EQ(sink_.events[0], "button 1 30,16 1 down kc 0");
}

}  // namespace
}  // namespace pm::x11

namespace pm::x11 {
namespace {

// The manager's move starts from where the pointer is, with the frame first put so that
// the point pressed is under it: a manager that starts from the point named and one that
// starts from its own pointer (kwin) then move the frame alike.
TEST_F(FirstMapTest, AManagersMoveKeepsThePressedPointUnderThePointer) {
    const Atom supported = XInternAtom(wm_, "_NET_SUPPORTED", False);
    const Atom moveresize = XInternAtom(wm_, "_NET_WM_MOVERESIZE", False);
    XChangeProperty(wm_, DefaultRootWindow(wm_), supported, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&moveresize), 1);
    TopSpec spec;
    spec.program = "probe";
    spec.rect = IRect{100, 200, 60, 20};  // X: 100, 380
    driver_->createTop(1, spec);
    driver_->showTop(1, true);
    const Window w = untilMapRequest().window;
    ASSERT_NE(w, None);
    pump(100, [] { return false; });

    // Pressed at (110, 390) on the screen, then the pointer went on to (118, 384).
    XEvent ev{};
    ev.type = ButtonPress;
    ev.xbutton.window = w;
    ev.xbutton.button = Button1;
    ev.xbutton.x = 10, ev.xbutton.y = 10, ev.xbutton.x_root = 110, ev.xbutton.y_root = 390;
    ev.xbutton.time = 1000;
    XSendEvent(wm_, w, False, ButtonPressMask, &ev);
    ev = XEvent{};
    ev.type = MotionNotify;
    ev.xmotion.window = w;
    ev.xmotion.x = 18, ev.xmotion.y = 4, ev.xmotion.x_root = 118, ev.xmotion.y_root = 384;
    ev.xmotion.time = 1010;
    XSendEvent(wm_, w, False, PointerMotionMask, &ev);
    XFlush(wm_);
    pump(1000, [&] { return sink_.events.size() >= 1 && sink_.motions >= 1; });
    ASSERT_TRUE(driver_->startMove(1, 0, 0, 1));

    bool configured = false, moving = false;
    for (int i = 0; i < 100 && !moving; ++i) {
        XSync(wm_, False);
        while (XPending(wm_)) {
            XNextEvent(wm_, &ev);
            if (ev.type == ConfigureRequest) {
                EXPECT_FALSE(moving) << "the frame is put first";
                EXPECT_EQ(ev.xconfigurerequest.x, 108);
                EXPECT_EQ(ev.xconfigurerequest.y, 374);
                configured = true;
            }
            if (ev.type == ClientMessage && ev.xclient.message_type == moveresize) {
                EXPECT_EQ(ev.xclient.data.l[0], 118);
                EXPECT_EQ(ev.xclient.data.l[1], 384);
                EXPECT_EQ(ev.xclient.data.l[2], 8);  // _NET_WM_MOVERESIZE_MOVE
                moving = true;
            }
        }
        usleep(2000);
    }
    EXPECT_TRUE(configured);
    EXPECT_TRUE(moving);
}

}  // namespace
}  // namespace pm::x11

namespace pm::x11 {
namespace {

// RandR's monitors, as a desktop defines them (xrandr --setmonitor): the primary one first,
// in platform coordinates (y up from the screen's lower edge).
TEST_F(X11DriverTest, MonitorsComeFromRandRThePrimaryFirst) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(peer_, &event, &error) || !XRRQueryVersion(peer_, &major, &minor) ||
        (major == 1 && minor < 5))
        GTEST_SKIP() << "no RandR 1.5";
    IRect one[4];
    ASSERT_EQ(driver_->monitors(one, 4), 1);
    EXPECT_EQ(one[0].x, 0);
    EXPECT_EQ(one[0].cx, 800);
    EXPECT_EQ(one[0].cy, 600);

    const Window root = DefaultRootWindow(peer_);
    auto define = [&](const char* name, int x, int y, int w, int h, bool primary) {
        XRRMonitorInfo* m = XRRAllocateMonitor(peer_, 0);
        m->name = XInternAtom(peer_, name, False);
        m->primary = primary;
        m->x = x, m->y = y, m->width = w, m->height = h;
        m->mwidth = w / 4, m->mheight = h / 4;
        XRRSetMonitor(peer_, root, m);
        XRRFreeMonitors(m);
    };
    define("LEFT", 0, 0, 400, 600, false);
    define("RIGHT", 400, 0, 400, 300, true);  // the shorter one, level at the top
    XSync(peer_, False);
    IRect mons[4];
    const int n = driver_->monitors(mons, 4);
    ASSERT_GE(n, 2);
    EXPECT_EQ(mons[0].x, 400);  // the primary one
    EXPECT_EQ(mons[0].y, 300);  // X's 0 to 300 from the top of 600
    EXPECT_EQ(mons[0].cx, 400);
    EXPECT_EQ(mons[0].cy, 300);
    bool left = false;
    for (int i = 1; i < n; ++i) left |= mons[i].x == 0 && mons[i].y == 0 && mons[i].cy == 600;
    EXPECT_TRUE(left);
}

// The screen changes while the program runs (RandR: a monitor defined, the screen made
// smaller): the core hears of it once per change, after the positions that moved in its
// coordinates (y counts from the screen's lower edge).
TEST_F(X11DriverTest, ChangesOfTheScreenAndItsMonitorsAreTold) {
    int event = 0, error = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(peer_, &event, &error) || !XRRQueryVersion(peer_, &major, &minor) ||
        (major == 1 && minor < 5))
        GTEST_SKIP() << "no RandR 1.5";
    if (std::system("command -v xrandr >/dev/null") != 0) GTEST_SKIP() << "no xrandr";
    const std::string xrandr = "xrandr -display " + server_.display() + " ";
    auto shown = [&] {
        for (const std::string& e : sink_.events)
            if (e == "display") return true;
        return false;
    };
    sink_.events.clear();
    ASSERT_EQ(std::system((xrandr + "--setmonitor half 400/100x600/150+0+0 none").c_str()), 0);
    pump(1000, shown);
    EXPECT_EQ(sink_.events, std::vector<std::string>{"display"});
    IRect mons[4];
    EXPECT_GE(driver_->monitors(mons, 4), 2);

    // 100 pixels less height: the window stays at X's 380 from the top, 100 up from the
    // new lower edge (it was 200).
    sink_.events.clear();
    std::system((xrandr + "--fb 800x500 2>/dev/null").c_str());  // its one output cannot follow
    pump(1000, shown);
    EXPECT_EQ(sink_.events, (std::vector<std::string>{"moved 100,100", "display"}));
    EXPECT_EQ(driver_->screenHeight(), 500);
    EXPECT_EQ(driver_->screenWidth(), 800);
}

// The room of dialogs, as a manager publishes it: the work area of the current desktop
// (a panel along the bottom, then the top, then another desktop), met with the monitor,
// and the frame the manager puts around a dialog; each change is told once.
TEST_F(X11DriverTest, TheWorkAreaOfTheCurrentDesktopAndADialogsFrameAreFollowed) {
    const Window root = DefaultRootWindow(peer_);
    auto cardinals = [&](Window w, const char* name, std::vector<long> v) {
        XChangeProperty(peer_, w, XInternAtom(peer_, name, False), XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(v.data()), static_cast<int>(v.size()));
        XFlush(peer_);
    };
    auto told = [&](const std::string& what) {
        pump(1000, [&] { return !sink_.events.empty(); });
        pump(50, [] { return false; });  // and nothing more
        const bool once = sink_.events == std::vector<std::string>{what};
        sink_.events.clear();
        return once;
    };
    auto area = [&] {
        IRect a[4];
        EXPECT_EQ(driver_->workAreas(a, 4), 1);
        return std::to_string(a[0].x) + "," + std::to_string(a[0].y) + " " +
               std::to_string(a[0].cx) + "x" + std::to_string(a[0].cy);
    };
    EXPECT_EQ(area(), "0,0 800x600");  // no manager: all of it

    sink_.events.clear();
    cardinals(root, "_NET_CURRENT_DESKTOP", {1});
    cardinals(root, "_NET_WORKAREA", {0, 0, 800, 600, 0, 0, 800, 570});
    EXPECT_TRUE(told("usable 0"));
    EXPECT_EQ(area(), "0,30 800x570");
    cardinals(root, "_NET_WORKAREA", {0, 0, 800, 600, 0, 40, 800, 560});
    EXPECT_TRUE(told("usable 0"));
    EXPECT_EQ(area(), "0,0 800x560");
    cardinals(root, "_NET_CURRENT_DESKTOP", {0});
    EXPECT_TRUE(told("usable 0"));
    EXPECT_EQ(area(), "0,0 800x600");

    constexpr HWND kDialog = 9;
    TopSpec spec;
    spec.kind = TopKind::Dialog;
    spec.owner = kTop;
    spec.program = "probe";
    spec.rect = IRect{100, 100, 200, 100};
    driver_->createTop(kDialog, spec);
    const Extents none = driver_->frameExtents(kDialog);  // no manager to ask
    EXPECT_EQ(none, Extents{});
    const Window frame = win_;
    driver_->showTop(kDialog, true);
    Window dialog = None;
    pump(500, [&] {
        Window r = None, parent = None, *kids = nullptr;
        unsigned n = 0;
        XQueryTree(peer_, root, &r, &parent, &kids, &n);
        for (unsigned i = 0; i < n; ++i)
            if (kids[i] != frame && viewable(kids[i])) dialog = kids[i];
        if (kids) XFree(kids);
        return dialog != None;
    });
    ASSERT_NE(dialog, None);
    sink_.events.clear();
    cardinals(dialog, "_NET_FRAME_EXTENTS", {4, 4, 22, 4});
    EXPECT_TRUE(told("usable 9"));
    const Extents framed = driver_->frameExtents(kDialog);
    EXPECT_EQ(framed, (Extents{4, 4, 22, 4}));
    cardinals(dialog, "_NET_FRAME_EXTENTS", {4, 4, 22, 4});  // the same again: nothing new
    pump(100, [] { return false; });
    EXPECT_TRUE(sink_.events.empty());
    EXPECT_EQ(driver_->frameExtents(kTop), Extents{});  // frames keep their own rules
}

}  // namespace
}  // namespace pm::x11

namespace pm::x11 {
namespace {

// A title's text is painted again only over the characters that changed and half the
// font's height on either side: no character's ink may reach further past its advance.
TEST(X11Font, NoCharactersInkReachesHalfTheHeightPastItsAdvance) {
    Server server;
    if (server.display().empty()) GTEST_SKIP() << "no Xvfb";
    setenv("DISPLAY", server.display().c_str(), 1);
    auto conn = Connection::Open();
    ASSERT_TRUE(conn);
    const Font font(*conn, 10.0);
    ASSERT_TRUE(font.xft());
    const int room = font.info().height() / 2;
    int inked = 0;
    for (int c = 1; c < 256; ++c) {
        const Font::Glyph& g = font.glyph(static_cast<unsigned char>(c));
        if (g.inkRight <= g.inkLeft) continue;
        ++inked;
        EXPECT_GE(g.inkLeft, -room) << c;
        EXPECT_LE(g.inkRight, g.advance + room) << c;
    }
    EXPECT_GT(inked, 200);
    const char digits[] = "0123456789";
    EXPECT_EQ(font.width(digits, 10), 10 * font.glyph('0').advance) << "figures of one width";
}

}  // namespace
}  // namespace pm::x11
