// The static control class.
#include "pm/win/static.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "pm/win/look.h"
#include "pm/win/window.h"

namespace pm {
namespace {

// Attached to a window in WM_CREATE for every kind of static, so dataAs finds it whatever the
// style; icon stays NULLHANDLE until a load succeeds.
struct StaticData : ClassData {
    HPOINTER icon = NULLHANDLE;
};

// The draw flags that a text static may carry in its style word. Masking with them keeps the kind
// and the WS_* bits out of the flags given to the look.
constexpr ULONG kTextFlags =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_MNEMONIC | DT_WORDBREAK | DT_HALFTONE;

ULONG Kind(ULONG style) {
    return StaticKind(style);
}

// The begin and end calls pair up even when the lookup fails, so a paint once begun is ended on
// every path.
void Paint(HWND hwnd) {
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    Window* w = Find(hwnd);
    if (w) {
        const Look& look = CurrentLook();
        const ULONG kind = Kind(w->style);
        const bool disabled = (w->style & WS_DISABLED) != 0;
        if (kind == SS_TEXT) {
            const ULONG fl = (w->style & kTextFlags) | (disabled ? DT_HALFTONE : 0);
            look.staticText(hps, w->cx, w->cy, w->text.c_str(), static_cast<LONG>(w->text.size()),
                            fl);
        } else if (kind == SS_GROUPBOX) {
            look.groupBox(hps, w->cx, w->cy, w->text.c_str(), disabled);
        } else {
            // Kinds other than the two icon ones do not look for data and hand the look
            // NULLHANDLE, as does a window without StaticData.
            StaticData* d =
                kind == SS_ICON || kind == SS_SYSICON ? w->dataAs<StaticData>() : nullptr;
            look.staticIcon(hps, w->cx, w->cy, d ? d->icon : NULLHANDLE);
        }
    }
    WinEndPaint(hps);
}

// Reads the icon id from the window's current text, so it serves both creation and a later change
// of text. Without StaticData it does nothing.
void LoadIcon(HWND hwnd) {
    Window* w = Find(hwnd);
    StaticData* d = w ? w->dataAs<StaticData>() : nullptr;
    if (!d) return;
    d->icon = WinLoadPointer(HWND_DESKTOP, 0, IconIdFromText(w->text.c_str()));
    // One nonzero extent is enough to keep the given size, and a failed load leaves the size
    // alone.
    if (!d->icon || w->cx != 0 || w->cy != 0) return;
    // No size given: the control takes an icon's.
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXICON),
                    WinQuerySysValue(HWND_DESKTOP, SV_CYICON), SWP_SIZE);
}

}  // namespace

ULONG StaticKind(ULONG style) {
    return style & 0x000Fu;
}

ULONG IconIdFromText(const char* text) {
    if (!text || text[0] != '#' || !text[1]) return 0;
    ULONG id = 0;
    for (const char* p = text + 1; *p; ++p) {
        // "#12" goes 1, then 12, while "#12a" gives 0. Testing id before the multiplication keeps
        // the result from overflowing.
        if (*p < '0' || *p > '9' || id > 0xffff) return 0;
        id = id * 10 + static_cast<ULONG>(*p - '0');
    }
    return id;
}

MRESULT EXPENTRY StaticWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    switch (msg) {
        case WM_CREATE:
            // The data must exist before LoadIcon, which gives up without it.
            w->data = std::make_unique<StaticData>();
            if (Kind(w->style) == SS_ICON) LoadIcon(hwnd);
            return nullptr;
        case WM_PAINT:
            Paint(hwnd);
            return nullptr;
        case WM_SETWINDOWPARAMS:
            // New text may name another icon, so it is loaded before the repaint is asked for.
            if (Kind(w->style) == SS_ICON) LoadIcon(hwnd);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(TRUE);
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_STATIC);
        case WM_HITTEST:
            // Lets the pointer through to whatever lies beneath, so a static takes no clicks.
            return MRFROMSHORT(HT_TRANSPARENT);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm
