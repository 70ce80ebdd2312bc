// The cell look: every edge is a line that the driver shows in box characters (lines
// that meet make their joins), and the marks are characters: [X] [ ] [-] check boxes,
// (∙) radio buttons, <  OK  > push buttons, a ≡ system-menu button. Highlight colours
// stand for the focus and the default button, as a cell has no room for a focus frame.
#include <algorithm>
#include <cstring>

#include "pm/win/look.h"

namespace pm {
namespace {

// An outline through the outermost cells of a rectangle.
void Outline(HPS hps, LONG cx, LONG cy, LONG color) {
    if (cx <= 0 || cy <= 0) return;
    GpiSetColor(hps, color);
    POINTL a{0, 0}, b{cx - 1, cy - 1};
    GpiMove(hps, &a);
    GpiBox(hps, DRO_OUTLINE, &b, 0, 0);
}

void Fill(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG color) {
    const RECTL r{x0, y0, x1, y1};
    WinFillRect(hps, &r, color);
}

// The row a one-line text takes in a control cy rows tall: the middle one.
LONG MiddleRow(LONG cy) {
    return std::max<LONG>(cy - 1, 0) / 2;
}

class Cells final : public Look {
  public:
    using Look::metrics;
    // Every line is a cell thick and every bar a row; a double click is a second press in
    // the same cell, a drag starts at the next one. An icon gets four cells by two (a
    // picture of 4 by 4 in half blocks).
    Metrics metrics(const DeviceFacts& device, const FontInfo&) const override {
        Metrics m;
        m.border = m.dlgBorder = m.titleBarHeight = m.menuItemHeight = m.scrollBar = 1;
        m.dblClickDx = m.dblClickDy = m.dragDx = m.dragDy = 0;
        m.iconCx = 4;
        m.iconCy = 2;
        if (device.dblClickMs > 0) m.dblClickMs = device.dblClickMs;
        return m;
    }

    void frame(HPS hps, LONG cx, LONG cy, bool bordered) const override {
        Fill(hps, 0, 0, cx, cy, SYSCLR_DIALOGBACKGROUND);
        if (bordered) Outline(hps, cx, cy, SYSCLR_WINDOWFRAME);
    }

    void sysMenuButton(HPS hps, LONG cx, LONG cy, HPOINTER, bool open) const override {
        Fill(hps, 0, 0, cx, cy, open ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONMIDDLE);
        RECTL r{0, 0, cx, cy};
        WinDrawText(hps, 1, "\xF0", &r, open ? SYSCLR_BUTTONLIGHT : SYSCLR_WINDOWTEXT, 0,
                    DT_CENTER | DT_VCENTER);
    }

    MenuLayout menuLayout(const std::vector<MenuRowSize>& rows) const override {
        const int h = metrics().menuItemHeight;
        return StackRows(rows, 1, h, h);  // a separator is a row of its own
    }

    // A frame's border is a row of its own: the pull-down hangs below the whole frame,
    // so its top edge does not cover the frame's bottom one.
    IRect menuAnchor(IRect button, IRect top) const override {
        return IRect{button.x, top.y, button.cx, top.cy};
    }

    void menuFrame(HPS hps, LONG cx, LONG cy) const override {
        Fill(hps, 0, 0, cx, cy, SYSCLR_MENU);
        Outline(hps, cx, cy, SYSCLR_BUTTONDARK);
    }

    void menuRow(HPS hps, IRect r, const MenuRowFace& row) const override {
        if (!row.separator) return Look::menuRow(hps, r, row);
        // Across the edges too, so that it joins them.
        GpiSetColor(hps, SYSCLR_BUTTONDARK);
        POINTL a{r.x - 1, r.y + r.cy / 2}, b{r.x + r.cx, r.y + r.cy / 2};
        GpiMove(hps, &a);
        GpiLine(hps, &b);
    }

    void button(HPS hps, LONG cx, LONG cy, const ButtonFace& f) const override {
        const ULONG fl = DT_MNEMONIC | (f.disabled ? DT_HALFTONE : 0);
        const LONG row = MiddleRow(cy);
        if (f.kind == ButtonFace::Push) {
            const bool hilite = f.isDefault && !f.pressed;
            const LONG back = f.pressed ? SYSCLR_BUTTONDARK
                              : hilite  ? SYSCLR_HILITEBACKGROUND
                                        : SYSCLR_BUTTONMIDDLE;
            const LONG fore = f.pressed || hilite ? SYSCLR_HILITEFOREGROUND : SYSCLR_WINDOWTEXT;
            Fill(hps, 0, 0, cx, cy, back);
            RECTL line{0, row, cx, row + 1};
            WinDrawText(hps, 1, "<", &line, fore, 0, DT_LEFT | DT_TOP);
            WinDrawText(hps, 1, ">", &line, fore, 0, DT_RIGHT | DT_TOP);
            RECTL label{1, row, cx - 1, row + 1};
            WinDrawText(hps, -1, f.text, &label, fore, 0, fl | DT_CENTER | DT_TOP);
            return;
        }
        Fill(hps, 0, 0, cx, cy, SYSCLR_DIALOGBACKGROUND);
        const char* mark = f.kind == ButtonFace::Radio ? (f.check ? "(\xF9)" : "( )")
                           : f.check == 2              ? "[-]"
                           : f.check                   ? "[X]"
                                                       : "[ ]";
        const LONG width = static_cast<LONG>(std::strlen(mark));
        if (f.pressed) Fill(hps, 0, row, width, row + 1, SYSCLR_BUTTONMIDDLE);
        RECTL at{0, row, cx, row + 1};
        WinDrawText(hps, width, mark, &at, SYSCLR_WINDOWTEXT, 0, DT_LEFT | DT_TOP);
        RECTL label{width + 1, row, cx, row + 1};
        LONG fore = SYSCLR_WINDOWTEXT;
        if (f.focused) {
            RECTL ext = label;
            WinDrawText(hps, -1, f.text, &ext, 0, 0, fl | DT_LEFT | DT_TOP | DT_QUERYEXTENT);
            Fill(hps, ext.xLeft, row, std::min(ext.xRight, cx), row + 1, SYSCLR_HILITEBACKGROUND);
            fore = SYSCLR_HILITEFOREGROUND;
        }
        WinDrawText(hps, -1, f.text, &label, fore, 0, fl | DT_LEFT | DT_TOP);
    }

