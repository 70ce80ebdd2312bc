// The test-facing Session: installs the headless driver on its screen and virtual clock,
// schedules steps, injects input and pumps the queue when no program loop is running.
#include "pm/testing/session.h"

#include <algorithm>
#include <optional>

#include "pm/drivers/headless/headless_driver.h"
#include "pm/sys/seams.h"
#include "pm/testing/clock.h"
#include "pm/win/driver.h"
#include "pm/win/seams.h"

namespace pm::headless {

namespace {
constexpr HAB kHab = 1;  // the one anchor block
// The same number as the default of Options::freeTimers; the destructor puts it back, so a test
// that lowered the count does not affect what runs after it.
constexpr int kDefaultFreeTimers = 32;
// Not owned. The constructor sets it before it asks for a driver, and the destructor clears it.
Session* g_current = nullptr;
void (*g_programReset)() = nullptr;
}  // namespace

// Takes effect when the next Session begins and stays in force for later ones, since no destructor
// clears it.
void SetProgramReset(void (*reset)()) {
    g_programReset = reset;
}

// The screen and clock are shared pointers because the driver from CreateSessionDriver holds them
// too: an event appended here or a change of the clock is seen by the driver at once.
struct Session::Impl {
    std::shared_ptr<Screen> s;
    std::shared_ptr<VirtualClock> clock;
    int64_t bootBase = 0;  // QSV_MS_COUNT = bootBase + clock->now

    // With a wait in progress the event is only queued, for that loop to take. Otherwise it is
    // played out before the call returns, unless a WM_QUIT at the front of the queue stops the
    // pump.
    void push(RawEvent e) {
        s->events.push_back(e);
        if (s->waitDepth == 0) pump();  // no loop is running: play it out now
    }

    void button(int b, int x, int y, bool down) {
        RawEvent e{RawEvent::Button};
        e.x = x;
        e.y = y;
        e.button = b;
        e.down = down;
        push(e);
    }

