// connection.h - the one Xlib connection of the process: display, screen, visual, the
// atoms we use, the X resource database, colours, and the handling of X errors.
//
// Losing the server must not end the process inside Xlib: the IO error handler and the
// IO error exit handler only mark the connection dead, every later call becomes a no-op,
// and the event loop tells the core to quit so the program runs its normal teardown.
// Releasing X resources stays allowed after the loss: Xlib then frees its client-side
// memory and sends nothing.
#ifndef PM_DRIVERS_X11_CONNECTION_H
#define PM_DRIVERS_X11_CONNECTION_H

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pm::x11 {

struct Atoms {
    Atom wmProtocols, wmDeleteWindow, motifWmHints, utf8String, netWmName, netWmPid, netWmIcon,
        netWmWindowType, netWmWindowTypeNormal, netWmWindowTypeDialog, netWmWindowTypeDropdownMenu,
        netSupported, netWmMoveresize, netActiveWindow, netWmUserTime, netWmState, netWmStateAbove,
        netWmStateBelow, netWmStateSticky, netWmStateSkipTaskbar, netWmStateSkipPager, netWmDesktop,
        timestamp, netWorkarea, netCurrentDesktop, netFrameExtents, netRequestFrameExtents,
        atSpiBus;
};

class Connection {
  public:
    // nullptr when the display cannot be opened.
    static std::unique_ptr<Connection> Open();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Display* dpy() const { return dpy_; }
    int screen() const { return screen_; }
    Window root() const { return root_; }
    Visual* visual() const { return visual_; }
    Colormap colormap() const { return colormap_; }
    int depth() const { return depth_; }
    // The answers to the atoms asked as the connection opened are taken at the first call.
    const Atoms& atoms() {
        if (atomsPending_) takeAtoms();
        return atoms_;
    }
    int width() const { return width_; }
    int height() const { return height_; }
    // The root window's size as a ConfigureNotify of it tells (RandR resized the screen).
    void noteScreenSize(int w, int h) {
        width_ = w;
        height_ = h;
    }

    // True once the server is gone; from then on nothing may touch Xlib.
    bool dead() const;

    // Sends what Xlib holds. Xlib reads the connection after it writes (xcb takes in what
    // arrives while it writes), so its queue then holds every event that came. own, a
    // window of ours, is where a message to ourselves may go (see settle).
    void flush(Window own = None);
    // Whether a request has been made since the last flush or read of the connection.
    bool unflushed() const;
    // Notes that all requests so far have been sent and the connection read after them.
    void noteRead();
    // Notes an event taken from Xlib's queue (its serial: the last request the server had
    // done when it sent the event).
    void noteEvent(const XEvent& ev) { lastEvent_ = ev.xany.serial; }

    unsigned long pixel(uint32_t rgb) const;
    const XftColor* xftColor(uint32_t rgb);

    // A string from the server's resource database (xrdb), looked up as name/class.
    std::optional<std::string> resource(const char* name, const char* cls) const;

    // Whether the window manager lists atom in _NET_SUPPORTED (read afresh: it may restart).
    bool wmSupports(Atom atom) const;

    // A client message about window w to the window manager (EWMH).
    void sendToRoot(Window w, Atom type, const long (&data)[5]) const;

    // The monitors, in X coordinates of the root window (top-left origin), the primary one
    // first: RandR's monitors where the server lists them, else Xinerama's heads, else the
    // whole screen. Asked of the server afresh (monitors come and go), except that the
    // first call takes RandR's answer to the question the connection sent as it opened.
    struct Monitor {
        int x, y, w, h;
        bool operator==(const Monitor&) const = default;
    };
    std::vector<Monitor> monitors();
    // The type of RandR's event of a new screen size or new monitors, -1 without RandR.
    // It comes as an XConfigureEvent of the root window: the screen's size as it is now.
    int screenChangeEvent() {
        if (atomsPending_) takeAtoms();
        return screenChange_;
    }

    // A server time of now, for requests that need one before any event has brought one:
    // a zero-length change of a property of a window of our own (ICCCM 2.1).
    Time serverTime();

  private:
    explicit Connection(Display* dpy);

    Display* dpy_;
    int screen_;
    Window root_;
    Visual* visual_;
    Colormap colormap_;
    int depth_;
    int width_, height_;
    void takeAtoms();
    Atoms atoms_{};
    unsigned int atomsAsked_[sizeof(Atoms) / sizeof(Atom)] = {};
    bool atomsPending_ = false;
    int screenChange_ = -1;
    unsigned int rrVersion_ = 0;   // RandR's version asked and not yet taken, or 0
    unsigned int rrMonitors_ = 0;  // RandR's monitors asked and not yet taken, or 0
    bool rrListsMonitors_ = false;
    XrmDatabase db_ = nullptr;
    unsigned long readAfter_ = 0;  // the next request when the connection was last read
    Window clock_ = None;          // an unmapped window whose property changes tell the time
    unsigned long lastEvent_ = 0;  // the serial of the last event taken from the queue
    unsigned long settled_ = 0;    // the last reply followed by a message to ourselves
    void settle(Window own);
    std::map<uint32_t, XftColor> colours_;
    mutable std::map<uint32_t, unsigned long> cells_;  // colormap cells, off TrueColor
    // On TrueColor, where each of red, green and blue goes in a pixel and in how many bits.
    struct Channel {
        unsigned long mask = 0;
        int shift = 0, bits = 0;
    } channels_[3];
};

// A window property of 32-bit items (atoms or cardinals), at most max of them; none
// where the window has no such property of that type.
std::vector<long> ReadLongs(Connection& c, Window w, Atom prop, Atom type, long max = 64);

}  // namespace pm::x11

#endif  // PM_DRIVERS_X11_CONNECTION_H
