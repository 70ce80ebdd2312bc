// driver.h - the narrow interface between the core and a display driver.
//
// The core owns every behaviour: the window tree, hit-testing, double clicks, capture,
// the move loop, menus, dialogs and all painting decisions. A driver only shows
// top-level windows, draws what the core tells it to into a back buffer and presents
// it, measures text in its one font, tells the time, and delivers raw input.
//
// Every top-level window of the core (a child of HWND_DESKTOP: frames, dialogs, the
// message box, menu pull-downs) has one native window in the driver, keyed by its HWND.
// All coordinates crossing this interface are platform pixels, y up: screen rectangles
// have their origin at the screen's lower-left corner, canvas and input coordinates at
// the top-level window's lower-left corner. A driver converts to its own system.
#ifndef PM_WIN_DRIVER_H
#define PM_WIN_DRIVER_H

#include <algorithm>
#include <cstdint>
#include <memory>

#include "pm/pmwin.h"

namespace pm {

struct IRect {
    int x = 0, y = 0, cx = 0, cy = 0;  // lower-left corner and size
};

inline bool Empty(IRect r) {
    return r.cx <= 0 || r.cy <= 0;
}

// The overlap of a and b; empty (at the nearer corner) when they do not meet.
inline IRect Intersect(IRect a, IRect b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.cx, b.x + b.cx), y1 = std::min(a.y + a.cy, b.y + b.cy);
    if (x1 <= x0 || y1 <= y0) return IRect{x0, y0, 0, 0};
    return IRect{x0, y0, x1 - x0, y1 - y0};
}

// Whether inner lies wholly within outer; an empty one lies within anything.
inline bool Contains(IRect outer, IRect inner) {
    if (Empty(inner)) return true;
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.cx <= outer.x + outer.cx &&
           inner.y + inner.cy <= outer.y + outer.cy;
}

// The smallest rectangle holding both; an empty one counts for nothing.
inline IRect Unite(IRect a, IRect b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    const int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.cx, b.x + b.cx), y1 = std::max(a.y + a.cy, b.y + b.cy);
    return IRect{x0, y0, x1 - x0, y1 - y0};
}

// What a window manager adds around a window of ours: its own border and title bar.
struct Extents {
    int left = 0, right = 0, top = 0, bottom = 0;
    bool operator==(const Extents&) const = default;
};

// The part of a monitor that windows may take: where the manager's work area (the screen
// less its panels and docks) leaves it. A work area that misses the monitor altogether
// leaves all of it: such a manager counts one monitor's area, not this one's.
inline IRect UsablePart(IRect monitor, IRect workArea) {
    const IRect r = Intersect(monitor, workArea);
    return Empty(r) ? monitor : r;
}

// Where a window may stand so that the manager's frame around it keeps within area as
// well. Extents beyond a quarter of the area are no decoration but a manager's fault,
// and count for that quarter.
inline IRect InsideFrame(IRect area, Extents e) {
    const int qx = std::max(area.cx, 0) / 4, qy = std::max(area.cy, 0) / 4;
    const int l = std::clamp(e.left, 0, qx), r = std::clamp(e.right, 0, qx);
    const int t = std::clamp(e.top, 0, qy), b = std::clamp(e.bottom, 0, qy);
    return IRect{area.x + l, area.y + b, area.cx - l - r, area.cy - t - b};
}

// monitors() where the screen is all one monitor: at most max (0 or 1) into out.
inline int WholeScreen(IRect* out, int max, int screenCx, int screenCy) {
    if (max < 1) return 0;
    out[0] = IRect{0, 0, screenCx, screenCy};
    return 1;
}

inline IRect FromRectl(const RECTL& r) {
    return IRect{r.xLeft, r.yBottom, r.xRight - r.xLeft, r.yTop - r.yBottom};
}

// The average letter width of a driver that has no font to measure.
constexpr int kFallbackAveCharWidth = 7;

struct FontInfo {
    int ascent = 12;
    int descent = 3;
    int maxCharInc = 12;
    int height() const { return ascent + descent; }
};

// What only the driver knows of its device, besides its font: the facts a look takes its
// sizes from (look.h). The sizes themselves (borders, bars, gaps, the feel's distances)
// are the look's.
struct DeviceFacts {
    bool cells = false;  // one unit is a character cell (a terminal): the cell look
    double scale = 1.0;  // how much larger the text is than on a screen of 96 dpi
    int thin = 1;        // a thin line, in whole units: sharp, so it grows by whole pixels
    int dblClickMs = 0;  // the user's own double-click time; 0: none is set
};

