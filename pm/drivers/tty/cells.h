// cells.h - character cells: what one cell of a window holds, a window's buffer of them,
// and the canvas the core paints on it. One cell is one unit of the platform's
// coordinates, y up, row 0 at the bottom.
//
// Lines are kept as a direction mask per cell and shown as the box character for the
// mask, so two lines that meet make their join (a corner, a tee, a cross) by themselves.
#ifndef PM_DRIVERS_TTY_CELLS_H
#define PM_DRIVERS_TTY_CELLS_H

#include <cstdint>
#include <vector>

#include "pm/win/driver.h"

namespace pm::tty {

enum LineBits : uint8_t { kLeft = 1, kRight = 2, kUp = 4, kDown = 8 };
enum Attr : uint8_t { kUnderline = 1, kBold = 2, kReverse = 4 };

struct Cell {
    uint8_t ch = ' ';   // code page 437; 0 with lines set: the box character for them
    uint8_t lines = 0;  // LineBits
    uint8_t attrs = 0;  // Attr
    bool blank = true;  // nothing of any window: the terminal's own background
    uint32_t fg = 0, bg = 0;
    bool operator==(const Cell&) const = default;
};

// The code page 437 box character for a LineBits mask (single lines), or ' ' for none.
uint8_t BoxGlyph(uint8_t lines);

// The cell as it is shown: a line mask resolved to its box character.
Cell Resolved(const Cell& c);

struct CellBuffer {
    int cx = 0, cy = 0;
    std::vector<Cell> cells;    // row by row from the bottom
    void resize(int w, int h);  // keeps what lies in both sizes
    Cell& at(int x, int y) { return cells[static_cast<size_t>(y) * cx + x]; }
    const Cell& at(int x, int y) const { return cells[static_cast<size_t>(y) * cx + x]; }
};

// Icons are drawn in iconCols x iconRows cells of half blocks; none when `icons` is off
// (a terminal without colour).
class CellCanvas final : public Canvas {
  public:
    CellCanvas(int iconCols, int iconRows, bool icons)
        : iconCols_(iconCols), iconRows_(iconRows), icons_(icons) {}
    void begin(CellBuffer& buf, IRect dirty);
    void setClip(IRect r) override;
    void fill(IRect r, uint32_t rgb) override;
    // Axis-parallel lines add to the masks of their cells; slanted ones are dropped.
    void line(int x0, int y0, int x1, int y1, uint32_t rgb) override;
    void text(int x, int baseline, const char* cp437, int len, uint32_t rgb) override;
    void icon(int x, int y, const IconImage& img) override;
    // Underlines len cells of the row at baseline from x.
    void underline(int x, int baseline, int len, int descent, uint32_t rgb) override;

  private:
    bool inClip(int x, int y) const;
    CellBuffer* buf_ = nullptr;
    IRect dirty_, clip_;
    int iconCols_, iconRows_;
    bool icons_;
};

}  // namespace pm::tty

#endif  // PM_DRIVERS_TTY_CELLS_H
