// WinMessageBox: the timer failure box (caption, wrapped text, warning sign, OK), its
// size and place, modality, and the keys and buttons of the other styles.
#include <sstream>

#include "fixture.h"
#include "pm/win/msgbox.h"

using namespace dlgtest;

namespace {

class MessageBox : public DialogTest {
  protected:
    // Runs the box; step runs at 1 s with the box's window.
    ULONG Run(const char* caption, ULONG style, std::function<void(HWND)> step,
              const char* text = "Short text.") {
        s.at(1000, [this, caption, step] { step(s.topWithTitle(caption)); });
        return WinMessageBox(HWND_DESKTOP, owner, text, caption, 0, style);
    }
    HWND Button(HWND box, USHORT id) { return WinWindowFromID(box, id); }
};

constexpr const char* kCaption = "Error initializing  TARVEL";
constexpr const char* kText =
    "TARVEL cannot be initialized because too many timers are already running. Close some "
    "applications to free system resources.";

TEST_F(MessageBox, TimerFailureBoxShowsCaptionWrappedTextAndWarningAndIsModal) {
    Owner(300, 400);
    HWND box = NULLHANDLE;
    RECTL rect{};
    bool ownerEnabled = true;
    int ticksBefore = 0, ticksDuring = 0;
    std::vector<std::string> lines;
    bool warningYellow = false;
    s.at(1000, [&] {
        box = s.topWithTitle(kCaption);
        if (!box) return;
        rect = s.screenRect(box);
        ownerEnabled = s.isTopEnabled(owner);
        ticksBefore = ownerTicks();
        for (const auto& op : s.drawOps()) {
            if (op.top != box) continue;
            if (op.kind == op.Text && op.text != kCaption && op.text != "OK")
                lines.push_back(op.text);
            warningYellow |= op.kind == op.Fill && op.rgb == 0xF8D800;
        }
    });
    s.at(4000, [&] {
        ticksDuring = ownerTicks();
        const POINTL p = s.centreOf(WinWindowFromID(box, MBID_OK));
        s.click(1, p.x, p.y);
    });
    const ULONG r = WinMessageBox(HWND_DESKTOP, owner, kText, kCaption, 0,
                                  MB_OK | MB_ICONEXCLAMATION | MB_MOVEABLE);
    EXPECT_EQ(r, ULONG{MBID_OK});
    ASSERT_TRUE(box);
    EXPECT_FALSE(ownerEnabled);
    EXPECT_GT(ticksDuring, ticksBefore);
    EXPECT_TRUE(warningYellow);
    // The text comes out whole, broken at blanks into lines of at most 50 characters.
    ASSERT_GE(lines.size(), 3u);
    std::string joined;
    for (const std::string& l : lines) {
        EXPECT_LE(l.size(), 50u) << l;
        joined += (joined.empty() ? "" : " ") + l;
    }
    EXPECT_EQ(joined, kText);
    // Centred on the owner's frame (300, 400, 167 by 22), on the screen.
    EXPECT_NEAR((rect.xLeft + rect.xRight) / 2, 300 + 167 / 2, 1);
    EXPECT_NEAR((rect.yBottom + rect.yTop) / 2, 400 + 22 / 2, 1);
    EXPECT_LE(rect.xRight - rect.xLeft, 80 * 7);
    EXPECT_FALSE(s.topWithTitle(kCaption));
    EXPECT_TRUE(s.isTopEnabled(owner));
    EXPECT_EQ(WinQueryActiveWindow(HWND_DESKTOP), owner);
}

TEST_F(MessageBox, KeptOnTheScreenWhenTheOwnerIsAtItsEdge) {
    Owner(0, 746);
    RECTL rect{};
    const ULONG r = Run(
        kCaption, MB_OK | MB_ICONEXCLAMATION,
        [&](HWND box) {
            rect = s.screenRect(box);
            s.key(VK_ENTER);
        },
        kText);
    EXPECT_EQ(r, ULONG{MBID_OK});
    EXPECT_GE(rect.xLeft, 0);
    EXPECT_LE(rect.yTop, 768);
    EXPECT_GT(rect.xRight, rect.xLeft);
}

TEST_F(MessageBox, KeysAndButtonsOfTheStyles) {
    Owner();
    struct Case {
        ULONG style;
        USHORT vk;     // pressed at 1 s, or 0 to click `click`
        USHORT click;  // button to click after the key (0: none)
        ULONG want;
    } cases[] = {
        {MB_OK, VK_ESC, 0, MBID_OK},  // one button: Esc is it
        {MB_OKCANCEL, VK_ESC, 0, MBID_CANCEL},
        {MB_OKCANCEL, VK_ENTER, 0, MBID_OK},
        {MB_YESNO | MB_DEFBUTTON2, VK_ENTER, 0, MBID_NO},  // the default is the focus
        {MB_YESNO, VK_ESC, MBID_YES, MBID_YES},            // no Cancel: Esc does nothing
        {MB_YESNOCANCEL | MB_ICONQUESTION, 0, MBID_CANCEL, MBID_CANCEL},
        {MB_RETRYCANCEL | MB_ICONHAND, VK_TAB, 0, MBID_RETRY},  // Tab, then Enter below
    };
    for (const Case& c : cases) {
        const ULONG r = Run("Box", c.style, [&](HWND box) {
            ASSERT_TRUE(box);
            const auto ids = pm::MessageBoxButtons(c.style);
            for (USHORT id : ids) EXPECT_TRUE(Button(box, id)) << id;
            if (c.vk) s.key(c.vk);
            if (c.vk == VK_TAB) s.key(VK_TAB), s.key(VK_ENTER);  // round to the first again
            if (c.click) {
                const POINTL p = s.centreOf(Button(box, c.click));
                s.after(100, [this, p] { s.click(1, p.x, p.y); });
            }
        });
        EXPECT_EQ(r, c.want) << c.style;
        EXPECT_FALSE(s.topWithTitle("Box"));
    }
}

TEST_F(MessageBox, WithoutAnOwnerItIsCentredOnTheScreen) {
    RECTL rect{};
    const ULONG r = Run("Alone", MB_OK, [&](HWND box) {
        rect = s.screenRect(box);
        s.key(VK_ENTER);
    });
    EXPECT_EQ(r, ULONG{MBID_OK});
    EXPECT_NEAR((rect.xLeft + rect.xRight) / 2, 512, 1);
    EXPECT_NEAR((rect.yBottom + rect.yTop) / 2, 384, 1);
}

}  // namespace

