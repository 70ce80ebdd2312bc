#include "pm/drivers/x11/x11_driver.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "pm/drivers/x11/connection.h"
#include "pm/drivers/x11/font.h"
#include "pm/drivers/x11/icon_cache.h"
#include "pm/drivers/x11/keymap.h"
#include "pm/drivers/x11/top_window.h"

namespace pm::x11 {
namespace {

constexpr double kPoints = 10.0;
constexpr long kMoveResizeMove = 8;     // _NET_WM_MOVERESIZE_MOVE
constexpr long kSourceApplication = 1;  // EWMH source indication

// Platform button numbers: 1 left, 2 right, 3 middle; X numbers 2 middle, 3 right.
int PlatformButton(unsigned int xButton) {
    switch (xButton) {
        case Button1:
            return 1;
        case Button3:
            return 2;
        case Button2:
            return 3;
        default:
            return 0;  // wheel and extra buttons
    }
}

unsigned int XButton(int platform) {
    return platform == 2 ? Button3 : platform == 3 ? Button2 : Button1;
}

}  // namespace

X11Driver::X11Driver(std::unique_ptr<Connection> conn) : conn_(std::move(conn)) {
    font_ = std::make_unique<Font>(*conn_, kPoints);
    icons_ = std::make_unique<IconCache>(*conn_);

    // A thin line grows in whole pixels, so that it stays sharp: two at 192 dpi. It grows
    // only once the text has grown as much (not at 144 dpi), since the room the dialogs
    // leave an icon, whose box grows with the thin line, grows with the text.
    device_.scale = font_->dpi() / 96.0;
    device_.thin = std::max(1, static_cast<int>((font_->dpi() + 4.0) / 96.0));
    // Xt's multiClickTime, where the user has set one, is the double-click time.
    std::string name = program_invocation_short_name;
    std::string cls = name;
    if (!cls.empty()) cls[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(cls[0])));
    if (auto v = conn_->resource((name + ".multiClickTime").c_str(),
                                 (cls + ".MultiClickTime").c_str())) {
        const long ms = std::strtol(v->c_str(), nullptr, 10);
        if (ms >= 50 && ms <= 5000) device_.dblClickMs = static_cast<int>(ms);
    }

    // What of the root window is of interest: a screen reader's bus appears as a property
    // of it, and may do so while we run; monitors come and go (RandR's event, which the
    // connection chose, tells of a new screen size or new monitors, and a change of
    // Xinerama's heads comes with a ConfigureNotify of the root).
    Display* dpy = conn_->dpy();
    atSpiBus_ = conn_->atoms().atSpiBus;
    XSelectInput(dpy, conn_->root(), PropertyChangeMask | StructureNotifyMask);
    workArea_ = std::make_unique<WorkArea>(*conn_);
    screenW_ = conn_->width();
    screenH_ = conn_->height();

    connSource_ = loop_.add([this](short, InputSink& sink) { drain(sink); });
    loop_.beforeEnding([this](InputSink& sink) { reportPositions(sink); });
    // A server that goes away while a request is being written makes the write fail,
    // which Xlib reports as a lost connection; SIGPIPE would end the process before its
    // teardown could store the settings.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &oldPipe_);
}

X11Driver::~X11Driver() {
    tops_.clear();
    byWindow_.clear();
    workArea_.reset();
    icons_.reset();
    font_.reset();
    conn_.reset();
    sigaction(SIGPIPE, &oldPipe_, nullptr);
}

bool X11Driver::hasFont() const {
    return font_->xft() != nullptr;
}

bool X11Driver::live() const {
    return !conn_->dead();
}

TopWindow* X11Driver::find(HWND top) {
    auto it = tops_.find(top);
    return it == tops_.end() ? nullptr : it->second.get();
}

HWND X11Driver::hwndOf(Window w) const {
    auto it = byWindow_.find(w);
    return it == byWindow_.end() ? NULLHANDLE : it->second;
}

[[gnu::hot]] int X11Driver::screenWidth() {
    return conn_->width();
}
[[gnu::hot]] int X11Driver::screenHeight() {
    return conn_->height();
}
[[gnu::hot]] FontInfo X11Driver::font() {
    return font_->info();
}
[[gnu::hot]] int X11Driver::textWidth(const char* cp437, int len) {
    return font_->width(cp437, len);
}
int X11Driver::aveCharWidth() {
    return font_->aveCharWidth();
}
[[gnu::hot]] DeviceFacts X11Driver::device() {
    return device_;
}

