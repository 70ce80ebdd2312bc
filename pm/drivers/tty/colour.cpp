#include "pm/drivers/tty/colour.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace pm::tty {
namespace {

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

constexpr int kCube[6] = {0, 95, 135, 175, 215, 255};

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
    const int i = index - 16;
    return static_cast<uint32_t>(kCube[i / 36] << 16 | kCube[(i / 6) % 6] << 8 | kCube[i % 6]);
}

}  // namespace

ColourMode ChooseColourMode(int colors, bool rgbCap, const char* colorterm, const char* noColor) {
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
    const int cube = 16 + 36 * CubeStep(R(rgb)) + 6 * CubeStep(G(rgb)) + CubeStep(B(rgb));
    const int avg = (R(rgb) + G(rgb) + B(rgb)) / 3;
    const int grey = avg < 8 ? 232 : avg > 238 ? 255 : 232 + (avg - 8 + 5) / 10;
    return Distance(rgb, Rgb256(grey)) < Distance(rgb, Rgb256(cube)) ? grey : cube;
}

int NearestAnsi(uint32_t rgb, int count) {
    // Greys stay greys and colours stay colours: of so few, the nearest by distance
    // alone would make mid grey cyan.
    const int hi = std::max({R(rgb), G(rgb), B(rgb)}), lo = std::min({R(rgb), G(rgb), B(rgb)});
    const bool grey = hi - lo < 48;
    int best = -1;
    for (int i = 0; i < count; ++i) {
        const bool isGrey = i == 0 || i == 7 || i == 8 || i == 15;
        if (isGrey != grey) continue;
        if (best < 0 || Distance(rgb, kAnsi[i]) < Distance(rgb, kAnsi[best])) best = i;
    }
    return best;
}

uint32_t AnsiRgb(int index) {
    return kAnsi[index & 15];
}

bool IsDark(uint32_t rgb) {
    return 299 * R(rgb) + 587 * G(rgb) + 114 * B(rgb) < 128 * 1000;
}

PenColours MapColours(ColourMode mode, uint32_t fg, uint32_t bg) {
    PenColours p{fg, bg};
    uint32_t shownBg = bg;
    switch (mode) {
        case ColourMode::Mono:
        case ColourMode::Direct:
            return p;
        case ColourMode::Palette256:
            p = {static_cast<uint32_t>(Nearest256(fg)), static_cast<uint32_t>(Nearest256(bg))};
            shownBg = Rgb256(static_cast<int>(p.bg));
            break;
        case ColourMode::Sixteen:
        case ColourMode::Eight: {
            const int n = mode == ColourMode::Sixteen ? 16 : 8;
            p = {static_cast<uint32_t>(NearestAnsi(fg, n)),
                 static_cast<uint32_t>(NearestAnsi(bg, n))};
            shownBg = kAnsi[p.bg];
            break;
        }
    }
    if (p.fg == p.bg && fg != bg) {
        const bool dark = IsDark(shownBg);
        if (mode == ColourMode::Palette256)
            p.fg = dark ? 231u : 16u;
        else
            p.fg = dark ? (mode == ColourMode::Eight ? 7u : 15u) : 0u;
    }
    return p;
}

}  // namespace pm::tty
