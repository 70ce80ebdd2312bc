// session.h - a behaviour test's run of the layer on the headless driver.
//
// A screen of a chosen size, fixed font metrics, a virtual clock, and input injected as
// pointer and key events at screen points, so that hit-testing, double clicks, drags and
// keyboard focus go through the core exactly as real input does.
//
// Time only moves when the program waits: whenever the queue is empty, the clock jumps to
// the earlier of the next timer and the next scheduled step, and runs that step. A test
// therefore schedules what the user does (Session::at) and then runs the program, or
// pumps the queue itself (runUntilIdle, runFor).
#ifndef PM_TESTING_SESSION_H
#define PM_TESTING_SESSION_H

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "pm/drivers/headless/headless.h"
#include "pm/pm.h"

namespace pm {
class Driver;
}

namespace pm::headless {

struct Options {
    int cx = 1024;  // the screen
    int cy = 768;
    std::vector<Monitor> monitors;         // the primary one first; none: the whole screen
    std::vector<Monitor> workAreas;        // the usable part of each monitor; none: all
    Frame dialogFrame;                     // what the window manager adds around a dialog
    int freeTimers = 32;                   // how many WinStartTimer calls can succeed
    uint64_t bootMsAtStart = 600000;       // QSV_MS_COUNT at virtual time 0
    int64_t limitMs = 24LL * 3600 * 1000;  // virtual time after which the run is ended
    bool cells = false;  // a screen of character cells, as a terminal (see headless.h)
    int scale = 1;       // pixels: thin lines and the icon box, 2 as at 192 dpi
};

// A terminal's screen: cx by cy character cells.
Options CellScreen(int cx = 80, int cy = 24);

// Installs the headless driver for the next WinInitialize; uninstalls it when destroyed.
// One Session at a time.
class Session {
  public:
    explicit Session(Options options = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    static Session* current();

    // The virtual clock, in ms since the session began.
    int64_t now() const;
    // Runs step when the clock reaches ms (or at once if it already has), at an idle point.
    void at(int64_t ms, std::function<void()> step);
    void after(int64_t deltaMs, std::function<void()> step);

    // Test knobs.
    void setFreeTimers(int n);
    // The program is busy for ms: the clock moves on, nothing else happens meanwhile.
    void stall(int64_t ms);
    void setBootMs(uint64_t msSinceBootNow);  // QSV_MS_COUNT from now on continues from here

    // Input at screen points (platform coordinates, y up). Buttons: 1 left, 2 right, 3 middle.
    // While a button is held, the window it went down in keeps the pointer (like X's
    // implicit grab); a popup that grabs gets all pointer input. Called from a test, each
    // of these plays out at once (the queue is pumped); called from a step, it happens
    // once the program's loop waits again.
    void move(int x, int y);
    void press(int button, int x, int y);
    void release(int button, int x, int y);
    void click(int button, int x, int y);        // press and release, no time passing
    void doubleClick(int button, int x, int y);  // two clicks within the double-click time
    void drag(int button, int x0, int y0, int x1, int y1);
    // The wheel at (x, y), turned dy notches up (away from the user; down when < 0) and
    // dx to the right, with the modifiers mods.
    void wheel(int x, int y, int dy, int dx = 0, uint32_t mods = 0);
    // A key to the window that has the focus: vk is VK_* or 0, ch a character or 0,
    // mods KC_SHIFT / KC_CTRL / KC_ALT. Sends the press and the release.
    void key(uint16_t vk, uint16_t ch = 0, uint32_t mods = 0);
    void typeChar(char ch, uint32_t mods = 0) { key(0, static_cast<uint8_t>(ch), mods); }

    // What the window manager and the system do.
    void closeTop(HWND top);               // the window manager's close button
    void quit();                           // SIGTERM: end through the normal teardown
    void moveTop(HWND top, int x, int y);  // the window manager moved it
    void focusTop(HWND top, bool gained);  // the window manager gave or took the focus
    // The monitors change (one unplugged, the screen resized); none: the whole screen.
    void setDisplay(int cx, int cy, std::vector<Monitor> monitors);
    // The window manager's work area changes (a panel comes, goes or grows).
    void setWorkAreas(std::vector<Monitor> areas);
    // The user set the window manager's state of top (MGS_*: above, below, sticky).
    void setManagerState(HWND top, ULONG flags);
    // The state top was first shown with.
    ULONG managerStateAtFirstShow(HWND top) const;

    // Pumping without a program loop (core tests): dispatch until the queue is empty.
    void runUntilIdle();
    // Dispatch, letting the virtual clock run forward by ms (timers fire, steps run).
    void runFor(int64_t ms);

    // What is on the screen.
    std::vector<HWND> shownTops() const;                // visible top-level windows, top-most first
    HWND topWithTitle(const std::string& title) const;  // visible top-level, or 0
    RECTL screenRect(HWND hwnd) const;                  // any window's rectangle on the screen
    POINTL centreOf(HWND hwnd) const;
    std::string textOf(HWND hwnd) const;  // WinQueryWindowText
    bool isTopEnabled(HWND top) const;
    const std::vector<DrawOp>& drawOps() const;
    void clearDrawOps();
    // In cells: what top shows, from what was drawn into it since clearDrawOps, as text
    // rows from the top. Lines are '-' and '|', where they meet or turn '+'; an icon's
    // cells are '#'; everything else the characters drawn.
    std::vector<std::string> picture(HWND top) const;
    // In cells: the characters shown underlined in top, rows from the top.
    std::string underlined(HWND top) const;
    int presentCount(HWND top) const;  // endPaint calls for top
    bool grabbed(HWND top) const;      // popup holds the grab
    int iconWidth(HWND top) const;     // width of the icon it was given, or 0

  private:
    friend std::unique_ptr<Driver> CreateSessionDriver();
    struct Impl;
    Impl* impl_;
};

// What a program run in a test binary keeps in globals of its own, put back as a fresh
// process starts with it. The Session runs it as it begins, so that each run of the
// program's main, however many one binary makes, starts as a real start does. Null: none.
void SetProgramReset(void (*reset)());

// A headless driver on the current Session's screen and clock, or on fresh ones when no
// Session is running: the default driver of test executables.
std::unique_ptr<Driver> CreateSessionDriver();

}  // namespace pm::headless

#endif  // PM_TESTING_SESSION_H