[[gnu::hot]] int64_t X11Driver::nowMs() {
    return loop_.nowMs();
}

int64_t X11Driver::eventTime(Time t) {
    // Server times, carried onto our clock: exact between events, and without the wrap
    // of the server's 32-bit milliseconds.
    if (!haveTimeBase_) {
        haveTimeBase_ = true;
        lastServerTime_ = t;
        lastEventMs_ = nowMs();
        return lastEventMs_;
    }
    const auto delta = static_cast<int32_t>(static_cast<uint32_t>(t - lastServerTime_));
    lastServerTime_ = t;
    lastEventMs_ += delta;
    return lastEventMs_;
}

// The connection is read when poll says it holds something, and after a write (which
// Xlib's flush does): a tick that sends nothing reads nothing.
[[gnu::hot]] bool X11Driver::unread() {
    if (conn_->unflushed()) conn_->flush();
    return QLength(conn_->dpy()) > 0;
}

std::string X11Driver::accessibilityBus() {
    if (!live()) return {};
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::string out;
    if (XGetWindowProperty(conn_->dpy(), conn_->root(), atSpiBus_, 0, 1024, False, XA_STRING, &type,
                           &format, &n, &after, &data) == Success &&
        data && type == XA_STRING && format == 8)
        out.assign(reinterpret_cast<const char*>(data), n);
    if (data) XFree(data);
    return out;
}

void X11Driver::watch(int fd, short events) {
    loop_.watch(fd, events);
}

[[gnu::hot]] void X11Driver::wait(int64_t deadlineMs, InputSink& sink) {
    // The screen reader's bus is read at the first wait, after the program has mapped its
    // window: the start does not wait for that round trip.
    if (!busRead_) {
        busRead_ = true;
        bus_ = accessibilityBus();
        busPending_ = !bus_.empty();
        // Under a Wayland compositor the launcher publishes nothing on Xwayland's root:
        // there only the session bus can tell whether the session has accessibility on.
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        sessionPending_ = bus_.empty() && wayland && *wayland;
    }
    if (busPending_ || sessionPending_) {
        if (busPending_) sink.accessibilityBus(bus_.c_str());
        if (sessionPending_) sink.accessibilityFromSession();
        busPending_ = sessionPending_ = false;
        return;
    }
    bool delivered = live() && unread() && drain(sink);
    if (anyLost_) {
        anyLost_ = false;
        for (auto& [hwnd, top] : tops_)
            if (top->lost) {
                top->lost = false;
                sink.exposed(hwnd);
                delivered = true;
            }
    }
    if (!live() && loop_.lost(sink)) return;
    if (delivered) return;

    loop_.set(connSource_, live() ? ConnectionNumber(conn_->dpy()) : -1, POLLIN);
    // The connection's readiness is drained, which also notices a hung-up connection.
    if (loop_.wait(deadlineMs, sink) > 0 && !live()) loop_.lost(sink);
}

// Our texts are code page 437, whose letters are Latin: on a keyboard whose active group
// types another script (ru,us with the Russian group on), a key stands for the Latin letter
// another group gives it, so that the mnemonics and menu letters work as in GTK and Qt.
KeySym X11Driver::mnemonicKeysym(const XKeyEvent& key, KeySym typed) {
    unsigned long others[XkbNumKbdGroups - 1] = {};
    size_t n = 0;
    const int active = XkbGroupForCoreState(key.state);
    for (int g = 0; g < XkbNumKbdGroups; ++g)
        if (g != active)
            others[n++] = XkbKeycodeToKeysym(conn_->dpy(), static_cast<KeyCode>(key.keycode), g, 0);
    return LatinKeysym(typed, std::span<const unsigned long>(others, n));
}

// A window manager tells of the end of a move only after it: a signal right after one
// would otherwise let the teardown store where the frame was before.
void X11Driver::reportPositions(InputSink& sink) {
    if (!live()) return;
    drain(sink);
    for (auto& [hwnd, t] : tops_) {
        int x = 0, y = 0;
        if (t->kind() == TopKind::Popup || !t->shown() || !t->queryPosition(x, y)) continue;
        if (x == t->rect().x && y == t->rect().y) continue;
        t->setPosition(x, y);
        sink.moved(hwnd, x, y);
    }
}

