// floor_window.h - what the two program floors share: the least Xlib + Xft window that
// shows one line of text and carries it as its name, and a loop that wakes once a second.
//
// It does what a title-bar monitor must and nothing more: one font, a window as wide as
// a sample of the text, no decorations from the window manager (the monitors draw their
// own), the text drawn straight onto the window (one ClearArea, one glyph run), and
// WM_NAME and _NET_WM_NAME set only when the text changes. The loop waits in one poll;
// it reads the connection only when poll finds something there, and flushes only when
// the text changed. Header only: each floor is one small program.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <time.h>

#include <cstdint>
#include <cstring>

namespace floorwin {

struct Shown {
    Display* dpy = nullptr;
    Window win = 0;
    XftFont* font = nullptr;
    XftDraw* draw = nullptr;
    XftColor ink{};
    Atom netWmName = 0, utf8 = 0;
    int height = 0;
    char text[64] = "";
};

inline int TextWidth(Shown& s, const char* text) {
    XGlyphInfo gi{};
    XftTextExtentsUtf8(s.dpy, s.font, reinterpret_cast<const FcChar8*>(text),
                       static_cast<int>(std::strlen(text)), &gi);
    return gi.xOff;
}

inline void Draw(Shown& s) {
    XClearArea(s.dpy, s.win, 0, 0, 0, 0, False);
    XftDrawStringUtf8(s.draw, &s.ink, s.font, 4, (s.height + s.font->ascent - s.font->descent) / 2,
                      reinterpret_cast<const FcChar8*>(s.text),
                      static_cast<int>(std::strlen(s.text)));
}

// Shows the text, in the window and as its name, unless it is what is shown already.
// True when it changed.
inline bool Show(Shown& s, const char* text) {
    if (std::strcmp(text, s.text) == 0) return false;
    std::strncpy(s.text, text, sizeof s.text - 1);
    const auto* bytes = reinterpret_cast<const unsigned char*>(s.text);
    const int len = static_cast<int>(std::strlen(s.text));
    XChangeProperty(s.dpy, s.win, s.netWmName, s.utf8, 8, PropModeReplace, bytes, len);
    XChangeProperty(s.dpy, s.win, XA_WM_NAME, XA_STRING, 8, PropModeReplace, bytes, len);
    Draw(s);
    XFlush(s.dpy);
    return true;
}

// Opens the display and the font and maps a window sized to the sample, in the middle
// of the screen. False when the display or the font cannot be had.
inline bool Open(Shown& s, const char* name, const char* sample) {
    s.dpy = XOpenDisplay(nullptr);
    if (!s.dpy) return false;
    const int screen = DefaultScreen(s.dpy);
    s.font = XftFontOpen(s.dpy, screen, XFT_FAMILY, XftTypeString, "DejaVu Sans", XFT_SIZE,
                         XftTypeDouble, 10.0, nullptr);
    if (!s.font) return false;
    const int width = TextWidth(s, sample) + 8;
    s.height = s.font->ascent + s.font->descent + 6;
    const int x = (DisplayWidth(s.dpy, screen) - width) / 2;
    const int y = (DisplayHeight(s.dpy, screen) - s.height) / 2;
    s.win =
        XCreateSimpleWindow(s.dpy, RootWindow(s.dpy, screen), x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(s.height), 0, 0, WhitePixel(s.dpy, screen));
    XSelectInput(s.dpy, s.win, ExposureMask);
    XSizeHints hints{};
    hints.flags = USPosition | PPosition;
    hints.x = x;
    hints.y = y;
    XSetWMNormalHints(s.dpy, s.win, &hints);
    XClassHint cls{const_cast<char*>(name), const_cast<char*>(name)};
    XSetClassHint(s.dpy, s.win, &cls);
    const Atom motif = XInternAtom(s.dpy, "_MOTIF_WM_HINTS", False);
    const long noDecorations[5] = {2, 0, 0, 0, 0};  // flags: decorations; decorations: none
    XChangeProperty(s.dpy, s.win, motif, motif, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(noDecorations), 5);
    s.netWmName = XInternAtom(s.dpy, "_NET_WM_NAME", False);
    s.utf8 = XInternAtom(s.dpy, "UTF8_STRING", False);
    s.draw =
        XftDrawCreate(s.dpy, s.win, DefaultVisual(s.dpy, screen), DefaultColormap(s.dpy, screen));
    XftColorAllocName(s.dpy, DefaultVisual(s.dpy, screen), DefaultColormap(s.dpy, screen), "black",
                      &s.ink);
    Show(s, name);
    XMapWindow(s.dpy, s.win);
    XFlush(s.dpy);
    return true;
}

inline int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Calls tick once a second, on the second counted from the start, and repaints on
// Expose in between; never returns. A quiet second costs one poll and nothing else.
template <typename Tick>
[[noreturn]] void Run(Shown& s, Tick tick) {
    int64_t next = NowNs() + 1000000000;
    pollfd p{ConnectionNumber(s.dpy), POLLIN, 0};
    for (;;) {
        const int64_t left = next - NowNs();
        if (left > 0 && poll(&p, 1, static_cast<int>((left + 999999) / 1000000)) > 0) {
            while (XPending(s.dpy)) {
                XEvent ev;
                XNextEvent(s.dpy, &ev);
                if (ev.type == Expose && ev.xexpose.count == 0) {
                    Draw(s);
                    XFlush(s.dpy);
                }
            }
            continue;
        }
        if (NowNs() >= next) {
            next += 1000000000;
            tick();
        }
    }
}

}  // namespace floorwin
