#include "pm/drivers/tty/writer.h"

#include <curses.h>
#include <term.h>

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
    const std::string& cap = fg ? caps_.setaf : caps_.setab;
    if (const char* s = tiparm(cap.c_str(), static_cast<int>(v))) out += s;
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
        const PenColours p = MapColours(mode_, c.fg, c.bg);
        colour(true, p.fg, out);
        colour(false, p.bg, out);
    }
    if (attrs & kUnderline) out += caps_.smul.empty() ? caps_.bold : caps_.smul;
    if (attrs & kBold) out += caps_.bold;
    if (attrs & kReverse) out += caps_.rev;
}

void Writer::diff(const Screen& next, std::string& out) {
    if (!known_ || last_.cols != next.cols || last_.rows != next.rows) {
        out += caps_.sgr0;
        out += caps_.clear;
        last_.reset(next.cols, next.rows);
        known_ = true;
    }
    penSet_ = false;
    const size_t start = out.size();
    // The last cell of a terminal that wraps there and cannot be told not to would
    // scroll the screen: it is left alone.
    const bool skipLast = caps_.am && !caps_.xenl && caps_.rmam.empty();
    constexpr int kGap = 4;  // fewer unchanged cells than this are written over
    for (int row = 0; row < next.rows; ++row) {
        int col = 0;
        int cursor = -1;  // the column the cursor is at in this row, if known
        while (col < next.cols) {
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
    if (out.size() != start) out += caps_.sgr0;
}

}  // namespace pm::tty
