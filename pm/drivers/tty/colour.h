// colour.h - 0xRRGGBB colours on terminals of 24-bit, 256, 16, 8 or no colours.
#ifndef PM_DRIVERS_TTY_COLOUR_H
#define PM_DRIVERS_TTY_COLOUR_H

#include <cstdint>

namespace pm::tty {

enum class ColourMode { Mono, Eight, Sixteen, Palette256, Direct };

// From terminfo's `colors`, whether it has RGB or Tc, $COLORTERM and $NO_COLOR.
ColourMode ChooseColourMode(int colors, bool rgbCap, const char* colorterm, const char* noColor);

// The nearest of xterm's 256 colours (its 6x6x6 cube and grey ramp, never the first 16,
// which users redefine).
int Nearest256(uint32_t rgb);
// The nearest of the 16 (or the first 8) ANSI colours, in their usual VGA values: black,
// red, green, yellow, blue, magenta, cyan, white, then the bright ones.
int NearestAnsi(uint32_t rgb, int count);
uint32_t AnsiRgb(int index);
// Whether a colour is dark (its luminance below the middle).
bool IsDark(uint32_t rgb);

// The contrast of two colours as WCAG 2 defines it: from 1 (the same) to 21.
double Contrast(uint32_t a, uint32_t b);
// The 16 colours as the usual terminals set them: xterm's defaults, the Linux console's,
// PuTTY's, VGA's and GNOME's Tango. On 8 and 16 colours the palette is the terminal's,
// not ours: a pair is used only if it reads well (4.5:1) in each of these.
struct Palette {
    const char* name;
    uint32_t rgb[16];
};
constexpr int kCommonPalettes = 5;
extern const Palette kPalettes[kCommonPalettes];
constexpr double kReadable = 4.5;

// A cell's two colours as the terminal's colour numbers (Direct: the colours themselves).
// A foreground that would vanish into its background becomes black or white. On 8 and
// 16 colours the pair is one that reads well in every common palette: the background
// nearest to the one asked for among those as dark (or as light) as it, and the
// foreground nearest to its own that reads well on it.
struct PenColours {
    uint32_t fg, bg;
};
// Pixels (half blocks, a filled cell) are not text: each colour is only the nearest.
PenColours MapColours(ColourMode mode, uint32_t fg, uint32_t bg, bool text = true);

}  // namespace pm::tty

#endif  // PM_DRIVERS_TTY_COLOUR_H