bool X11Driver::drain(InputSink& sink) {
    bool delivered = false, copied = false;
    while (live() && XPending(conn_->dpy()) > 0) {
        XEvent ev;
        XNextEvent(conn_->dpy(), &ev);
        conn_->noteEvent(ev);
        if (ev.type == Expose) copied = true;
        if (handle(ev, sink)) delivered = true;
    }
    if (copied && live()) conn_->flush();
    // XPending flushed and read before it found the queue empty.
    if (live()) conn_->noteRead();
    if (displayDirty_ && live()) {
        displayDirty_ = false;
        if (checkDisplay(sink)) delivered = true;
    }
    return delivered;
}

bool X11Driver::checkDisplay(InputSink& sink) {
    knowMonitors();  // what they changed from
    std::vector<Connection::Monitor> now = conn_->monitors();
    if (conn_->width() == screenW_ && conn_->height() == screenH_ && now == monitors_) return false;
    // X positions count from the top, ours from the bottom: a taller or shorter screen
    // moves every window in our coordinates, though none moved on the screen.
    const int dy = conn_->height() - screenH_;
    screenW_ = conn_->width();
    screenH_ = conn_->height();
    monitors_ = std::move(now);
    if (dy != 0)
        for (auto& [hwnd, t] : tops_) {
            t->setPosition(t->rect().x, t->rect().y + dy);
            if (t->kind() != TopKind::Popup) sink.moved(hwnd, t->rect().x, t->rect().y);
        }
    sink.displayChanged();
    return true;
}

