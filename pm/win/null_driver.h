// null_driver.h - the driver with nothing behind it: a screen of 1024 by 768 on one
// monitor that shows nothing, measures text at 7 units a character, never has input and
// whose clock stands still. The core runs on it where no driver could be had.
#ifndef PM_WIN_NULL_DRIVER_H
#define PM_WIN_NULL_DRIVER_H

#include "pm/win/driver.h"

namespace pm {

class NullDriver final : public Driver {
  public:
    int screenWidth() override { return 1024; }
    int screenHeight() override { return 768; }
    int monitors(IRect* out, int max) override {
        return WholeScreen(out, max, screenWidth(), screenHeight());
    }
    int workAreas(IRect* out, int max) override { return monitors(out, max); }
    Extents frameExtents(HWND) override { return {}; }
    FontInfo font() override { return {}; }
    int textWidth(const char*, int len) override { return len * aveCharWidth(); }
    int aveCharWidth() override { return kFallbackAveCharWidth; }
    DeviceFacts device() override { return {}; }
    int64_t nowMs() override { return 0; }
    void wait(int64_t, InputSink&) override {}
    void createTop(HWND, const TopSpec&) override {}
    void destroyTop(HWND) override {}
    void setTopRect(HWND, IRect) override {}
    void showTop(HWND, bool) override {}
    void setTopTitle(HWND, const char*) override {}
    void setTopIcon(HWND, const IconImage&) override {}
    void activateTop(HWND) override {}
    void setTopState(HWND, uint32_t) override {}
    uint32_t topState(HWND) override { return 0; }
    void setTopEnabled(HWND, bool) override {}
    Canvas* beginPaint(HWND, IRect) override { return nullptr; }
    void endPaint(HWND) override {}
    bool startMove(HWND, int, int, int) override { return false; }
    void watch(int, short) override {}
    void grab(HWND, bool) override {}
};

}  // namespace pm

#endif  // PM_WIN_NULL_DRIVER_H
