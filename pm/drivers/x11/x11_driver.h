// x11_driver.h - the display driver for a real X server: one connection, one font, one
// native window per top-level window of the core. Its X connection is a descriptor of
// the process's one event loop (pm/drivers/common/event_loop.h).
#ifndef PM_DRIVERS_X11_X11_DRIVER_H
#define PM_DRIVERS_X11_X11_DRIVER_H

#include <X11/Xlib.h>
#include <signal.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "pm/drivers/common/event_loop.h"
#include "pm/drivers/x11/connection.h"
#include "pm/drivers/x11/work_area.h"
#include "pm/win/driver.h"

namespace pm::x11 {

class Connection;
class Font;
class IconCache;
class TopWindow;

// The driver on the display named by $DISPLAY, or nullptr with why saying what failed
// ("cannot open display ...").
std::unique_ptr<Driver> OpenX11Driver(std::string& why);

class X11Driver : public Driver {
  public:
    // Takes over an open connection; its loop takes SIGTERM, SIGINT and SIGHUP from here on.
    explicit X11Driver(std::unique_ptr<Connection> conn);
    ~X11Driver() override;

    // False when fontconfig found no font at all: no text could be measured or drawn.
    bool hasFont() const;

    int screenWidth() override;
    int screenHeight() override;
    FontInfo font() override;
    int aveCharWidth() override;
    int textWidth(const char* cp437, int len) override;
    DeviceFacts device() override;
    int64_t nowMs() override;
    void wait(int64_t deadlineMs, InputSink& sink) override;

    void createTop(HWND top, const TopSpec& spec) override;
    void destroyTop(HWND top) override;
    void setTopRect(HWND top, IRect screenRect) override;
    void showTop(HWND top, bool visible) override;
    void setTopTitle(HWND top, const char* cp437) override;
    void setTopIcon(HWND top, const IconImage& icon) override;
    void activateTop(HWND top) override;
    void setTopEnabled(HWND top, bool enabled) override;
    Canvas* beginPaint(HWND top, IRect dirty) override;
    void endPaint(HWND top) override;
    bool startMove(HWND top, int screenX, int screenY, int button) override;
    void grab(HWND top, bool on) override;
    int monitors(IRect* out, int max) override;
    int workAreas(IRect* out, int max) override;
    Extents frameExtents(HWND top) override;
    uint32_t topState(HWND top) override;
    void setTopState(HWND top, uint32_t flags) override;
    void watch(int fd, short events) override;

  private:
    TopWindow* find(HWND top);
    HWND hwndOf(Window w) const;
    bool live() const;
    // Delivers every event Xlib has; returns true when something reached the sink.
    bool drain(InputSink& sink);
    bool unread();
    bool handle(XEvent& ev, InputSink& sink);
    KeySym mnemonicKeysym(const XKeyEvent& key, KeySym typed);
    // The accessibility bus that the session's bus launcher publishes on the root window
    // (AT_SPI_BUS), empty when there is none.
    std::string accessibilityBus();
    void reportPositions(InputSink& sink);
    // After a change of the root window or of RandR's screen: when the screen's size or
    // its monitors differ from what they were, the platform positions that moved with the
    // screen's height, then the change itself.
    bool checkDisplay(InputSink& sink);
    void requestActivation(TopWindow& t);
    int64_t eventTime(Time t);
    // The user's last input, as _NET_WM_USER_TIME of our windows.
    void noteUserTime(Time t);
    // The time for a request: that of the last input, or failing any the server's now.
    Time requestTime();

    EventLoop loop_;  // first made, last gone: the signals stay taken while the rest goes
    int connSource_ = -1;
    std::unique_ptr<Connection> conn_;
    std::unique_ptr<Font> font_;
    std::unique_ptr<IconCache> icons_;
    std::unique_ptr<WorkArea> workArea_;
    std::map<HWND, Extents> framed_;  // what the manager has put around our dialogs
    std::map<HWND, std::unique_ptr<TopWindow>> tops_;
    bool anyLost_ = false;  // some top's back buffer was re-made (its `lost`)
    std::map<Window, HWND> byWindow_;
    DeviceFacts device_;
    // Where the button now held went down, in X root coordinates: a window manager's
    // move starts from there, not from where the pointer passed the drag distance.
    bool pressHeld_ = false;
    int pressRootX_ = 0, pressRootY_ = 0;
    int pointerRootX_ = 0, pointerRootY_ = 0;  // where the last motion left the pointer
    bool displayDirty_ = false;
    int screenW_ = 0, screenH_ = 0;
    std::vector<Connection::Monitor> monitors_;  // as the last change left them
    bool monitorsKnown_ = false;
    void knowMonitors();
    Atom atSpiBus_ = None;
    bool busRead_ = false;         // the address has been read (at the first wait)
    bool busPending_ = false;      // the address first read is still to be told
    bool sessionPending_ = false;  // that the session bus must be asked is still to be told
    std::string bus_;
    struct sigaction oldPipe_ {};  // SIGPIPE as it was before the driver
    bool haveTimeBase_ = false;
    Time lastServerTime_ = 0;
    int64_t lastEventMs_ = 0;
};

}  // namespace pm::x11

#endif  // PM_DRIVERS_X11_X11_DRIVER_H
