// Dialogs larger than the screen, as TARVEL's Help is on a terminal of 80 by 24 and on a
// small monitor: the dialog keeps to the screen, the focused control shows, and every
// line and control comes into view by the keys, the wheel and the scroll bars, so that a
// mouse user can read it all and close it.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "harness.h"

namespace {

using harness::Options;
using harness::Session;

class BigDialog : public harness::ProgramTest {
  protected:
    bool closed_ = false;
};

// Steps a tenth of a second apart, each seeing what the one before it did.
class Script {
  public:
    explicit Script(Session& s) : s_(s) {}
    Script& then(std::function<void()> step, int64_t afterMs = 100) {
        t_ += afterMs;
        s_.at(t_, std::move(step));
        return *this;
    }
    // A click on the OK of the dialog idDlg, which closes it; then Esc closes Options, and
    // Alt+F4 the program.
    Script& clickOkAndEnd(USHORT idDlg, bool& closed) {
        return then([this, idDlg] {
                   const HWND dlg = harness::Dialog(s_, harness::TitleOf(idDlg).c_str());
                   harness::ClickOn(s_, WinWindowFromID(dlg, DID_OK));
               })
            .then([this, idDlg, &closed] {
                closed = !harness::Dialog(s_, harness::TitleOf(idDlg).c_str());
                s_.key(VK_ESC);
            })
            .then([this] { s_.key(VK_F4, 0, KC_ALT); });
    }