// A decoded icon: cx * cy pixels, rows top to bottom, 0xAARRGGBB with alpha 0 or 255.
// Pixels that invert what lies below are given as opaque black.
struct IconImage {
    int cx = 0, cy = 0;
    const uint32_t* argb = nullptr;
};

// The drawing surface of one top-level window during one paint. Colours are 0xRRGGBB.
class Canvas {
  public:
    virtual ~Canvas() = default;
    virtual void setClip(IRect r) = 0;  // drawing outside r is discarded
    virtual void fill(IRect r, uint32_t rgb) = 0;
    virtual void line(int x0, int y0, int x1, int y1, uint32_t rgb) = 0;  // both ends drawn
    // Text in the driver's font, starting at x with its baseline at y.
    virtual void text(int x, int baseline, const char* cp437, int len, uint32_t rgb) = 0;
    virtual void icon(int x, int y, const IconImage& img) = 0;  // (x, y): lower-left corner
    // Underlines len units of text drawn from x on baseline, in a font reaching descent
    // below it (a mnemonic, DT_UNDERSCORE). By default a line half the descent below the
    // baseline, at least one unit, as thick as the font's strokes, about two sevenths of
    // its descent (one pixel at 96 dpi, two at 192); a cell canvas marks the cells of the
    // baseline's row.
    virtual void underline(int x, int baseline, int len, int descent, uint32_t rgb) {
        const int y = baseline - std::max(1, descent / 2);
        const int thick = std::max(1, (2 * descent + 3) / 7);
        for (int k = 0; k < thick; ++k) line(x, y - k, x + len - 1, y - k, rgb);
    }
};

enum class TopKind {
    Frame,   // an application's main window: managed, in the taskbar
    Dialog,  // a dialog or message box: managed, transient for its owner
    Popup,   // a menu pull-down: unmanaged, above everything, grabs input while shown
};

// What the window manager keeps of a top-level window beyond its place (the user's
// choice, made through the manager's own menu or keys).
enum : uint32_t {
    TS_ABOVE = 1,   // above other windows
    TS_BELOW = 2,   // below other windows
    TS_STICKY = 4,  // on every workspace
};

struct TopSpec {
    TopKind kind = TopKind::Frame;
    HWND owner = NULLHANDLE;   // top-level owner (dialogs, popups), or none
    const char* program = "";  // resource table's program name, for WM_CLASS
    IRect rect;                // screen rectangle
};

// Where a driver delivers input. Implemented by the core.
class InputSink {
  public:
    virtual ~InputSink() = default;
    // button: platform numbering, 1 left, 2 right, 3 middle. (x, y) relative to top.
    virtual void button(HWND top, int x, int y, int button, bool down, uint32_t kcFlags,
                        int64_t timeMs) = 0;
    virtual void motion(HWND top, int x, int y, uint32_t kcFlags, int64_t timeMs) = 0;
    // The wheel at (x, y) relative to top, turned by notches: dy > 0 away from the user
    // (up), dx > 0 to the right.
    virtual void wheel(HWND top, int x, int y, int dx, int dy, uint32_t kcFlags) {
        (void)top;
        (void)x;
        (void)y;
        (void)dx;
        (void)dy;
        (void)kcFlags;
    }
    // vk: VK_* or 0; ch: code page 437 character or 0; kcFlags: KC_* (KC_KEYUP on release)
    virtual void key(HWND top, uint16_t vk, uint16_t ch, uint32_t kcFlags) = 0;
    virtual void closeRequest(HWND top) = 0;         // the window manager's close
    virtual void moved(HWND top, int x, int y) = 0;  // new screen position (lower-left)
    virtual void focusChanged(HWND top, bool gained) = 0;
    virtual void exposed(HWND top) = 0;  // contents lost: repaint all of it
    // The monitors or the screen's size changed (positions already reported by moved).
    virtual void displayChanged() = 0;
    // The room dialogs may take changed: the work area (a panel came, went or grew), or
    // the frame the manager put around top; NULLHANDLE: every dialog's.
    virtual void usableAreaChanged(HWND top) { (void)top; }
    virtual void quit() = 0;  // end the program through its normal teardown (signal, lost display)
    // The session's accessibility bus is at address, or is gone (empty address).
    virtual void accessibilityBus(const char* address) { (void)address; }
    // The display cannot publish that bus (Xwayland): the session bus knows of it.
    virtual void accessibilityFromSession() {}
    // The descriptor given to Driver::watch is ready.
    virtual void watchedReady() {}
};

