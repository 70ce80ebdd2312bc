// headless_driver.h - a driver without a display: the top-level windows as a screen
// would show them, raw input waiting to be delivered, and the record of what was drawn.
//
// It keeps no time of its own. Its host (the test session) owns the clock the core reads
// through nowMs() and is called whenever the core would block with no input waiting, to
// move that clock on and run whatever falls due; so the driver stays deterministic.
#ifndef PM_DRIVERS_HEADLESS_HEADLESS_DRIVER_H
#define PM_DRIVERS_HEADLESS_HEADLESS_DRIVER_H

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pm/drivers/headless/headless.h"
#include "pm/win/driver.h"

namespace pm::headless {

struct RawEvent {
    enum Kind { Button, Motion, Wheel, Key, Close, Move, Quit, Focus, Display, WorkArea } kind;
    int x = 0, y = 0;  // screen (Button, Motion, Move)
    int button = 0;
    bool down = false;
    int dx = 0, dy = 0;  // Wheel: notches right and up
    uint16_t vk = 0, ch = 0;
    uint32_t kc = 0;
    HWND top = NULLHANDLE;            // Close, Move, Focus
    std::vector<Monitor> monitors{};  // Display: the monitors from now on (x, y: the screen's
                                      // size); WorkArea: the work areas from now on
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

// What the driver shows and what waits to reach it, shared with its host.
struct Screen {
    int cx = 1024, cy = 768;
    bool cells = false;  // character cells, as a terminal has; set before the driver is made
    int scale = 1;       // pixels: thin lines and the icon box grow by it (2: as at 192 dpi)
    std::vector<Monitor> monitors;   // the primary one first; none: the whole screen
    std::vector<Monitor> workAreas;  // the usable part of each monitor; none: all of them
    Frame dialogFrame;               // what the window manager adds around a dialog
    std::deque<RawEvent> events;     // delivered one per wait
    std::vector<TopState> tops;      // z-order, bottom first
    std::vector<DrawOp> ops;
    int waitDepth = 0;           // waits in progress (a step may run inside one)
    HWND pressTop = NULLHANDLE;  // while a button is held its window gets the pointer
    int buttonsDown = 0;

    TopState* top(HWND hwnd);
    const TopState* top(HWND hwnd) const;
    void raise(HWND hwnd);
};

// The owner of the time.
class Host {
  public:
    virtual ~Host() = default;
    // The core waits until deadlineMs (< 0: no deadline) and no input is queued: move
    // `now` on and run what falls due. False: the run is over, the program is to end.
    virtual bool idle(int64_t deadlineMs) = 0;
    int64_t now = 0;  // ms, what nowMs() answers
};

class HeadlessDriver final : public Driver {
  public:
    HeadlessDriver(std::shared_ptr<Screen> screen, std::shared_ptr<Host> host)
        : s_(std::move(screen)),
          host_(std::move(host)),
          font_(s_->cells ? FontInfo{1, 0, 1} : FontInfo{15, 4, 7}) {}

    int screenWidth() override { return s_->cx; }
    int screenHeight() override { return s_->cy; }
    int monitors(IRect* out, int max) override;
    int workAreas(IRect* out, int max) override;
    Extents frameExtents(HWND top) override;
    FontInfo font() override { return font_; }
    // The screen's font is monospaced: every character is maxCharInc wide.
    int textWidth(const char*, int len) override { return len * font_.maxCharInc; }
    int aveCharWidth() override { return font_.maxCharInc; }
    DeviceFacts device() override;
    int64_t nowMs() override { return host_->now; }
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
    // The core runs its own move loop, as it does without a window manager.
    bool startMove(HWND, int, int, int) override { return false; }
    void watch(int, short) override {}  // nothing to wait on: the host owns the time
    void grab(HWND top, bool on) override;

  private:
    void deliver(const RawEvent& e, InputSink& sink);
    std::shared_ptr<Screen> s_;
    std::shared_ptr<Host> host_;
    FontInfo font_;
    std::map<HWND, std::unique_ptr<Canvas>> canvases_;  // one per top-level window
};

}  // namespace pm::headless

#endif  // PM_DRIVERS_HEADLESS_HEADLESS_DRIVER_H
