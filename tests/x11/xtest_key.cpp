// xtest_key KEY...: presses and releases each KEY through XTEST, as a keyboard does, with
// the keyboard's group left as it is. KEY is a key symbol name ("o", "F10"), found on
// whichever group of the keyboard has it, so "o" is the key marked O on a ru,us layout
// while the Russian group is on; "alt+s" holds Alt around it.
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <string>

namespace {

KeyCode KeyOf(Display* dpy, KeySym sym) {
    int min = 0, max = 0;
    XDisplayKeycodes(dpy, &min, &max);
    for (int group = 0; group < XkbNumKbdGroups; ++group)
        for (int k = min; k <= max; ++k)
            if (XkbKeycodeToKeysym(dpy, static_cast<KeyCode>(k), group, 0) == sym)
                return static_cast<KeyCode>(k);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) return 1;
    for (int i = 1; i < argc; ++i) {
        std::string key = argv[i];
        const bool alt = key.rfind("alt+", 0) == 0;
        if (alt) key.erase(0, 4);
        const KeyCode code = KeyOf(dpy, XStringToKeysym(key.c_str()));
        const KeyCode altCode = XKeysymToKeycode(dpy, XK_Alt_L);
        if (!code || (alt && !altCode)) {
            std::fprintf(stderr, "xtest_key: no key for %s\n", argv[i]);
            return 1;
        }
        if (alt) XTestFakeKeyEvent(dpy, altCode, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, True, CurrentTime);
        XTestFakeKeyEvent(dpy, code, False, CurrentTime);
        if (alt) XTestFakeKeyEvent(dpy, altCode, False, CurrentTime);
        XSync(dpy, False);
    }
    XCloseDisplay(dpy);
    return 0;
}
