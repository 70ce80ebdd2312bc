// back_buffer.h - the off-screen picture of one top-level window: a Pixmap with its GC
// and XftDraw. The core paints into it through the Canvas; present() puts the dirty
// rectangle on the window in one copy, and an Expose is answered from it without the
// core. Nothing is ever drawn straight onto the window, so nothing flickers.
#ifndef PM_DRIVERS_X11_BACK_BUFFER_H
#define PM_DRIVERS_X11_BACK_BUFFER_H

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include "pm/win/driver.h"

namespace pm::x11 {

class Connection;
class Font;
class IconCache;

class BackBuffer : public Canvas {
  public:
    // screen: any drawable of the screen, for making pixmaps; the window comes later.
    BackBuffer(Connection& conn, Font& font, IconCache& icons, Drawable screen, int cx, int cy);
    ~BackBuffer() override;
    BackBuffer(const BackBuffer&) = delete;
    BackBuffer& operator=(const BackBuffer&) = delete;

    // A new size keeps what fits of the old picture; returns true when the size changed
    // (the rest of the picture then needs painting).
    bool resize(int cx, int cy);
    int width() const { return cx_; }
    int height() const { return cy_; }

    // The window the picture goes to, once it exists, and where in it the picture stands
    // (X pixels from its top-left corner: the window manager may make it larger).
    void attach(Window window) { window_ = window; }
    void setOffset(int ox, int oy) { ox_ = ox, oy_ = oy; }
    // Paints what of a window of w by h lies outside the picture in the frame's colours:
    // the picture's border round the edge, the colour inside its border across the rest.
    void paintMargins(int w, int h);

    void begin(IRect dirty);
    // Copies the dirty rectangle of the last paint to the window (when shown).
    void present(bool shown);
    // Copies an X rectangle of the window (top-left origin) from the picture, for Expose.
    void copyToWindow(int x, int y, int w, int h);

    void setClip(IRect r) override;
    void fill(IRect r, uint32_t rgb) override;
    void line(int x0, int y0, int x1, int y1, uint32_t rgb) override;
    void text(int x, int baseline, const char* cp437, int len, uint32_t rgb) override;
    void icon(int x, int y, const IconImage& img) override;

  private:
    void create(int cx, int cy);
    int yx(int y) const { return cy_ - 1 - y; }  // a platform row to an X row
    XRectangle toX(IRect r) const;

    Connection& conn_;
    Font& font_;
    IconCache& icons_;
    Drawable screen_;
    Window window_ = None;
    int ox_ = 0, oy_ = 0;
    Pixmap pixmap_ = None;
    GC gc_ = nullptr;
    GC copyGc_ = nullptr;  // for copies to the window: never clipped
    XftDraw* draw_ = nullptr;
    int cx_ = 1, cy_ = 1;
    IRect dirty_;
    XRectangle clip_{};
    // What the server already holds, so an unchanged clip is not sent again.
    bool gcClipped_ = false, xftClipped_ = false;
    XRectangle gcClip_{}, xftClip_{};
};

}  // namespace pm::x11

#endif  // PM_DRIVERS_X11_BACK_BUFFER_H
