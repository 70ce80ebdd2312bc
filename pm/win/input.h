// input.h - where the driver's raw input becomes messages: hit-testing, capture,
// activation by click, double clicks, clicks, motion start/end, WM_CHAR to the focus
// window, and the frame move loop that follows the pointer or the arrow keys.
#ifndef PM_WIN_INPUT_H
#define PM_WIN_INPUT_H

#include "pm/win/driver.h"
#include "pm/pmwin.h"

namespace pm {

// The wheel, a message of the layer's own: mp1 the pointer in the window's coordinates,
// mp2 the notches turned, right and up, as two signed shorts (Shift turns up and down
// into left and right). The default window procedure hands it to the parent, so that
// it reaches the window that scrolls (a dialog larger than its monitor).
constexpr ULONG WM_PMWHEEL = 0x0FE0;

InputSink& CoreSink();
POINTL PointerPos();  // last known pointer position on the screen

// Menu mode, told by the menus (which lie above input) from their own file: the open
// pull-down, which takes every key, or NULLHANDLE; and how to close it (the monitors
// changed).
struct MenuModeHooks {
    MenuModeHooks(HWND (*open)(), void (*close)());
};

// Moves frame with the pointer (button held, keyboard false) until the button is
// released, keeping the screen point `pointer` of the frame under it; or from the
// keyboard (arrows move, Enter ends, Esc puts it back; the pointer moves it too, from
// `pointer` on, until a click).
void StartMoveLoop(HWND frame, POINTL pointer, bool keyboard);
bool MoveLoopActive();
// The button is held now (not only when a queued message was made).
bool ButtonIsDown(int button);

}  // namespace pm

#endif  // PM_WIN_INPUT_H
