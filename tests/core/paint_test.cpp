// Painting: what the drawing calls put on the canvas, text measurement, paint rounds.
#include <functional>

#include "fixture.h"

using namespace coretest;
using pm::headless::DrawOp;

namespace {

std::function<void(HPS)> g_paint;

MRESULT EXPENTRY PaintProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_PAINT) {
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, nullptr);
        if (g_paint) g_paint(hps);
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class Paint : public CoreTest {
  protected:
    Paint() { WinRegisterClass(hab, "Painted", PaintProc, 0, 0); }
    ~Paint() override { g_paint = nullptr; }

    // A 200 by 100 top-level window at (50, 60) whose WM_PAINT runs draw.
    std::vector<DrawOp> Draw(std::function<void(HPS)> draw) {
        g_paint = std::move(draw);
        HWND w = WinCreateWindow(HWND_DESKTOP, "Painted", "", WS_VISIBLE, 50, 60, 200, 100,
                                 NULLHANDLE, HWND_TOP, 0, nullptr, nullptr);
        s.clearDrawOps();
        s.runUntilIdle();
        std::vector<DrawOp> ops = s.drawOps();
        WinDestroyWindow(w);
        return ops;
    }
};

}  // namespace

TEST_F(Paint, RectanglesIncludeLeftAndBottomButNotRightAndTop) {
    auto ops = Draw([](HPS hps) {
        const RECTL r{10, 20, 30, 25};
        WinFillRect(hps, &r, 0x123456);
        const RECTL outside{190, 90, 260, 160};  // clipped to the window
        WinFillRect(hps, &outside, SYSCLR_WINDOW);
    });
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].kind, DrawOp::Fill);
    EXPECT_EQ((std::vector<int>{ops[0].x, ops[0].y, ops[0].cx, ops[0].cy}),
              (std::vector<int>{10, 20, 20, 5}));
    EXPECT_EQ(ops[0].rgb, 0x123456u);
    EXPECT_EQ((std::vector<int>{ops[1].x, ops[1].y, ops[1].cx, ops[1].cy}),
              (std::vector<int>{190, 90, 10, 10}));
    EXPECT_EQ(ops[1].rgb, 0xFFFFFFu) << "a system colour comes from the theme";
}

TEST_F(Paint, TextIsPlacedByTheAlignmentFlags) {
    struct Case {
        ULONG flags;
        int x, y;  // lower-left of the text box (5 characters: 35 by 19)
    };
    const Case cases[] = {
        {DT_LEFT | DT_TOP, 0, 81},
        {DT_CENTER | DT_VCENTER, 82, 40},
        {DT_RIGHT | DT_BOTTOM, 165, 0},
    };
    for (const Case& c : cases) {
        auto ops = Draw([&](HPS hps) {
            RECTL r{0, 0, 200, 100};
            WinDrawText(hps, -1, "Hello", &r, SYSCLR_WINDOWTEXT, 0, c.flags);
        });
        ASSERT_EQ(ops.size(), 1u) << c.flags;
        EXPECT_EQ(ops[0].text, "Hello");
        EXPECT_EQ(ops[0].x, c.x) << c.flags;
        EXPECT_EQ(ops[0].y, c.y) << c.flags;
        EXPECT_EQ(ops[0].cx, 35);
    }
}

TEST_F(Paint, MnemonicIsUnderlinedNotShown) {
    auto ops = Draw([](HPS hps) {
        RECTL r{10, 10, 200, 29};
        WinDrawText(hps, -1, "Mi~nimize", &r, CLR_BLACK, 0, DT_LEFT | DT_TOP | DT_MNEMONIC);
    });
    ASSERT_EQ(ops.size(), 2u);
    EXPECT_EQ(ops[0].text, "Minimize");
    ASSERT_EQ(ops[1].kind, DrawOp::Line);
    EXPECT_EQ(ops[1].x, 10 + 2 * 7);  // under the "n"
    EXPECT_EQ(ops[1].cx, 10 + 3 * 7 - 1);
    EXPECT_EQ(ops[1].y, ops[1].cy);
    EXPECT_LT(ops[1].y, 10 + 4) << "below the baseline";
}

