#include "pm/win/icons.h"

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

#include "pm/win/anchor.h"
#include "pm/win/resources.h"

namespace pm {
namespace {

struct Loaded {
    const ICONTEMPLATE* source = nullptr;
    DecodedIcon full;
    std::map<int, DecodedIcon> scaled;
};

// Decoded once per anchor block: the program's resources may be others in the next one.
struct IconTable {
    std::vector<std::unique_ptr<Loaded>> loaded;
    HPOINTER base = 0x30000;  // the handle of loaded[0]
};

IconTable& Icons() {
    static IconTable icons;
    return icons;
}

// Handles go on counting, so a pointer kept from before is never taken for a new one.
void ResetIcons() {
    IconTable& t = Icons();
    t.base += t.loaded.size();
    t.loaded.clear();
}
const AnchorReset kReset{ResetIcons};

DecodedIcon Scale(const DecodedIcon& src, int size) {
    DecodedIcon out;
    const int big = std::max(src.cx, src.cy);
    if (big <= 0) return out;
    out.cx = src.cx * size / big;
    out.cy = src.cy * size / big;
    out.argb.assign(static_cast<size_t>(out.cx) * out.cy, 0);
    // Box filter: each target pixel averages the opaque source pixels it covers, so
    // the small copy keeps the picture's shape instead of dropping whole rows.
    for (int y = 0; y < out.cy; ++y) {
        for (int x = 0; x < out.cx; ++x) {
            const int x0 = x * src.cx / out.cx, x1 = std::max(x0 + 1, (x + 1) * src.cx / out.cx);
            const int y0 = y * src.cy / out.cy, y1 = std::max(y0 + 1, (y + 1) * src.cy / out.cy);
            unsigned r = 0, g = 0, b = 0, n = 0, total = 0;
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const uint32_t p = src.argb[static_cast<size_t>(sy) * src.cx + sx];
                    ++total;
                    if (!(p >> 24)) continue;
                    r += (p >> 16) & 0xFF;
                    g += (p >> 8) & 0xFF;
                    b += p & 0xFF;
                    ++n;
                }
            }
            if (n * 2 < total || n == 0) continue;  // mostly transparent
            out.argb[static_cast<size_t>(y) * out.cx + x] =
                0xFF000000u | ((r / n) << 16) | ((g / n) << 8) | (b / n);
        }
    }
    return out;
}

}  // namespace

HPOINTER LoadIconPointer(ULONG id) {
    const ICONTEMPLATE* t = FindIcon(id);
    if (!t || !t->pColor || !t->pAndMask || !t->pXorMask || !t->pPalette) return NULLHANDLE;
    IconTable& icons = Icons();
    for (size_t i = 0; i < icons.loaded.size(); ++i)
        if (icons.loaded[i]->source == t) return icons.base + i;
    auto l = std::make_unique<Loaded>();
    l->source = t;
    l->full = DecodeIcon(*t);
    icons.loaded.push_back(std::move(l));
    return icons.base + icons.loaded.size() - 1;
}

IconImage PointerImage(HPOINTER hptr, int size) {
    IconTable& icons = Icons();
    if (hptr < icons.base || hptr - icons.base >= icons.loaded.size()) return {};
    Loaded& l = *icons.loaded[hptr - icons.base];
    // Larger: the largest whole multiple that fits, each pixel a block (the box filter
    // then takes one source pixel for each), as the icon theme's larger sizes are made.
    const int big = std::max(l.full.cx, l.full.cy);
    if (size > big) size = big > 0 ? size / big * big : size;
    if (size <= 0 || size == big) return l.full.image();
    auto it = l.scaled.find(size);
    if (it == l.scaled.end()) it = l.scaled.emplace(size, Scale(l.full, size)).first;
    return it->second.image();
}

}  // namespace pm
