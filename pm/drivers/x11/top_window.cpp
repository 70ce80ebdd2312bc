#include "pm/drivers/x11/top_window.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "pm/drivers/x11/connection.h"
#include "pm/drivers/common/cp437.h"

namespace pm::x11 {
namespace {

constexpr long kMwmHintsDecorations = 1L << 1;
constexpr long kAllDesktops = 0xFFFFFFFF;
constexpr long kStateRemove = 0, kStateAdd = 1;  // _NET_WM_STATE actions
constexpr long kSourceApplication = 1;

void SetCardinal(Connection& c, Window w, Atom prop, long value) {
    XChangeProperty(c.dpy(), w, prop, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&value), 1);
}

void SetAtoms(Connection& c, Window w, Atom prop, std::vector<Atom> values) {
    XChangeProperty(c.dpy(), w, prop, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(values.data()),
                    static_cast<int>(values.size()));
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

TopWindow::TopWindow(Connection& conn, Font& font, IconCache& icons, const TopSpec& spec)
    : conn_(conn),
      kind_(spec.kind),
      owner_(spec.owner),
      program_(spec.program && *spec.program ? spec.program : "pm"),
      rect_(spec.rect) {
    buffer_ = std::make_unique<BackBuffer>(conn, font, icons, conn.root(), std::max(rect_.cx, 1),
                                           std::max(rect_.cy, 1));
}

TopWindow::~TopWindow() {
    buffer_.reset();
    if (window_ != None) XDestroyWindow(conn_.dpy(), window_);
}

void TopWindow::create(Window owner, const std::vector<long>& ownerIcon,
                       std::optional<Time> userTime) {
    if (window_ != None || conn_.dead()) return;
    Display* dpy = conn_.dpy();
    const Atoms& a = conn_.atoms();
    winW_ = std::max(rect_.cx, 1);
    winH_ = std::max(rect_.cy, 1);

    XSetWindowAttributes attr{};
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWEventMask | CWBitGravity | CWColormap;
    attr.background_pixmap = None;  // never cleared by the server: no flicker
    attr.border_pixel = 0;
    attr.bit_gravity = NorthWestGravity;
    attr.colormap = conn_.colormap();
    attr.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                      KeyPressMask | KeyReleaseMask | StructureNotifyMask | FocusChangeMask |
                      VisibilityChangeMask;
    // A dialog hears of the frame the window manager puts around it.
    if (kind_ == TopKind::Dialog) attr.event_mask |= PropertyChangeMask;
    if (kind_ == TopKind::Popup) {
        mask |= CWOverrideRedirect | CWSaveUnder;
        attr.override_redirect = True;
        attr.save_under = True;
    }
    window_ = XCreateWindow(dpy, conn_.root(), rect_.x, xTop(rect_), static_cast<unsigned>(winW_),
                            static_cast<unsigned>(winH_), 0, conn_.depth(), InputOutput,
                            conn_.visual(), mask, &attr);
    parent_ = conn_.root();
    askedX_ = rect_.x;
    askedY_ = xTop(rect_);
    buffer_->attach(window_);

    std::string name = program_;
    for (char& ch : name) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    std::string cls = name;
    cls[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cls[0])));
    XClassHint ch{name.data(), cls.data()};
    XSetClassHint(dpy, window_, &ch);

    if (kind_ == TopKind::Popup) {
        SetAtoms(conn_, window_, a.netWmWindowType, {a.netWmWindowTypeDropdownMenu});
        return;
    }

    // A window that is not to take the focus as it maps says it takes no input, as xclock
    // does, until the user clicks it: managers decide on the focus when they map a window
    // and again whenever the pointer enters it or their own rules say, and only a window
    // that takes no input (neither the input hint nor WM_TAKE_FOCUS) is one that none of
    // them focuses, whatever its _NET_WM_USER_TIME says.
    noInput_ = userTime && *userTime == 0;
    XWMHints wm{};
    wm.flags = InputHint | StateHint;
    wm.input = noInput_ ? False : True;
    wm.initial_state = NormalState;
    if (owner != None) {
        wm.flags |= WindowGroupHint;
        wm.window_group = owner;
    }
    XSetWMHints(dpy, window_, &wm);

