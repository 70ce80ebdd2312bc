// The frame window class.
#include "pm/win/frame.h"

#include <cstring>

#include "pm/win/icons.h"
#include "pm/win/input.h"
#include "pm/win/look.h"
#include "pm/win/menu.h"
#include "pm/win/paint.h"

namespace pm {
namespace {

// Gives 0 for a null window and for one without frame data, leaving callers with just the FS_
// style bits to go by. The const_cast is there because dataAs is reached through a non-const
// Window; nothing is modified.
ULONG Flags(const Window* w) {
    Window* self = const_cast<Window*>(w);
    const FrameData* fd = self ? self->dataAs<FrameData>() : nullptr;
    return fd ? fd->fcf : 0;
}

void Paint(HWND hwnd) {
    Window* w = Find(hwnd);
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
    CurrentLook().frame(hps, w->cx, w->cy, FrameBorderWidth(w) > 0);
    WinEndPaint(hps);
}

// The same key can match by virtual key or by character code, so Alt+Space is caught in either
// form. Passing 0 as ch switches the character test off, as for F4. Releases are refused, so one
// keystroke acts once.
bool IsAltKey(MPARAM mp1, MPARAM mp2, USHORT vk, char ch) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if ((fs & KC_KEYUP) || !(fs & KC_ALT)) return false;
    const USHORT key = SHORT2FROMMP(mp2);
    const UCHAR chr = static_cast<UCHAR>(SHORT1FROMMP(mp2));
    return ((fs & KC_VIRTUALKEY) && key == vk) || (ch && (fs & KC_CHAR) && chr == ch);
}

// A virtual key pressed with exactly the modifiers mods (of Shift, Ctrl and Alt).
bool IsPlainKey(MPARAM mp1, MPARAM mp2, USHORT vk, USHORT mods) {
    const USHORT fs = SHORT1FROMMP(mp1);
    if ((fs & KC_KEYUP) || !(fs & KC_VIRTUALKEY) || SHORT2FROMMP(mp2) != vk) return false;
    // Equality, not a mere bit test: with mods KC_SHIFT, Ctrl+Shift+Esc leaves KC_SHIFT | KC_CTRL
    // after masking and fails, and F10 with mods 0 fails as soon as Alt is held.
    return (fs & (KC_SHIFT | KC_CTRL | KC_ALT)) == mods;
}

}  // namespace

[[gnu::hot]] int FrameBorderWidth(const Window* w) {
    if (!w) return 0;
    const Metrics m = CurrentMetrics();
    const ULONG fcf = Flags(w);
    // The dialog border is tested first, so it decides the width when a frame also asks for a
    // plain or sizing border. A creation flag and the matching style bit count alike.
    if ((fcf & FCF_DLGBORDER) || (w->style & FS_DLGBORDER)) return m.dlgBorder;
    if ((fcf & (FCF_BORDER | FCF_SIZEBORDER)) || (w->style & (FS_BORDER | FS_SIZEBORDER)))
        return m.border;
    return 0;
}

// A system menu alone is enough to reserve the title row, since its button stands there.
int FrameTitleHeight(const Window* w) {
    return (Flags(w) & (FCF_TITLEBAR | FCF_SYSMENU)) ? CurrentMetrics().titleBarHeight : 0;
}

IRect ControlArea(const Window* w) {
    if (!w) return IRect{};
    const FrameData* fd = const_cast<Window*>(w)->dataAs<FrameData>();
    // A view that has been set replaces the whole inside, and an empty one means no restriction.
    // The fallback takes off the border alone, so a title row, if there is one, lies within it.
    if (fd && !Empty(fd->view)) return fd->view;
    const int b = FrameBorderWidth(w);
    return IRect{b, b, w->cx - 2 * b, w->cy - 2 * b};
}

