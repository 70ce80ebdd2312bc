// Where the frame goes: the saved position pulled back towards the screen, or the
// centre of the screen.
#include "harness.h"

namespace {

struct Placement {
    SHORT cxScreen, cyScreen;
    LONG cx, yTop;
    bool saved;
    LONG xPos, yPos;
    LONG xLeft, yBottom;
};

TEST(PlaceFrame, KeepsASavedFrameOnTheScreenOrCentresIt) {
    const Placement cases[] = {
        // 1024 by 768, a frame 167 wide whose yTop is 21 (half the width: 83).
        {1024, 768, 167, 21, false, 0, 0, 428, 373},
        {1024, 768, 167, 21, true, 1000, 700, 944, 700},
        {1024, 768, 167, 21, true, 944, 700, 944, 700},
        {1024, 768, 167, 21, true, 945, 700, 944, 700},
        {1024, 768, 167, 21, true, -3, -3, -3, -3},
        {1024, 768, 167, 21, true, -4, -4, -3, -3},
        {1024, 768, 167, 21, true, -50, -10, -3, -3},
        {1024, 768, 167, 21, true, 500, 760, 500, 750},
        {1024, 768, 167, 21, true, 2000, 2000, 944, 750},
        {1024, 768, 167, 21, true, 100, 200, 100, 200},
        // Saved positions at the limits of a LONG: the edge sums must not wrap.
        {1024, 768, 167, 21, true, 2147483647, 2147483647, 944, 750},
        {1024, 768, 167, 21, true, -2147483647 - 1, -2147483647 - 1, -3, -3},
        {1024, 768, 167, 21, true, 2147483600, -2147483600, 944, -3},
        // 640 by 480: halvings round toward zero; a frame too wide for both rules ends at -3.
        {640, 480, 701, 21, false, 0, 0, -30, 229},
        {640, 480, 1301, 21, true, 0, 0, -3, 0},
    };
    for (const Placement& c : cases) {
        RECTL rcl = {0, 0, c.cx, c.yTop};
        PlaceFrame(&rcl, c.cxScreen, c.cyScreen, c.saved, c.xPos, c.yPos);
        EXPECT_EQ(rcl.xLeft, c.xLeft) << c.xPos << "," << c.yPos << " on " << c.cxScreen;
        EXPECT_EQ(rcl.yBottom, c.yBottom) << c.xPos << "," << c.yPos << " on " << c.cxScreen;
        EXPECT_EQ(rcl.xRight, c.cx);
        EXPECT_EQ(rcl.yTop, c.yTop);
    }
}

}  // namespace
