// top_window.h - one native X window for one top-level window of the core, with the
// properties that make it a good citizen of the desktop (class, name, pid, icon, size
// and position hints, no window-manager decorations, dialog and transient hints).
//
// The X window is made only when the window is first shown, at its final place and
// size and with every property already set: an Xwayland compositor places a window
// from its first map, and a window manager may ignore configure requests of a window it
// has not mapped yet. Until then title, icon and manager state are only remembered.
#ifndef PM_DRIVERS_X11_TOP_WINDOW_H
#define PM_DRIVERS_X11_TOP_WINDOW_H

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pm/win/driver.h"
#include "pm/drivers/x11/back_buffer.h"

namespace pm::x11 {

class Connection;

class TopWindow {
  public:
    TopWindow(Connection& conn, Font& font, IconCache& icons, const TopSpec& spec);
    ~TopWindow();
    TopWindow(const TopWindow&) = delete;
    TopWindow& operator=(const TopWindow&) = delete;

    // None until the window is first shown.
    Window window() const { return window_; }
    TopKind kind() const { return kind_; }
    HWND owner() const { return owner_; }
    BackBuffer& buffer() { return *buffer_; }

    // Makes the X window. owner: the owner's X window (WM_TRANSIENT_FOR, window group),
    // or None; ownerIcon: the owner's _NET_WM_ICON, for a window without one of its own;
    // userTime: _NET_WM_USER_TIME for the first map (0: do not focus it on map), or
    // nothing to leave the window manager to decide.
    void create(Window owner, const std::vector<long>& ownerIcon, std::optional<Time> userTime);

    // rect in platform screen coordinates; returns true when the size changed.
    bool setRect(IRect rect);
    const IRect& rect() const { return rect_; }
    void show(bool visible);
    bool shown() const { return shown_; }
    void setTitle(const char* cp437);
    void setIcon(const IconImage& icon);
    const std::vector<long>& iconData() const { return icon_; }
    void setUserTime(Time t);

    // The window manager's state of the window, as TS_* flags: asked for before the map
    // (then part of the first map), or of the window manager afterwards.
    void setState(uint32_t flags);
    uint32_t state() const { return state_; }
    // Reads the state afresh from the window manager's properties (a round trip).
    void readState();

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
    void noteMapped(bool mapped) {
        mapped_ = mapped;
        everMapped_ |= mapped;
    }
    bool mapped() const { return mapped_; }

    // The size the window manager gave the window (X pixels), which may exceed ours: the
    // picture then stands centred in it, the rest painted in the frame's colours, and
    // input there counts as input at the nearest point of the picture. True when the
    // picture moved in the window (all of it must be put there again).
    bool noteSize(int w, int h);
    // An X point of the window to a point of the picture, y up.
    void toPicture(int xx, int xy, int& x, int& y) const;
    // Copies an exposed X rectangle of the window from the picture.
    void expose(int x, int y, int w, int h);
    // A window of which no pixel shows (the server's VisibilityNotify says so) is not
    // painted: paintable() says no and marks the picture stale, and as soon as any of the
    // window shows again it is repainted whole (noteVisibility sets lost).
    // Under a compositing manager every window counts as unobscured and is always painted.
    void noteVisibility(int state);
    bool paintable(IRect dirty);
    bool stale() const { return stale_; }
    // From the user's first click on it, or the program's first activation of it, a
    // window shown without taking the focus takes input like any other (the window
    // manager then focuses it as the user asks). True when it took none until now: no
    // manager gives it the focus for that click, so its owner takes it.
    bool allowInput();
    // Once, after the first map: a window manager that put its own frame, not our window,
    // at the position asked for (no static gravity) is asked again.
    void checkPlacement();

    bool wantsActivation = false;  // asked for before the window was mapped
    bool lost = false;             // the back buffer was re-made: the core must repaint

  private:
    void setSizeHints();
    void writeState();
    int xTop(IRect r) const;
    void offsets(int& ox, int& oy) const;
    void writeTitle();

    Connection& conn_;
    TopKind kind_;
    HWND owner_;
    std::string program_;
    Window window_ = None;
    Window parent_ = None;
    IRect rect_;
    int winW_ = 0, winH_ = 0;      // the X window's own size
    int askedX_ = 0, askedY_ = 0;  // where it was made (X, top-left)
    bool placing_ = false;         // its first placement has been looked at
    bool noInput_ = false;         // says it takes no input, until the user clicks it
    bool shown_ = false;
    bool mapped_ = false;
    bool everMapped_ = false;
    bool obscured_ = false;  // fully, as the server last said
    bool stale_ = false;     // paints were left out while obscured
    std::string title_, latin1_;
    bool titled_ = false;
    std::vector<long> icon_;
    uint32_t state_ = 0;
    std::unique_ptr<BackBuffer> buffer_;
};

}  // namespace pm::x11

#endif  // PM_DRIVERS_X11_TOP_WINDOW_H
