// The static control class.
#include "pm/win/static.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "pm/win/icons.h"
#include "pm/win/window.h"

namespace pm {
namespace {

struct StaticData : ClassData {
    HPOINTER icon = NULLHANDLE;
};

constexpr ULONG kTextFlags =
    DT_CENTER | DT_RIGHT | DT_VCENTER | DT_BOTTOM | DT_MNEMONIC | DT_WORDBREAK | DT_HALFTONE;

ULONG Kind(ULONG style) {
    return style & 0x000Fu;
}

LONG LineHeight(HPS hps) {
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    return std::max<LONG>(fm.lMaxBaselineExt, 1);
}

void PaintText(HPS hps, const Window* w) {
    ULONG fl = w->style & kTextFlags;
    if (w->style & WS_DISABLED) fl |= DT_HALFTONE;
    const char* text = w->text.c_str();
    LONG left = static_cast<LONG>(w->text.size());
    RECTL r{0, 0, w->cx, w->cy};
    if (!(fl & DT_WORDBREAK)) {
        WinDrawText(hps, left, text, &r, SYSCLR_WINDOWTEXT, 0, fl);
        return;
    }
    // One line at a time, downwards, for as long as lines fit.
    const LONG h = LineHeight(hps);
    fl &= ~(DT_VCENTER | DT_BOTTOM);
    while (left > 0 && r.yTop - h >= r.yBottom) {
        const LONG used = WinDrawText(hps, left, text, &r, SYSCLR_WINDOWTEXT, 0, fl);
        if (used <= 0) break;
        text += used;
        left -= used;
        r.yTop -= h;
    }
}

void PaintGroupBox(HPS hps, const Window* w) {
    const LONG h = LineHeight(hps);
    const LONG top = std::max<LONG>(w->cy - h / 2, 1);  // the frame runs through the text
    // Etched: a dark rectangle with a light one one pixel inside it.
    GpiSetColor(hps, SYSCLR_BUTTONDARK);
    POINTL a{0, 0}, b{w->cx - 2, top - 1};
    GpiMove(hps, &a);
    GpiBox(hps, DRO_OUTLINE, &b, 0, 0);
    GpiSetColor(hps, SYSCLR_BUTTONLIGHT);
    POINTL c{1, 1}, d{w->cx - 1, top - 2};
    GpiMove(hps, &c);
    GpiBox(hps, DRO_OUTLINE, &d, 0, 0);
    if (w->text.empty()) return;
    RECTL t{h / 2, 0, w->cx - h / 2, w->cy};
    const ULONG fl = DT_LEFT | DT_TOP | DT_MNEMONIC | ((w->style & WS_DISABLED) ? DT_HALFTONE : 0);
    RECTL ext = t;
    WinDrawText(hps, -1, w->text.c_str(), &ext, 0, 0, fl | DT_QUERYEXTENT);
    const RECTL behind{ext.xLeft - 2, ext.yBottom, std::min(ext.xRight + 2, w->cx), w->cy};
    WinFillRect(hps, &behind, SYSCLR_DIALOGBACKGROUND);
    WinDrawText(hps, -1, w->text.c_str(), &t, SYSCLR_WINDOWTEXT, 0, fl);
}

void Paint(HWND hwnd) {
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    Window* w = Find(hwnd);
    if (w) {
        const RECTL all{0, 0, w->cx, w->cy};
        const ULONG kind = Kind(w->style);
        // A group box leaves its inside alone: the controls in it paint themselves.
        if (kind != SS_GROUPBOX) WinFillRect(hps, &all, SYSCLR_DIALOGBACKGROUND);
        if (kind == SS_TEXT) {
            PaintText(hps, w);
        } else if (kind == SS_GROUPBOX) {
            PaintGroupBox(hps, w);
        } else if (kind == SS_ICON || kind == SS_SYSICON) {
            StaticData* d = w->dataAs<StaticData>();
            if (d && d->icon) WinDrawPointer(hps, 0, 0, d->icon, DP_NORMAL);
        }
    }
    WinEndPaint(hps);
}

void LoadIcon(HWND hwnd) {
    Window* w = Find(hwnd);
    StaticData* d = w ? w->dataAs<StaticData>() : nullptr;
    if (!d) return;
    d->icon = WinLoadPointer(HWND_DESKTOP, 0, IconIdFromText(w->text.c_str()));
    if (!d->icon || w->cx != 0 || w->cy != 0) return;
    // No size given: the control takes the icon's.
    const IconImage img = PointerImage(d->icon);
    WinSetWindowPos(hwnd, NULLHANDLE, 0, 0, img.cx, img.cy, SWP_SIZE);
}

}  // namespace

ULONG IconIdFromText(const char* text) {
    if (!text || text[0] != '#' || !text[1]) return 0;
    ULONG id = 0;
    for (const char* p = text + 1; *p; ++p) {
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
            w->data = std::make_unique<StaticData>();
            if (Kind(w->style) == SS_ICON) LoadIcon(hwnd);
            return nullptr;
        case WM_PAINT:
            Paint(hwnd);
            return nullptr;
        case WM_SETWINDOWPARAMS:
            if (Kind(w->style) == SS_ICON) LoadIcon(hwnd);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return MRFROMSHORT(TRUE);
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_STATIC);
        case WM_HITTEST:
            return MRFROMSHORT(HT_TRANSPARENT);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace pm