// On a terminal smaller than the box, the box keeps to the screen with its button in view
// and answers a click on it.
class MessageBoxInSmallCells : public DialogTest {
  protected:
    MessageBoxInSmallCells() : DialogTest(pm::headless::CellScreen(40, 8)) {}
};

TEST_F(MessageBoxInSmallCells, KeepsToTheScreenWithItsButtonInView) {
    Owner(0, 0);
    RECTL box{}, ok{}, bar{};
    s.at(1000, [&] {
        const HWND b = s.topWithTitle(kCaption);
        box = s.screenRect(b);
        ok = s.screenRect(WinWindowFromID(b, MBID_OK));
        bar = s.screenRect(WinWindowFromID(b, FID_VERTSCROLL));
        const POINTL p = s.centreOf(WinWindowFromID(b, MBID_OK));
        s.click(1, p.x, p.y);
    });
    const ULONG r =
        WinMessageBox(HWND_DESKTOP, owner, kText, kCaption, 0, MB_OK | MB_ICONEXCLAMATION);
    EXPECT_EQ(r, ULONG{MBID_OK});
    EXPECT_GE(box.xLeft, 0);
    EXPECT_GE(box.yBottom, 0);
    EXPECT_LE(box.xRight, 40);
    EXPECT_LE(box.yTop, 8);
    // The button shows between the border and the bars, below the title row.
    EXPECT_GT(bar.xRight, bar.xLeft);
    EXPECT_GE(ok.xLeft, box.xLeft + 1);
    EXPECT_LE(ok.xRight, bar.xLeft);
    EXPECT_GE(ok.yBottom, box.yBottom + 2);
    EXPECT_LE(ok.yTop, box.yTop - 2);
}
