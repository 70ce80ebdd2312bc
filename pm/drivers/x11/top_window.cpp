#include "pm/drivers/x11/top_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <vector>

#include "pm/drivers/x11/connection.h"
#include "pm/drivers/common/cp437.h"

namespace pm::x11 {
namespace {

constexpr long kMwmHintsDecorations = 1L << 1;

void SetCardinal(Connection& c, Window w, Atom prop, long value) {
    XChangeProperty(c.dpy(), w, prop, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
}

void SetAtom(Connection& c, Window w, Atom prop, Atom value) {
    XChangeProperty(c.dpy(), w, prop, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
}

// One image of _NET_WM_ICON: width, height, then ARGB pixels, scaled by repetition.
void AppendIcon(std::vector<long>& out, const IconImage& icon, int cx, int cy) {
    out.push_back(cx);
    out.push_back(cy);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            out.push_back(
                static_cast<long>(icon.argb[(y * icon.cy / cy) * icon.cx + x * icon.cx / cx]));
}

}  // namespace

TopWindow::TopWindow(Connection& conn, Font& font, IconCache& icons, const TopSpec& spec,
                     Window owner)
    : conn_(conn), kind_(spec.kind), rect_(spec.rect) {
    Display* dpy = conn.dpy();
    const int cx = std::max(rect_.cx, 1), cy = std::max(rect_.cy, 1);

    XSetWindowAttributes attr{};
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWEventMask | CWBitGravity | CWColormap;
    attr.background_pixmap = None;  // never cleared by the server: no flicker
    attr.border_pixel = 0;
    attr.bit_gravity = NorthWestGravity;
    attr.colormap = conn.colormap();
    attr.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                      KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask;
    if (kind_ == TopKind::Popup) {
        mask |= CWOverrideRedirect | CWSaveUnder;
        attr.override_redirect = True;
        attr.save_under = True;
    }
    window_ = XCreateWindow(dpy, conn.root(), rect_.x, xTop(rect_), static_cast<unsigned>(cx),
                            static_cast<unsigned>(cy), 0, conn.depth(), InputOutput, conn.visual(),
                            mask, &attr);
    parent_ = conn.root();
    buffer_ = std::make_unique<BackBuffer>(conn, font, icons, window_, cx, cy);

    std::string name = spec.program && *spec.program ? spec.program : "pm";
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string cls = name;
    cls[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cls[0])));
    XClassHint ch{name.data(), cls.data()};
    XSetClassHint(dpy, window_, &ch);

    if (kind_ == TopKind::Popup) {
        SetAtom(conn, window_, conn.atoms().netWmWindowType,
                conn.atoms().netWmWindowTypeDropdownMenu);
        return;
    }

    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    wm.input = True;
    wm.initial_state = NormalState;
    XSetWMHints(dpy, window_, &wm);

    Atom protocols[] = {conn.atoms().wmDeleteWindow};
    XSetWMProtocols(dpy, window_, protocols, 1);

    long motif[5] = {kMwmHintsDecorations, 0, 0, 0, 0};  // flags, functions, decorations...
    XChangeProperty(dpy, window_, conn.atoms().motifWmHints, conn.atoms().motifWmHints, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(motif), 5);

    SetCardinal(conn, window_, conn.atoms().netWmPid, static_cast<long>(getpid()));
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof(host) - 1) == 0) {
        char* list[] = {host};
        XTextProperty tp{};
        if (XStringListToTextProperty(list, 1, &tp)) {
            XSetWMClientMachine(dpy, window_, &tp);
            XFree(tp.value);
        }
    }
    if (kind_ == TopKind::Dialog) {
        if (owner != None) XSetTransientForHint(dpy, window_, owner);
        SetAtom(conn, window_, conn.atoms().netWmWindowType, conn.atoms().netWmWindowTypeDialog);
    } else {
        SetAtom(conn, window_, conn.atoms().netWmWindowType, conn.atoms().netWmWindowTypeNormal);
    }
    setSizeHints();
}