bool X11Driver::handle(XEvent& ev, InputSink& sink) {
    if (ev.type == MappingNotify) {  // a new layout (setxkbmap) while we run
        XRefreshKeyboardMapping(&ev.xmapping);
        return false;
    }
    if (ev.type == PropertyNotify && ev.xproperty.window == conn_->root()) {
        if (workArea_->concerns(ev.xproperty.atom)) {
            if (!workArea_->changed()) return false;
            sink.usableAreaChanged(NULLHANDLE);
            return true;
        }
        if (ev.xproperty.atom != atSpiBus_) return false;
        std::string bus = accessibilityBus();
        busRead_ = true;
        if (bus == bus_) return false;
        bus_ = std::move(bus);
        sink.accessibilityBus(bus_.c_str());
        return true;
    }
    if (ev.xany.window == conn_->root()) {
        if (ev.type == ConfigureNotify || ev.type == conn_->screenChangeEvent()) {
            conn_->noteScreenSize(ev.xconfigure.width, ev.xconfigure.height);
            displayDirty_ = true;
        }
        return false;
    }
    const HWND hwnd = hwndOf(ev.xany.window);
    TopWindow* t = find(hwnd);
    if (!t) return false;
    Display* dpy = conn_->dpy();
    switch (ev.type) {
        case Expose:
            t->expose(ev.xexpose.x, ev.xexpose.y, ev.xexpose.width, ev.xexpose.height);
            return false;
        case VisibilityNotify:
            t->noteVisibility(ev.xvisibility.state);
            anyLost_ = anyLost_ || t->lost;
            return false;
        case ButtonPress:
        case ButtonRelease: {
            const int b = PlatformButton(ev.xbutton.button);
            if (!b) {
                // The wheel: buttons 4 and 5 up and down, 6 and 7 left and right, a
                // press for each notch.
                const unsigned int wb = ev.xbutton.button;
                if (ev.type != ButtonPress || wb < 4 || wb > 7) return false;
                int x = 0, y = 0;
                t->toPicture(ev.xbutton.x, ev.xbutton.y, x, y);
                sink.wheel(hwnd, x, y,
                           wb == 6   ? -1
                           : wb == 7 ? 1
                                     : 0,
                           wb == 4   ? 1
                           : wb == 5 ? -1
                                     : 0,
                           ModifierFlags(ev.xbutton.state));
                return true;
            }
            pressHeld_ = ev.type == ButtonPress;
            pressRootX_ = pointerRootX_ = ev.xbutton.x_root;
            pressRootY_ = pointerRootY_ = ev.xbutton.y_root;
            const int64_t ms = eventTime(ev.xbutton.time);
            if (ev.type == ButtonPress) {
                noteUserTime(ev.xbutton.time);
                // A click is the one moment a client may take the focus by itself. Not
                // at the click's own time: a compositor (sway) that acts on the click
                // first moves the focus with a later one, which would void ours.
                if (t->allowInput()) XSetInputFocus(dpy, t->window(), RevertToParent, CurrentTime);
            }
            int x = 0, y = 0;
            t->toPicture(ev.xbutton.x, ev.xbutton.y, x, y);
            sink.button(hwnd, x, y, b, ev.type == ButtonPress, ModifierFlags(ev.xbutton.state), ms);
            return true;
        }
        case MotionNotify: {
            XEvent next;
            while (XCheckTypedWindowEvent(dpy, ev.xmotion.window, MotionNotify, &next)) ev = next;
            conn_->noteEvent(ev);
            pointerRootX_ = ev.xmotion.x_root;
            pointerRootY_ = ev.xmotion.y_root;
            int x = 0, y = 0;
            t->toPicture(ev.xmotion.x, ev.xmotion.y, x, y);
            sink.motion(hwnd, x, y, ModifierFlags(ev.xmotion.state), eventTime(ev.xmotion.time));
            return true;
        }
        case KeyPress:
        case KeyRelease: {
            char buf[16];
            KeySym sym = NoSymbol;
            XLookupString(&ev.xkey, buf, sizeof(buf), &sym, nullptr);
            eventTime(ev.xkey.time);
            if (ev.type == KeyPress) noteUserTime(ev.xkey.time);
            const KeyInput k = TranslateKeysym(mnemonicKeysym(ev.xkey, sym));
            if (!k.vk && !k.ch) return false;
            uint32_t kc = ModifierFlags(ev.xkey.state);
            if (k.vk) kc |= KC_VIRTUALKEY;
            if (k.ch) kc |= KC_CHAR;
            if (ev.type == KeyRelease) kc |= KC_KEYUP;
            sink.key(hwnd, k.vk, k.ch, kc);
            return true;
        }
        case ClientMessage:
            if (ev.xclient.message_type == conn_->atoms().wmProtocols && ev.xclient.format == 32 &&
                static_cast<Atom>(ev.xclient.data.l[0]) == conn_->atoms().wmDeleteWindow) {
                sink.closeRequest(hwnd);
                return true;
            }
            return false;
        case ReparentNotify:
            t->noteParent(ev.xreparent.parent);
            return false;
        case PropertyNotify: {
            // The manager framed a dialog, or framed it otherwise: it fits itself anew.
            // (A frame taken away as the dialog is withdrawn tells nothing.)
            if (!workArea_->isFrameExtents(ev.xproperty.atom)) return false;
            const std::optional<Extents> e = workArea_->extentsOf(t->window());
            if (!e) return false;
            const auto it = framed_.find(hwnd);
            const Extents before = it != framed_.end() ? it->second : workArea_->dialogEstimate();
            framed_[hwnd] = *e;
            workArea_->noteDialogExtents(*e);
            if (*e == before) return false;
            sink.usableAreaChanged(hwnd);
            return true;
        }
        case ConfigureNotify: {
            int x = 0, y = 0;
            if (t->kind() != TopKind::Popup &&
                t->noteSize(ev.xconfigure.width, ev.xconfigure.height))
                t->expose(0, 0, ev.xconfigure.width, ev.xconfigure.height);
            if (t->kind() == TopKind::Popup || !t->realPosition(ev.xconfigure, x, y)) return false;
            if (x == t->rect().x && y == t->rect().y) return false;
            t->setPosition(x, y);
            sink.moved(hwnd, x, y);
            return true;
        }
        case MapNotify:
            t->noteMapped(true);
            t->checkPlacement();
            if (t->wantsActivation) requestActivation(*t);
            return false;
        case UnmapNotify:
            t->noteMapped(false);
            return false;
        case FocusIn:
        case FocusOut:
            // Grabs (our menus' among them) move the focus only for their duration.
            if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) return false;
            if (ev.xfocus.detail == NotifyInferior || ev.xfocus.detail == NotifyPointer)
                return false;
            sink.focusChanged(hwnd, ev.type == FocusIn);
            return true;
        default:
            return false;
    }
}

void X11Driver::createTop(HWND top, const TopSpec& spec) {
    if (!live() || find(top)) return;
    tops_[top] = std::make_unique<TopWindow>(*conn_, *font_, *icons_, spec);
}

void X11Driver::destroyTop(HWND top) {
    auto it = tops_.find(top);
    if (it == tops_.end()) return;
    if (it->second->window() != None) byWindow_.erase(it->second->window());
    tops_.erase(it);
    framed_.erase(top);
}

