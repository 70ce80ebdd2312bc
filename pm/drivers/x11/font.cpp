/*
 * Opens one Xft font and measures code page 437 text with it, byte by byte. width adds up advances
 * that glyph asks of Xft on a byte's first use and keeps in a 256-entry table, so repeated text
 * costs no Xft call. Without a font, or on a dead connection, width gives 0.
 */
#include "pm/drivers/x11/font.h"

#include <cstdlib>

#include "pm/drivers/x11/connection.h"
#include "pm/drivers/common/cp437.h"

namespace pm::x11 {

Font::Font(Connection& conn, double points) : conn_(conn) {
    if (auto v = conn.resource("Xft.dpi", "Xft.Dpi")) {
        // Text that is no number parses as 0 and fails the range test, so dpi_ keeps its 96.
        const double d = std::strtod(v->c_str(), nullptr);
        if (d >= 30.0 && d <= 1000.0) dpi_ = d;
    }
    // Off TrueColor (an 8-bit colormap display) glyphs composited through Render come out
    // as black boxes; plain glyphs drawn with core requests show only their strokes.
    const FcBool smooth = conn.visual()->c_class == TrueColor;
    font_ =
        XftFontOpen(conn.dpy(), conn.screen(), XFT_FAMILY, XftTypeString, "DejaVu Sans", XFT_SIZE,
                    XftTypeDouble, points, XFT_DPI, XftTypeDouble, dpi_, XFT_ANTIALIAS, XftTypeBool,
                    smooth, XFT_RENDER, XftTypeBool, smooth, nullptr);
    if (!font_) font_ = XftFontOpenName(conn.dpy(), conn.screen(), "sans-10");
    if (!font_) return;
    info_.ascent = font_->ascent;
    info_.descent = font_->descent;
    info_.maxCharInc = font_->max_advance_width;
}

int Font::aveCharWidth() const {
    if (aveCharWidth_ > 0) return aveCharWidth_;
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const int n = static_cast<int>(sizeof(kLetters) - 1);
    // Adding n / 2 rounds to nearest: 390 pixels over 52 letters is 7.5, and (390 + 26) / 52 gives
    // 8.
    const int ave = (width(kLetters, n) + n / 2) / n;
    if (ave <= 0) return kFallbackAveCharWidth;  // no font, or the connection gone
    aveCharWidth_ = ave;
    return ave;
}

Font::~Font() {
    if (font_) XftFontClose(conn_.dpy(), font_);
}

[[gnu::hot]] int Font::width(const char* cp437, int len) const {
    if (!font_ || len <= 0 || conn_.dead()) return 0;
    int w = 0;
    for (int i = 0; i < len; ++i) {
        const auto c = static_cast<unsigned char>(cp437[i]);
        w += known_[c] ? glyphs_[c].advance : glyph(c).advance;
    }
    return w;
}

[[gnu::hot]] const Font::Glyph& Font::glyph(unsigned char cp437) const {
    Glyph& g = glyphs_[cp437];
    if (known_[cp437] || !font_ || conn_.dead()) return g;
    known_[cp437] = true;
    g.index = XftCharIndex(conn_.dpy(), font_, Cp437ToUnicode(cp437));
    XGlyphInfo gi{};
    XftGlyphExtents(conn_.dpy(), font_, &g.index, 1, &gi);
    g.advance = gi.xOff;
    if (gi.width > 0) {
        // Xft's x runs from the ink's left edge to the pen, hence the sign: x = -1 and width 6
        // give ink from 1 up to 7.
        g.inkLeft = -gi.x;
        g.inkRight = -gi.x + gi.width;
    }
    return g;
}

}  // namespace pm::x11
