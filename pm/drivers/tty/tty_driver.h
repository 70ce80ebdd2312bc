// tty_driver.h - the driver for a character-cell terminal. The screen is the desktop
// and the driver its window manager: each top-level window has a buffer of cells, the
// visible ones are composed bottom-up, and only the cells that changed since the last
// frame are sent, once, before the driver waits. Input comes from the terminal's bytes
// (one event per wait) and, through the process's one event loop
// (pm/drivers/common/event_loop.h), its signals (ending, resize, job control).
#ifndef PM_DRIVERS_TTY_TTY_DRIVER_H
#define PM_DRIVERS_TTY_TTY_DRIVER_H

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "pm/win/driver.h"
#include "pm/drivers/common/event_loop.h"
#include "pm/drivers/tty/cells.h"
#include "pm/drivers/tty/input.h"
#include "pm/drivers/tty/terminal.h"
#include "pm/drivers/tty/writer.h"

namespace pm::tty {

// The driver on the terminal of standard input and output, or nullptr with why saying
// what is missing. A line given as sayFirst goes to standard error once the terminal is
// found usable and before it is taken over, so that it stays on the shell's screen.
std::unique_ptr<Driver> OpenTtyDriver(std::string& why, const std::string& sayFirst = {});

class TtyDriver final : public Driver {
  public:
    // Takes over the terminal; its loop takes SIGTERM, SIGINT, SIGHUP, SIGWINCH, SIGTSTP
    // and SIGCONT from here on.
    explicit TtyDriver(std::unique_ptr<Terminal> term);
    ~TtyDriver() override;

    int screenWidth() override { return cols_; }
    int screenHeight() override { return rows_; }
    // One monitor, the terminal; the driver is its window manager, and keeps no panels
    // and puts nothing around a window.
    int monitors(IRect* out, int max) override { return WholeScreen(out, max, cols_, rows_); }
    int workAreas(IRect* out, int max) override { return monitors(out, max); }
    Extents frameExtents(HWND) override { return {}; }
    FontInfo font() override { return FontInfo{1, 0, 1}; }
    int textWidth(const char*, int len) override { return len; }
    int aveCharWidth() override { return 1; }
    DeviceFacts device() override { return DeviceFacts{.cells = true}; }
    int64_t nowMs() override;
    void wait(int64_t deadlineMs, InputSink& sink) override;

    void createTop(HWND top, const TopSpec& spec) override;
    void destroyTop(HWND top) override;
    void setTopRect(HWND top, IRect screenRect) override;
    void showTop(HWND top, bool visible) override;
    void setTopTitle(HWND top, const char* cp437) override;
    // A terminal has no taskbar or switcher to show an icon in.
    void setTopIcon(HWND, const IconImage&) override {}
    void activateTop(HWND top) override;
    // Above and below are kept in the stacking; all of the state is kept as given, so a
    // run in the terminal hands back what a run on X stored.
    void setTopState(HWND top, uint32_t flags) override;
    uint32_t topState(HWND top) override;
    // Input comes to the core only, which refuses it to a disabled window itself.
    void setTopEnabled(HWND, bool) override {}
    Canvas* beginPaint(HWND top, IRect dirty) override;
    void endPaint(HWND top) override;
    // There is no other window manager to take a move over: the core moves the frame.
    bool startMove(HWND, int, int, int) override { return false; }
    void grab(HWND top, bool on) override;
    void watch(int fd, short events) override { loop_.watch(fd, events); }

  private:
    struct Top {
        HWND hwnd = NULLHANDLE;
        TopKind kind = TopKind::Frame;
        IRect rect;
        bool visible = false;
        bool grab = false;
        uint32_t state = 0;  // TS_*
        CellBuffer buf;
        std::unique_ptr<CellCanvas> canvas;
    };
    struct Queued {
        InputEvent e;
        int64_t at;
    };

    static int Layer(const Top& t);
    Top* find(HWND hwnd);
    void raiseTop(HWND hwnd);
    void present(InputSink& sink);
    void compose(IRect area);
    void damage(IRect r);  // r (platform units) is to be composed and sent again
    void damageAll();
    void fitScreen(InputSink& sink);
    void queueParsed(int64_t now);
    void readInput(InputSink& sink);
    void signalled(int signo);
    void deliver(const Queued& q, InputSink& sink);
    void mouse(const Queued& q, InputSink& sink);
    void button(int b, bool down, int x, int y, uint32_t kc, int64_t at, InputSink& sink);
    Top* pointerTop(int x, int y);
    void suspend();
    void resumed();

    EventLoop loop_;  // first made, last gone: the signals stay taken while the rest goes
    int inSource_ = -1, outSource_ = -1;
    std::unique_ptr<Terminal> term_;
    ColourMode mode_;
    InputParser parser_;
    Writer writer_;
    Screen screen_;
    std::vector<std::unique_ptr<Top>> tops_;  // bottom first
    std::deque<Queued> queue_;
    std::string out_;
    std::string title_, titleSent_;
    int cols_ = 80, rows_ = 24;
    IRect damage_;            // what changed since the last frame, in platform units
    bool damagedAll_ = true;  // everything: the screen is new or not known
    int64_t sizeUntil_ = 0;   // the size is read before each frame until then (a resize)
    bool inputGone_ = false;
    HWND focusTo_ = NULLHANDLE;   // a frame just shown, which the desktop's focus goes to
    HWND pressTop_ = NULLHANDLE;  // while a button is held its window gets the pointer
    int buttons_ = 0;             // held buttons, bit 1 << platform number
};

}  // namespace pm::tty

#endif  // PM_DRIVERS_TTY_TTY_DRIVER_H
