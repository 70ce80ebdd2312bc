/*
 * Turns decoded ARGB icons into pixmaps of the connection's depth, each with one-row rectangles
 * for where it shows. get finds an icon by the address of its pixels and draws it when the address
 * is new or the size differs. Callers borrow the entry, and the connection must outlive the cache,
 * whose destructor still uses it.
 */
#include "pm/drivers/x11/icon_cache.h"

#include <X11/Xutil.h>

#include <vector>

#include "pm/drivers/x11/connection.h"

namespace pm::x11 {

IconCache::~IconCache() {
    for (auto& [key, e] : entries_) XFreePixmap(conn_.dpy(), e.image);
}

const IconCache::Entry* IconCache::get(const IconImage& img) {
    if (!img.argb || img.cx <= 0 || img.cy <= 0 || conn_.dead()) return nullptr;
    auto it = entries_.find(img.argb);
    if (it != entries_.end() && it->second.cx == img.cx && it->second.cy == img.cy)
        return &it->second;

    Display* dpy = conn_.dpy();
    Entry e;
    e.cx = img.cx;
    e.cy = img.cy;
    e.image = XCreatePixmap(dpy, conn_.root(), static_cast<unsigned>(img.cx),
                            static_cast<unsigned>(img.cy), static_cast<unsigned>(conn_.depth()));
    XImage* xi =
        XCreateImage(dpy, conn_.visual(), static_cast<unsigned>(conn_.depth()), ZPixmap, 0, nullptr,
                     static_cast<unsigned>(img.cx), static_cast<unsigned>(img.cy), 32, 0);
    if (xi) {
        // Xlib derives bytes_per_line from the width and the 32-bit padding, so the buffer is
        // sized only now; calloc, because XDestroyImage releases it with free.
        xi->data = static_cast<char*>(calloc(static_cast<size_t>(xi->bytes_per_line * img.cy), 1));
        for (int y = 0; y < img.cy; ++y)
            for (int x = 0; x < img.cx; ++x)
                XPutPixel(xi, x, y, conn_.pixel(img.argb[y * img.cx + x] & 0xFFFFFF));
        GC gc = XCreateGC(dpy, e.image, 0, nullptr);
        XPutImage(dpy, e.image, gc, xi, 0, 0, 0, 0, static_cast<unsigned>(img.cx),
                  static_cast<unsigned>(img.cy));
        XFreeGC(dpy, gc);
        XDestroyImage(xi);  // frees data too
    }
    for (int y = 0; y < img.cy; ++y) {
        const uint32_t* row = img.argb + y * img.cx;
        for (int x = 0; x < img.cx;) {
            // A nonzero alpha counts as opaque: alphas 0, 255, 128, 0, 9 give runs at x 1, width
            // 2, and x 4, width 1.
            if (!(row[x] >> 24)) {
                ++x;
                continue;
            }
            const int start = x;
            while (x < img.cx && (row[x] >> 24)) ++x;
            e.opaque.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                          static_cast<unsigned short>(x - start), 1});
        }
    }
    // Map nodes stay put as others are added, so the pointer survives later calls for other icons.
    return &(entries_[img.argb] = e);
}

}  // namespace pm::x11