TEST_F(Paint, WordBreakDrawsOneLineAndSaysHowFarItGot) {
    std::vector<LONG> used;
    RECTL extent{};
    auto ops = Draw([&](HPS hps) {
        const char* text = "one two three four";
        RECTL r{0, 0, 7 * 9, 100};  // room for "one two" but not "one two three"
        used.push_back(WinDrawText(hps, -1, text, &r, CLR_BLACK, 0, DT_WORDBREAK | DT_TOP));
        r = RECTL{0, 0, 7 * 9, 100};
        used.push_back(
            WinDrawText(hps, -1, text + used[0], &r, CLR_BLACK, 0, DT_WORDBREAK | DT_TOP));
        extent = RECTL{0, 0, 200, 100};
        WinDrawText(hps, 4, "Wide", &extent, CLR_BLACK, 0, DT_QUERYEXTENT | DT_CENTER | DT_VCENTER);
    });
    EXPECT_EQ(used, (std::vector<LONG>{8, 6}));
    ASSERT_EQ(ops.size(), 2u) << "querying the extent draws nothing";
    EXPECT_EQ(ops[0].text, "one two");
    EXPECT_EQ(ops[1].text, "three");
    EXPECT_EQ(extent.xRight - extent.xLeft, 28);
    EXPECT_EQ(extent.yTop - extent.yBottom, 19);
}

TEST_F(Paint, LinesBoxesBordersAndIcons) {
    RegisterTestIcon();
    auto ops = Draw([](HPS hps) {
        POINTL a{5, 5}, b{15, 5};
        GpiSetColor(hps, 0x00FF00);
        GpiMove(hps, &a);
        GpiLine(hps, &b);
        POINTL corner{25, 30};
        GpiBox(hps, DRO_FILL, &corner, 0, 0);  // from the current position (15, 5)
        const RECTL r{100, 10, 140, 40};
        WinDrawBorder(hps, &r, 2, 2, 0, SYSCLR_WINDOW, DB_RAISED | DB_INTERIOR);
        WinDrawPointer(hps, 150, 50, WinLoadPointer(HWND_DESKTOP, 0, 1), DP_NORMAL);
        EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 2), NULLHANDLE);
    });
    ASSERT_GE(ops.size(), 8u);
    EXPECT_EQ(ops[0].kind, DrawOp::Line);
    EXPECT_EQ((std::vector<int>{ops[0].x, ops[0].y, ops[0].cx, ops[0].cy}),
              (std::vector<int>{5, 5, 15, 5}));
    EXPECT_EQ(ops[0].rgb, 0x00FF00u);
    EXPECT_EQ((std::vector<int>{ops[1].x, ops[1].y, ops[1].cx, ops[1].cy}),
              (std::vector<int>{15, 5, 11, 26}))
        << "a box includes both corners";
    // Interior, then the light top and left, the dark bottom and right.
    EXPECT_EQ((std::vector<int>{ops[2].x, ops[2].y, ops[2].cx, ops[2].cy}),
              (std::vector<int>{102, 12, 36, 26}));
    EXPECT_EQ(ops[3].y, 38);
    EXPECT_EQ(ops[3].rgb, 0xFFFFFFu);
    EXPECT_NE(ops[4].rgb, 0xFFFFFFu);
    const DrawOp& icon = ops.back();
    EXPECT_EQ(icon.kind, DrawOp::Icon);
    EXPECT_EQ((std::vector<int>{icon.x, icon.y, icon.cx, icon.cy}),
              (std::vector<int>{150, 50, 32, 32}));
}