    void groupBox(HPS hps, LONG cx, LONG cy, const char* text, bool disabled) const override {
        Outline(hps, cx, cy, SYSCLR_BUTTONDARK);
        if (!*text) return;
        // The title in the top line, a blank on either side: ┌ Title ──┐
        const ULONG fl = DT_LEFT | DT_TOP | DT_MNEMONIC | (disabled ? DT_HALFTONE : 0);
        RECTL t{2, 0, cx - 2, cy};
        RECTL ext = t;
        WinDrawText(hps, -1, text, &ext, 0, 0, fl | DT_QUERYEXTENT);
        Fill(hps, 1, ext.yBottom, std::min(ext.xRight + 1, cx - 1), cy, SYSCLR_DIALOGBACKGROUND);
        WinDrawText(hps, -1, text, &t, SYSCLR_WINDOWTEXT, 0, fl);
    }

    // A column (or row) of cells: an arrow at either end, the track a line, the thumb
    // solid. An arrow with nothing more its way is greyed.
    void scrollBar(HPS hps, LONG cx, LONG cy, const ScrollBarFace& f) const override {
        Fill(hps, 0, 0, cx, cy, SYSCLR_DIALOGBACKGROUND);
        const LONG len = f.vertical ? cy : cx;
        auto cell = [&](LONG i, char ch, LONG fore, LONG back) {
            const LONG x = f.vertical ? 0 : i, y = f.vertical ? cy - 1 - i : 0;
            Fill(hps, x, y, x + (f.vertical ? cx : 1), y + (f.vertical ? 1 : cy), back);
            RECTL r{x, y, x + 1, y + 1};
            WinDrawText(hps, 1, &ch, &r, fore, 0, DT_LEFT | DT_TOP);
        };
        const char track = f.vertical ? '\xB3' : '\xC4';  // │ ─
        for (LONG i = f.arrow; i < len - f.arrow; ++i) {
            const bool thumb = i >= f.thumb && i < f.thumb + f.thumbLen;
            const bool pressed =
                thumb ? f.pressed == ScrollBarFace::Thumb : f.pressed == ScrollBarFace::Track;
            cell(i, thumb ? '\xDB' : track, pressed ? SYSCLR_BUTTONLIGHT : SYSCLR_WINDOWTEXT,
                 pressed ? SYSCLR_BUTTONDARK : SYSCLR_DIALOGBACKGROUND);
        }
        for (int end = 0; end < 2 && f.arrow > 0; ++end) {
            const bool back = end == 0;
            const bool pressed = f.pressed == (back ? ScrollBarFace::Back : ScrollBarFace::Forward);
            const bool none = back ? f.atStart : f.atEnd;
            const char mark = f.vertical ? (back ? '^' : 'v') : (back ? '<' : '>');
            cell(back ? 0 : len - 1, mark,
                 pressed ? SYSCLR_BUTTONLIGHT
                 : none  ? SYSCLR_BUTTONDARK
                         : SYSCLR_WINDOWTEXT,
                 pressed ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONMIDDLE);
        }
    }

    MessageBoxSizes messageBox(const DialogUnits& u) const override {
        MessageBoxSizes s = Look::messageBox(u);
        s.marginY = u.height;  // a blank row around the text and the buttons
        s.buttonCy = u.height;
        return s;
    }

    void messageIcon(HPS hps, LONG cx, LONG cy, ULONG kind) const override {
        LONG back = SYSCLR_DIALOGBACKGROUND, fore = CLR_WHITE;
        const char* sign = "";
        switch (kind) {
            case MB_ICONEXCLAMATION:
                back = kSignYellow;
                fore = CLR_BLACK;
                sign = "!";
                break;
            case MB_ICONHAND:
                back = kSignRed;
                sign = "X";
                break;
            case MB_ICONASTERISK:
                back = kSignBlue;
                sign = "i";
                break;
            case MB_ICONQUESTION:
                back = kSignBlue;
                sign = "?";
                break;
            default:
                break;
        }
        Fill(hps, 0, 0, cx, cy, back);
        RECTL r{0, cy / 2, cx, cy / 2 + 1};  // the upper middle row, beside the first line
        if (*sign) WinDrawText(hps, 1, sign, &r, fore, 0, DT_CENTER | DT_TOP);
    }
};

}  // namespace

const Look& CellLook() {
    static const Cells cells;
    return cells;
}

}  // namespace pm