    // Dispatches until nothing is left to do at this moment. A WM_QUIT stays in the queue
    // for the test (or the program's loop) to take; true when one waits.
    bool pump() {
        // Looks first without removing, so that a WM_QUIT can be left where it is; the second peek
        // takes the message just seen.
        for (;;) {
            QMSG q;
            if (WinPeekMsg(kHab, &q, NULLHANDLE, 0, 0, PM_NOREMOVE)) {
                if (q.msg == WM_QUIT) return true;
                WinPeekMsg(kHab, &q, NULLHANDLE, 0, 0, PM_REMOVE);
                WinDispatchMsg(kHab, &q);
                continue;
            }
            // No message does not yet mean idle: an event or a due step may remain. Nothing in
            // this loop takes either of them, so it relies on WinPeekMsg to do so.
            if (s->events.empty() && !clock->stepDue()) return false;
        }
    }
};

std::unique_ptr<Driver> CreateSessionDriver() {
    if (Session* session = Session::current())
        return std::make_unique<HeadlessDriver>(session->impl_->s, session->impl_->clock);
    return std::make_unique<HeadlessDriver>(std::make_shared<Screen>(),
                                            std::make_shared<VirtualClock>(Options{}.limitMs));
}

Options CellScreen(int cx, int cy) {
    Options o;
    o.cx = cx;
    o.cy = cy;
    o.cells = true;
    return o;
}

// Order matters: the screen and clock are complete before the driver shares them, and g_current is
// set before CreateSessionDriver looks at it, or the driver would get a fresh screen that this
// Session never sees.
Session::Session(Options options) : impl_(new Impl) {
    Impl& m = *impl_;
    m.s = std::make_shared<Screen>();
    m.s->cx = options.cx;
    m.s->cy = options.cy;
    m.s->monitors = options.monitors;
    m.s->workAreas = options.workAreas;
    m.s->dialogFrame = options.dialogFrame;
    m.s->cells = options.cells;
    m.s->scale = options.scale;
    m.clock = std::make_shared<VirtualClock>(options.limitMs);
    m.bootBase = static_cast<int64_t>(options.bootMsAtStart);
    if (g_programReset) g_programReset();
    g_current = this;
    InstallDriver(CreateSessionDriver());
    UseFixedLook(true);
    SetFreeTimers(options.freeTimers);
    // Refers to Impl rather than copying values, so that stall and setBootMs show at the next
    // reading. The destructor must therefore remove this clock before it deletes impl_.
    sys::SetBootClock([&m]() -> std::optional<uint64_t> {
        return static_cast<uint64_t>(m.bootBase + m.clock->now);
    });
}

// The core is reset while the driver is still installed and the screen still exists; impl_ goes
// last, after everything that refers to it.
Session::~Session() {
    ResetCore();  // the next test starts from an empty desktop, terminated or not
    ReleaseDriver();
    UseFixedLook(false);
    sys::SetBootClock(nullptr);
    SetFreeTimers(kDefaultFreeTimers);
    g_current = nullptr;
    delete impl_;
}

Session* Session::current() {
    return g_current;
}

int64_t Session::now() const {
    return impl_->clock->now;
}

void Session::at(int64_t ms, std::function<void()> step) {
    impl_->clock->at(ms, std::move(step));
}

void Session::after(int64_t deltaMs, std::function<void()> step) {
    at(impl_->clock->now + deltaMs, std::move(step));
}

void Session::setFreeTimers(int n) {
    SetFreeTimers(n);
}

// Steps passed over do not run here; they become due and run at the next idle point. With the
// clock at 100 and a step at 300, stall(500) lets that step run at 600. A negative ms counts as 0,
// so time never goes back.
void Session::stall(int64_t ms) {
    impl_->clock->now += std::max<int64_t>(ms, 0);
}

// The base may become negative: at virtual time 5000, setBootMs(1000) stores -4000, and the boot
// clock reads 1000 now and 1250 after 250 ms more.
void Session::setBootMs(uint64_t msSinceBootNow) {
    impl_->bootBase = static_cast<int64_t>(msSinceBootNow) - impl_->clock->now;
}

void Session::move(int x, int y) {
    RawEvent e{RawEvent::Motion};
    e.x = x;
    e.y = y;
    impl_->push(e);
}

void Session::press(int button, int x, int y) {
    impl_->button(button, x, y, true);
}

void Session::release(int button, int x, int y) {
    impl_->button(button, x, y, false);
}

void Session::click(int button, int x, int y) {
    press(button, x, y);
    release(button, x, y);
}

void Session::doubleClick(int button, int x, int y) {
    click(button, x, y);
    click(button, x, y);
}

void Session::drag(int button, int x0, int y0, int x1, int y1) {
    press(button, x0, y0);
    constexpr int kSteps = 4;
    // Multiplying before dividing makes the last move land exactly on (x1, y1) whatever the
    // rounding: from x 10 to 20 the moves go to 12, 15, 17 and 20.
    for (int i = 1; i <= kSteps; ++i)
        move(x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps);
    release(button, x1, y1);
}

void Session::wheel(int x, int y, int dy, int dx, uint32_t mods) {
    RawEvent e{RawEvent::Wheel};
    e.x = x;
    e.y = y;
    e.dx = dx;
    e.dy = dy;
    e.kc = mods;
    impl_->push(e);
}

// push takes a copy, so the same event can be altered and sent again as the release. With no loop
// running, the press is played out before the release is queued.
void Session::key(uint16_t vk, uint16_t ch, uint32_t mods) {
    RawEvent e{RawEvent::Key};
    e.vk = vk;
    e.ch = ch;
    e.kc = mods;
    impl_->push(e);
    e.kc = mods | KC_KEYUP;
    impl_->push(e);
}

void Session::closeTop(HWND top) {
    RawEvent e{RawEvent::Close};
    e.top = top;
    impl_->push(e);
}

void Session::quit() {
    impl_->push(RawEvent{RawEvent::Quit});
}

// The new size travels in the event's x and y. The Screen's own cx and cy are not touched here.
void Session::setDisplay(int cx, int cy, std::vector<Monitor> monitors) {
    RawEvent e{RawEvent::Display};
    e.x = cx;
    e.y = cy;
    e.monitors = std::move(monitors);
    impl_->push(e);
}

void Session::setWorkAreas(std::vector<Monitor> areas) {
    RawEvent e{RawEvent::WorkArea};
    e.monitors = std::move(areas);
    impl_->push(e);
}

void Session::moveTop(HWND top, int x, int y) {
    RawEvent e{RawEvent::Move};
    e.top = top;
    e.x = x;
    e.y = y;
    impl_->push(e);
}

void Session::focusTop(HWND top, bool gained) {
    RawEvent e{RawEvent::Focus};
    e.top = top;
    e.down = gained;
    impl_->push(e);
}

// Written straight into the window's record: no event is queued and nothing is pumped. A window
// the screen does not know is ignored.
void Session::setManagerState(HWND top, ULONG flags) {
    if (TopState* t = impl_->s->top(top)) t->managerState = flags;
}

// 0 can mean either no flags or an unknown window.
ULONG Session::managerStateAtFirstShow(HWND top) const {
    const TopState* t = impl_->s->top(top);
    return t ? t->stateAtFirstShow : 0;
}

void Session::runUntilIdle() {
    impl_->pump();
}

// The queue is run as a program's loop runs it, so the clock moves on to the next timer
// the core waits for; a step at the end wakes that loop when nothing else would.
void Session::runFor(int64_t ms) {
    Impl& m = *impl_;
    VirtualClock& c = *m.clock;
    struct Run {
        bool over = false;
        bool waiting = false;  // in the WinGetMsg below
    };
    // The step holds its own reference, so the flags live as long as it stays scheduled.
    auto run = std::make_shared<Run>();
    // Steps already scheduled for the same moment run before this one. The post is needed only
    // inside WinGetMsg, which would otherwise go on waiting; elsewhere the loop sees over by
    // itself.
    c.at(c.now + std::max<int64_t>(ms, 0), [run] {
        run->over = true;
        if (run->waiting) WinPostMsg(NULLHANDLE, WM_NULL, MPVOID, MPVOID);
    });
    for (;;) {
        const bool quitWaits = m.pump();
        // Tested only after pumping, so that messages and steps due at the final moment are still
        // played out, unless a WM_QUIT waits.
        if (run->over) break;
        // Zeroed, so that a WinGetMsg that fails without filling it is not mistaken for a WM_QUIT
        // below.
        QMSG q{};
        // With a WM_QUIT waiting, WinGetMsg would take it from the queue instead of letting time
        // pass.
        if (!quitWaits) {
            run->waiting = true;
            const BOOL got = WinGetMsg(kHab, &q, NULLHANDLE, 0, 0);
            run->waiting = false;
            if (got) {
                WinDispatchMsg(kHab, &q);
                continue;
            }
            // WinGetMsg has removed the message, so it is posted again, without a window if its
            // own no longer accepts it. The next pump then reports it and the clock is moved by
            // hand below.
            if (q.msg == WM_QUIT) {
                // It stays for the test, or the program's loop, to take.
                if (!WinPostMsg(q.hwnd, WM_QUIT, q.mp1, q.mp2))
                    WinPostMsg(NULLHANDLE, WM_QUIT, q.mp1, q.mp2);
                continue;
            }
        }
        // Past a WM_QUIT (or without an anchor block) nothing is dispatched, but the
        // steps still come on time.
        c.now = std::max(c.now, c.nextStepAt());
        // One step a round: from 1000, with steps at 1200 and the end at 1500, the clock goes to
        // 1200, then to 1500, where over is set. The closing step is still scheduled whenever this
        // is reached, so the loop ends.
        c.runDueStep();
    }
}

std::vector<HWND> Session::shownTops() const {
    std::vector<HWND> out;
    const auto& tops = impl_->s->tops;
    // The list is kept with the top-most window last, hence the walk from its end.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (it->visible) out.push_back(it->hwnd);
    return out;
}

HWND Session::topWithTitle(const std::string& title) const {
    const auto& tops = impl_->s->tops;
    // Of several visible windows with this title, the top-most is returned.
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (it->visible && it->title == title) return it->hwnd;
    return NULLHANDLE;
}

RECTL Session::screenRect(HWND hwnd) const {
    RECTL r{};
    if (!WinQueryWindowRect(hwnd, &r)) return RECTL{};
    // The rectangle is mapped as two points, its lower left and upper right corners. A failed
    // query has already returned an all-zero rectangle, whose centreOf is (0, 0).
    WinMapWindowPoints(hwnd, HWND_DESKTOP, reinterpret_cast<PPOINTL>(&r), 2);
    return r;
}

POINTL Session::centreOf(HWND hwnd) const {
    const RECTL r = screenRect(hwnd);
    return POINTL{(r.xLeft + r.xRight) / 2, (r.yBottom + r.yTop) / 2};
}

std::string Session::textOf(HWND hwnd) const {
    char buf[1024];
    const LONG n = WinQueryWindowText(hwnd, sizeof buf, buf);
    return std::string(buf, static_cast<size_t>(n));
}

bool Session::isTopEnabled(HWND top) const {
    const TopState* t = impl_->s->top(top);
    return t && t->enabled;
}

// A reference to the live list: later drawing adds to it and clearDrawOps empties it, so copy it
// to compare before and after.
const std::vector<DrawOp>& Session::drawOps() const {
    return impl_->s->ops;
}

namespace {

// A top-level window's cells as the drawing recorded for it leaves them.
struct CellPicture {
    int cx = 0, cy = 0;
    std::vector<char> ch;
    // Kept apart from ch: a line hides the character in its cell without erasing it.
    std::vector<uint8_t> lines;  // directions: 1 left, 2 right, 4 up, 8 down
    std::vector<bool> under;
    // Row 0 is the bottom one. There is no range check, so callers test the cell first; with cx
    // 80, cell (3, 2) is index 163.
    size_t at(int x, int y) const { return static_cast<size_t>(y * cx + x); }
};

// Plays the operations in the order drawn, clipped to the window's present size. An unknown window
// gives a picture of 0 by 0, and so no rows.
CellPicture Replay(const Screen& screen, HWND top) {
    CellPicture p;
    const TopState* t = screen.top(top);
    if (!t) return p;
    p.cx = t->rect.cx;
    p.cy = t->rect.cy;
    const size_t n = static_cast<size_t>(p.cx * p.cy);
    p.ch.assign(n, ' ');
    p.lines.assign(n, 0);
    p.under.assign(n, false);
    auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < p.cx && y < p.cy; };
    auto put = [&](int x, int y, char c) {  // fill, text and icons replace what was there
        if (!inside(x, y)) return;
        p.ch[p.at(x, y)] = c;
        p.lines[p.at(x, y)] = 0;
        p.under[p.at(x, y)] = false;
    };
    // Bits are added, not replaced, so that lines drawn separately join where they share a cell.
    auto mark = [&](int x, int y, int bits) {
        if (inside(x, y)) p.lines[p.at(x, y)] |= static_cast<uint8_t>(bits);
    };
    for (const DrawOp& op : screen.ops) {
        if (op.top != top) continue;
        switch (op.kind) {
            case DrawOp::Fill:
            case DrawOp::Icon:
                for (int y = op.y; y < op.y + op.cy; ++y)
                    for (int x = op.x; x < op.x + op.cx; ++x)
                        put(x, y, op.kind == DrawOp::Icon ? '#' : ' ');
                break;
            case DrawOp::Text:
                for (size_t k = 0; k < op.text.size(); ++k)
                    put(op.x + static_cast<int>(k), op.y, op.text[k]);
                break;
            case DrawOp::Underline:
                // Only sets a flag on the cell; text or a fill drawn there later clears it again.
                for (int x = op.x; x < op.x + op.cx; ++x)
                    if (inside(x, op.y)) p.under[p.at(x, op.y)] = true;
                break;
            case DrawOp::Line: {  // from (x, y) to (cx, cy)
                // Here cx and cy are the other end, not a size, and the ends may come in either
                // order.
                const int x0 = std::min(op.x, op.cx), x1 = std::max(op.x, op.cx);
                const int y0 = std::min(op.y, op.cy), y1 = std::max(op.y, op.cy);
                // An end cell gets only the direction leading into the line: from x 2 to 5, cell 2
                // gets 2, cells 3 and 4 get 3, cell 5 gets 1. A vertical rising from cell 2 adds
                // 4, making 6, a corner. Slanting lines and single points leave no mark.
                if (y0 == y1 && x0 != x1)
                    for (int x = x0; x <= x1; ++x) mark(x, y0, (x > x0 ? 1 : 0) | (x < x1 ? 2 : 0));
                else if (x0 == x1 && y0 != y1)
                    for (int y = y0; y <= y1; ++y) mark(x0, y, (y > y0 ? 8 : 0) | (y < y1 ? 4 : 0));
                break;
            }
        }
    }
    return p;
}

}  // namespace