TEST_F(Paint, TextBoxOfTheSampleAndFontMetrics) {
    HWND f = Frame();
    HPS hps = WinGetPS(f);
    POINTL p[TXTBOX_COUNT];
    const char* sample = "  Time Since Boot  R ";
    ASSERT_TRUE(GpiQueryTextBox(hps, 21, sample, TXTBOX_COUNT, p));
    EXPECT_EQ(p[TXTBOX_TOPRIGHT].x - p[TXTBOX_TOPLEFT].x, 147);
    EXPECT_EQ(p[TXTBOX_TOPLEFT].y - p[TXTBOX_BOTTOMLEFT].y, 19);
    EXPECT_EQ(p[TXTBOX_BOTTOMLEFT].y, -4);
    EXPECT_EQ(p[TXTBOX_BOTTOMRIGHT].x, 147);
    EXPECT_EQ(p[TXTBOX_CONCAT].x, 147);
    EXPECT_EQ(p[TXTBOX_CONCAT].y, 0);
    FONTMETRICS fm;
    ASSERT_TRUE(GpiQueryFontMetrics(hps, sizeof fm, &fm));
    EXPECT_EQ(fm.lMaxBaselineExt, 19);
    EXPECT_EQ(fm.lAveCharWidth, 7);
    const int presents = s.presentCount(f);
    EXPECT_TRUE(WinReleasePS(hps));
    EXPECT_EQ(s.presentCount(f), presents) << "measuring draws nothing";
    EXPECT_FALSE(WinReleasePS(hps));
    EXPECT_FALSE(GpiQueryTextBox(hps, 21, sample, TXTBOX_COUNT, p));
}

TEST_F(Paint, ARoundOfRepaintsIsOnePresentOfItsDirtyArea) {
    HWND f = Frame();
    const int presents = s.presentCount(f);
    s.clearDrawOps();
    WinInvalidateRect(f, nullptr, TRUE);
    s.runUntilIdle();
    EXPECT_EQ(s.presentCount(f), presents + 1) << "frame, button and title bar in one present";
    bool title = false, button = false;
    for (const auto& op : s.drawOps()) {
        title |= op.kind == DrawOp::Text && op.text == "Monitor";
        button |= op.kind == DrawOp::Icon;
    }
    EXPECT_TRUE(title);
    EXPECT_TRUE(button);

    // Hidden windows are not painted; showing them again paints them.
    WinShowWindow(f, FALSE);
    s.clearDrawOps();
    WinSetWindowText(f, "Changed");
    s.runUntilIdle();
    EXPECT_TRUE(s.drawOps().empty());
    WinShowWindow(f, TRUE);
    s.runUntilIdle();
    EXPECT_FALSE(s.drawOps().empty());
}

// The loop keeps a note that some window may wait for WM_PAINT, so that an idle fetch does
// not walk the tree: a fetch filtered to another window, or one while the window waiting is
// hidden through its style, must not lose the paint.
TEST_F(Paint, APaintWaitingSurvivesFilteredFetchesAndAStyleThatHidIt) {
    HWND a = WinCreateWindow(HWND_DESKTOP, "Painted", "", WS_VISIBLE, 0, 0, 50, 50, NULLHANDLE,
                             HWND_TOP, 0, nullptr, nullptr);
    HWND b = WinCreateWindow(HWND_DESKTOP, "Painted", "", WS_VISIBLE, 60, 0, 50, 50, NULLHANDLE,
                             HWND_TOP, 0, nullptr, nullptr);
    s.runUntilIdle();
    QMSG q{};
    ASSERT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));

    WinInvalidateRect(a, nullptr, FALSE);
    EXPECT_FALSE(WinPeekMsg(hab, &q, b, 0, 0, PM_NOREMOVE));
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, WM_USER, WM_USER, PM_NOREMOVE));
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(q.msg, static_cast<ULONG>(WM_PAINT));
    EXPECT_EQ(q.hwnd, a);

    const ULONG style = WinQueryWindowULong(a, QWL_STYLE);
    WinSetWindowULong(a, QWL_STYLE, style & ~WS_VISIBLE);
    EXPECT_FALSE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE)) << "hidden: not painted";
    WinSetWindowULong(a, QWL_STYLE, style);
    ASSERT_TRUE(WinPeekMsg(hab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(q.msg, static_cast<ULONG>(WM_PAINT));
    EXPECT_EQ(q.hwnd, a);
    WinDestroyWindow(a);
    WinDestroyWindow(b);
}

TEST_F(Paint, AChildReachingIntoItsFramesBorderIsCutThere) {
    FRAMECDATA fcd{sizeof(FRAMECDATA), FCF_DLGBORDER, 0, 0};
    HWND f = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "", 0, 100, 100, 120, 80, NULLHANDLE, HWND_TOP,
                             0, &fcd, nullptr);
    g_paint = [](HPS hps) {
        const RECTL all{0, 0, 200, 200};
        WinFillRect(hps, &all, 0x00FF00);
    };
    // Wider and taller than the frame, from its lower-left corner.
    WinCreateWindow(f, "Painted", "", WS_VISIBLE, 0, 0, 200, 200, f, HWND_TOP, 7, nullptr, nullptr);
    WinShowWindow(f, TRUE);
    s.clearDrawOps();
    s.runUntilIdle();
    const int b = WinQuerySysValue(HWND_DESKTOP, SV_CXDLGFRAME);
    ASSERT_GT(b, 0);
    bool seen = false;
    for (const auto& op : s.drawOps()) {
        if (op.kind != DrawOp::Fill || op.rgb != 0x00FF00u) continue;
        seen = true;
        EXPECT_EQ((std::vector<int>{op.x, op.y, op.cx, op.cy}),
                  (std::vector<int>{b, b, 120 - 2 * b, 80 - 2 * b}));
    }
    EXPECT_TRUE(seen);
    WinDestroyWindow(f);
}

