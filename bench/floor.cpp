// floor.cpp - the least a title-bar monitor must do before its window appears, as a
// yardstick for the start-to-first-map figure.
//
// Usage: bench_floor xlib|core|xft|xft-lean
//
//   xlib      opens the display, creates a small window and maps it: the floor of any
//             Xlib client;
//   core      first measures a text with a core X font (the server's "fixed"), which
//             costs the client one round trip and no font files;
//   xft       first opens the programs' Xft font ("DejaVu Sans", 10 points) as Xft does by
//             default (fontconfig's start-up: its whole configuration read and its caches
//             loaded, then the pattern matched) and measures a text with it, as a program
//             must before it can size a window to its title;
//   xft-lean  the same font through a fontconfig configuration of three lines made in
//             memory: one font folder, the system's cache of it (a cache hit, no font file
//             read), no rules to parse or apply, then the one pattern match; what is left
//             of fontconfig's start when nothing but that font is asked for.
//
// Then it waits as an idle monitor does, waking once a second.
#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>
#include <fontconfig/fontconfig.h>
#include <poll.h>

#include <cstring>

namespace {

const char kSample[] = "0 Days  0:00";

int XftWidth(Display* dpy, int screen) {
    XftFont* font = XftFontOpen(dpy, screen, XFT_FAMILY, XftTypeString, "DejaVu Sans", XFT_SIZE,
                                XftTypeDouble, 10.0, nullptr);
    if (!font) return -1;
    XGlyphInfo extents{};
    XftTextExtentsUtf8(dpy, font, reinterpret_cast<const FcChar8*>(kSample),
                       static_cast<int>(sizeof kSample - 1), &extents);
    return extents.xOff;
}

// Fontconfig made current with one folder and its cache, before Xft first asks for it.
bool LeanFontconfig() {
    FcConfig* config = FcConfigCreate();
    const auto* xml = reinterpret_cast<const FcChar8*>(
        "<fontconfig><dir>/usr/share/fonts/truetype/dejavu</dir>"
        "<cachedir>/var/cache/fontconfig</cachedir></fontconfig>");
    return config && FcConfigParseAndLoadFromMemory(config, xml, FcTrue) &&
           FcConfigBuildFonts(config) && FcConfigSetCurrent(config);
}

}  // namespace

int main(int argc, char** argv) {
    const char* kind = argc > 1 ? argv[1] : "xlib";
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    const int screen = DefaultScreen(dpy);
    int width = 167;
    if (std::strcmp(kind, "core") == 0) {
        XFontStruct* font = XLoadQueryFont(dpy, "fixed");
        if (!font) return 1;
        width = XTextWidth(font, kSample, static_cast<int>(sizeof kSample - 1));
    } else if (std::strcmp(kind, "xft") == 0) {
        width = XftWidth(dpy, screen);
    } else if (std::strcmp(kind, "xft-lean") == 0) {
        width = LeanFontconfig() ? XftWidth(dpy, screen) : -1;
    }
    if (width < 0) return 1;
    Window w = XCreateSimpleWindow(dpy, RootWindow(dpy, screen), 0, 0,
                                   static_cast<unsigned>(width) + 20, 22, 0, 0,
                                   WhitePixel(dpy, screen));
    XMapWindow(dpy, w);
    XFlush(dpy);
    pollfd p{ConnectionNumber(dpy), POLLIN, 0};
    for (;;) {
        if (poll(&p, 1, 1000) > 0)
            while (XPending(dpy)) {
                XEvent ev;
                XNextEvent(dpy, &ev);
            }
    }
}