void X11Driver::setTopRect(HWND top, IRect screenRect) {
    if (TopWindow* t = find(top); t && live()) {
        t->setRect(screenRect);
        anyLost_ = anyLost_ || t->lost;
    }
}

void X11Driver::showTop(HWND top, bool visible) {
    TopWindow* t = find(top);
    if (!t || !live()) return;
    if (visible && t->window() == None) {
        Window owner = None;
        static const std::vector<long> kNoIcon;
        const std::vector<long>* ownerIcon = &kNoIcon;
        if (TopWindow* o = find(t->owner())) {
            owner = o->window();
            ownerIcon = &o->iconData();
        }
        // A frame that is only shown does not take the focus; a dialog comes from what the
        // user just did, and says when that was.
        std::optional<Time> userTime;
        if (t->kind() == TopKind::Frame)
            userTime = 0;
        else if (t->kind() == TopKind::Dialog && lastServerTime_ != 0)
            userTime = lastServerTime_;
        t->create(owner, *ownerIcon, userTime);
        byWindow_[t->window()] = top;
    }
    t->show(visible);
}

void X11Driver::noteUserTime(Time time) {
    for (auto& [hwnd, t] : tops_)
        if (t->kind() != TopKind::Popup && t->mapped()) t->setUserTime(time);
}

// The monitors as the connection found them when it opened: its question's answer, taken
// when they are first needed (by then it has long arrived).
void X11Driver::knowMonitors() {
    if (monitorsKnown_) return;
    monitors_ = conn_->monitors();
    monitorsKnown_ = true;
}

int X11Driver::monitors(IRect* out, int max) {
    if (!live()) return WholeScreen(out, max, screenWidth(), screenHeight());
    // The monitors last asked stand while nothing has come from the server since: no
    // notice of a change taken in and not yet followed, none queued, nothing unread on the
    // connection. Anything there may tell of a change, and then they are asked again.
    knowMonitors();
    pollfd fd{ConnectionNumber(conn_->dpy()), POLLIN, 0};
    const bool known =
        !displayDirty_ && XEventsQueued(conn_->dpy(), QueuedAlready) == 0 && poll(&fd, 1, 0) == 0;
    const std::vector<Connection::Monitor> asked =
        known ? std::vector<Connection::Monitor>{} : conn_->monitors();
    int n = 0;
    for (const Connection::Monitor& m : known ? monitors_ : asked) {
        if (n >= max) break;
        out[n++] = IRect{m.x, conn_->height() - (m.y + m.h), m.w, m.h};
    }
    return n;
}

int X11Driver::workAreas(IRect* out, int max) {
    const int n = monitors(out, max);
    if (!live()) return n;
    if (const std::optional<Connection::Monitor> a = workArea_->read()) {
        const IRect area{a->x, conn_->height() - (a->y + a->h), a->w, a->h};
        for (int i = 0; i < n; ++i) out[i] = UsablePart(out[i], area);
    }
    return n;
}

Extents X11Driver::frameExtents(HWND top) {
    TopWindow* t = find(top);
    if (!t || t->kind() != TopKind::Dialog || !live()) return {};
    if (auto it = framed_.find(top); it != framed_.end()) return it->second;
    if (const std::optional<Extents> e = workArea_->extentsOf(t->window())) return *e;
    return workArea_->dialogEstimate();
}

uint32_t X11Driver::topState(HWND top) {
    TopWindow* t = find(top);
    if (!t) return 0;
    if (live()) t->readState();  // a change the window manager made a moment ago counts
    return t->state();
}

void X11Driver::setTopState(HWND top, uint32_t flags) {
    if (TopWindow* t = find(top); t && live()) t->setState(flags);
}

Time X11Driver::requestTime() {
    return lastServerTime_ != 0 ? lastServerTime_ : conn_->serverTime();
}

[[gnu::hot]] void X11Driver::setTopTitle(HWND top, const char* cp437) {
    if (TopWindow* t = find(top); t && live()) t->setTitle(cp437);
}

void X11Driver::setTopIcon(HWND top, const IconImage& icon) {
    if (TopWindow* t = find(top); t && live()) t->setIcon(icon);
}

void X11Driver::activateTop(HWND top) {
    TopWindow* t = find(top);
    if (!t || !live() || t->kind() == TopKind::Popup) return;
    t->allowInput();
    requestActivation(*t);
}

