// The keyboard order rules on snapshots of controls, and the placement rules, as tables.
#include <gtest/gtest.h>

#include <string>

#include "pm/win/dialog.h"
#include "pm/win/dialog_nav.h"
#include "pm/win/driver.h"
#include "pm/win/static.h"
#include "pm/win/mnemonic.h"

using pm::NavItem;

namespace {

constexpr ULONG G = WS_GROUP, T = WS_TABSTOP;

NavItem Static(ULONG style = G, char m = 0) {
    return NavItem{style, DLGC_STATIC, true, m};
}
NavItem Button(ULONG style, char m = 0, bool usable = true, ULONG code = DLGC_BUTTON) {
    return NavItem{style, code, usable, m};
}

// Shaped like the Options dialog: box, 3-state(G,T), auto(T), OK(G,T, default), About(T),
// Help(T), box(G), radio, radio.
std::vector<NavItem> Options() {
    return {Static(),
            Button(G | T, 's'),
            Button(T, 'r'),
            Button(G | T, 'o', true, DLGC_BUTTON | DLGC_PUSHBUTTON | DLGC_DEFAULT),
            Button(T, 'a', true, DLGC_BUTTON | DLGC_PUSHBUTTON),
            Button(T, 'h', true, DLGC_BUTTON | DLGC_PUSHBUTTON),
            Static(),
            Button(0, 't', true, DLGC_BUTTON | DLGC_RADIOBUTTON),
            Button(0, 0, true, DLGC_BUTTON | DLGC_RADIOBUTTON)};
}

TEST(DialogNav, TabStopsWrapBothWaysAndSkipUnusableOnes) {
    auto items = Options();
    struct Case {
        int from;
        bool back;
        int want;
    } cases[] = {{-1, false, 1}, {1, false, 2}, {5, false, 1}, {8, false, 1},
                 {7, false, 1},  {1, true, 5},  {3, true, 2},  {-1, true, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(pm::NextTabStop(items, c.from, c.back), c.want) << c.from << " " << c.back;
    items[2].usable = false;
    EXPECT_EQ(pm::NextTabStop(items, 1, false), 3);
    EXPECT_EQ(pm::NextTabStop(std::vector<NavItem>{Static(), Static()}, -1, false), -1);
}

TEST(DialogNav, GroupsRunFromOneGroupStyleToTheNext) {
    const auto items = Options();
    struct Case {
        int i, start, end;
    } cases[] = {{0, 0, 1}, {1, 1, 3}, {2, 1, 3}, {4, 3, 6}, {5, 3, 6}, {7, 6, 9}, {8, 6, 9}};
    for (const Case& c : cases) {
        EXPECT_EQ(pm::GroupStart(items, c.i), c.start) << c.i;
        EXPECT_EQ(pm::GroupEnd(items, c.i), c.end) << c.i;
    }
    // Controls before the first group style belong to one group with it.
    const std::vector<NavItem> open = {Button(0), Button(0), Button(G), Button(0)};
    EXPECT_EQ(pm::GroupStart(open, 1), 0);
    EXPECT_EQ(pm::GroupEnd(open, 1), 2);
}

TEST(DialogNav, ArrowsStayInTheGroupSkippingStaticsAndWrap) {
    auto items = Options();
    EXPECT_EQ(pm::NextInGroup(items, 7, false), 8);
    EXPECT_EQ(pm::NextInGroup(items, 8, false), 7);  // wraps past the group box
    EXPECT_EQ(pm::NextInGroup(items, 7, true), 8);
    EXPECT_EQ(pm::NextInGroup(items, 3, true), 5);
    EXPECT_EQ(pm::NextInGroup(items, 5, false), 3);
    items[4].usable = false;
    EXPECT_EQ(pm::NextInGroup(items, 3, false), 5);
    EXPECT_EQ(pm::NextInGroup(items, 0, false), 0);  // alone in its group
}

TEST(DialogNav, MnemonicsMatchAfterTheFocusCaseInsensitively) {
    auto items = Options();
    EXPECT_EQ(pm::MatchMnemonic(items, -1, 'S'), 1);
    EXPECT_EQ(pm::MatchMnemonic(items, 1, 'a'), 4);
    EXPECT_EQ(pm::MatchMnemonic(items, 8, 't'), 7);
    EXPECT_EQ(pm::MatchMnemonic(items, 3, 'x'), -1);
    items[4].usable = false;
    EXPECT_EQ(pm::MatchMnemonic(items, 1, 'a'), -1);
    // Two controls with one letter: each press goes on to the next.
    const std::vector<NavItem> twice = {Button(T, 'x'), Button(T, 'x')};
    EXPECT_EQ(pm::MatchMnemonic(twice, 0, 'x'), 1);
    EXPECT_EQ(pm::MatchMnemonic(twice, 1, 'x'), 0);
}

TEST(DialogNav, InitialFocusPrefersATabStopThenTheDefaultButton) {
    EXPECT_EQ(pm::InitialFocus(Options()), 1);
    const std::vector<NavItem> noTabs = {Static(), Button(0),
                                         Button(0, 0, true, DLGC_BUTTON | DLGC_DEFAULT)};
    EXPECT_EQ(pm::InitialFocus(noTabs), 2);
    EXPECT_EQ(pm::InitialFocus(std::vector<NavItem>{Static(), Button(0)}), 1);
    EXPECT_EQ(pm::InitialFocus(std::vector<NavItem>{Static()}), -1);
    EXPECT_EQ(pm::FocusableAfter(Options(), 6), 7);
}

// The one tilde rule that menus, dialogs and drawing share: what is shown, which
// character is underlined, which key chooses the item.
TEST(Mnemonic, ATildeMarksTheNextCharacterADoubledOneIsShown) {
    struct Case {
        const char* text;
        const char* shown;
        int marked;
        char key;
    } cases[] = {
        {"~Save position", "Save position", 0, 's'},
        {"Mi~nimize", "Minimize", 2, 'n'},
        {"Record Tarvel", "Record Tarvel", -1, 0},
        {"Pay ~~a", "Pay ~a", -1, 0},  // the second tilde of a pair marks nothing
        {"a~~b ~C", "a~b C", 4, 'c'},
        {"~~~b", "~b", 1, 'b'},
        {"~a ~b", "a b", 0, 'a'},  // only the first mark counts
        {"end~", "end~", -1, 0},
        {"~", "~", -1, 0},
        {"", "", -1, 0},
    };
    for (const Case& c : cases) {
        std::string shown;
        EXPECT_EQ(pm::ShownText(c.text, shown), c.marked) << c.text;
        EXPECT_EQ(shown, c.shown) << c.text;
        EXPECT_EQ(pm::MnemonicOf(c.text), c.key) << c.text;
    }
}

TEST(DialogNav, IconNames) {
    EXPECT_EQ(pm::IconIdFromText("#1"), 1u);
    EXPECT_EQ(pm::IconIdFromText("#42"), 42u);
    EXPECT_EQ(pm::IconIdFromText("#"), 0u);
    EXPECT_EQ(pm::IconIdFromText("1"), 0u);
    EXPECT_EQ(pm::IconIdFromText("#1x"), 0u);
    EXPECT_EQ(pm::IconIdFromText(nullptr), 0u);
}

TEST(DialogPlacement, KeptOnTheScreenWithTheTitleBarFirst) {
    struct Case {
        RECTL in;
        RECTL want;
        RECTL display = {0, 0, 1024, 768};
    } cases[] = {
        {{10, 20, 110, 70}, {10, 20, 110, 70}},          // fits: unchanged
        {{-26, -266, 225, 2}, {0, 0, 251, 268}},         // off the lower-left
        {{980, 700, 1080, 800}, {924, 668, 1024, 768}},  // off the upper-right
        {{-5, 100, 1100, 200}, {0, 100, 1105, 200}},     // wider than the screen
        {{10, -50, 60, 900}, {10, -182, 60, 768}},       // taller: top edge visible
        // A monitor to the right of another, shorter, level at the top: its edges hold.
        {{1000, 100, 1100, 150}, {1024, 256, 1124, 306}, {1024, 256, 2048, 1024}},
        {{2000, 1000, 2100, 1050}, {1948, 974, 2048, 1024}, {1024, 256, 2048, 1024}},
    };
    for (const Case& c : cases) {
        const RECTL r = pm::KeepOnScreen(c.in, c.display);
        EXPECT_EQ(r.xLeft, c.want.xLeft);
        EXPECT_EQ(r.yBottom, c.want.yBottom);
        EXPECT_EQ(r.xRight, c.want.xRight);
        EXPECT_EQ(r.yTop, c.want.yTop);
    }
    const pm::DialogUnits u{7, 19};
    EXPECT_EQ(u.x(140), 245);
    EXPECT_EQ(u.y(102), 242);
    EXPECT_EQ(u.x(-15), -26);  // integer division towards zero
    EXPECT_EQ(u.y(-112), -266);
}

// The room a dialog has on a monitor: the part of it the manager's work area leaves
// (panels and docks kept clear), less the frame the manager puts around the dialog.
TEST(DialogPlacement, TheRoomIsTheMonitorInTheWorkAreaLessTheManagersFrame) {
    using pm::Extents;
    using pm::IRect;
    const IRect left{0, 0, 1024, 768}, right{1024, 0, 1280, 1024};
    struct Case {
        IRect monitor, workArea;
        Extents frame;
        IRect want;
    } cases[] = {
        // No panel, no decoration: the whole monitor, as ever.
        {left, left, {}, left},
        // A panel 30 high along the bottom (tint2), one along the top.
        {{0, 0, 640, 480}, {0, 30, 640, 450}, {}, {0, 30, 640, 450}},
        {left, {0, 0, 1024, 740}, {}, {0, 0, 1024, 740}},
        // The work area spans both monitors less a dock on the left of the left one:
        // each monitor keeps its own part of it.
        {left, {48, 0, 2256, 1024}, {}, {48, 0, 976, 768}},
        {right, {48, 0, 2256, 1024}, {}, right},
        // A work area that misses the monitor (one monitor's only): all of it.
        {right, {0, 0, 1024, 768}, {}, right},
        // A title bar of 22 and borders of 4 from the manager, inside the work area.
        {{0, 0, 640, 480}, {0, 30, 640, 450}, {4, 4, 22, 4}, {4, 34, 632, 424}},
        // Extents past a quarter of the room count as a quarter; negative ones as none.
        {{0, 0, 640, 480}, {0, 0, 640, 480}, {-5, 0, 400, 0}, {0, 0, 640, 360}},
    };
    for (const Case& c : cases) {
        const IRect r = pm::InsideFrame(pm::UsablePart(c.monitor, c.workArea), c.frame);
        EXPECT_EQ(r.x, c.want.x);
        EXPECT_EQ(r.y, c.want.y);
        EXPECT_EQ(r.cx, c.want.cx);
        EXPECT_EQ(r.cy, c.want.cy);
    }
}

}  // namespace
