// The program's icon: 32 by 32, 16 colours, a pair of masks, hot spot in the middle;
// shown in the frame's system-menu button and in the About dialog.
#include "harness.h"

namespace {

using harness::Session;

bool Bit(const UCHAR* mask, int x, int y) {
    return (mask[y * 4 + x / 8] >> (7 - x % 8)) & 1;
}

TEST(ProgramIcon, IsAThirtyTwoPixelPictureWithMasksAndAHotSpotInTheMiddle) {
    ASSERT_EQ(ProgramResources.cIcons, 1u);
    const ICONTEMPLATE& icon = *ProgramResources.ppIcons[0];
    EXPECT_EQ(icon.id, ID_RESOURCES);
    EXPECT_EQ(icon.cx, 32);
    EXPECT_EQ(icon.cy, 32);
    EXPECT_EQ(icon.xHotspot, 16);
    EXPECT_EQ(icon.yHotspot, 16);
    // The corners let the background through; the middle is the picture's own.
    EXPECT_TRUE(Bit(icon.pAndMask, 0, 0));
    EXPECT_FALSE(Bit(icon.pXorMask, 0, 0));
    EXPECT_FALSE(Bit(icon.pAndMask, 16, 16));
    // A picture, not a blot: several colours of the palette are used.
    bool used[16] = {};
    for (int i = 0; i < 32 * 16; ++i) {
        used[icon.pColor[i] >> 4] = true;
        used[icon.pColor[i] & 15] = true;
    }
    int colours = 0;
    for (bool u : used) colours += u;
    EXPECT_GE(colours, 5);
}

class ProgramIconShown : public harness::ProgramTest {};

TEST_F(ProgramIconShown, InTheSystemMenuButtonAndInTheAboutDialog) {
    Session s;
    bool inFrame = false, inAbout = false;
    s.at(1500, [&] {
        for (const auto& op : s.drawOps())
            inFrame |= op.kind == pm::headless::DrawOp::Icon && op.top == hwndFrame;
        s.clearDrawOps();
        harness::ChooseFromSystemMenu(s, 'a');
    });
    s.at(1600, [&] {
        const HWND about = harness::Dialog(s, harness::TitleOf(IDD_ABOUT).c_str());
        for (const auto& op : s.drawOps())
            inAbout |= op.kind == pm::headless::DrawOp::Icon && op.top == about;
        s.key(VK_ENTER);
    });
    s.at(1700, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_TRUE(inFrame);
    EXPECT_TRUE(inAbout);
}

}  // namespace
