// wm_close WINDOW: asks the window manager to close a window (_NET_CLOSE_WINDOW), as
// its close button does; the window manager then sends WM_DELETE_WINDOW. A manager that
// lists no _NET_CLOSE_WINDOW (xmonad's default configuration) closes a window with a key
// of its own, which sends WM_DELETE_WINDOW itself: that message is sent as it would.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>

namespace {
bool Supported(Display* dpy, Atom what) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(dpy, DefaultRootWindow(dpy), XInternAtom(dpy, "_NET_SUPPORTED", False),
                           0, 4096, False, XA_ATOM, &type, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const auto* atoms = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count && !found; ++i) found = atoms[i] == what;
    }
    if (data) XFree(data);
    return found;
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: wm_close WINDOW\n");
        return 2;
    }
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    const Window w = static_cast<Window>(std::strtoul(argv[1], nullptr, 0));
    const Atom close = XInternAtom(dpy, "_NET_CLOSE_WINDOW", False);
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.format = 32;
    if (Supported(dpy, close)) {
        ev.xclient.message_type = close;
        ev.xclient.data.l[0] = CurrentTime;
        ev.xclient.data.l[1] = 2;  // from a pager: the user's own request
        XSendEvent(dpy, DefaultRootWindow(dpy), False,
                   SubstructureRedirectMask | SubstructureNotifyMask, &ev);
    } else {
        ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, w, False, NoEventMask, &ev);
    }
    XCloseDisplay(dpy);
    return 0;
}
