/*
 * Paints fills, lines, text, underlines and icons into a buffer of character cells.
 * CellCanvas::begin has to come first: it sets the buffer the paint calls write through and the
 * dirty rectangle that bounds them. The clip stays inside that rectangle, which keeps the
 * unchecked CellBuffer::at in range. Line strokes gather as direction bits and turn into a glyph
 * in Resolved, while fills, text and icons wipe the bits they land on.
 */
#include "pm/drivers/tty/cells.h"

#include <algorithm>

namespace pm::tty {

uint8_t BoxGlyph(uint8_t lines) {
    // Indexed by the mask: left 1, right 2, up 4, down 8.
    static constexpr uint8_t kBox[16] = {
        ' ',  0xC4, 0xC4, 0xC4,  // none, ─ (one or both ends)
        0xB3, 0xD9, 0xC0, 0xC1,  // │, ┘, └, ┴
        0xB3, 0xBF, 0xDA, 0xC2,  // │, ┐, ┌, ┬
        0xB3, 0xB4, 0xC3, 0xC5,  // │, ┤, ├, ┼
    };
    // The & 15 keeps the index inside the table. kRight | kUp is 6, which gives 0xC0, └.
    return kBox[lines & 15];
}

Cell Resolved(const Cell& c) {
    Cell r = c;
    if (r.ch == 0) r.ch = BoxGlyph(r.lines);
    // Cleared so that cells which look alike compare equal: a drawn horizontal line and the
    // character 0xC4 written in the same colours end up the same.
    r.lines = 0;
    return r;
}

void CellBuffer::resize(int w, int h) {
    w = std::max(w, 0);
    h = std::max(h, 0);
    if (w == cx && h == cy) return;
    std::vector<Cell> next(static_cast<size_t>(w) * h);
    // at() indexes by cx, so the copy runs before cx changes. A lower height drops the top rows;
    // added cells start blank.
    for (int y = 0; y < std::min(h, cy); ++y)
        for (int x = 0; x < std::min(w, cx); ++x) next[static_cast<size_t>(y) * w + x] = at(x, y);
    cells.swap(next);
    cx = w;
    cy = h;
}

void CellCanvas::begin(CellBuffer& buf, IRect dirty) {
    buf_ = &buf;
    dirty_ = clip_ = Intersect(dirty, IRect{0, 0, buf.cx, buf.cy});
}

void CellCanvas::setClip(IRect r) {
    // Cut against dirty_, not the previous clip, so a later call can widen the area again.
    clip_ = Intersect(r, dirty_);
}

bool CellCanvas::inClip(int x, int y) const {
    return x >= clip_.x && y >= clip_.y && x < clip_.x + clip_.cx && y < clip_.y + clip_.cy;
}

void CellCanvas::fill(IRect r, uint32_t rgb) {
    const IRect c = Intersect(r, clip_);
    for (int y = c.y; y < c.y + c.cy; ++y)
        for (int x = c.x; x < c.x + c.cx; ++x) {
            Cell& cell = buf_->at(x, y);
            cell = Cell{};
            cell.blank = false;
            cell.bg = rgb;
            cell.fg = rgb;
        }
}

void CellCanvas::line(int x0, int y0, int x1, int y1, uint32_t rgb) {
    auto mark = [&](int x, int y, uint8_t bits) {
        if (!inClip(x, y)) return;
        Cell& cell = buf_->at(x, y);
        if (cell.ch != 0) cell.lines = 0;  // a line drawn over text replaces it
        cell.ch = 0;
        cell.lines |= bits;
        cell.fg = rgb;
        cell.blank = false;
    };
    if (y0 == y1 && x0 != x1) {
        const int a = std::min(x0, x1), b = std::max(x0, x1);
        // An end cell gets just the bit pointing into the line: from 2 to 5, cell 2 gets kRight, 3
        // and 4 both, 5 kLeft. Another line ending there adds its own bit and makes a corner.
        for (int x = a; x <= b; ++x)
            mark(x, y0, static_cast<uint8_t>((x > a ? kLeft : 0) | (x < b ? kRight : 0)));
    } else if (x0 == x1 && y0 != y1) {
        const int a = std::min(y0, y1), b = std::max(y0, y1);  // y up: a is the lower end
        for (int y = a; y <= b; ++y)
            mark(x0, y, static_cast<uint8_t>((y > a ? kDown : 0) | (y < b ? kUp : 0)));
    }
}

void CellCanvas::text(int x, int baseline, const char* cp437, int len, uint32_t rgb) {
    for (int i = 0; i < len; ++i) {
        if (!inClip(x + i, baseline)) continue;
        Cell& cell = buf_->at(x + i, baseline);
        cell.ch = static_cast<uint8_t>(cp437[i]);
        // A ch of 0 marks a line cell, so a zero byte is stored as a space.
        if (cell.ch == 0) cell.ch = ' ';
        cell.lines = 0;
        cell.attrs = 0;
        cell.fg = rgb;
        if (cell.blank) cell.bg = 0xFFFFFF;
        cell.blank = false;
    }
}

// Has to follow text on the same cells, since text resets attrs.
void CellCanvas::underline(int x, int baseline, int len, int /*descent*/, uint32_t rgb) {
    for (int i = 0; i < len; ++i) {
        if (!inClip(x + i, baseline)) continue;
        Cell& cell = buf_->at(x + i, baseline);
        cell.attrs |= kUnderline;
        cell.fg = rgb;
    }
}

void CellCanvas::icon(int x, int y, const IconImage& img) {
    if (!icons_ || img.cx <= 0 || img.cy <= 0 || !img.argb) return;
    // Each cell shows two pixels of a picture iconCols wide and 2 * iconRows tall, the
    // upper one as the foreground of an upper half block, the lower as its background.
    const int px = iconCols_, py = 2 * iconRows_;
    auto sample = [&](int i, int j, uint32_t& rgb) {  // pixel (i, j), j from the top
        // The max leaves at least one pixel to sample when the picture is smaller than the grid: 2
        // pixels over 4 columns are read as 0, 0, 1, 1.
        const int x0 = i * img.cx / px, x1 = std::max(x0 + 1, (i + 1) * img.cx / px);
        const int y0 = j * img.cy / py, y1 = std::max(y0 + 1, (j + 1) * img.cy / py);
        uint64_t r = 0, g = 0, b = 0, n = 0, all = 0;
        for (int v = y0; v < y1; ++v)
            for (int u = x0; u < x1; ++u) {
                const uint32_t p = img.argb[static_cast<size_t>(v) * img.cx + u];
                ++all;
                if ((p >> 24) == 0) continue;
                r += (p >> 16) & 0xFF;
                g += (p >> 8) & 0xFF;
                b += p & 0xFF;
                ++n;
            }
        // all is at least 1, so passing this test also means n is not 0 in the divisions below.
        if (2 * n < all) return false;  // mostly transparent
        rgb = static_cast<uint32_t>((r / n) << 16 | (g / n) << 8 | (b / n));
        return true;
    };
    for (int row = 0; row < iconRows_; ++row)
        for (int col = 0; col < iconCols_; ++col) {
            // row counts from the top but y grows upwards: with 2 icon rows, row 0 lands at y + 1.
            const int cx = x + col, cy = y + iconRows_ - 1 - row;
            if (!inClip(cx, cy)) continue;
            uint32_t upper = 0, lower = 0;
            const bool hu = sample(col, 2 * row, upper), hl = sample(col, 2 * row + 1, lower);
            if (!hu && !hl) continue;
            Cell& cell = buf_->at(cx, cy);
            cell.lines = 0;
            cell.attrs = 0;
            if (cell.blank) cell.bg = 0xFFFFFF;
            cell.blank = false;
            if (hu) {
                cell.ch = 0xDF;  // ▀
                cell.fg = upper;
                if (hl) cell.bg = lower;
            } else {
                cell.ch = 0xDC;  // ▄
                cell.fg = lower;
            }
        }
}

}  // namespace pm::tty
