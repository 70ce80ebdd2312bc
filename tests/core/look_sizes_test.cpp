// Each look's sizes and feel from the device's facts and font: the pixel look as the X11
// driver shows it at 96, 120, 144 and 192 dpi, the cell look, and the fixed look of the
// test screen.
#include <gtest/gtest.h>

#include <array>

#include "pm/win/look.h"

namespace {

struct Case {
    const char* what;
    const pm::Look& (*look)();
    pm::DeviceFacts device;
    pm::FontInfo font;
    pm::Metrics want;
};

// border, dialog border, title bar, menu line, double click ms, dx, dy, drag dx, dy, icon
// cx, cy, scroll bar
const Case kCases[] = {
    {"pixels at 96 dpi",
     pm::PixelLook,
     {false, 1.0, 1, 0},
     {12, 3, 12},
     {1, 3, 21, 21, 400, 4, 4, 4, 4, 32, 32, 16}},
    {"pixels at 120 dpi: the gaps grow, the thin line not yet",
     pm::PixelLook,
     {false, 1.25, 1, 0},
     {15, 4, 15},
     {1, 4, 27, 27, 400, 4, 4, 4, 4, 32, 32, 20}},
    {"pixels at 144 dpi, halves rounded up",
     pm::PixelLook,
     {false, 1.5, 1, 0},
     {18, 5, 18},
     {1, 5, 32, 32, 400, 4, 4, 4, 4, 32, 32, 24}},
    {"pixels at 192 dpi and the user's double-click time",
     pm::PixelLook,
     {false, 2.0, 2, 250},
     {24, 6, 24},
     {2, 6, 42, 42, 250, 4, 4, 4, 4, 64, 64, 32}},
    {"cells",
     pm::CellLook,
     {true, 1.0, 1, 0},
     {1, 0, 1},
     {1, 1, 1, 1, 400, 0, 0, 0, 0, 4, 2, 1}},
    {"cells and the user's double-click time",
     pm::CellLook,
     {true, 1.0, 1, 300},
     {1, 0, 1},
     {1, 1, 1, 1, 300, 0, 0, 0, 0, 4, 2, 1}},
    {"fixed: only the thin line and the icon box grow",
     pm::FixedLook,
     {false, 1.0, 2, 0},
     {15, 4, 7},
     {2, 3, 20, 20, 400, 4, 4, 4, 4, 64, 64, 16}},
};

// In the order of the table's columns, so that a failure shows which size is off.
std::array<int, 12> Fields(const pm::Metrics& m) {
    return {m.border,     m.dlgBorder,  m.titleBarHeight, m.menuItemHeight,
            m.dblClickMs, m.dblClickDx, m.dblClickDy,     m.dragDx,
            m.dragDy,     m.iconCx,     m.iconCy,         m.scrollBar};
}

TEST(LookSizes, FollowTheDeviceAndTheFontAsEachLookHasThem) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Fields(c.look().metrics(c.device, c.font)), Fields(c.want));
    }
}

}  // namespace
