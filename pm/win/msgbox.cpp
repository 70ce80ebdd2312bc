// WinMessageBox: a modal dialog built in code around a text, an icon and a row of
// buttons, sized to what it holds and centred on its owner.
#include "pm/win/msgbox.h"

#include <algorithm>
#include <cstring>

#include "pm/win/dialog.h"
#include "pm/win/look.h"
#include "pm/win/window.h"

namespace pm {
namespace {

constexpr PCSZ kIconClass = "PmMessageBoxIcon";
constexpr ULONG kIconMask = 0x0070u;
void PaintIcon(HWND hwnd) {
    const HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    // The icon kind travels in the control's own window style, where WinMessageBox put it, so the
    // control needs no data of its own.
    if (Window* w = Find(hwnd)) CurrentLook().messageIcon(hps, w->cx, w->cy, w->style & kIconMask);
    WinEndPaint(hps);
}

MRESULT EXPENTRY IconWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_PAINT:
            PaintIcon(hwnd);
            return nullptr;
        case WM_QUERYDLGCODE:
            return MRFROMLONG(DLGC_STATIC);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Counts the buttons among the direct children; the icon and the text do not count.
int PushButtonCount(HWND dlg) {
    int n = 0;
    if (Window* d = Find(dlg))
        for (HWND c : d->children)
            if (Find(c) && IsClass(Find(c), WC_BUTTON)) ++n;
    return n;
}

MRESULT EXPENTRY MessageBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG: {
            // mp2 carries the address of WinMessageBox's defId, the identifier of the default
            // button.
            const USHORT def = *static_cast<const USHORT*>(PVOIDFROMMP(mp2));
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, def));
            // TRUE says the focus is already set, so the dialog code leaves it on the default
            // button.
            return MRFROMSHORT(TRUE);
        }
        case WM_COMMAND: {
            const USHORT cmd = SHORT1FROMMP(mp1);
            const HWND b = WinWindowFromID(hwnd, cmd);
            // Only an identifier that belongs to a button ends the box. Esc on a Yes/No box finds
            // no Cancel button and counts two buttons, so the box stays open.
            if (b && IsClass(Find(b), WC_BUTTON)) {
                WinDismissDlg(hwnd, cmd);
            } else if (cmd == DID_CANCEL && PushButtonCount(hwnd) == 1) {
                // Esc on a box with a single button means that button.
                if (Window* d = Find(hwnd))
                    for (HWND c : d->children)
                        if (Find(c) && IsClass(Find(c), WC_BUTTON))
                            WinDismissDlg(hwnd, Find(c)->id);
            }
            return nullptr;
        }
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

struct Wrapped {
    LONG width = 0;
    LONG lines = 0;
};

// Breaks the text as drawing will, without drawing it: each query takes one line and returns the
// characters used, and the next starts after them. The result is the widest line and the number of
// lines.
Wrapped Measure(HPS hps, const char* text, LONG wrap) {
    Wrapped out;
    LONG left = static_cast<LONG>(std::strlen(text));
    while (left > 0) {
        RECTL r{0, 0, wrap, 1};
        const LONG used = WinDrawText(hps, left, text, &r, 0, 0,
                                      DT_LEFT | DT_TOP | DT_WORDBREAK | DT_QUERYEXTENT);
        out.width = std::max(out.width, r.xRight - r.xLeft);
        ++out.lines;
        // A line that takes no characters would otherwise repeat forever.
        if (used <= 0) break;
        text += used;
        left -= used;
    }
    // Empty text still counts as one line, so the box keeps its height.
    out.lines = std::max<LONG>(out.lines, 1);
    return out;
}

}  // namespace

void RegisterMessageBoxClasses(HAB hab) {
    WinRegisterClass(hab, kIconClass, IconWndProc, 0, 0);
}

// A box is known by its window procedure, since its frame comes from the general dialog code.
bool IsMessageBox(HWND dlg) {
    const Window* w = Find(dlg);
    return w && w->proc == MessageBoxProc;
}

bool IsMessageBoxIcon(HWND hwnd) {
    return IsClass(Find(hwnd), kIconClass);
}

std::vector<USHORT> MessageBoxButtons(ULONG style) {
    // Only the low four bits choose the buttons; icon and default-button bits are masked off. A
    // value not listed gives a lone OK.
    switch (style & 0x000Fu) {
        case MB_OKCANCEL:
            return {MBID_OK, MBID_CANCEL};
        case MB_RETRYCANCEL:
            return {MBID_RETRY, MBID_CANCEL};
        case MB_ABORTRETRYIGNORE:
            return {MBID_ABORT, MBID_RETRY, MBID_IGNORE};
        case MB_YESNO:
            return {MBID_YES, MBID_NO};
        case MB_YESNOCANCEL:
            return {MBID_YES, MBID_NO, MBID_CANCEL};
        case MB_CANCEL:
            return {MBID_CANCEL};
        case MB_ENTER:
            return {MBID_ENTER};
        case MB_ENTERCANCEL:
            return {MBID_ENTER, MBID_CANCEL};
        default:
            return {MBID_OK};
    }
}

size_t MessageBoxDefault(ULONG style, size_t count) {
    // MB_DEFBUTTON3 is tested first. A choice beyond the row falls back to the first button: with
    // MB_DEFBUTTON3, three buttons give index 2, two give 0.
    const size_t want = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    return want < count ? want : 0;
}

