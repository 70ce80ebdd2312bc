// The revised system menu: the platform's window entries gone, two separators, then
// About and Options, which open their dialogs.
#include "harness.h"

namespace {

using harness::Session;

// Reads system-menu pull-downs through menu messages and chooses entries from the program's own.
// Each test queues timed steps with s.at, in milliseconds, before PROGRAM_MAIN() runs the program
// and plays them; the steps leave what they saw in locals for the checks after it returns. The
// last step closes the frame, which lets PROGRAM_MAIN() come back.
struct Entry {
    USHORT id;
    USHORT style;
    std::string text;
    bool operator==(const Entry&) const = default;
};

// The entries of a frame's system-menu pull-down, top to bottom.
std::vector<Entry> PullDown(HWND frame) {
    const HWND sysmenu = WinWindowFromID(frame, FID_SYSMENU);
    // The pull-down is the submenu of the system menu's first item, so position 0 gives that
    // item's id and its MENUITEM then gives hwndSubMenu.
    const USHORT first =
        SHORT1FROMMR(WinSendMsg(sysmenu, MM_ITEMIDFROMPOSITION, MPFROMSHORT(0), MPVOID));
    MENUITEM mi{};
    WinSendMsg(sysmenu, MM_QUERYITEM, MPFROM2SHORT(first, FALSE), MPFROMP(&mi));
    const HWND pulldown = mi.hwndSubMenu;
    std::vector<Entry> entries;
    const int n = SHORT1FROMMR(WinSendMsg(pulldown, MM_QUERYITEMCOUNT, MPVOID, MPVOID));
    for (int i = 0; i < n; ++i) {
        const USHORT id =
            SHORT1FROMMR(WinSendMsg(pulldown, MM_ITEMIDFROMPOSITION, MPFROMSHORT(i), MPVOID));
        Entry e{id, 0, ""};
        // Id 0 is taken as a separator and can repeat, so it could not name one item in a query;
        // such an entry gets a fixed style and empty text.
        if (id != 0) {
            MENUITEM item{};
            WinSendMsg(pulldown, MM_QUERYITEM, MPFROM2SHORT(id, FALSE), MPFROMP(&item));
            e.style = item.afStyle;
            char text[64] = "";
            WinSendMsg(pulldown, MM_QUERYITEMTEXT, MPFROM2SHORT(id, sizeof text), MPFROMP(text));
            e.text = text;
        } else {
            e.style = MIS_SEPARATOR;
        }
        entries.push_back(e);
    }
    return entries;
}

class SystemMenu : public harness::ProgramTest {};

TEST_F(SystemMenu, LosesTheWindowEntriesAndEndsWithTwoSeparatorsAboutAndOptions) {
    Session s;
    std::vector<Entry> revised, platform;
    s.at(500, [&] {
        revised = PullDown(hwndFrame);
        // What the platform gives a frame like this one.
        FRAMECDATA fcd{sizeof(FRAMECDATA),
                       FCF_TITLEBAR | FCF_SYSMENU | FCF_BORDER | FCF_TASKLIST | FCF_ICON, 0, 1};
        // Style 0 leaves out WS_VISIBLE, so this frame is not shown; it is made inside a step
        // because a window needs the running program's message queue.
        const HWND plain = WinCreateWindow(HWND_DESKTOP, WC_FRAME, "plain", 0, 0, 0, 0, 0,
                                           NULLHANDLE, HWND_TOP, 2, &fcd, nullptr);
        platform = PullDown(plain);
        WinDestroyWindow(plain);
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    std::vector<Entry> expected;
    // The expectation follows the platform's list, order and separators included: from Restore,
    // Move, Size and Close, Move and Close would remain, followed by the four entries added below.
    for (const Entry& e : platform) {
        if (e.id == SC_RESTORE || e.id == SC_SIZE || e.id == SC_HIDE || e.id == SC_MINIMIZE ||
            e.id == SC_MAXIMIZE)
            continue;
        expected.push_back(e);
    }
    ASSERT_FALSE(expected.empty());  // the platform's Move and Close stay
    expected.push_back({0, MIS_SEPARATOR, ""});
    expected.push_back({0, MIS_SEPARATOR, ""});
    expected.push_back({IDM_ABOUT, MIS_TEXT, "~About  " SZ_APPNAME});
    expected.push_back({IDM_OPTIONS, MIS_TEXT, SZ_APPNAME "  ~Options"});
    EXPECT_EQ(revised, expected);
}

TEST_F(SystemMenu, AboutAndOptionsOpenTheirDialogsOwnedByTheFrame) {
    Session s;
    HWND about = NULLHANDLE, options = NULLHANDLE;
    s.at(1500, [&] { harness::ChooseFromSystemMenu(s, 'a'); });
    s.at(1600, [&] {
        about = harness::Dialog(s, harness::TitleOf(IDD_ABOUT).c_str());
        s.key(VK_ESC);
    });
    // Later than the double-click time after the first press on the button.
    s.at(2500, [&] { harness::ChooseFromSystemMenu(s, 'o'); });
    s.at(2600, [&] {
        options = harness::Dialog(s, harness::TitleOf(IDD_OPTIONS).c_str());
        // The owner can be asked for only while the dialog exists, so this check comes before
        // Escape.
        EXPECT_EQ(WinQueryWindow(options, QW_OWNER), hwndFrame);
        s.key(VK_ESC);
    });
    s.at(2700, [&] {
        EXPECT_EQ(harness::Dialog(s, harness::TitleOf(IDD_OPTIONS).c_str()), NULLHANDLE);
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_NE(about, NULLHANDLE);
    EXPECT_NE(options, NULLHANDLE);
}

}  // namespace
