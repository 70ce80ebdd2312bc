#include "pm/drivers/tty/writer.h"

#include <algorithm>
#include <cstdio>

#include "pm/drivers/common/cp437.h"

namespace pm::tty {
namespace {

char AsciiGlyph(uint8_t ch) {
    if (ch >= 0x20 && ch < 0x7F) return static_cast<char>(ch);
    switch (ch) {
        case 0xC4:
        case 0xCD:  // ─ ═
            return '-';
        case 0xB3:
        case 0xBA:  // │ ║
            return '|';
        case 0xF0:  // ≡
            return '=';
        case 0xB0:
        case 0xB1:
        case 0xB2:
        case 0xDB:
        case 0xDC:
        case 0xDD:
        case 0xDE:
        case 0xDF:
        case 0xFE:  // shades, blocks, ■
            return '#';
        case 0xF9:
        case 0xFA:  // ∙ ·
            return '*';
        default:
            break;
    }
    if (ch >= 0xB4 && ch <= 0xDA) return '+';  // corners, tees and crosses
    const char32_t cp = Cp437ToUnicode(ch);
    return cp >= 0x20 && cp < 0x7F ? static_cast<char>(cp) : '?';
}

}  // namespace

void Screen::reset(int c, int r) {
    cols = c;
    rows = r;
    cells.assign(static_cast<size_t>(c) * r, Cell{});
    if (cells.capacity() > 2 * cells.size()) cells.shrink_to_fit();  // a terminal made smaller
}

void Screen::blank(IRect a) {
    for (int row = a.y; row < a.y + a.cy; ++row)
        std::fill_n(cells.begin() + static_cast<ptrdiff_t>(row) * cols + a.x, a.cx, Cell{});
}

void AppendGlyph(std::string& out, uint8_t ch, bool utf8) {
    if (ch < 0x20 || ch == 0x7F) {
        out += ' ';
        return;
    }
    if (utf8)
        AppendUtf8(out, Cp437ToUnicode(ch));
    else
        out += AsciiGlyph(ch);
}

void Writer::colour(bool fg, uint32_t v, std::string& out) {
    if (mode_ == ColourMode::Direct) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "\x1b[%d;2;%u;%u;%um", fg ? 38 : 48, (v >> 16) & 0xFF,
                      (v >> 8) & 0xFF, v & 0xFF);
        out += buf;
        return;
    }
    out += caps_.colour(fg, static_cast<int>(v));
}

void Writer::pen(const Cell& c, std::string& out) {
    if (penSet_ && pen_.blank == c.blank && pen_.attrs == c.attrs && pen_.fg == c.fg &&
        pen_.bg == c.bg)
        return;
    out += caps_.sgr0;
    penSet_ = true;
    pen_ = c;
    if (c.blank) return;  // the terminal's own colours
    uint8_t attrs = c.attrs;
    if (mode_ == ColourMode::Mono) {
        if (IsDark(c.bg)) attrs |= kReverse;
    } else {
        // Blocks are pixels of an icon, not text.
        const bool text = c.ch != 0xDB && c.ch != 0xDC && c.ch != 0xDF;
        const PenColours p = MapColours(mode_, c.fg, c.bg, text);
        colour(true, p.fg, out);
        colour(false, p.bg, out);
    }
    if (attrs & kUnderline) out += caps_.smul.empty() ? caps_.bold : caps_.smul;
    if (attrs & kBold) out += caps_.bold;
    if (attrs & kReverse) out += caps_.rev;
}

void Writer::diff(const Screen& next, std::string& out) {
    diff(next, IRect{0, 0, next.cols, next.rows}, out);
}

void Writer::diff(const Screen& next, IRect area, std::string& out) {
    if (!known_ || last_.cols != next.cols || last_.rows != next.rows) {
        out += caps_.sgr0;
        out += caps_.clear;
        last_.reset(next.cols, next.rows);
        known_ = true;
        area = IRect{0, 0, next.cols, next.rows};
    }
    area = Intersect(area, IRect{0, 0, next.cols, next.rows});
    penSet_ = false;
    const size_t start = out.size();
    // The last cell of a terminal that wraps there and cannot be told not to would
    // scroll the screen: it is left alone.
    const bool skipLast = caps_.am && !caps_.xenl && caps_.rmam.empty();
    constexpr int kGap = 4;  // fewer unchanged cells than this are written over
    for (int row = area.y; row < area.y + area.cy; ++row) {
        int col = area.x;
        int cursor = -1;  // the column the cursor is at in this row, if known
        while (col < area.x + area.cx) {
            if (next.at(col, row) == last_.at(col, row) ||
                (skipLast && row == next.rows - 1 && col == next.cols - 1)) {
                ++col;
                continue;
            }
            if (cursor < 0 || col - cursor >= kGap || col < cursor) {
                out += caps_.moveTo(row, col);
            } else {
                for (int c = cursor; c < col; ++c) {  // bridge the short gap
                    pen(next.at(c, row), out);
                    AppendGlyph(out, next.at(c, row).ch, utf8_);
                }
            }
            const Cell& cell = next.at(col, row);
            pen(cell, out);
            AppendGlyph(out, cell.ch, utf8_);
            last_.at(col, row) = cell;
            cursor = ++col;
        }
    }
    if (out.size() != start) {
        out += caps_.sgr0;
        if (caps_.civis.empty()) park(next, out);
    }
}

// A cursor that cannot be hidden goes where it shows least: on the desktop, as far from
// the windows as the bottom-right corner is, or on the last cell if windows cover all.
void Writer::park(const Screen& next, std::string& out) {
    for (int row = next.rows - 1; row >= 0; --row)
        for (int col = next.cols - 1; col >= 0; --col)
            if (next.at(col, row).blank) {
                out += caps_.moveTo(row, col);
                return;
            }
    out += caps_.moveTo(next.rows - 1, next.cols - 1);
}

}  // namespace pm::tty
