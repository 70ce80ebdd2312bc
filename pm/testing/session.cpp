// The test-facing Session: installs the headless driver, schedules steps, injects input
// and pumps the queue when no program loop is running.
#include <algorithm>
#include <optional>

#include "pm/win/queue.h"
#include "pm/sys/seams.h"
#include "pm/win/timers.h"
#include "pm/testing/session.h"
#include "pm/drivers/headless/headless_driver.h"

namespace pm::headless {

namespace {
Session* g_current = nullptr;
std::shared_ptr<State> g_state;
}  // namespace

std::shared_ptr<State> CurrentState() {
    return g_current ? g_state : nullptr;
}

struct Session::Impl {
    std::shared_ptr<State> s;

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

    bool stepDue() const { return !s->steps.empty() && s->steps.front().at <= s->now; }

    // Dispatches until nothing is left to do at this moment. A WM_QUIT stays in the queue
    // for the test (or the program's loop) to take.
    void pump() {
        for (;;) {
            QMSG q;
            if (WinPeekMsg(1, &q, NULLHANDLE, 0, 0, PM_NOREMOVE)) {
                if (q.msg == WM_QUIT) return;
                WinPeekMsg(1, &q, NULLHANDLE, 0, 0, PM_REMOVE);
                WinDispatchMsg(1, &q);
                continue;
            }
            if (s->events.empty() && !stepDue()) return;
        }
    }
};

Session::Session(Options options) : impl_(new Impl) {
    impl_->s = std::make_shared<State>();
    State& s = *impl_->s;
    s.options = options;
    s.bootBase = static_cast<int64_t>(options.bootMsAtStart);
    g_current = this;
    g_state = impl_->s;
    InstallDriver(std::make_unique<HeadlessDriver>(impl_->s));
    SetFreeTimers(options.freeTimers);
    std::weak_ptr<State> weak = impl_->s;
    sys::SetBootClock([weak]() -> std::optional<uint64_t> {
        auto st = weak.lock();
        if (!st) return std::nullopt;
        return static_cast<uint64_t>(st->bootBase + st->now);
    });
}

Session::~Session() {
    ResetCore();  // the next test starts from an empty desktop, terminated or not
    ReleaseDriver();
    sys::SetBootClock(nullptr);
    SetFreeTimers(32);
    g_current = nullptr;
    g_state.reset();
    delete impl_;
}

Session* Session::current() {
    return g_current;
}

int64_t Session::now() const {
    return impl_->s->now;
}

void Session::at(int64_t ms, std::function<void()> step) {
    State& s = *impl_->s;
    State::Step st{ms, s.nextSeq++, std::move(step)};
    auto pos = std::upper_bound(s.steps.begin(), s.steps.end(), st,
                                [](const State::Step& a, const State::Step& b) {
                                    return a.at != b.at ? a.at < b.at : a.seq < b.seq;
                                });
    s.steps.insert(pos, std::move(st));
}

void Session::after(int64_t deltaMs, std::function<void()> step) {
    at(impl_->s->now + deltaMs, std::move(step));
}

void Session::setFreeTimers(int n) {
    SetFreeTimers(n);
}

void Session::stall(int64_t ms) {
    impl_->s->now += std::max<int64_t>(ms, 0);
}

void Session::setBootMs(uint64_t msSinceBootNow) {
    impl_->s->bootBase = static_cast<int64_t>(msSinceBootNow) - impl_->s->now;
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
    for (int i = 1; i <= kSteps; ++i)
        move(x0 + (x1 - x0) * i / kSteps, y0 + (y1 - y0) * i / kSteps);
    release(button, x1, y1);
}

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

void Session::setManagerState(HWND top, ULONG flags) {
    if (TopState* t = impl_->s->top(top)) t->managerState = flags;
}

ULONG Session::managerStateAtFirstShow(HWND top) const {
    const TopState* t = impl_->s->top(top);
    return t ? t->stateAtFirstShow : 0;
}

void Session::runUntilIdle() {
    impl_->pump();
}

void Session::runFor(int64_t ms) {
    State& s = *impl_->s;
    const int64_t end = s.now + ms;
    for (;;) {
        impl_->pump();
        if (s.now >= end) break;
        int64_t t = end;
        const int64_t timer = NextTimerDeadline();
        if (timer >= 0) t = std::min(t, timer);
        if (!s.steps.empty()) t = std::min(t, s.steps.front().at);
        if (t > s.now) {
            s.now = t;
        } else if (!s.runDueStep()) {
            break;  // nothing can move on (a WM_QUIT waits at the head of the queue)
        }
    }
    impl_->pump();
}

std::vector<HWND> Session::shownTops() const {
    std::vector<HWND> out;
    const auto& tops = impl_->s->tops;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (it->visible) out.push_back(it->hwnd);
    return out;
}

HWND Session::topWithTitle(const std::string& title) const {
    const auto& tops = impl_->s->tops;
    for (auto it = tops.rbegin(); it != tops.rend(); ++it)
        if (it->visible && it->title == title) return it->hwnd;
    return NULLHANDLE;
}

RECTL Session::screenRect(HWND hwnd) const {
    RECTL r{};
    if (!WinQueryWindowRect(hwnd, &r)) return RECTL{};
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

const std::vector<DrawOp>& Session::drawOps() const {
    return impl_->s->ops;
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

bool Session::grabbed(HWND top) const {
    const TopState* t = impl_->s->top(top);
    return t && t->grab && t->visible;
}

}  // namespace pm::headless
