// font.h - the driver's one font (DejaVu Sans through Xft and fontconfig), sized in
// points at the display's Xft.dpi, so a larger dpi gives larger text and, through the
// dialog units the core derives from it, proportionally larger dialogs.
#ifndef PM_DRIVERS_X11_FONT_H
#define PM_DRIVERS_X11_FONT_H

#include <X11/Xft/Xft.h>

#include <cstddef>

#include "pm/win/driver.h"

namespace pm::x11 {

class Connection;

class Font {
  public:
    Font(Connection& conn, double points);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    XftFont* xft() const { return font_; }
    const FontInfo& info() const { return info_; }
    double dpi() const { return dpi_; }
    // Advance width of a code page 437 text: the same measure that drawing uses.
    int width(const char* cp437, int len) const;
    // The average width of the Latin letters, measured when first asked: Xft renders every
    // glyph it measures, and the start does not need these 52.
    int aveCharWidth() const;

    // A character's glyph in the font, its advance and the columns its ink covers,
    // relative to the pen (right exclusive; equal when it has none).
    struct Glyph {
        FT_UInt index = 0;
        int advance = 0;
        int inkLeft = 0, inkRight = 0;
    };
    // Asked of Xft once a character and kept: a text's width is the sum of its glyphs'
    // advances, as Xft adds them up, and drawing needs their indexes.
    const Glyph& glyph(unsigned char cp437) const;

  private:
    Connection& conn_;
    XftFont* font_ = nullptr;
    double dpi_ = 96.0;
    FontInfo info_;
    mutable int aveCharWidth_ = 0;  // 0 until measured
    mutable Glyph glyphs_[256];
    mutable bool known_[256] = {};
};

}  // namespace pm::x11

#endif  // PM_DRIVERS_X11_FONT_H