    // WM_PROTOCOLS by its atom known already (XSetWMProtocols would ask the server for it).
    Atom protocols[] = {a.wmDeleteWindow};
    XChangeProperty(dpy, window_, a.wmProtocols, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(protocols), 1);

    long motif[5] = {kMwmHintsDecorations, 0, 0, 0, 0};  // flags, functions, decorations...
    XChangeProperty(dpy, window_, a.motifWmHints, a.motifWmHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);

    SetCardinal(conn_, window_, a.netWmPid, static_cast<long>(getpid()));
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
        SetAtoms(conn_, window_, a.netWmWindowType, {a.netWmWindowTypeDialog});
        if (icon_.empty()) icon_ = ownerIcon;
    } else {
        SetAtoms(conn_, window_, a.netWmWindowType, {a.netWmWindowTypeNormal});
    }
    if (userTime) SetCardinal(conn_, window_, a.netWmUserTime, static_cast<long>(*userTime));
    if (titled_) writeTitle();
    if (!icon_.empty())
        XChangeProperty(dpy, window_, a.netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(icon_.data()),
                        static_cast<int>(icon_.size()));
    writeState();
    setSizeHints();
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
    if (sized && buffer_->resize(rect.cx, rect.cy)) lost = true;
    if (window_ == None) return sized;  // made at this rectangle when first shown
    if (kind_ != TopKind::Popup) setSizeHints();
    winW_ = std::max(rect.cx, 1);
    winH_ = std::max(rect.cy, 1);
    XMoveResizeWindow(conn_.dpy(), window_, rect.x, xTop(rect), static_cast<unsigned>(winW_),
                      static_cast<unsigned>(winH_));
    buffer_->setOffset(0, 0);
    return sized;
}

void TopWindow::show(bool visible) {
    if (visible == shown_ || window_ == None) return;
    shown_ = visible;
    if (conn_.dead()) return;
    // A plain map: a raise before the first map makes some compositors place the
    // window afresh, and a new window comes on top anyway.
    if (visible) {
        // Sent at once, not with the first paint: the window manager frames the window
        // (its own round trips) while the picture is drawn.
        XMapWindow(conn_.dpy(), window_);
        conn_.flush(window_);
    } else if (kind_ == TopKind::Popup)
        XUnmapWindow(conn_.dpy(), window_);
    else
        XWithdrawWindow(conn_.dpy(), window_, conn_.screen());
    if (!visible) mapped_ = false;
}

[[gnu::hot]] void TopWindow::setTitle(const char* cp437) {
    const int len = cp437 ? static_cast<int>(std::strlen(cp437)) : 0;
    std::string utf8 = Cp437ToUtf8(cp437, len);
    if (titled_ && utf8 == title_) return;  // the taskbar hears of real changes only
    titled_ = true;
    title_ = std::move(utf8);
    latin1_ = Cp437ToLatin1(cp437, len);
    writeTitle();
}

[[gnu::hot]] void TopWindow::writeTitle() {
    if (window_ == None || conn_.dead() || kind_ == TopKind::Popup) return;
    Display* dpy = conn_.dpy();
    XChangeProperty(dpy, window_, conn_.atoms().netWmName, conn_.atoms().utf8String, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title_.data()),
                    static_cast<int>(title_.size()));
    XChangeProperty(dpy, window_, XA_WM_NAME, XA_STRING, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(latin1_.data()),
                    static_cast<int>(latin1_.size()));
}

void TopWindow::setIcon(const IconImage& icon) {
    if (conn_.dead() || !icon.argb || icon.cx <= 0 || icon.cy <= 0) return;
    icon_.clear();
    AppendIcon(icon_, icon, icon.cx, icon.cy);
    if (icon.cx == icon.cy && icon.cx < 64) AppendIcon(icon_, icon, 64, 64);  // crisper in docks
    if (window_ == None) return;
    XChangeProperty(conn_.dpy(), window_, conn_.atoms().netWmIcon, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(icon_.data()), static_cast<int>(icon_.size()));
}

