/*
 * Reduces 0xRRGGBB colours to what a terminal can show. ChooseColourMode settles the mode and
 * MapColours applies it: Mono and Direct pass colours through, Palette256 takes the nearest cube
 * or ramp entry, and the 8 and 16 colour modes use NearestAnsi for pixels and ReadablePair for
 * text. Nearness is measured against kAnsi, but readability against all of kPalettes, through a
 * table built once on first use.
 */
#include "pm/drivers/tty/colour.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace pm::tty {
namespace {

// The order matches Palette::rgb, so one index names the same colour in both tables.
constexpr uint32_t kAnsi[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};

int R(uint32_t c) {
    return static_cast<int>((c >> 16) & 0xFF);
}
int G(uint32_t c) {
    return static_cast<int>((c >> 8) & 0xFF);
}
int B(uint32_t c) {
    return static_cast<int>(c & 0xFF);
}

// Squared distance, weighted for the eye (red 2, green 4, blue 3).
int Distance(uint32_t a, uint32_t b) {
    const int dr = R(a) - R(b), dg = G(a) - G(b), db = B(a) - B(b);
    return 2 * dr * dr + 4 * dg * dg + 3 * db * db;
}

bool LooksGrey(uint32_t rgb) {
    const int hi = std::max({R(rgb), G(rgb), B(rgb)}), lo = std::min({R(rgb), G(rgb), B(rgb)});
    return hi - lo < 48;
}

bool IsGrey(int ansi) {
    return ansi == 0 || ansi == 7 || ansi == 8 || ansi == 15;
}

constexpr int kCube[6] = {0, 95, 135, 175, 215, 255};

// A tie goes to the lower step: 115 lies 20 from both 95 and 135 and gives step 1.
int CubeStep(int v) {
    int best = 0;
    for (int i = 1; i < 6; ++i)
        if (std::abs(kCube[i] - v) < std::abs(kCube[best] - v)) best = i;
    return best;
}

uint32_t Rgb256(int index) {
    if (index < 16) return kAnsi[index];
    if (index >= 232) {
        const auto v = static_cast<uint32_t>(8 + 10 * (index - 232));
        return v << 16 | v << 8 | v;
    }
    // The cube index is 36 * red + 6 * green + blue in steps. For 208, i is 192, the steps are 5,
    // 2, 0 and the colour is 0xFF8700.
    const int i = index - 16;
    return static_cast<uint32_t>(kCube[i / 36] << 16 | kCube[(i / 6) % 6] << 8 | kCube[i % 6]);
}

// Undoes the sRGB curve, since the luminance weights apply to linear light.
double Linear(int v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double Luminance(uint32_t c) {
    return 0.2126 * Linear(R(c)) + 0.7152 * Linear(G(c)) + 0.0722 * Linear(B(c));
}

// readable[n == 16][bg] has bit fg set when fg on bg reads well in every common palette.
struct Readable {
    uint16_t on[2][16] = {};
    Readable() {
        for (int wide = 0; wide < 2; ++wide) {
            const int n = wide ? 16 : 8;
            for (int bg = 0; bg < n; ++bg)
                for (int fg = 0; fg < n; ++fg) {
                    bool ok = fg != bg;
                    // One palette below kReadable rules the pair out. Red on black fails, for one,
                    // because the Linux console's 0xAA0000 reaches only about 2.7.
                    for (const Palette& p : kPalettes)
                        ok = ok && Contrast(p.rgb[fg], p.rgb[bg]) >= kReadable;
                    if (ok) on[wide][bg] |= static_cast<uint16_t>(1u << fg);
                }
        }
    }
};

const Readable& ReadablePairs() {
    static const Readable r;
    return r;
}

// The pair for fg on bg among n colours that reads well everywhere.
PenColours ReadablePair(uint32_t fg, uint32_t bg, int n) {
    const uint16_t* on = ReadablePairs().on[n == 16];
    int b = NearestAnsi(bg, n);
    // An empty mask does occur: 0x808080 among 16 is nearest to 8, where even white on xterm's
    // 0x7F7F7F reaches only about 4.0. It counts as light, so it moves to 7.
    if (!on[b]) {
        // None reads well on the nearest: the nearest that has one, as dark as it.
        const bool dark = IsDark(bg);
        int best = -1;
        for (int i = 0; i < n; ++i) {
            if (!on[i] || IsDark(kAnsi[i]) != dark) continue;
            if (best < 0 || Distance(bg, kAnsi[i]) < Distance(bg, kAnsi[best])) best = i;
        }
        b = best >= 0 ? best : dark ? 0 : 7;
    }
    int f = -1;
    const int nearest = NearestAnsi(fg, n);
    if (on[b] & (1u << nearest)) {
        f = nearest;
    } else {
        // Greys stay greys where one reads well (grey text turns black, not magenta), and
        // a colour that would vanish into its background turns black or white.
        const bool grey = LooksGrey(fg) || nearest == b;
        // The penalty of 1 << 24 outweighs any Distance, which is at most 9 * 255 * 255 = 585225.
        // A candidate of the wrong kind (grey or not) therefore wins only when the right kind has
        // none that reads well.
        auto cost = [&](int i) { return (IsGrey(i) != grey) * (1 << 24) + Distance(fg, kAnsi[i]); };
        for (int i = 0; i < n; ++i) {
            if (!(on[b] & (1u << i))) continue;
            if (f < 0 || cost(i) < cost(f)) f = i;
        }
    }
    // Reached when the fallback background has no readable partner at all.
    if (f < 0) f = IsDark(kAnsi[b]) ? 7 : 0;
    return {static_cast<uint32_t>(f), static_cast<uint32_t>(b)};
}

}  // namespace

// Each palette is a further condition on text pairs, so adding one can only shrink the choice in
// Readable. kCommonPalettes has to grow with it.
const Palette kPalettes[kCommonPalettes] = {
    {"xterm",
     {0x000000, 0xCD0000, 0x00CD00, 0xCDCD00, 0x0000EE, 0xCD00CD, 0x00CDCD, 0xE5E5E5, 0x7F7F7F,
      0xFF0000, 0x00FF00, 0xFFFF00, 0x5C5CFF, 0xFF00FF, 0x00FFFF, 0xFFFFFF}},
    {"Linux console",
     {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA, 0x555555,
      0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF}},
    {"PuTTY",
     {0x000000, 0xBB0000, 0x00BB00, 0xBBBB00, 0x0000BB, 0xBB00BB, 0x00BBBB, 0xBBBBBB, 0x555555,
      0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF}},
    {"VGA",
     {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA, 0x00AAAA, 0xAAAAAA, 0x555555,
      0xFF5555, 0x55FF55, 0xFFFF55, 0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF}},
    {"Tango",
     {0x2E3436, 0xCC0000, 0x4E9A06, 0xC4A000, 0x3465A4, 0x75507B, 0x06989A, 0xD3D7CF, 0x555753,
      0xEF2929, 0x8AE234, 0xFCE94F, 0x729FCF, 0xAD7FA8, 0x34E2E2, 0xEEEEEC}},
};

double Contrast(uint32_t a, uint32_t b) {
    double la = Luminance(a), lb = Luminance(b);
    // Ordering the two makes the result independent of the argument order. Black and white give
    // 1.05 / 0.05 = 21.
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

ColourMode ChooseColourMode(int colors, bool rgbCap, const char* colorterm, const char* noColor) {
    // The order of the tests is the precedence: a non-empty NO_COLOR beats everything, and fewer
    // than 8 colours beats a COLORTERM that claims 24 bits.
    if (noColor && *noColor) return ColourMode::Mono;
    if (colors < 8) return ColourMode::Mono;
    if (rgbCap ||
        (colorterm && (!std::strcmp(colorterm, "truecolor") || !std::strcmp(colorterm, "24bit"))))
        return ColourMode::Direct;
    if (colors >= 256) return ColourMode::Palette256;
    if (colors >= 16) return ColourMode::Sixteen;
    return ColourMode::Eight;
}

int Nearest256(uint32_t rgb) {
    // Channels can be rounded one by one because Distance is a sum of separate channel terms.
    const int cube = 16 + 36 * CubeStep(R(rgb)) + 6 * CubeStep(G(rgb)) + CubeStep(B(rgb));
    const int avg = (R(rgb) + G(rgb) + B(rgb)) / 3;
    // The ramp runs from 8 to 238 in tens, and the + 5 rounds to the nearest entry. An average of
    // 128 gives 232 + 125 / 10 = 244, which is exactly 128.
    const int grey = avg < 8 ? 232 : avg > 238 ? 255 : 232 + (avg - 8 + 5) / 10;
    return Distance(rgb, Rgb256(grey)) < Distance(rgb, Rgb256(cube)) ? grey : cube;
}

int NearestAnsi(uint32_t rgb, int count) {
    // Greys stay greys and colours stay colours: of so few, the nearest by distance
    // alone would make mid grey cyan.
    const bool grey = LooksGrey(rgb);
    // Stays -1 if no candidate is of the right kind. With 8 or 16 colours both kinds are present,
    // so the casts in MapColours get a valid index.
    int best = -1;
    for (int i = 0; i < count; ++i) {
        if (IsGrey(i) != grey) continue;
        if (best < 0 || Distance(rgb, kAnsi[i]) < Distance(rgb, kAnsi[best])) best = i;
    }
    return best;
}

uint32_t AnsiRgb(int index) {
    return kAnsi[index & 15];
}

bool IsDark(uint32_t rgb) {
    // The weights add up to 1000, hence the scaled limit: 0x7F7F7F gives 127000 and is dark,
    // 0x808080 gives 128000 and is not.
    return 299 * R(rgb) + 587 * G(rgb) + 114 * B(rgb) < 128 * 1000;
}

PenColours MapColours(ColourMode mode, uint32_t fg, uint32_t bg, bool text) {
    switch (mode) {
        case ColourMode::Mono:
        case ColourMode::Direct:
            return {fg, bg};
        case ColourMode::Sixteen:
        case ColourMode::Eight: {
            const int n = mode == ColourMode::Sixteen ? 16 : 8;
            if (!text)
                return {static_cast<uint32_t>(NearestAnsi(fg, n)),
                        static_cast<uint32_t>(NearestAnsi(bg, n))};
            return ReadablePair(fg, bg, n);
        }
        case ColourMode::Palette256:
            break;
    }
    PenColours p{static_cast<uint32_t>(Nearest256(fg)), static_cast<uint32_t>(Nearest256(bg))};
    // Colours that were equal when asked for stay equal. 0x010101 on 0x000000 maps to 16 on 16, so
    // the text becomes 231, the cube's white.
    if (text && p.fg == p.bg && fg != bg)
        p.fg = IsDark(Rgb256(static_cast<int>(p.bg))) ? 231u : 16u;
    return p;
}

}  // namespace pm::tty
