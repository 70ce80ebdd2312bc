// The fixed look: the pixel look's drawing at sizes of its own that do not follow the
// font or the dpi, for the test screen (seams.h). Only the thin line and the icon box,
// which the device decides, grow: by its thin line.
#include "pm/win/look.h"

namespace pm {
namespace {

class Fixed final : public Look {
  public:
    using Look::metrics;
    Metrics metrics(const DeviceFacts& dev, const FontInfo&) const override {
        Metrics m;
        m.titleBarHeight = m.menuItemHeight = 20;
        m.dlgBorder = 3;
        m.scrollBar = 16;
        m.border = dev.thin;
        m.iconCx = m.iconCy = 32 * dev.thin;
        if (dev.dblClickMs > 0) m.dblClickMs = dev.dblClickMs;
        return m;
    }
};

}  // namespace

const Look& FixedLook() {
    static const Fixed fixed;
    return fixed;
}

}  // namespace pm
