// headless_driver.h - the state behind a headless Session and the Driver that reads it:
// the virtual clock, scheduled steps, queued raw input, the top-level windows as a
// screen would show them, and the record of what was drawn.
#ifndef PM_DRIVERS_HEADLESS_HEADLESS_DRIVER_H
#define PM_DRIVERS_HEADLESS_HEADLESS_DRIVER_H

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pm/win/driver.h"
#include "pm/drivers/headless/headless.h"

namespace pm::headless {

struct RawEvent {
    enum Kind { Button, Motion, Key, Close, Move, Quit, Focus } kind;
    int x = 0, y = 0;  // screen (Button, Motion, Move)
    int button = 0;
    bool down = false;
    uint16_t vk = 0, ch = 0;
    uint32_t kc = 0;
    HWND top = NULLHANDLE;  // Close, Move
};

struct TopState {
    HWND hwnd = NULLHANDLE;
    TopSpec desc;
    IRect rect;
    bool visible = false;
    bool enabled = true;
    bool grab = false;
    std::string title;
    int presents = 0;
    int iconCx = 0, iconCy = 0;
    uint32_t managerState = 0;  // TS_*
    bool everShown = false;
    uint32_t stateAtFirstShow = 0;
};

struct State {
    Options options;
    int64_t now = 0;
    int64_t bootBase = 0;  // QSV_MS_COUNT = bootBase + now
    struct Step {
        int64_t at;
        uint64_t seq;
        std::function<void()> fn;
    };
    std::vector<Step> steps;  // by time, then by the order they were scheduled
    uint64_t nextSeq = 0;
    std::deque<RawEvent> events;
    std::vector<TopState> tops;  // z-order, bottom first
    std::vector<DrawOp> ops;
    int waitDepth = 0;
    HWND pressTop = NULLHANDLE;  // while a button is held its window gets the pointer
    int buttonsDown = 0;
    int quitCalls = 0;

    TopState* top(HWND hwnd);
    const TopState* top(HWND hwnd) const;
    void raise(HWND hwnd);
    // Runs the first step that is due, if any.
    bool runDueStep();
};

// The state of the Session in progress, or nullptr.
std::shared_ptr<State> CurrentState();

class HeadlessDriver final : public Driver {
  public:
    explicit HeadlessDriver(std::shared_ptr<State> state) : s_(std::move(state)) {}
    State& state() { return *s_; }

    int screenWidth() override { return s_->options.cx; }
    int screenHeight() override { return s_->options.cy; }
    int monitors(IRect* out, int max) override;
    FontInfo font() override { return FontInfo{15, 4, 7, 7}; }
    int textWidth(const char*, int len) override { return len * 7; }
    Metrics metrics() override;
    int64_t nowMs() override { return s_->now; }
    void wait(int64_t deadlineMs, InputSink& sink) override;
    void createTop(HWND top, const TopSpec& desc) override;
    void destroyTop(HWND top) override;
    void setTopRect(HWND top, IRect screenRect) override;
    void showTop(HWND top, bool visible) override;
    void setTopTitle(HWND top, const char* cp437) override;
    void setTopIcon(HWND top, const IconImage& icon) override;
    void activateTop(HWND top) override { s_->raise(top); }
    void setTopEnabled(HWND top, bool enabled) override;
    void setTopState(HWND top, uint32_t flags) override;
    uint32_t topState(HWND top) override;
    Canvas* beginPaint(HWND top, IRect dirty) override;
    void endPaint(HWND top) override;
    void grab(HWND top, bool on) override;

  private:
    void deliver(const RawEvent& e, InputSink& sink);
    std::shared_ptr<State> s_;
    std::map<HWND, std::unique_ptr<Canvas>> canvases_;  // open paints
};

}  // namespace pm::headless

#endif  // PM_DRIVERS_HEADLESS_HEADLESS_DRIVER_H
