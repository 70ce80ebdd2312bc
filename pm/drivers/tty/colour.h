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

// A cell's two colours as the terminal's colour numbers (Direct: the colours themselves).
// A foreground that would vanish into its background becomes black or white.
struct PenColours {
    uint32_t fg, bg;
};
PenColours MapColours(ColourMode mode, uint32_t fg, uint32_t bg);

}  // namespace pm::tty

#endif  // PM_DRIVERS_TTY_COLOUR_H
