// frame.h - the frame window class (WC_FRAME) and its title bar (WC_TITLEBAR): frame
// controls from the FCF_ flags, their layout inside the border, and the frame's default
// handling of close, move, Alt+Space and Alt+F4.
#ifndef PM_WIN_FRAME_H
#define PM_WIN_FRAME_H

#include "pm/win/window.h"
#include "pm/pmwin.h"

namespace pm {

struct FrameData : ClassData {
    ULONG fcf = 0;               // FCF_ flags it was created with
    HPOINTER icon = NULLHANDLE;  // FCF_ICON
    // Where the frame's other children show, in its coordinates, when it shows only part
    // of them (a dialog larger than its monitor scrolls them); empty: all of its inside.
    IRect view;

    // Frame controls are cut at the border, the others at the control area.
    IRect childClip(const Window& self, const Window& child) const override;
    // The other children take the pointer only where they show.
    bool childTakesPointer(const Window& self, const Window& child, LONG x, LONG y) const override;
    // The frame controls follow the frame's size.
    void resized(HWND self) override;
};

// The part of a frame in which its children other than frame controls show and take the
// pointer, in its coordinates: the view, or everything inside the border.
IRect ControlArea(const Window* frame);

// The frame class's own procedure: what a subclassed frame (or a dialog) passes on to.
MRESULT EXPENTRY FrameWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT EXPENTRY TitleBarWndProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
void RegisterFrameClasses(HAB hab);

// Places the frame controls (system menu, title bar, client) inside the border.
void FrameLayout(HWND frame);
int FrameBorderWidth(const Window* frame);
int FrameTitleHeight(const Window* frame);

}  // namespace pm

#endif  // PM_WIN_FRAME_H
