// input.h - where the driver's raw input becomes messages: hit-testing, capture,
// activation by click, double clicks, clicks, motion start/end, WM_CHAR to the focus
// window, and the frame move loop that follows the pointer or the arrow keys.
#ifndef PM_WIN_INPUT_H
#define PM_WIN_INPUT_H

#include "pm/win/driver.h"
#include "pm/pmwin.h"

namespace pm {

InputSink& CoreSink();
POINTL PointerPos();  // last known pointer position on the screen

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