// What a driver must answer: a driver that leaves one of these out does not compile. The null
// behaviour (a screen of 1024 by 768 that shows nothing and never has input) is a driver of its
// own, null_driver.h. pm/drivers/README.md says what else a new driver takes.
class Driver {
  public:
    virtual ~Driver() = default;

    virtual int screenWidth() = 0;
    virtual int screenHeight() = 0;
    // The monitors that show the screen, at most max into out, the primary one first;
    // returns how many. Every driver has at least one (while max allows): the whole screen.
    virtual int monitors(IRect* out, int max) = 0;
    // The usable part of each monitor (UsablePart), in the order and number monitors()
    // gives them: clear of the panels and docks the window manager keeps room for.
    virtual int workAreas(IRect* out, int max) = 0;
    // The frame the window manager adds around top, where it decorates it itself; before
    // top is first shown, the manager's estimate. None where nothing is added.
    virtual Extents frameExtents(HWND top) = 0;
    virtual FontInfo font() = 0;
    virtual int textWidth(const char* cp437, int len) = 0;
    // The average width of the Latin letters, which dialog units and menus are measured
    // in. Only dialogs and menus ask, so a driver may work it out when first asked.
    virtual int aveCharWidth() = 0;
    virtual DeviceFacts device() = 0;

    // Monotonic milliseconds; the core's timers run on this clock.
    virtual int64_t nowMs() = 0;
    // Blocks until input has been delivered to sink or until deadlineMs (on the nowMs
    // clock) has come; deadlineMs < 0 means no deadline. May return early at any time.
    // SIGTERM, SIGINT and SIGHUP, and the loss of the display, end the program through
    // sink.quit() (pm/drivers/common/event_loop.h does both).
    virtual void wait(int64_t deadlineMs, InputSink& sink) = 0;

    virtual void createTop(HWND top, const TopSpec& spec) = 0;
    virtual void destroyTop(HWND top) = 0;
    virtual void setTopRect(HWND top, IRect screenRect) = 0;
    virtual void showTop(HWND top, bool visible) = 0;
    virtual void setTopTitle(HWND top, const char* cp437) = 0;
    // The icon the window manager shows for top (taskbar, switcher); the core draws the
    // system-menu button's own.
    virtual void setTopIcon(HWND top, const IconImage& icon) = 0;
    virtual void activateTop(HWND top) = 0;
    // The window manager's state of a top-level window (TS_*): set before it is first
    // shown, it is part of the first showing; read, it is what the manager keeps now.
    virtual void setTopState(HWND top, uint32_t flags) = 0;
    virtual uint32_t topState(HWND top) = 0;
    // Input to top is refused (a modal dialog is up) or allowed again. The core refuses
    // the input itself: a driver tells whoever else delivers input to the window.
    virtual void setTopEnabled(HWND top, bool enabled) = 0;

    // Painting: the canvas stays valid until endPaint, which presents the dirty area.
    // nullptr: nothing to draw on (the window is not there, or the display is gone).
    virtual Canvas* beginPaint(HWND top, IRect dirty) = 0;
    virtual void endPaint(HWND top) = 0;

    // Moving a top-level window by the pointer. Returns true when the window manager
    // takes over the move (the driver reports the result through InputSink::moved);
    // false makes the core run its own move loop with pointer capture.
    virtual bool startMove(HWND top, int screenX, int screenY, int button) = 0;
    // One more descriptor for wait to wake on when it is ready for events (fd < 0:
    // none): the accessibility bridge's connection. Its readiness is told to the sink.
    virtual void watch(int fd, short events) = 0;
    // Pointer and keyboard grab for a popup while it is shown.
    virtual void grab(HWND top, bool on) = 0;
};

// The driver in use. WinInitialize installs CreateDefaultDriver() unless a driver has
// been installed before it (as the headless driver's tests do).
Driver& CurrentDriver();
bool HasDriver();
void InstallDriver(std::unique_ptr<Driver> driver);
std::unique_ptr<Driver> ReleaseDriver();

// Defined by the driver library that a program links (X11 for the programs, headless for
// the tests). May print a line on standard error and exit(1) when no display is there.
std::unique_ptr<Driver> CreateDefaultDriver();

}  // namespace pm

#endif  // PM_WIN_DRIVER_H