void FrameLayout(HWND frame) {
    Window* w = Find(frame);
    if (!w) return;
    const int b = FrameBorderWidth(w), th = FrameTitleHeight(w);
    // The origin is the bottom left corner and y grows upwards, so top is the lower edge of the
    // title row. With a frame of 200 by 100, border 2 and title height 20, top is 78: the menu
    // button takes 20 by 20 at (2, 78), the title bar starts at x 22 and is 176 wide, and the
    // client gets 196 by 76 at (2, 2), ending exactly where the title row begins.
    const LONG top = w->cy - b - th;
    const HWND sys = WinWindowFromID(frame, FID_SYSMENU);
    // The button is as wide as the title row is high; without one the title bar starts right at
    // the border.
    const int sysw = sys ? th : 0;
    constexpr ULONG kPlace = SWP_MOVE | SWP_SIZE;
    if (sys) WinSetWindowPos(sys, NULLHANDLE, b, top, th, th, kPlace);
    if (HWND tb = WinWindowFromID(frame, FID_TITLEBAR))
        WinSetWindowPos(tb, NULLHANDLE, b + sysw, top, w->cx - 2 * b - sysw, th, kPlace);
    if (HWND client = WinWindowFromID(frame, FID_CLIENT))
        WinSetWindowPos(client, NULLHANDLE, b, b, w->cx - 2 * b, w->cy - 2 * b - th, kPlace);
}

[[gnu::hot]] IRect FrameData::childClip(const Window& self, const Window& child) const {
    // Only the other children are held to the view, so a dialog that scrolls its contents keeps
    // its title bar whole.
    if (!IsFrameControl(child.id)) return ControlArea(&self);
    const int b = FrameBorderWidth(&self);
    return IRect{b, b, self.cx - 2 * b, self.cy - 2 * b};
}

bool FrameData::childTakesPointer(const Window& self, const Window& child, LONG x, LONG y) const {
    if (IsFrameControl(child.id)) return true;
    const IRect a = ControlArea(&self);
    // The right and top edges are exclusive: with x 2 and width 96, the columns 2 to 97 count as
    // inside.
    return x >= a.x && y >= a.y && x < a.x + a.cx && y < a.y + a.cy;
}

// WinSetWindowPos calls this before it sends WM_SIZE, so a procedure handling that message finds
// the controls already in place.
void FrameData::resized(HWND self) {
    FrameLayout(self);
}

[[gnu::hot]] MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    Window* w = Find(hwnd);
    if (!w) return nullptr;
    switch (msg) {
        case WM_CREATE: {
            auto fd = std::make_unique<FrameData>();
            if (mp1) {
                FRAMECDATA fcd;
                // Copied into a local structure, so the read does not depend on how the caller's
                // data is aligned. Without creation data the flags stay 0 and no controls are
                // made.
                std::memcpy(&fcd, mp1, sizeof fcd);
                fd->fcf = fcd.flCreateFlags;
                if (fd->fcf & FCF_ICON) fd->icon = LoadIconPointer(fcd.idResources);
            }
            // Taken out now because fd is empty once it has been moved into the window.
            const ULONG fcf = fd->fcf;
            const HPOINTER icon = fd->icon;
            // Has to precede FrameLayout, which finds the border and title height through this
            // data.
            w->data = std::move(fd);
            if (w->native) {
                if (!w->text.empty()) CurrentDriver().setTopTitle(hwnd, w->text.c_str());
                if (icon) CurrentDriver().setTopIcon(hwnd, PointerImage(icon));
            }
            // A separate copy, so the title bar's text does not hang on w while child windows are
            // being created.
            const std::string text = w->text;
            if (fcf & FCF_SYSMENU) CreateSystemMenu(hwnd, icon);
            if (fcf & FCF_TITLEBAR)
                WinCreateWindow(hwnd, WC_TITLEBAR, text.c_str(), WS_VISIBLE, 0, 0, 0, 0, hwnd,
                                HWND_TOP, FID_TITLEBAR, nullptr, nullptr);
            // The title bar was created with no size; this gives it its place.
            FrameLayout(hwnd);
            return nullptr;
        }
        case WM_SETWINDOWPARAMS: {
            // The text is read from the window, not from the message, so it must be stored there
            // before this message arrives.
            if (w->native) CurrentDriver().setTopTitle(hwnd, w->text.c_str());
            if (HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR))
                WinSetWindowText(tb, w->text.c_str());
            return MRFROMSHORT(TRUE);
        }
        case WM_PAINT:
            Paint(hwnd);
            return nullptr;
        case WM_ACTIVATE:
            if (HWND tb = WinWindowFromID(hwnd, FID_TITLEBAR))
                WinSendMsg(tb, TBM_SETHILITE, MPFROMSHORT(SHORT1FROMMP(mp1) ? TRUE : FALSE),
                           MPVOID);
            return nullptr;
        case WM_CLOSE:
            // WinGetMsg returns FALSE for WM_QUIT, which ends the usual message loop. The frame
            // itself is not destroyed here; a procedure that wants something else for its window
            // has to handle WM_CLOSE before passing it on.
            WinPostMsg(hwnd, WM_QUIT, MPVOID, MPVOID);
            return nullptr;
        case WM_SYSCOMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case SC_CLOSE:
                    // Sent to the window rather than handled on the spot, so a subclassing
                    // procedure gets its say on closing.
                    WinSendMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
                    break;
                case SC_MOVE:
                    StartMoveLoop(hwnd, PointerPos(), true);
                    break;
                default:
                    break;  // the other entries are disabled on our frames
            }
            return nullptr;
        case WM_CHAR:
            // Window managers keep Alt+Space for their own menu: F10 and Shift+Esc, which
            // they leave to programs, open the system menu as well.
            if (IsAltKey(mp1, mp2, VK_SPACE, ' ') || IsPlainKey(mp1, mp2, VK_F10, 0) ||
                IsPlainKey(mp1, mp2, VK_ESC, KC_SHIFT)) {
                // The key counts as used even when the frame has no system menu to open.
                if (HWND sys = WinWindowFromID(hwnd, FID_SYSMENU))
                    WinSendMsg(sys, MM_STARTMENUMODE, MPFROMSHORT(TRUE), MPFROMSHORT(FALSE));
                return MRFROMSHORT(TRUE);
            }
            if (IsAltKey(mp1, mp2, VK_F4, 0)) {
                // Posted, so closing begins only after the handling of this key has returned.
                WinPostMsg(hwnd, WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE),
                           MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
                return MRFROMSHORT(TRUE);
            }
            return MRFROMSHORT(FALSE);  // the frame is where keys stop
        default:
            if ((msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) ||
                (msg >= WM_BUTTON1MOTIONSTART && msg <= WM_BUTTON3CLICK))
                return nullptr;  // mouse messages the frame has no use for
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

