#include "pm/drivers/x11/connection.h"

#include <X11/Xatom.h>
#include <X11/Xlib-xcb.h>
#include <X11/extensions/Xinerama.h>
#include <poll.h>
#include <xcb/randr.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <iterator>

// Xlib's header for extensions, for the hook that turns a wire event into an XEvent; it
// defines min and max as macros.
#include <X11/Xlibint.h>
#undef min
#undef max

namespace pm::x11 {
namespace {

bool& Dead() {
    static bool dead = false;
    return dead;
}

int OnIoError(Display*) {
    Dead() = true;
    return 0;
}

// Called by Xlib after OnIoError; returning (instead of exit) leaves the ending to us.
void OnIoErrorExit(Display*, void*) {
    Dead() = true;
}

// A protocol error (a window the window manager already destroyed, a focus request the
// server refused) is no reason to end; the core carries on.
int OnProtocolError(Display*, XErrorEvent*) {
    return 0;
}

int ShiftOf(unsigned long mask) {
    int s = 0;
    while (mask && !(mask & 1)) {
        mask >>= 1;
        ++s;
    }
    return s;
}

int BitsOf(unsigned long mask) {
    int n = 0;
    for (; mask; mask >>= 1) n += static_cast<int>(mask & 1);
    return n;
}

// Whether the monitors reach all four edges of a screen of w by h.
bool Spans(const std::vector<Connection::Monitor>& ms, int w, int h) {
    if (ms.empty()) return false;
    int left = w, top = h, right = 0, bottom = 0;
    for (const Connection::Monitor& m : ms) {
        left = std::min(left, m.x);
        top = std::min(top, m.y);
        right = std::max(right, m.x + m.w);
        bottom = std::max(bottom, m.y + m.h);
    }
    return left <= 0 && top <= 0 && right >= w && bottom >= h;
}

// RandR's new screen size, made an event Xlib can queue: a ConfigureNotify's fields of the
// root window with RandR's type. The size is the screen's as it stands, a turned screen's
// sides swapped back (the server tells the size unturned).
Bool ScreenChangeFromWire(Display* dpy, XEvent* re, xEvent* wire) {
    const auto* e = reinterpret_cast<const xcb_randr_screen_change_notify_event_t*>(wire);
    XConfigureEvent c{};
    c.type = e->response_type & 0x7f;
    c.serial = LastKnownRequestProcessed(dpy);
    c.send_event = (e->response_type & 0x80) != 0;
    c.display = dpy;
    c.event = c.window = e->root;
    const bool turned =
        (e->rotation & (XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270)) != 0;
    c.width = turned ? e->height : e->width;
    c.height = turned ? e->width : e->height;
    re->xconfigure = c;
    return True;
}

// The atoms we use, by name, and where each goes in Atoms (in the same order).
constexpr const char* kAtomNames[] = {"WM_PROTOCOLS",
                                      "WM_DELETE_WINDOW",
                                      "_MOTIF_WM_HINTS",
                                      "UTF8_STRING",
                                      "_NET_WM_NAME",
                                      "_NET_WM_PID",
                                      "_NET_WM_ICON",
                                      "_NET_WM_WINDOW_TYPE",
                                      "_NET_WM_WINDOW_TYPE_NORMAL",
                                      "_NET_WM_WINDOW_TYPE_DIALOG",
                                      "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                                      "_NET_SUPPORTED",
                                      "_NET_WM_MOVERESIZE",
                                      "_NET_ACTIVE_WINDOW",
                                      "_NET_WM_USER_TIME",
                                      "_NET_WM_STATE",
                                      "_NET_WM_STATE_ABOVE",
                                      "_NET_WM_STATE_BELOW",
                                      "_NET_WM_STATE_STICKY",
                                      "_NET_WM_STATE_SKIP_TASKBAR",
                                      "_NET_WM_STATE_SKIP_PAGER",
                                      "_NET_WM_DESKTOP",
                                      "PM_TIMESTAMP",
                                      "_NET_WORKAREA",
                                      "_NET_CURRENT_DESKTOP",
                                      "_NET_FRAME_EXTENTS",
                                      "_NET_REQUEST_FRAME_EXTENTS",
                                      "AT_SPI_BUS"};
static_assert(sizeof(Atoms) == std::size(kAtomNames) * sizeof(Atom));

std::array<Atom*, std::size(kAtomNames)> SlotsOf(Atoms& a) {
    return {&a.wmProtocols,
            &a.wmDeleteWindow,
            &a.motifWmHints,
            &a.utf8String,
            &a.netWmName,
            &a.netWmPid,
            &a.netWmIcon,
            &a.netWmWindowType,
            &a.netWmWindowTypeNormal,
            &a.netWmWindowTypeDialog,
            &a.netWmWindowTypeDropdownMenu,
            &a.netSupported,
            &a.netWmMoveresize,
            &a.netActiveWindow,
            &a.netWmUserTime,
            &a.netWmState,
            &a.netWmStateAbove,
            &a.netWmStateBelow,
            &a.netWmStateSticky,
            &a.netWmStateSkipTaskbar,
            &a.netWmStateSkipPager,
            &a.netWmDesktop,
            &a.timestamp,
            &a.netWorkarea,
            &a.netCurrentDesktop,
            &a.netFrameExtents,
            &a.netRequestFrameExtents,
            &a.atSpiBus};
}

}  // namespace

// The answers to the connection's first flight: the atoms, and whether the server has
// RandR. RandR's version, the choice of its event and its monitors then go out at once,
// and their answers are taken when the monitors are first asked, by when they have long
// arrived.
void Connection::takeAtoms() {
    atomsPending_ = false;
    if (Dead()) return;
    xcb_connection_t* xc = XGetXCBConnection(dpy_);
    const std::array<Atom*, std::size(kAtomNames)> slots = SlotsOf(atoms_);
    for (size_t i = 0; i < slots.size(); ++i) {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(xc, {atomsAsked_[i]}, nullptr);
        *slots[i] = r ? r->atom : None;
        std::free(r);
    }
    const xcb_query_extension_reply_t* rr = xcb_get_extension_data(xc, &xcb_randr_id);
    if (rr && rr->present) {
        screenChange_ = rr->first_event + XCB_RANDR_SCREEN_CHANGE_NOTIFY;
        XESetWireToEvent(dpy_, screenChange_, ScreenChangeFromWire);
        rrVersion_ = xcb_randr_query_version(xc, 1, 6).sequence;
        xcb_randr_select_input(xc, static_cast<xcb_window_t>(root_),
                               XCB_RANDR_NOTIFY_MASK_SCREEN_CHANGE);
        rrMonitors_ = xcb_randr_get_monitors(xc, static_cast<xcb_window_t>(root_), 1).sequence;
        xcb_flush(xc);
    }
}

std::unique_ptr<Connection> Connection::Open() {
    XrmInitialize();
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return nullptr;
    return std::unique_ptr<Connection>(new Connection(dpy));
}

Connection::Connection(Display* dpy)
    : dpy_(dpy),
      screen_(DefaultScreen(dpy)),
      root_(RootWindow(dpy, screen_)),
      visual_(DefaultVisual(dpy, screen_)),
      colormap_(DefaultColormap(dpy, screen_)),
      depth_(DefaultDepth(dpy, screen_)),
      width_(DisplayWidth(dpy, screen_)),
      height_(DisplayHeight(dpy, screen_)) {
    Dead() = false;
    const unsigned long masks[3] = {visual_->red_mask, visual_->green_mask, visual_->blue_mask};
    for (int i = 0; i < 3; ++i)
        channels_[i] = Channel{masks[i], ShiftOf(masks[i]), BitsOf(masks[i])};
    XSetErrorHandler(OnProtocolError);
    XSetIOErrorHandler(OnIoError);
    XSetIOErrorExitHandler(dpy_, OnIoErrorExit, nullptr);

    // The atoms and whether the server has RandR go out in one flight (through xcb, which
    // waits for many answers at once where Xlib waits for each), and their answers are
    // taken when the atoms are first needed: after the font, whose fontconfig start takes
    // far longer than the server takes to answer.
    xcb_connection_t* xc = XGetXCBConnection(dpy_);
    xcb_prefetch_extension_data(xc, &xcb_randr_id);
    for (size_t i = 0; i < std::size(kAtomNames); ++i)
        atomsAsked_[i] =
            xcb_intern_atom(xc, 0, static_cast<uint16_t>(std::strlen(kAtomNames[i])), kAtomNames[i])
                .sequence;
    xcb_flush(xc);
    atomsPending_ = true;

    if (const char* rms = XResourceManagerString(dpy_)) db_ = XrmGetStringDatabase(rms);
}

Connection::~Connection() {
    if (db_) XrmDestroyDatabase(db_);
    if (clock_ != None) XDestroyWindow(dpy_, clock_);
    for (auto& [rgb, c] : colours_) XftColorFree(dpy_, visual_, colormap_, &c);
    XCloseDisplay(dpy_);
    // Fontconfig's caches, so that a leak checker sees only what is really lost.
    FcFini();
}

[[gnu::hot]] bool Connection::dead() const {
    return Dead();
}

// On a TrueColor visual a pixel is the colour itself, shifted into place. On any other
// (an 8-bit PseudoColor display, say) it is a colormap cell, which has to be asked for;
// where none is left, black or white, whichever is nearer.
[[gnu::hot]] unsigned long Connection::pixel(uint32_t rgb) const {
    if (visual_->c_class == TrueColor) {
        unsigned long px = 0;
        for (int i = 0; i < 3; ++i) {
            const Channel& c = channels_[i];
            const unsigned long v8 = (rgb >> (16 - 8 * i)) & 0xFF;
            const unsigned long v = c.bits >= 8 ? v8 << (c.bits - 8) : v8 >> (8 - c.bits);
            px |= (v << c.shift) & c.mask;
        }
        return px;
    }
    auto it = cells_.find(rgb);
    if (it != cells_.end()) return it->second;
    if (Dead()) return BlackPixel(dpy_, screen_);
    XColor c{};
    c.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
    c.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
    c.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
    c.flags = DoRed | DoGreen | DoBlue;
    unsigned long px = 0;
    if (XAllocColor(dpy_, colormap_, &c)) {
        px = c.pixel;
    } else {
        const uint32_t grey =
            (((rgb >> 16) & 0xFF) * 30 + ((rgb >> 8) & 0xFF) * 59 + (rgb & 0xFF) * 11) / 100;
        px = grey >= 128 ? WhitePixel(dpy_, screen_) : BlackPixel(dpy_, screen_);
    }
    return cells_.emplace(rgb, px).first->second;
}

[[gnu::hot]] const XftColor* Connection::xftColor(uint32_t rgb) {
    auto it = colours_.find(rgb);
    if (it != colours_.end()) return &it->second;
    XRenderColor rc;
    rc.red = static_cast<unsigned short>(((rgb >> 16) & 0xFF) * 0x101);
    rc.green = static_cast<unsigned short>(((rgb >> 8) & 0xFF) * 0x101);
    rc.blue = static_cast<unsigned short>((rgb & 0xFF) * 0x101);
    rc.alpha = 0xFFFF;
    XftColor c{};
    if (!XftColorAllocValue(dpy_, visual_, colormap_, &rc, &c)) return nullptr;
    return &colours_.emplace(rgb, c).first->second;
}

std::optional<std::string> Connection::resource(const char* name, const char* cls) const {
    if (!db_) return std::nullopt;
    char* type = nullptr;
    XrmValue value{};
    if (!XrmGetResource(db_, name, cls, &type, &value) || !value.addr) return std::nullopt;
    return std::string(value.addr);
}

bool Connection::wmSupports(Atom atom) const {
    if (Dead()) return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, root_, atoms_.netSupported, 0, 4096, False, XA_ATOM, &type,
                           &format, &count, &after, &data) != Success)
        return false;
    bool found = false;
    if (data && type == XA_ATOM && format == 32) {
        const auto* list = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = list[i] == atom;
    }
    if (data) XFree(data);
    return found;
}

}  // namespace pm::x11