void TopWindow::setUserTime(Time t) {
    if (window_ == None || conn_.dead() || kind_ == TopKind::Popup) return;
    SetCardinal(conn_, window_, conn_.atoms().netWmUserTime, static_cast<long>(t));
}

// Before the first map the state is a property the window manager reads as it maps the
// window; afterwards only the window manager changes it, asked by client messages.
void TopWindow::setState(uint32_t flags) {
    flags &= TS_ABOVE | TS_BELOW | TS_STICKY;
    if (flags & TS_ABOVE) flags &= ~TS_BELOW;
    if (kind_ == TopKind::Popup) return;
    if (window_ == None || !everMapped_) {
        state_ = flags;
        if (window_ != None && !conn_.dead()) writeState();
        return;
    }
    if (conn_.dead()) return;
    readState();
    const Atoms& a = conn_.atoms();
    const struct {
        uint32_t flag;
        Atom atom;
    } states[] = {{TS_ABOVE, a.netWmStateAbove},
                  {TS_BELOW, a.netWmStateBelow},
                  {TS_STICKY, a.netWmStateSticky}};
    for (const auto& s : states) {
        if ((state_ & s.flag) == (flags & s.flag)) continue;
        const long data[5] = {(flags & s.flag) ? kStateAdd : kStateRemove,
                              static_cast<long>(s.atom), 0, kSourceApplication, 0};
        conn_.sendToRoot(window_, a.netWmState, data);
        if (s.flag == TS_STICKY) {
            const long desk[5] = {(flags & TS_STICKY) ? kAllDesktops : 0, kSourceApplication, 0, 0,
                                  0};
            conn_.sendToRoot(window_, a.netWmDesktop, desk);
        }
    }
}

void TopWindow::writeState() {
    const Atoms& a = conn_.atoms();
    std::vector<Atom> atoms;
    if (kind_ == TopKind::Dialog) {
        // Dialogs belong to their program's entry, as other programs' dialogs do.
        atoms.push_back(a.netWmStateSkipTaskbar);
        atoms.push_back(a.netWmStateSkipPager);
    }
    if (state_ & TS_ABOVE) atoms.push_back(a.netWmStateAbove);
    if (state_ & TS_BELOW) atoms.push_back(a.netWmStateBelow);
    if (state_ & TS_STICKY) atoms.push_back(a.netWmStateSticky);
    if (atoms.empty())
        XDeleteProperty(conn_.dpy(), window_, a.netWmState);
    else
        SetAtoms(conn_, window_, a.netWmState, atoms);
    if (state_ & TS_STICKY)
        SetCardinal(conn_, window_, a.netWmDesktop, kAllDesktops);
    else if (kind_ == TopKind::Frame)
        XDeleteProperty(conn_.dpy(), window_, a.netWmDesktop);
}

// Only once the window manager has mapped the window and until we withdraw it: before,
// the property is ours; after, the manager takes the state away, which is no choice of
// the user's. Read when asked, not followed: the title's changes would wake us up.
void TopWindow::readState() {
    if (window_ == None || !everMapped_ || !shown_ || conn_.dead() || kind_ == TopKind::Popup)
        return;
    const Atoms& a = conn_.atoms();
    uint32_t flags = 0;
    for (long atom : ReadLongs(conn_, window_, a.netWmState, XA_ATOM)) {
        if (static_cast<Atom>(atom) == a.netWmStateAbove) flags |= TS_ABOVE;
        if (static_cast<Atom>(atom) == a.netWmStateBelow) flags |= TS_BELOW;
        if (static_cast<Atom>(atom) == a.netWmStateSticky) flags |= TS_STICKY;
    }
    const std::vector<long> desk = ReadLongs(conn_, window_, a.netWmDesktop, XA_CARDINAL);
    if (!desk.empty() && static_cast<uint32_t>(desk[0]) == 0xFFFFFFFFu) flags |= TS_STICKY;
    state_ = flags;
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
    if (window_ == None || conn_.dead() ||
        !XTranslateCoordinates(conn_.dpy(), window_, conn_.root(), 0, 0, &rx, &ry, &child))
        return false;
    x = rx;
    y = conn_.height() - (ry + std::max(rect_.cy, 1));
    return true;
}

