// writer.h - the composed screen sent to the terminal: only the runs of cells that
// differ from the frame sent last, with the pen changed only where it changes, so a
// screen that did not change writes nothing at all.
#ifndef PM_DRIVERS_TTY_WRITER_H
#define PM_DRIVERS_TTY_WRITER_H

#include <string>
#include <vector>

#include "pm/drivers/tty/caps.h"
#include "pm/drivers/tty/cells.h"
#include "pm/drivers/tty/colour.h"

namespace pm::tty {

// The whole terminal, row by row from the top.
struct Screen {
    int cols = 0, rows = 0;
    std::vector<Cell> cells;
    void reset(int c, int r);  // every cell blank
    void blank(IRect area);    // the cells of area (columns, rows from the top) blank
    Cell& at(int col, int row) { return cells[static_cast<size_t>(row) * cols + col]; }
    const Cell& at(int col, int row) const { return cells[static_cast<size_t>(row) * cols + col]; }
};

// How a code page 437 character is written: UTF-8, or ASCII (lines as + - |).
void AppendGlyph(std::string& out, uint8_t ch, bool utf8);

class Writer {
  public:
    Writer(const Caps& caps, ColourMode mode, bool utf8) : caps_(caps), mode_(mode), utf8_(utf8) {}

    // Appends to out what turns the terminal from the last frame into next (which holds
    // resolved cells); nothing when they are the same. Only the cells of `area` (columns
    // x to x + cx, rows y to y + cy from the top) are looked at, unless the terminal's
    // contents are not known: then every cell is.
    void diff(const Screen& next, std::string& out);
    void diff(const Screen& next, IRect area, std::string& out);
    // The terminal has been cleared (or its contents are not known): the next diff
    // clears it and writes every cell that is not blank.
    void forget() { known_ = false; }
    ColourMode mode() const { return mode_; }

  private:
    void pen(const Cell& c, std::string& out);
    void park(const Screen& next, std::string& out);
    void colour(bool fg, uint32_t v, std::string& out);

    const Caps& caps_;
    ColourMode mode_;
    bool utf8_;
    bool known_ = false;
    Screen last_;
    bool penSet_ = false;
    Cell pen_;
};

}  // namespace pm::tty

#endif  // PM_DRIVERS_TTY_WRITER_H
