#include "pm/drivers/x11/back_buffer.h"

#include <algorithm>

#include "pm/drivers/x11/connection.h"
#include "pm/drivers/x11/font.h"
#include "pm/drivers/x11/icon_cache.h"

namespace pm::x11 {
BackBuffer::BackBuffer(Connection& conn, Font& font, IconCache& icons, Drawable screen, int cx,
                       int cy)
    : conn_(conn), font_(font), icons_(icons), screen_(screen) {
    create(std::max(cx, 1), std::max(cy, 1));
    gc_ = XCreateGC(conn_.dpy(), pixmap_, 0, nullptr);
    copyGc_ = XCreateGC(conn_.dpy(), pixmap_, 0, nullptr);
    XSetGraphicsExposures(conn_.dpy(), gc_, False);
    XSetGraphicsExposures(conn_.dpy(), copyGc_, False);
    XSetForeground(conn_.dpy(), gc_, conn_.pixel(0xFFFFFF));
    XFillRectangle(conn_.dpy(), pixmap_, gc_, 0, 0, static_cast<unsigned>(cx_),
                   static_cast<unsigned>(cy_));
}

BackBuffer::~BackBuffer() {
    if (draw_) XftDrawDestroy(draw_);
    if (gc_) XFreeGC(conn_.dpy(), gc_);
    if (copyGc_) XFreeGC(conn_.dpy(), copyGc_);
    if (pixmap_) XFreePixmap(conn_.dpy(), pixmap_);
}

void BackBuffer::create(int cx, int cy) {
    cx_ = cx;
    cy_ = cy;
    pixmap_ = XCreatePixmap(conn_.dpy(), screen_, static_cast<unsigned>(cx),
                            static_cast<unsigned>(cy), static_cast<unsigned>(conn_.depth()));
    draw_ = XftDrawCreate(conn_.dpy(), pixmap_, conn_.visual(), conn_.colormap());
    xftClipped_ = false;
}

bool BackBuffer::resize(int cx, int cy) {
    cx = std::max(cx, 1);
    cy = std::max(cy, 1);
    if (conn_.dead() || (cx == cx_ && cy == cy_)) return false;
    const Pixmap old = pixmap_;
    const int oldCx = cx_, oldCy = cy_;
    XftDrawDestroy(draw_);
    create(cx, cy);
    XSetClipMask(conn_.dpy(), gc_, None);
    gcClipped_ = false;
    XSetForeground(conn_.dpy(), gc_, conn_.pixel(0xFFFFFF));
    XFillRectangle(conn_.dpy(), pixmap_, gc_, 0, 0, static_cast<unsigned>(cx),
                   static_cast<unsigned>(cy));
    // Keep the bottom rows: platform coordinates grow from the lower-left corner.
    const int h = std::min(oldCy, cy);
    XCopyArea(conn_.dpy(), old, pixmap_, gc_, 0, oldCy - h,
              static_cast<unsigned>(std::min(oldCx, cx)), static_cast<unsigned>(h), 0, cy - h);
    XFreePixmap(conn_.dpy(), old);
    return true;
}

XRectangle BackBuffer::toX(IRect r) const {
    XRectangle xr;
    xr.x = static_cast<short>(r.x);
    xr.y = static_cast<short>(cy_ - (r.y + r.cy));
    xr.width = static_cast<unsigned short>(std::max(0, r.cx));
    xr.height = static_cast<unsigned short>(std::max(0, r.cy));
    return xr;
}

[[gnu::hot]] void BackBuffer::begin(IRect dirty) {
    dirty_ = Intersect(dirty, IRect{0, 0, cx_, cy_});
    setClip(dirty_);
}

[[gnu::hot]] void BackBuffer::present(bool shown) {
    if (conn_.dead()) return;
    if (shown && window_ != None && dirty_.cx > 0 && dirty_.cy > 0) {
        const XRectangle r = toX(dirty_);
        XCopyArea(conn_.dpy(), pixmap_, window_, copyGc_, r.x, r.y, r.width, r.height, r.x + ox_,
                  r.y + oy_);
    }
    conn_.flush(window_);
}

// Copies go through a GC of their own that never clips, so the drawing GC keeps its clip.
void BackBuffer::copyToWindow(int x, int y, int w, int h) {
    if (conn_.dead() || window_ == None) return;
    const int x0 = std::max(x - ox_, 0), y0 = std::max(y - oy_, 0);
    const int x1 = std::min(x + w - ox_, cx_), y1 = std::min(y + h - oy_, cy_);
    if (x1 <= x0 || y1 <= y0) return;
    XCopyArea(conn_.dpy(), pixmap_, window_, copyGc_, x0, y0, static_cast<unsigned>(x1 - x0),
              static_cast<unsigned>(y1 - y0), x0 + ox_, y0 + oy_);
}

void BackBuffer::paintMargins(int w, int h) {
    if (conn_.dead() || window_ == None) return;
    Display* dpy = conn_.dpy();
    // The picture's own colours: its corner pixel is its border, and a pixel just inside
    // its right edge, half-way up, the title bar's (or the dialog's) ground.
    auto pixelAt = [&](int x, int y) {
        unsigned long p = 0;
        if (XImage* im = XGetImage(dpy, pixmap_, x, y, 1, 1, AllPlanes, ZPixmap)) {
            p = XGetPixel(im, 0, 0);
            XDestroyImage(im);
        }
        return p;
    };
    const unsigned long edge = pixelAt(0, 0);
    const unsigned long ground = pixelAt(std::max(cx_ - 4, 0), cy_ / 2);
    XSetForeground(dpy, copyGc_, ground);
    const auto uw = static_cast<unsigned>(w), uh = static_cast<unsigned>(h);
    XFillRectangle(dpy, window_, copyGc_, 0, 0, uw, static_cast<unsigned>(oy_));
    XFillRectangle(dpy, window_, copyGc_, 0, oy_ + cy_, uw,
                   static_cast<unsigned>(std::max(h - oy_ - cy_, 0)));
    XFillRectangle(dpy, window_, copyGc_, 0, 0, static_cast<unsigned>(ox_), uh);
    XFillRectangle(dpy, window_, copyGc_, ox_ + cx_, 0,
                   static_cast<unsigned>(std::max(w - ox_ - cx_, 0)), uh);
    XSetForeground(dpy, copyGc_, edge);
    XDrawRectangle(dpy, window_, copyGc_, 0, 0, uw - 1, uh - 1);
}

[[gnu::hot]] void BackBuffer::setClip(IRect r) {
    if (conn_.dead()) return;
    XRectangle xr = toX(Intersect(r, dirty_));
    clip_ = xr;
    const auto same = [](const XRectangle& a, const XRectangle& b) {
        return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
    };
    if (!gcClipped_ || !same(gcClip_, xr)) {
        XSetClipRectangles(conn_.dpy(), gc_, 0, 0, &xr, 1, Unsorted);
        gcClip_ = xr;
        gcClipped_ = true;
    }
    if (!xftClipped_ || !same(xftClip_, xr)) {
        XftDrawSetClipRectangles(draw_, 0, 0, &xr, 1);
        xftClip_ = xr;
        xftClipped_ = true;
    }
}

[[gnu::hot]] void BackBuffer::fill(IRect r, uint32_t rgb) {
    if (conn_.dead() || r.cx <= 0 || r.cy <= 0) return;
    const XRectangle xr = toX(r);
    XSetForeground(conn_.dpy(), gc_, conn_.pixel(rgb));
    XFillRectangle(conn_.dpy(), pixmap_, gc_, xr.x, xr.y, xr.width, xr.height);
}

void BackBuffer::line(int x0, int y0, int x1, int y1, uint32_t rgb) {
    if (conn_.dead()) return;
    XSetForeground(conn_.dpy(), gc_, conn_.pixel(rgb));
    // A zero-width line with butt caps draws both ends, as the canvas promises.
    XDrawLine(conn_.dpy(), pixmap_, gc_, x0, yx(y0), x1, yx(y1));
}

// The glyphs go to Xft by index, as Xft's own string calls hand them on; those whose ink
// lies wholly outside the clip are left out, since the clip would drop every pixel of
// theirs anyway.
[[gnu::hot]] void BackBuffer::text(int x, int baseline, const char* cp437, int len, uint32_t rgb) {
    if (conn_.dead() || !font_.xft() || len <= 0) return;
    const XftColor* colour = conn_.xftColor(rgb);
    if (!colour) return;
    const int left = clip_.x, right = clip_.x + clip_.width;
    constexpr int kRun = 128;
    FT_UInt run[kRun];
    int n = 0, start = x, pen = x, kept = 0;
    auto flush = [&] {
        // The baseline is a pixel row; the glyphs' ink lies above it.
        if (kept > 0) XftDrawGlyphs(draw_, colour, font_.xft(), start, cy_ - baseline, run, kept);
        n = kept = 0;
    };
    for (int i = 0; i < len; ++i) {
        const Font::Glyph& g = font_.glyph(static_cast<unsigned char>(cp437[i]));
        const bool inked =
            g.inkRight > g.inkLeft && pen + g.inkRight > left && pen + g.inkLeft < right;
        if (n == 0 && !inked) {
            pen += g.advance;  // nothing of it shows: the run starts further on
            continue;
        }
        if (n == 0) start = pen;
        run[n++] = g.index;
        if (inked) kept = n;  // trailing glyphs with nothing to show are dropped
        pen += g.advance;
        if (n == kRun) flush();
    }
    flush();
}

void BackBuffer::icon(int x, int y, const IconImage& img) {
    const IconCache::Entry* e = icons_.get(img);
    if (!e) return;
    // The icon's opaque rectangles take the place of the clip rectangle, so copy only the
    // part inside it.
    const int ix = x, iy = cy_ - (y + e->cy);  // the icon's top-left in X coordinates
    const int x0 = std::max<int>(ix, clip_.x), y0 = std::max<int>(iy, clip_.y);
    const int x1 = std::min<int>(ix + e->cx, clip_.x + clip_.width);
    const int y1 = std::min<int>(iy + e->cy, clip_.y + clip_.height);
    if (x1 <= x0 || y1 <= y0) return;
    Display* dpy = conn_.dpy();
    if (e->opaque.empty()) return;
    XSetClipRectangles(dpy, gc_, ix, iy, const_cast<XRectangle*>(e->opaque.data()),
                       static_cast<int>(e->opaque.size()), YXBanded);
    XCopyArea(dpy, e->image, pixmap_, gc_, x0 - ix, y0 - iy, static_cast<unsigned>(x1 - x0),
              static_cast<unsigned>(y1 - y0), x0, y0);
    XSetClipRectangles(dpy, gc_, 0, 0, &clip_, 1, Unsorted);
    gcClip_ = clip_;
    gcClipped_ = true;
}

}  // namespace pm::x11
