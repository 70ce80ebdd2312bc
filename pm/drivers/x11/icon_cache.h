// icon_cache.h - icons as server-side pixmaps with the rectangles of their opaque pixels,
// made once per decoded icon (the core's icons live as long as the process) and drawn by
// copies clipped to those rectangles. The rectangles do what a one-bit mask would; a
// bitmap would make Xlib load the cursor library to watch it.
#ifndef PM_DRIVERS_X11_ICON_CACHE_H
#define PM_DRIVERS_X11_ICON_CACHE_H

#include <X11/Xlib.h>

#include <cstdint>
#include <map>
#include <vector>

#include "pm/win/driver.h"

namespace pm::x11 {

class Connection;

class IconCache {
  public:
    struct Entry {
        Pixmap image = None;
        std::vector<XRectangle> opaque;  // each row's runs of opaque pixels, top to bottom
        int cx = 0, cy = 0;
    };

    explicit IconCache(Connection& conn) : conn_(conn) {}
    ~IconCache();
    IconCache(const IconCache&) = delete;
    IconCache& operator=(const IconCache&) = delete;

    const Entry* get(const IconImage& img);

  private:
    Connection& conn_;
    std::map<const uint32_t*, Entry> entries_;
};

}  // namespace pm::x11

#endif  // PM_DRIVERS_X11_ICON_CACHE_H