// A title whose text changes a character or two is painted again only where it can
// differ: the changed characters' columns (7 pixels each here) with half the font's height
// (9) on either side for ink that reaches past them. A text that moves (another length)
// or a bar that has to be painted anyway is painted whole; the same text paints nothing.
TEST_F(Paint, ATitleChangePaintsOnlyTheColumnsThatCanDiffer) {
    HWND f = Frame("1,234.5 MB", kMonitorFlags, 100, 200, 300, 30);
    s.runUntilIdle();
    const RECTL top = s.screenRect(f);
    const RECTL bar = s.screenRect(WinWindowFromID(f, FID_TITLEBAR));
    const LONG left = bar.xLeft - top.xLeft, cx = bar.xRight - bar.xLeft;
    const LONG text = left + (cx - 70) / 2;  // ten characters, centred
    struct Case {
        const char* to;
        LONG from, width;  // the columns painted, from the text's left edge
    } cases[] = {
        {"1,234.6 MB", 42 - 9, 7 + 18},   // the last digit
        {"1,233.9 MB", 28 - 9, 21 + 18},  // from the first that differs to the last
        {"2,233.9 MB", 0 - 9, 7 + 18},    // the first character
        {"2,233.9 kB", 56 - 9, 7 + 18},   // only the unit
    };
    for (const Case& c : cases) {
        s.clearDrawOps();
        WinSetWindowText(f, c.to);
        s.runUntilIdle();
        std::vector<DrawOp> fills;
        bool drawn = false;
        for (const DrawOp& op : s.drawOps()) {
            if (op.kind == DrawOp::Fill) fills.push_back(op);
            drawn |= op.kind == DrawOp::Text && op.text == c.to;
        }
        ASSERT_EQ(fills.size(), 1u) << c.to;
        EXPECT_EQ(fills[0].x, text + c.from) << c.to;
        EXPECT_EQ(fills[0].cx, c.width) << c.to;
        EXPECT_EQ(fills[0].cy, bar.yTop - bar.yBottom) << c.to;
        EXPECT_TRUE(drawn) << c.to;
    }

    s.clearDrawOps();
    WinSetWindowText(f, "12,233.9 kB");  // one longer: the text moves
    s.runUntilIdle();
    ASSERT_FALSE(s.drawOps().empty());
    EXPECT_EQ(s.drawOps()[0].kind, DrawOp::Fill);
    EXPECT_EQ(s.drawOps()[0].x, left);
    EXPECT_EQ(s.drawOps()[0].cx, cx);

    s.clearDrawOps();
    WinSetWindowText(f, "12,233.9 kB");
    s.runUntilIdle();
    EXPECT_TRUE(s.drawOps().empty());
}