void X11Driver::requestActivation(TopWindow& t) {
    if (!t.mapped()) {
        t.wantsActivation = true;  // done when the MapNotify comes
        return;
    }
    t.wantsActivation = false;
    const Time time = requestTime();
    if (conn_->wmSupports(conn_->atoms().netActiveWindow)) {
        const long data[5] = {kSourceApplication, static_cast<long>(time), 0, 0, 0};
        conn_->sendToRoot(t.window(), conn_->atoms().netActiveWindow, data);
    } else {
        XSetInputFocus(conn_->dpy(), t.window(), RevertToParent, time);
    }
}

// The core refuses input to a disabled window itself; the window manager need not know.
void X11Driver::setTopEnabled(HWND, bool) {}

[[gnu::hot]] Canvas* X11Driver::beginPaint(HWND top, IRect dirty) {
    TopWindow* t = find(top);
    if (!t || !live() || !t->paintable(dirty)) return nullptr;
    t->buffer().begin(dirty);
    return &t->buffer();
}

[[gnu::hot]] void X11Driver::endPaint(HWND top) {
    if (TopWindow* t = find(top); t && live()) t->buffer().present(t->shown() && !t->stale());
}

bool X11Driver::startMove(HWND top, int screenX, int screenY, int button) {
    TopWindow* t = find(top);
    if (!t || !live() || t->kind() == TopKind::Popup) return false;
    if (!conn_->wmSupports(conn_->atoms().netWmMoveresize)) return false;
    // A button already released on the server would leave the window manager moving
    // the frame with no button held: our own loop sees the release and ends at once.
    if (!pressHeld_) return false;
    // The window manager can only take the pointer once our implicit grab is released.
    XUngrabPointer(conn_->dpy(), requestTime());
    (void)screenX;
    (void)screenY;
    pressHeld_ = false;
    // The pointer has gone past the drag distance already. Some managers start the move
    // from the point we name, others from where the pointer is when they take it: with
    // the frame first moved to keep the pressed point under the pointer, and the
    // pointer's own position named, both come to the same.
    const int dx = pointerRootX_ - pressRootX_, dy = pointerRootY_ - pressRootY_;
    if (dx != 0 || dy != 0) {
        const IRect r = t->rect();
        XMoveWindow(conn_->dpy(), t->window(), r.x + dx,
                    conn_->height() - (r.y + std::max(r.cy, 1)) + dy);
    }
    const long data[5] = {pointerRootX_, pointerRootY_, kMoveResizeMove,
                          static_cast<long>(XButton(button)), kSourceApplication};
    conn_->sendToRoot(t->window(), conn_->atoms().netWmMoveresize, data);
    XFlush(conn_->dpy());
    return true;
}

void X11Driver::grab(HWND top, bool on) {
    TopWindow* t = find(top);
    if (!t || !live()) return;
    Display* dpy = conn_->dpy();
    if (!t->window()) return;
    if (!on) {
        const Time now = conn_->serverTime();
        XUngrabPointer(dpy, now);
        XUngrabKeyboard(dpy, now);
        XFlush(dpy);
        return;
    }
    // The pointer with owner events, so clicks inside our windows route normally and
    // the rest come to the popup at coordinates outside it; every key to the popup.
    // A window manager may hold the keyboard for a moment after its own binding.
    for (int attempt = 0; attempt < 20; ++attempt) {
        const Time now = conn_->serverTime();
        const int p = XGrabPointer(dpy, t->window(), True,
                                   ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                   GrabModeAsync, GrabModeAsync, None, None, now);
        const int k = XGrabKeyboard(dpy, t->window(), False, GrabModeAsync, GrabModeAsync, now);
        if ((p == GrabSuccess && k == GrabSuccess) || !live()) break;
        timespec ts{0, 5 * 1000 * 1000};
        nanosleep(&ts, nullptr);
    }
    XFlush(dpy);
}

}  // namespace pm::x11

namespace pm::x11 {

std::unique_ptr<Driver> OpenX11Driver(std::string& why) {
    auto conn = Connection::Open();
    if (conn) {
        auto driver = std::make_unique<X11Driver>(std::move(conn));
        // A frame without text would be a sliver with nothing in it.
        if (driver->hasFont()) return driver;
        why = "no font to draw text with: fontconfig finds none";
        return nullptr;
    }
    const char* display = std::getenv("DISPLAY");
    if (display && *display)
        why = std::string("cannot open display '") + display + "'";
    else
        why = "cannot open display: DISPLAY is not set";
    return nullptr;
}

}  // namespace pm::x11