TopWindow::~TopWindow() {
    buffer_.reset();
    XDestroyWindow(conn_.dpy(), window_);
}

int TopWindow::xTop(IRect r) const {
    return conn_.height() - (r.y + std::max(r.cy, 1));
}

void TopWindow::setSizeHints() {
    // A fixed size, and our position kept as given: static gravity places the client
    // window itself there, whatever frame the window manager puts around it.
    XSizeHints sh{};
    sh.flags = USPosition | PPosition | PMinSize | PMaxSize | PWinGravity;
    sh.x = rect_.x;
    sh.y = xTop(rect_);
    sh.min_width = sh.max_width = std::max(rect_.cx, 1);
    sh.min_height = sh.max_height = std::max(rect_.cy, 1);
    sh.win_gravity = StaticGravity;
    XSetWMNormalHints(conn_.dpy(), window_, &sh);
}

bool TopWindow::setRect(IRect rect) {
    const bool sized = rect.cx != rect_.cx || rect.cy != rect_.cy;
    rect_ = rect;
    if (conn_.dead()) return sized;
    if (kind_ != TopKind::Popup) setSizeHints();
    XMoveResizeWindow(conn_.dpy(), window_, rect.x, xTop(rect),
                      static_cast<unsigned>(std::max(rect.cx, 1)),
                      static_cast<unsigned>(std::max(rect.cy, 1)));
    if (sized && buffer_->resize(rect.cx, rect.cy)) lost = true;
    return sized;
}

void TopWindow::show(bool visible) {
    if (visible == shown_) return;
    shown_ = visible;
    if (conn_.dead()) return;
    if (visible)
        XMapRaised(conn_.dpy(), window_);
    else if (kind_ == TopKind::Popup)
        XUnmapWindow(conn_.dpy(), window_);
    else
        XWithdrawWindow(conn_.dpy(), window_, conn_.screen());
    if (!visible) mapped_ = false;
}

void TopWindow::setTitle(const char* cp437) {
    const int len = cp437 ? static_cast<int>(std::strlen(cp437)) : 0;
    std::string utf8 = Cp437ToUtf8(cp437, len);
    if (titled_ && utf8 == title_) return;  // the taskbar hears of real changes only
    titled_ = true;
    title_ = std::move(utf8);
    if (conn_.dead() || kind_ == TopKind::Popup) return;
    Display* dpy = conn_.dpy();
    XChangeProperty(dpy, window_, conn_.atoms().netWmName, conn_.atoms().utf8String, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title_.data()),
                    static_cast<int>(title_.size()));
    const std::string latin1 = Cp437ToLatin1(cp437, len);
    XChangeProperty(dpy, window_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1.data()),
                    static_cast<int>(latin1.size()));
}

void TopWindow::setIcon(const IconImage& icon) {
    if (conn_.dead() || !icon.argb || icon.cx <= 0 || icon.cy <= 0) return;
    std::vector<long> data;
    AppendIcon(data, icon, icon.cx, icon.cy);
    if (icon.cx == icon.cy && icon.cx < 64) AppendIcon(data, icon, 64, 64);  // crisper in docks
    XChangeProperty(conn_.dpy(), window_, conn_.atoms().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
}

bool TopWindow::realPosition(const XConfigureEvent& ev, int& x, int& y) const {
    // A real ConfigureNotify of a reparented window is relative to the window manager's
    // frame; only synthetic ones (ICCCM 4.1.5) and unparented windows give root positions.
    if (!ev.send_event && parent_ != conn_.root()) return queryPosition(x, y);
    x = ev.x;
    y = conn_.height() - (ev.y + std::max(rect_.cy, 1));
    return true;
}

bool TopWindow::queryPosition(int& x, int& y) const {
    int rx = 0, ry = 0;
    Window child = None;
    if (conn_.dead() ||
        !XTranslateCoordinates(conn_.dpy(), window_, conn_.root(), 0, 0, &rx, &ry, &child))
        return false;
    x = rx;
    y = conn_.height() - (ry + std::max(rect_.cy, 1));
    return true;
}

}  // namespace pm::x11