namespace pm::x11 {

void Connection::sendToRoot(Window w, Atom type, const long (&data)[5]) const {
    if (Dead()) return;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = type;
    ev.xclient.format = 32;
    for (int i = 0; i < 5; ++i) ev.xclient.data.l[i] = data[i];
    XSendEvent(dpy_, root_, False, SubstructureRedirectMask | SubstructureNotifyMask, &ev);
}

std::vector<long> ReadLongs(Connection& c, Window w, Atom prop, Atom type, long max) {
    std::vector<long> out;
    Atom got = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(c.dpy(), w, prop, 0, max, False, type, &got, &format, &count, &after,
                           &data) == Success &&
        data && got == type && format == 32) {
        const auto* items = reinterpret_cast<const long*>(data);
        out.assign(items, items + count);
    }
    if (data) XFree(data);
    return out;
}

std::vector<Connection::Monitor> Connection::monitors() {
    std::vector<Monitor> out;
    if (Dead()) return out;
    if (screenChangeEvent() >= 0) {
        xcb_connection_t* xc = XGetXCBConnection(dpy_);
        if (rrVersion_) {
            // Monitors are RandR 1.5's.
            xcb_randr_query_version_reply_t* v =
                xcb_randr_query_version_reply(xc, {rrVersion_}, nullptr);
            rrListsMonitors_ =
                v && (v->major_version > 1 || (v->major_version == 1 && v->minor_version >= 5));
            std::free(v);
            rrVersion_ = 0;
        }
        xcb_randr_get_monitors_cookie_t asked{rrMonitors_};
        rrMonitors_ = 0;
        if (!asked.sequence && rrListsMonitors_)
            asked = xcb_randr_get_monitors(xc, static_cast<xcb_window_t>(root_), 1);
        xcb_generic_error_t* error = nullptr;
        xcb_randr_get_monitors_reply_t* r =
            asked.sequence ? xcb_randr_get_monitors_reply(xc, asked, &error) : nullptr;
        std::free(error);
        if (r && rrListsMonitors_) {
            for (auto it = xcb_randr_get_monitors_monitors_iterator(r); it.rem;
                 xcb_randr_monitor_info_next(&it)) {
                const xcb_randr_monitor_info_t& m = *it.data;
                const Monitor mon{m.x, m.y, m.width, m.height};
                if (mon.w <= 0 || mon.h <= 0) continue;
                if (m.primary)
                    out.insert(out.begin(), mon);
                else
                    out.push_back(mon);
            }
        }
        std::free(r);
    }
    // Xinerama's heads where RandR knows fewer (a server with Xinerama proper, whose
    // RandR, if any, sees one screen): its first head is the primary one. Where RandR's
    // monitors reach every edge of the screen Xinerama is not asked: a server whose
    // Xinerama is RandR's own tells the same monitors, and on one with Xinerama proper
    // RandR's first screen never reaches the edges of the others.
    int event = 0, error = 0;
    if (!Spans(out, width_, height_) && XineramaQueryExtension(dpy_, &event, &error) &&
        XineramaIsActive(dpy_)) {
        int n = 0;
        if (XineramaScreenInfo* h = XineramaQueryScreens(dpy_, &n)) {
            if (n > static_cast<int>(out.size())) {
                out.clear();
                for (int i = 0; i < n; ++i)
                    if (h[i].width > 0 && h[i].height > 0)
                        out.push_back(Monitor{h[i].x_org, h[i].y_org, h[i].width, h[i].height});
            }
            XFree(h);
        }
    }
    if (out.empty()) out.push_back(Monitor{0, 0, width_, height_});
    return out;
}