namespace {
// A frame with a dialog border or an owner is a dialog to the window manager.
TopKind FrameKind(const Window& w, PVOID ctlData) {
    // Read from the creation data and not through Flags, which depends on the data WM_CREATE
    // stores. The kind matters later: TopShown activates a dialog when it appears but not a plain
    // frame, and on a cell device WinSetWindowPos keeps only plain frames wholly on the screen.
    ULONG fcf = 0;
    if (ctlData) {
        FRAMECDATA fcd;
        std::memcpy(&fcd, ctlData, sizeof fcd);
        fcf = fcd.flCreateFlags;
    }
    if ((fcf & FCF_DLGBORDER) || (w.style & FS_DLGBORDER) || w.owner) return TopKind::Dialog;
    return TopKind::Frame;
}
}  // namespace

void RegisterFrameClasses(HAB hab) {
    WinRegisterClass(hab, WC_FRAME, FrameWndProc, CS_FRAME, 0);
    SetClassTopKind(WC_FRAME, FrameKind);
    WinRegisterClass(hab, WC_TITLEBAR, TitleBarWndProc, 0, 0);
}

}  // namespace pm

using namespace pm;

extern "C" BOOL APIENTRY WinCalcFrameRect(HWND hwndFrame, PRECTL prcl, BOOL fClient) {
    Window* w = Find(hwndFrame);
    if (!w || !prcl) return FALSE;
    const int b = FrameBorderWidth(w), th = FrameTitleHeight(w);
    // One sign serves both directions, which makes them exact inverses. With border 2 and title
    // height 20, the frame (0, 0, 200, 100) becomes the client (2, 2, 198, 78) for s = -1,
    // matching FrameLayout, and s = 1 leads back.
    const int s = fClient ? -1 : 1;  // TRUE: frame to client; FALSE: client to frame
    prcl->xLeft -= s * b;
    prcl->yBottom -= s * b;
    prcl->xRight += s * b;
    prcl->yTop += s * (b + th);
    return TRUE;
}