bool TopWindow::allowInput() {
    if (!noInput_ || window_ == None || conn_.dead()) return false;
    noInput_ = false;
    if (XWMHints* wm = XGetWMHints(conn_.dpy(), window_)) {
        wm->flags |= InputHint;
        wm->input = True;
        XSetWMHints(conn_.dpy(), window_, wm);
        XFree(wm);
    }
    return true;
}

// A manager that ignores static gravity as it first maps the window puts its own frame's
// corner where we asked, and our window as far inside as the frame's edges: the position
// read back, and stored, would creep by that much at every start. Asked again, once, such
// a manager (i3 is one) places the window itself there, as it does with later requests.
// A window put much further off was placed by the manager's own choice, which stays.
void TopWindow::checkPlacement() {
    if (placing_ || window_ == None || !mapped_ || conn_.dead() || kind_ == TopKind::Popup) return;
    placing_ = true;
    constexpr int kFrameEdge = 64;  // more than any manager's border and title
    int rx = 0, ry = 0;
    Window child = None;
    if (!XTranslateCoordinates(conn_.dpy(), window_, conn_.root(), 0, 0, &rx, &ry, &child)) return;
    if ((rx != askedX_ || ry != askedY_) && std::abs(rx - askedX_) <= kFrameEdge &&
        std::abs(ry - askedY_) <= kFrameEdge)
        XMoveWindow(conn_.dpy(), window_, askedX_, askedY_);
}

bool TopWindow::noteSize(int w, int h) {
    if (w == winW_ && h == winH_) return false;
    int ox0 = 0, oy0 = 0, ox = 0, oy = 0;
    offsets(ox0, oy0);
    winW_ = w;
    winH_ = h;
    offsets(ox, oy);
    buffer_->setOffset(ox, oy);
    return ox != ox0 || oy != oy0 || w > buffer_->width() || h > buffer_->height();
}

void TopWindow::offsets(int& ox, int& oy) const {
    ox = std::max(0, (winW_ - buffer_->width()) / 2);
    oy = std::max(0, (winH_ - buffer_->height()) / 2);
}

void TopWindow::toPicture(int xx, int xy, int& x, int& y) const {
    int ox = 0, oy = 0;
    offsets(ox, oy);
    const int cx = buffer_->width(), cy = buffer_->height();
    x = xx - ox;
    y = cy - 1 - (xy - oy);
    // Points outside the window (a grab's) keep their distance. A point in the margins
    // counts as one just inside the picture's border, on what the margin extends.
    const bool inPicture = x >= 0 && y >= 0 && x < cx && y < cy;
    if (!inPicture && xx >= 0 && xy >= 0 && xx < winW_ && xy < winH_) {
        const int ex = std::min(3, (cx - 1) / 2), ey = std::min(3, (cy - 1) / 2);
        x = std::clamp(x, ex, cx - 1 - ex);
        y = std::clamp(y, ey, cy - 1 - ey);
    }
}

void TopWindow::expose(int x, int y, int w, int h) {
    if (winW_ > buffer_->width() || winH_ > buffer_->height()) buffer_->paintMargins(winW_, winH_);
    if (stale_) return;  // the whole repaint asked for puts the picture there
    buffer_->copyToWindow(x, y, w, h);
}

void TopWindow::noteVisibility(int state) {
    obscured_ = state == VisibilityFullyObscured;
    if (!obscured_ && stale_) lost = true;
}

// The server would clip every pixel of a paint of a covered window away, but not the
// drawing into the picture; twenty monitors stacked behind a browser would keep drawing
// twenty pictures a second that nobody sees.
[[gnu::hot]] bool TopWindow::paintable(IRect dirty) {
    if (obscured_) {
        stale_ = true;
        return false;
    }
    if (stale_ && Contains(dirty, IRect{0, 0, buffer_->width(), buffer_->height()})) stale_ = false;
    return true;
}

}  // namespace pm::x11