std::vector<std::string> Session::picture(HWND top) const {
    const CellPicture p = Replay(*impl_->s, top);
    std::vector<std::string> rows;
    for (int y = p.cy - 1; y >= 0; --y) {
        std::string row;
        for (int x = 0; x < p.cx; ++x) {
            const uint8_t b = p.lines[p.at(x, y)];
            // Bits 1 and 2 alone give '-', 4 and 8 alone '|', a mix such as 6 gives '+'.
            row.push_back(!b ? p.ch[p.at(x, y)] : !(b & 12) ? '-' : !(b & 3) ? '|' : '+');
        }
        rows.push_back(row);
    }
    return rows;
}

// Cells covered by a line are left out, and nothing separates the rows: an underlined A above an
// underlined B gives "AB".
std::string Session::underlined(HWND top) const {
    const CellPicture p = Replay(*impl_->s, top);
    std::string out;
    for (int y = p.cy - 1; y >= 0; --y)
        for (int x = 0; x < p.cx; ++x)
            if (p.under[p.at(x, y)] && !p.lines[p.at(x, y)]) out.push_back(p.ch[p.at(x, y)]);
    return out;
}

void Session::clearDrawOps() {
    impl_->s->ops.clear();
}

int Session::presentCount(HWND top) const {
    const TopState* t = impl_->s->top(top);
    return t ? t->presents : 0;
}

int Session::iconWidth(HWND top) const {
    const TopState* t = impl_->s->top(top);
    return t ? t->iconCx : 0;
}

// A hidden window does not count, even if its grab flag is still set.
bool Session::grabbed(HWND top) const {
    const TopState* t = impl_->s->top(top);
    return t && t->grab && t->visible;
}

}  // namespace pm::headless
