// wm_running: exits 0 when a window manager runs on the display (some client holds the
// root window's SubstructureRedirect), 1 when none does. Only looks: asking for the
// redirection itself would take it from a manager starting at that moment. For managers
// that publish no _NET_SUPPORTING_WM_CHECK (xmonad's default configuration).
#include <X11/Xlib.h>

int main() {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 2;
    XWindowAttributes a{};
    const bool held = XGetWindowAttributes(dpy, DefaultRootWindow(dpy), &a) &&
                      (a.all_event_masks & SubstructureRedirectMask);
    XCloseDisplay(dpy);
    return held ? 0 : 1;
}