[[gnu::hot]] void Connection::flush(Window own) {
    if (Dead()) return;
    if (own != None) settle(own);
    XFlush(dpy_);
    noteRead();
}

// Xlib keeps the request of the last reply on its books until the server sends anything
// later, and until then every flush reads the connection twice. A window that is left
// alone may hear nothing more for its whole life, so a reply that came after the last
// event is followed, once, by a message to a window of our own, which the server sends
// straight back (an event with no mask goes to the window's creator alone) and the
// window's handling passes over.
void Connection::settle(Window own) {
    const unsigned long read = LastKnownRequestProcessed(dpy_);
    if (read <= lastEvent_ || read == settled_) return;
    settled_ = read;
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = own;
    ev.xclient.message_type = atoms_.timestamp;
    ev.xclient.format = 32;
    XSendEvent(dpy_, ev.xclient.window, False, NoEventMask, &ev);
}

[[gnu::hot]] bool Connection::unflushed() const {
    return NextRequest(dpy_) != readAfter_;
}

void Connection::noteRead() {
    readAfter_ = NextRequest(dpy_);
}

Time Connection::serverTime() {
    if (Dead()) return CurrentTime;
    if (clock_ == None) {
        XSetWindowAttributes attr{};
        attr.event_mask = PropertyChangeMask;
        clock_ = XCreateWindow(dpy_, root_, -1, -1, 1, 1, 0, 0, InputOnly, CopyFromParent,
                               CWEventMask, &attr);
    }
    unsigned char none = 0;
    XChangeProperty(dpy_, clock_, atoms_.timestamp, XA_STRING, 8, PropModeAppend, &none, 0);
    XFlush(dpy_);
    // Waited for with a bound, never in a blocking Xlib call: a server lost meanwhile must
    // leave the caller to notice it.
    for (int i = 0; i < 200 && !Dead(); ++i) {
        XEvent ev;
        if (XCheckWindowEvent(dpy_, clock_, PropertyChangeMask, &ev)) {
            noteEvent(ev);
            return ev.xproperty.time;
        }
        pollfd fd{ConnectionNumber(dpy_), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    return CurrentTime;
}

}  // namespace pm::x11
