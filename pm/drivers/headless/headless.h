// headless.h - a deterministic driver for behaviour tests: its fixed font, its device
// and the drawing it records. pm/testing/session.h runs it (virtual clock, scripted
// input) and draws with the fixed look (look.h), whose sizes do not follow the font.
//
// In pixels: the font's cells are 7 pixels wide; ascent 15, descent 4 (height 19); the
// fixed look: border 1, dialog border 3, title bar 20, menu line 20, scroll bar 16;
// double click 400 ms, 4 pixels. So a 21-character sample text measures 147 by 19 and
// the frame around it comes out 167 wide and 22 tall.
//
// In cells, as a terminal: one unit is a cell, the font's characters are 1 by 1 (ascent
// 1, descent 0); the cell look: border, dialog border, title bar, menu line and scroll
// bar 1; double clicks in the same cell, a drag from the next one; icons 4 by 2.
#ifndef PM_DRIVERS_HEADLESS_HEADLESS_H
#define PM_DRIVERS_HEADLESS_HEADLESS_H

#include <cstdint>
#include <string>
#include <vector>

#include "pm/pm.h"

namespace pm::headless {

// A monitor: its lower-left corner on the screen and its size.
struct Monitor {
    int x, y, cx, cy;
};

// What a window manager adds around a window: its border and title bar.
struct Frame {
    int left = 0, right = 0, top = 0, bottom = 0;
};

// One drawing operation, recorded for tests that check what was (not) drawn, in the
// top-level window's coordinates (y up) and only when some of it falls inside the clip.
// Fill: the (clipped) rectangle. Line: from (x, y) to (cx, cy), both ends drawn.
// Text: the text's box (lower-left at the descent below the baseline); in cells only the
// characters inside the clip. Icon: its box.
// Underline (in cells only; in pixels it is a Line): the cells of the text it is under.
struct DrawOp {
    HWND top;
    enum Kind { Fill, Line, Text, Icon, Underline } kind;
    int x, y, cx, cy;
    uint32_t rgb;
    std::string text;
};

}  // namespace pm::headless

#endif  // PM_DRIVERS_HEADLESS_HEADLESS_H