// A tilde marks the mnemonic. Cancel and OK have none, and OK also serves any identifier not
// listed.
const char* MessageBoxButtonText(USHORT mbid) {
    switch (mbid) {
        case MBID_CANCEL:
            return "Cancel";
        case MBID_ABORT:
            return "~Abort";
        case MBID_RETRY:
            return "~Retry";
        case MBID_IGNORE:
            return "~Ignore";
        case MBID_YES:
            return "~Yes";
        case MBID_NO:
            return "~No";
        case MBID_ENTER:
            return "~Enter";
        default:
            return "OK";
    }
}

}  // namespace pm

using namespace pm;

// Makes an empty frame, measures the texts in it, sizes and places it, then adds the controls and
// runs it modally. Returns the identifier of the button that ended it, or MBID_ERROR.
extern "C" ULONG APIENTRY WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText,
                                        PCSZ pszCaption, ULONG idWindow, ULONG flStyle) {
    // The box always stands on the desktop, but a parent that is no window is an error.
    if (hwndParent != HWND_DESKTOP && !Find(hwndParent)) return MBID_ERROR;
    const char* text = pszText ? pszText : "";
    const char* caption = pszCaption ? pszCaption : "";
    // The frame comes before any layout, because the dialog units and the presentation space for
    // measuring are taken from it.
    const HWND dlg = CreateDialogFrame(HWND_DESKTOP, hwndOwner, caption,
                                       WS_CLIPSIBLINGS | WS_SAVEBITS | FS_DLGBORDER,
                                       FCF_TITLEBAR | FCF_DLGBORDER, idWindow);
    if (!dlg) return MBID_ERROR;
    const DialogUnits u = UnitsOf(dlg);
    const HPS hps = WinGetPS(dlg);
    const MessageBoxSizes look = CurrentLook().messageBox(u);
    const Wrapped t = Measure(hps, text, look.wrap);
    // Wide enough that the caption is measured as one line.
    RECTL cap{0, 0, 10000, 1};
    WinDrawText(hps, -1, caption, &cap, 0, 0, DT_LEFT | DT_TOP | DT_QUERYEXTENT);
    WinReleasePS(hps);

    const ULONG iconKind = flStyle & kIconMask;
    const LONG iconCx = iconKind ? WinQuerySysValue(HWND_DESKTOP, SV_CXICON) : 0;
    const LONG iconCy = iconKind ? WinQuerySysValue(HWND_DESKTOP, SV_CYICON) : 0;
    const LONG mx = look.marginX, my = look.marginY;
    const LONG bw = look.buttonCx, bh = look.buttonCy, gap = look.buttonGap;
    const std::vector<USHORT> buttons = MessageBoxButtons(flStyle);
    const LONG n = static_cast<LONG>(buttons.size());
    // Gaps stand only between buttons: three of 80 with gaps of 10 make 260.
    const LONG row = n * bw + (n - 1) * gap;
    const LONG textH = t.lines * u.height;
    const LONG contentW = (iconCx ? iconCx + mx : 0) + t.width;
    const LONG contentH = std::max(textH, iconCy);
    // The widest of content, button row and caption decides, plus a margin on each side. With a
    // margin of 10, content 200, row 260 and caption 150 give max(200, 260, 170) + 20 = 280.
    const LONG cx = std::max({contentW, row, (cap.xRight - cap.xLeft) + 2 * mx}) + 2 * mx;
    // From the bottom up: margin, buttons, margin, the taller of text and icon, margin.
    const LONG cy = my + bh + my + contentH + my;
    SetDialogClientSize(dlg, cx, cy);

    // Centred on the owner, or on the screen when it has none.
    RECTL around{0, 0, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                 WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN)};
    const HWND owner = WinQueryWindow(dlg, QW_OWNER);
    if (owner && WinQueryWindowRect(owner, &around)) {
        POINTL o{0, 0};
        // The owner's rectangle starts at 0,0, so its mapped origin is all that is needed to move
        // it into screen coordinates.
        WinMapWindowPoints(owner, HWND_DESKTOP, &o, 1);
        around = RECTL{o.x, o.y, o.x + around.xRight, o.y + around.yTop};
    }
    // Uses the frame's outer size, which includes title bar and border, so this has to follow
    // SetDialogClientSize.
    if (Window* w = Find(dlg))
        PlaceDialog(dlg, POINTL{(around.xLeft + around.xRight - w->cx) / 2,
                                (around.yBottom + around.yTop - w->cy) / 2});

    // y grows upwards: icon and text both hang from this line, each placed at it less its own
    // height.
    const LONG top = cy - my;
    if (iconKind)
        AddDialogControl(dlg, kIconClass, "", WS_VISIBLE | iconKind, 0xFFFF, mx, top - iconCy,
                         iconCx, iconCy);
    AddDialogControl(dlg, WC_STATIC, text, WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK,
                     0xFFFF, mx + (iconCx ? iconCx + mx : 0), top - textH, t.width, textH);
    const size_t def = MessageBoxDefault(flStyle, buttons.size());
    LONG x = (cx - row) / 2;
    for (size_t i = 0; i < buttons.size(); ++i) {
        // WS_GROUP on the first button alone keeps the row one group.
        const ULONG style = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | (i == 0 ? WS_GROUP : 0) |
                            (i == def ? BS_DEFAULT : 0);
        AddDialogControl(dlg, WC_BUTTON, MessageBoxButtonText(buttons[i]), style, buttons[i], x, my,
                         bw, bh);
        x += bw + gap;
    }
    // A local whose address goes to WM_INITDLG; the procedure reads it there and keeps no pointer.
    USHORT defId = buttons[def];
    StartDialog(dlg, MessageBoxProc, &defId);
    // Runs until WinDismissDlg gives a result. Dismissing does not destroy the window, so that is
    // done here.
    const ULONG result = WinProcessDlg(dlg);
    WinDestroyWindow(dlg);
    return result == DID_ERROR ? MBID_ERROR : result;
}