  private:
    Session& s_;
    int64_t t_ = 1400;
};

bool Holds(const RECTL& outer, const RECTL& r) {
    return r.xLeft >= outer.xLeft && r.yBottom >= outer.yBottom && r.xRight <= outer.xRight &&
           r.yTop <= outer.yTop;
}

// Where a dialog's controls show on the screen: inside its border, below its title bar,
// beside its scroll bars.
RECTL ViewOf(Session& s, HWND dlg) {
    RECTL v = s.screenRect(dlg);
    WinCalcFrameRect(dlg, &v, TRUE);
    if (HWND bar = WinWindowFromID(dlg, FID_VERTSCROLL)) v.xRight = s.screenRect(bar).xLeft;
    if (HWND bar = WinWindowFromID(dlg, FID_HORZSCROLL)) v.yBottom = s.screenRect(bar).yTop;
    return v;
}

bool Shows(Session& s, HWND dlg, HWND control) {
    return Holds(ViewOf(s, dlg), s.screenRect(control));
}

// A line of text, wider than the view: its rows show, and where it begins.
bool ShowsStart(Session& s, HWND dlg, HWND line) {
    const RECTL v = ViewOf(s, dlg), r = s.screenRect(line);
    return r.yBottom >= v.yBottom && r.yTop <= v.yTop && r.xLeft >= v.xLeft && r.xLeft < v.xRight;
}

std::string Shown(Session& s, HWND dlg) {
    std::string out;
    for (const std::string& row : s.picture(dlg)) out += row + "\n";
    return out;
}

// The texts of a template's controls as they show: without the mnemonic's tilde and
// the blanks they end with.
std::vector<std::string> Texts(USHORT idDlg) {
    std::vector<std::string> out;
    const DLGTEMPLATE* t = harness::Template(idDlg);
    for (ULONG i = 0; t && i < t->cItems; ++i) {
        std::string text = t->pItems[i].pszText;
        if ((t->pItems[i].flStyle & SS_ICON) == SS_ICON && t->pItems[i].pszClass == WC_STATIC)
            continue;
        text.erase(std::remove(text.begin(), text.end(), '~'), text.end());
        while (!text.empty() && text.back() == ' ') text.pop_back();
        out.push_back(text);
    }
    return out;
}

std::vector<std::string> Missing(const std::vector<std::string>& texts, const std::string& seen) {
    std::vector<std::string> out;
    for (const std::string& t : texts)
        if (seen.find(t) == std::string::npos) out.push_back(t);
    return out;
}

bool IsTarvel() {
    return std::string(ProgramResources.pszProgram) == "tarvel";
}

HWND Opened(Session& s, USHORT idDlg) {
    return harness::Dialog(s, harness::TitleOf(idDlg).c_str());
}

// On 80 by 24 cells TARVEL's Help (88 by 31 at its own size) keeps to the screen, opens
// with its OK in view, shows every line from Home down to End, and closes by a click on
// OK; the wheel and the arrows of its scroll bar move it as the keys do. ZOLM's Help fits
// and shows everything at once.
TEST_F(BigDialog, OnEightyByTwentyFourHelpShowsItsOKAndEveryLineAndClosesByAClick) {
    Session s(pm::headless::CellScreen());
    HWND help = NULLHANDLE;
    RECTL at{};
    bool okAtOpen = false, okAfterWheel = false, okAfterArrows = false, closed = false;
    bool topByWheel = false;
    std::string seen, atOpen;
    HWND bar = NULLHANDLE;
    Script script(s);
    script.then([&] { harness::ChooseFromSystemMenu(s, 'o'); })
        .then([&] { s.typeChar('h'); })
        .then([&] {
            help = Opened(s, IDD_HELP);
            at = s.screenRect(help);
            atOpen = Shown(s, help);
            okAtOpen = Shows(s, help, WinWindowFromID(help, DID_OK));
            bar = WinWindowFromID(help, FID_VERTSCROLL);
            s.key(VK_HOME);
        });
    // Down a page at a time, gathering what shows.
    for (int i = 0; i < 6; ++i)
        script.then([&] {
            seen += Shown(s, help);
            s.key(VK_PAGEDOWN);
        });
    script
        .then([&] {
            seen += Shown(s, help);
            const POINTL c = s.centreOf(help);
            s.wheel(c.x, c.y, 10);  // up, to the top
        })
        .then([&] {
            topByWheel = Shown(s, help).find(Texts(IDD_HELP)[0]) != std::string::npos;
            const POINTL c = s.centreOf(help);
            s.wheel(c.x, c.y, -10);
        })
        .then([&] {
            okAfterWheel = Shows(s, help, WinWindowFromID(help, DID_OK));
            s.key(VK_HOME);
        })
        .then([&] {
            // The bar's lower arrow, clicked until OK shows.
            if (!bar) return;
            const RECTL r = s.screenRect(bar);
            for (int i = 0; i < 12; ++i) s.click(1, r.xLeft, r.yBottom);
        })
        .then([&] { okAfterArrows = Shows(s, help, WinWindowFromID(help, DID_OK)); })
        .clickOkAndEnd(IDD_HELP, closed);
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    ASSERT_TRUE(help);
    EXPECT_TRUE(Holds(RECTL{0, 0, 80, 24}, at))
        << at.xLeft << "," << at.yBottom << " " << at.xRight << "," << at.yTop;
    EXPECT_EQ(bar != NULLHANDLE, IsTarvel());
    EXPECT_TRUE(okAtOpen) << atOpen;
    EXPECT_EQ(Missing(Texts(IDD_HELP), seen), std::vector<std::string>{}) << seen;
    EXPECT_TRUE(topByWheel);
    EXPECT_TRUE(okAfterWheel);
    EXPECT_EQ(okAfterArrows, IsTarvel() || okAtOpen);
    EXPECT_TRUE(closed);
}

// On 40 by 12 cells neither Options nor About fits: each keeps to the screen, a sign at
// its edge says there is more, the focus shows wherever Tab takes it, and About's OK
// closes it by a click.
TEST_F(BigDialog, OnFortyByTwelveOptionsAndAboutKeepTheFocusInViewAndCloseByAClick) {
    Session s(pm::headless::CellScreen(40, 12));
    HWND options = NULLHANDLE;
    RECTL optionsAt{}, aboutAt{};
    std::vector<std::string> focusHidden;
    std::string signs;
    bool aboutOk = false, aboutClosed = false, focusAtOpen = false, okAtOpen = false;
    int tabs = 0;
    Script script(s);
    script.then([&] { harness::ChooseFromSystemMenu(s, 'o'); }).then([&] {
        options = Opened(s, IDD_OPTIONS);
        optionsAt = s.screenRect(options);
        focusAtOpen = Shows(s, options, WinQueryFocus(HWND_DESKTOP));
        okAtOpen = Shows(s, options, WinWindowFromID(options, DID_OK));
        const std::string shown = Shown(s, options);
        for (char c : {'^', 'v', '<', '>'})
            if (shown.find(c) != std::string::npos) signs += c;
    });
    // Round all its tab stops and back to the first.
    const DLGTEMPLATE* t = harness::Template(IDD_OPTIONS);
    for (ULONG i = 0; t && i < t->cItems; ++i) {
        if (!(t->pItems[i].flStyle & WS_TABSTOP)) continue;
        ++tabs;
        script.then([&] {
            const HWND f = WinQueryFocus(HWND_DESKTOP);
            if (!Shows(s, options, f)) {
                char text[64] = "";
                WinQueryWindowText(f, sizeof text, text);
                focusHidden.push_back(text);
            }
            s.key(VK_TAB);
        });
    }
    script.then([&] { s.typeChar('a'); })
        .then([&] {
            const HWND about = Opened(s, IDD_ABOUT);
            aboutAt = s.screenRect(about);
            aboutOk = Shows(s, about, WinWindowFromID(about, DID_OK));
        })
        .clickOkAndEnd(IDD_ABOUT, aboutClosed);
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    ASSERT_TRUE(options);
    const RECTL screen{0, 0, 40, 12};
    EXPECT_TRUE(Holds(screen, optionsAt));
    EXPECT_TRUE(Holds(screen, aboutAt));
    EXPECT_NE(signs.find('^'), std::string::npos) << signs;
    EXPECT_NE(signs.find('v'), std::string::npos) << signs;
    // The focus shows, and the default button with it where the view holds both:
    // TARVEL's first box and its OK take five rows, ZOLM's ten, more than the nine rows
    // of the view.
    EXPECT_TRUE(focusAtOpen);
    EXPECT_EQ(okAtOpen, IsTarvel());
    EXPECT_GT(tabs, 2);
    EXPECT_EQ(focusHidden, std::vector<std::string>{});
    EXPECT_TRUE(aboutOk);
    EXPECT_TRUE(aboutClosed);
}

// In pixels the same: on a monitor of 400 by 300 Help keeps to it with its OK in view and
// clickable; dragging the thumb to the top of its bar brings the first line into view.
TEST_F(BigDialog, OnASmallMonitorHelpKeepsToItAndItsThumbAndOKWorkForTheMouse) {
    Options o;
    o.cx = 400;
    o.cy = 300;
    Session s(o);
    HWND help = NULLHANDLE, first = NULLHANDLE;
    RECTL at{};
    bool okShown = false, firstHidden = false, firstShown = false, closed = false;
    Script script(s);
    script.then([&] { harness::ChooseFromSystemMenu(s, 'o'); })
        .then([&] { s.typeChar('h'); })
        .then([&] {
            help = Opened(s, IDD_HELP);
            at = s.screenRect(help);
            okShown = Shows(s, help, WinWindowFromID(help, DID_OK));
            for (HWND h = WinQueryWindow(help, QW_BOTTOM); h; h = WinQueryWindow(h, QW_PREV))
                if (WinQueryWindowUShort(h, QWS_ID) == 0xFFFF) {
                    first = h;  // the first line of the template, made first
                    break;
                }
            firstHidden = !ShowsStart(s, help, first);
            const HWND bar = WinWindowFromID(help, FID_VERTSCROLL);
            if (!bar) return;
            const RECTL r = s.screenRect(bar);
            // The thumb stands low in the track, OK being in view: from there up past the top.
            const int x = (r.xLeft + r.xRight) / 2;
            const int from = r.yBottom + 40, to = r.yTop + 50;
            s.drag(1, x, from, x, to);
        })
        .then([&] {
            firstShown = ShowsStart(s, help, first);
            s.key(VK_END);
        })
        .clickOkAndEnd(IDD_HELP, closed);
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    ASSERT_TRUE(help);
    EXPECT_TRUE(Holds(RECTL{0, 0, 400, 300}, at));
    EXPECT_TRUE(okShown);
    EXPECT_TRUE(firstHidden);
    EXPECT_TRUE(firstShown);
    EXPECT_TRUE(closed);
}

// Moved by the window manager onto a smaller monitor, Help fits itself to that monitor,
// its OK still in view; back on the large one it shows whole again, without bars.
TEST_F(BigDialog, MovedToASmallerMonitorHelpFitsItselfToItAndBack) {
    Options o;
    o.cx = 1424;
    o.cy = 768;
    o.monitors = {{0, 0, 1024, 768}, {1024, 0, 400, 300}};
    Session s(o);
    HWND help = NULLHANDLE;
    RECTL large{}, small{}, back{};
    bool barsAtFirst = true, barsOnSmall = false, barsBack = true, okOnSmall = false;
    Script script(s);
    script.then([&] { harness::ChooseFromSystemMenu(s, 'o'); })
        .then([&] { s.typeChar('h'); })
        .then([&] {
            help = Opened(s, IDD_HELP);
            large = s.screenRect(help);
            barsAtFirst = WinWindowFromID(help, FID_VERTSCROLL) != NULLHANDLE;
            s.moveTop(help, 1100, 100);
        })
        .then([&] {
            small = s.screenRect(help);
            barsOnSmall = WinWindowFromID(help, FID_VERTSCROLL) != NULLHANDLE;
            okOnSmall = Shows(s, help, WinWindowFromID(help, DID_OK));
            s.moveTop(help, 100, 100);
        })
        .then([&] {
            back = s.screenRect(help);
            barsBack = WinWindowFromID(help, FID_VERTSCROLL) != NULLHANDLE ||
                       WinWindowFromID(help, FID_HORZSCROLL) != NULLHANDLE;
        })
        .clickOkAndEnd(IDD_HELP, closed_);
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_FALSE(barsAtFirst);
    EXPECT_TRUE(Holds(RECTL{1024, 0, 1424, 300}, small))
        << small.xLeft << "," << small.yBottom << " " << small.xRight << "," << small.yTop;
    EXPECT_TRUE(barsOnSmall);
    EXPECT_TRUE(okOnSmall);
    EXPECT_EQ(back.xRight - back.xLeft, large.xRight - large.xLeft);
    EXPECT_EQ(back.yTop - back.yBottom, large.yTop - large.yBottom);
    EXPECT_FALSE(barsBack);
    EXPECT_TRUE(closed_);
}

// With a panel along the bottom of the monitor and a manager that puts a title bar and
// borders of its own around dialogs, Help keeps itself and that frame clear of the panel,
// its OK in view and clickable; when the panel goes, TARVEL's, taller than the room,
// takes the room it leaves.
TEST_F(BigDialog, HelpKeepsClearOfAPanelAndLeavesRoomForTheManagersFrame) {
    Options o;
    o.cx = 640;
    o.cy = 480;
    o.workAreas = {{0, 30, 640, 450}};
    o.dialogFrame = {4, 4, 22, 4};
    Session s(o);
    HWND help = NULLHANDLE;
    RECTL at{}, after{};
    bool okShown = false, okShownAfter = false;
    Script script(s);
    script.then([&] { harness::ChooseFromSystemMenu(s, 'o'); })
        .then([&] { s.typeChar('h'); })
        .then([&] {
            help = Opened(s, IDD_HELP);
            at = s.screenRect(help);
            okShown = Shows(s, help, WinWindowFromID(help, DID_OK));
            s.setWorkAreas({});
        })
        .then([&] {
            after = s.screenRect(help);
            okShownAfter = Shows(s, help, WinWindowFromID(help, DID_OK));
        })
        .clickOkAndEnd(IDD_HELP, closed_);
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    ASSERT_TRUE(help);
    EXPECT_TRUE(Holds(RECTL{4, 34, 636, 458}, at))
        << at.xLeft << "," << at.yBottom << " " << at.xRight << "," << at.yTop;
    EXPECT_TRUE(okShown);
    EXPECT_TRUE(Holds(RECTL{4, 4, 636, 458}, after))
        << after.xLeft << "," << after.yBottom << " " << after.xRight << "," << after.yTop;
    if (IsTarvel()) {  // taller than the room: all of it taken, before and after
        EXPECT_EQ(at.yBottom, 34);
        EXPECT_EQ(after.yBottom, 4);
    }
    EXPECT_TRUE(okShownAfter);
    EXPECT_TRUE(closed_);
}

// Held down, an arrow of the bar scrolls on, after a pause, until it is released: from
// the top to where OK shows within a second.
TEST_F(BigDialog, AnArrowHeldDownScrollsOn) {
    Session s(pm::headless::CellScreen(60, 16));
    HWND help = NULLHANDLE;
    RECTL arrow{};
    bool okAtTop = true, okAfterPause = true, okAfterHold = false;
    Script script(s);
    script.then([&] { harness::ChooseFromSystemMenu(s, 'o'); })
        .then([&] { s.typeChar('h'); })
        .then([&] {
            help = Opened(s, IDD_HELP);
            s.key(VK_HOME);
        })
        .then([&] {
            okAtTop = Shows(s, help, WinWindowFromID(help, DID_OK));
            const RECTL bar = s.screenRect(WinWindowFromID(help, FID_VERTSCROLL));
            arrow = RECTL{bar.xLeft, bar.yBottom, bar.xRight, bar.yBottom + 1};
            s.press(1, arrow.xLeft, arrow.yBottom);
        })
        .then([&] { okAfterPause = Shows(s, help, WinWindowFromID(help, DID_OK)); }, 300)
        .then([&] { s.release(1, arrow.xLeft, arrow.yBottom); }, 1000)
        .then([&] { okAfterHold = Shows(s, help, WinWindowFromID(help, DID_OK)); })
        .clickOkAndEnd(IDD_HELP, closed_);
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_FALSE(okAtTop);
    EXPECT_FALSE(okAfterPause);
    EXPECT_TRUE(okAfterHold);
    EXPECT_TRUE(closed_);
}

}  // namespace
