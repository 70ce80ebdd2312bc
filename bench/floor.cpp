// floor.cpp - the least a title-bar monitor must do before its window appears, as a
// yardstick for the start-to-first-map figure.
//
// Usage: bench_floor xlib|xft [font pattern]
//
//   xlib  opens the display, creates a small window and maps it: the floor of any Xlib
//         client;
//   xft   first opens an Xft font (fontconfig's start-up: reading its configuration and
//         caches, matching the pattern) and measures a text with it, as a program must
//         before it can size a window to its title.
//
// Then it waits as an idle monitor does, waking once a second.
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool xft = argc > 1 && std::strcmp(argv[1], "xft") == 0;
    const char* pattern = argc > 2 ? argv[2] : "DejaVu Sans:size=9";
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    const int screen = DefaultScreen(dpy);
    unsigned width = 167;
    if (xft) {
        XftFont* font = XftFontOpenName(dpy, screen, pattern);
        if (!font) return 1;
        const char sample[] = "0 Days  0:00";
        XGlyphInfo extents{};
        XftTextExtentsUtf8(dpy, font, reinterpret_cast<const FcChar8*>(sample),
                           static_cast<int>(sizeof sample - 1), &extents);
        width = static_cast<unsigned>(extents.xOff) + 20;
    }
    Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0, width, 22, 0, 0,
                                   WhitePixel(dpy, screen));
    XMapWindow(dpy, w);
    XFlush(dpy);
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    for (;;) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
        }
        poll(&p, 1, 1000);
    }
}
