// top_window.h - one native X window for one top-level window of the core, with the
// properties that make it a good citizen of the desktop (class, name, pid, icon, size
// and position hints, no window-manager decorations, dialog and transient hints).
#ifndef PM_DRIVERS_X11_TOP_WINDOW_H
#define PM_DRIVERS_X11_TOP_WINDOW_H

#include <X11/Xlib.h>

#include <memory>
#include <string>

#include "pm/win/driver.h"
#include "pm/drivers/x11/back_buffer.h"

namespace pm::x11 {

class Connection;

class TopWindow {
  public:
    // owner: the owner's X window for a dialog (WM_TRANSIENT_FOR), or None.
    TopWindow(Connection& conn, Font& font, IconCache& icons, const TopSpec& spec, Window owner);
    ~TopWindow();
    TopWindow(const TopWindow&) = delete;
    TopWindow& operator=(const TopWindow&) = delete;

    Window window() const { return window_; }
    TopKind kind() const { return kind_; }
    BackBuffer& buffer() { return *buffer_; }

    // rect in platform screen coordinates; returns true when the size changed.
    bool setRect(IRect rect);
    const IRect& rect() const { return rect_; }
    void show(bool visible);
    bool shown() const { return shown_; }
    void setTitle(const char* cp437);
    void setIcon(const IconImage& icon);

    // What the server tells us about where the window really is.
    void noteParent(Window parent) { parent_ = parent; }
    // Platform position of the window's lower-left corner from a ConfigureNotify.
    bool realPosition(const XConfigureEvent& ev, int& x, int& y) const;
    // The same, asked of the server (a round trip).
    bool queryPosition(int& x, int& y) const;
    void setPosition(int x, int y) {
        rect_.x = x;
        rect_.y = y;
    }
    void noteMapped(bool mapped) { mapped_ = mapped; }
    bool mapped() const { return mapped_; }

    bool wantsActivation = false;  // asked for before the window was mapped
    bool lost = false;             // the back buffer was re-made: the core must repaint

  private:
    void setSizeHints();
    int xTop(IRect r) const;

    Connection& conn_;
    TopKind kind_;
    Window window_ = None;
    Window parent_ = None;
    IRect rect_;
    bool shown_ = false;
    bool mapped_ = false;
    std::string title_;
    bool titled_ = false;
    std::unique_ptr<BackBuffer> buffer_;
};

}  // namespace pm::x11

#endif  // PM_DRIVERS_X11_TOP_WINDOW_H
