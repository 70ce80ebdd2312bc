// The pixel look: thin dark frame lines, raised and pressed push buttons, etched group
// boxes, round radio buttons, ticked check boxes and drawn message-box signs. Its sizes
// follow the font, so it scales with the driver's text; its thin lines are the system's
// thin border (SV_CXBORDER), which grows with the dpi as well.
#include "pm/win/look.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "pm/win/icons.h"
#include "pm/win/paint.h"
#include "pm/win/seams.h"

namespace pm {
namespace {

// Half the chord (in pixels, doubled) of a disk of diameter d at row j from the bottom.
LONG HalfChord2(LONG d, LONG j) {
    const LONG dy = 2 * j + 1 - d;  // doubled distance of the row's centre from the middle
    const LONG sq = d * d - dy * dy;
    LONG r = 0;
    while ((r + 1) * (r + 1) <= sq) ++r;
    return r;
}

// A filled disk of diameter d whose bounding square has its lower-left corner at (x, y),
// built from rows: the graphics interface has lines and boxes only.
void FillDisk(HPS hps, LONG x, LONG y, LONG d, LONG color) {
    for (LONG j = 0; j < d; ++j) {
        const LONG h2 = HalfChord2(d, j);
        const LONG x0 = (d - h2 + 1) / 2, x1 = (d + h2) / 2;
        if (x1 <= x0) continue;
        const RECTL row{x + x0, y + j, x + x1, y + j + 1};
        WinFillRect(hps, &row, color);
    }
}

// A filled triangle standing on its base: base from (x, y) to (x + cx - 1, y), apex at
// the top centre, cy rows tall.
void FillTriangle(HPS hps, LONG x, LONG y, LONG cx, LONG cy, LONG color) {
    if (cy <= 0) return;
    for (LONG j = 0; j < cy; ++j) {
        const LONG inset = j * cx / (2 * cy);
        const RECTL row{x + inset, y + j, x + cx - inset, y + j + 1};
        if (row.xRight > row.xLeft) WinFillRect(hps, &row, color);
    }
}

// How thick a thin line is: one pixel on a screen of 96 dpi, two at 192.
LONG Thin() {
    return std::max<LONG>(WinQuerySysValue(HWND_DESKTOP, SV_CXBORDER), 1);
}

// A rectangle outline of thin lines (t thick), inclusive-exclusive like RECTL.
void OutlineRect(HPS hps, const RECTL& r, LONG color, LONG t) {
    if (r.xRight <= r.xLeft || r.yTop <= r.yBottom) return;
    const RECTL edges[4] = {{r.xLeft, r.yBottom, r.xRight, r.yBottom + t},
                            {r.xLeft, r.yTop - t, r.xRight, r.yTop},
                            {r.xLeft, r.yBottom, r.xLeft + t, r.yTop},
                            {r.xRight - t, r.yBottom, r.xRight, r.yTop}};
    for (const RECTL& e : edges) WinFillRect(hps, &e, color);
}

// The rectangle text would take when drawn with WinDrawText in r with flags fl.
RECTL TextExtent(HPS hps, const char* text, RECTL r, ULONG fl) {
    WinDrawText(hps, -1, text, &r, 0, 0, fl | DT_QUERYEXTENT);
    return r;
}

void Bar(HPS hps, LONG x0, LONG y0, LONG x1, LONG y1, LONG color) {
    const RECTL r{x0, y0, x1, y1};
    WinFillRect(hps, &r, color);
}

void ThickLine(HPS hps, POINTL a, POINTL b, LONG width) {
    for (LONG k = 0; k < width; ++k) {
        POINTL p{a.x + k, a.y}, q{b.x + k, b.y};
        GpiMove(hps, &p);
        GpiLine(hps, &q);
    }
}

void CentredChar(HPS hps, LONG s, const char* ch) {
    POINTL box[TXTBOX_COUNT];
    GpiQueryTextBox(hps, 1, ch, TXTBOX_COUNT, box);
    const LONG w = box[TXTBOX_CONCAT].x, asc = box[TXTBOX_TOPLEFT].y;
    POINTL at{(s - w) / 2, (s - asc) / 2 + 1};
    GpiCharStringAt(hps, &at, 1, ch);
}

FONTMETRICS FontOf(HPS hps) {
    FONTMETRICS fm{};
    GpiQueryFontMetrics(hps, sizeof fm, &fm);
    return fm;
}

LONG LineHeight(HPS hps) {
    return std::max<LONG>(FontOf(hps).lMaxBaselineExt, 1);
}

ULONG TextFlags(const ButtonFace& f) {
    return DT_MNEMONIC | (f.disabled ? DT_HALFTONE : 0);
}

// The focus rectangle: around the text, two thin lines out at the sides and one above
// and below, kept inside bounds.
void DrawFocus(HPS hps, RECTL text, const RECTL& bounds) {
    const LONG t = Thin();
    RECTL r{std::max(text.xLeft - 2 * t, bounds.xLeft), std::max(text.yBottom - t, bounds.yBottom),
            std::min(text.xRight + 2 * t, bounds.xRight), std::min(text.yTop + t, bounds.yTop)};
    OutlineRect(hps, r, SYSCLR_FOCUS, t);
}

void PaintPush(HPS hps, LONG cx, LONG cy, const ButtonFace& f) {
    const LONG thin = Thin();
    RECTL r{0, 0, cx, cy};
    WinFillRect(hps, &r, SYSCLR_BUTTONMIDDLE);
    if (f.isDefault) {
        OutlineRect(hps, r, SYSCLR_BUTTONDEFAULT, thin);
        r = RECTL{r.xLeft + thin, r.yBottom + thin, r.xRight - thin, r.yTop - thin};
    }
    const LONG bevel = 2 * thin;
    WinDrawBorder(hps, &r, bevel, bevel, 0, 0, f.pressed ? DB_DEPRESSED : DB_RAISED);
    RECTL t{r.xLeft + bevel, r.yBottom + bevel, r.xRight - bevel, r.yTop - bevel};
    if (f.pressed) t = RECTL{t.xLeft + thin, t.yBottom - thin, t.xRight + thin, t.yTop - thin};
    const ULONG fl = TextFlags(f) | DT_CENTER | DT_VCENTER;
    WinDrawText(hps, -1, f.text, &t, SYSCLR_WINDOWTEXT, 0, fl);
    if (f.focused) DrawFocus(hps, TextExtent(hps, f.text, t, fl), t);
}

// A check box or radio button: its mark of side pixels at the left, centred in height,
// then the text half a mark further on.
void PaintMark(HPS hps, LONG cx, LONG cy, const ButtonFace& f) {
    const LONG t = Thin();
    const RECTL all{0, 0, cx, cy};
    WinFillRect(hps, &all, SYSCLR_DIALOGBACKGROUND);
    const LONG side = std::clamp<LONG>(FontOf(hps).lMaxAscender - 2, 7, std::max<LONG>(cy - 2, 7));
    const LONG by = (cy - side) / 2;
    if (f.kind == ButtonFace::Radio) {
        FillDisk(hps, t, by, side, SYSCLR_BUTTONDARK);
        FillDisk(hps, 2 * t, by + t, side - 2 * t, f.pressed ? SYSCLR_BUTTONMIDDLE : SYSCLR_WINDOW);
        if (f.check) {
            const LONG dot = std::max<LONG>(side / 2 - t, 2);
            FillDisk(hps, t + (side - dot) / 2, by + (side - dot) / 2, dot, SYSCLR_WINDOWTEXT);
        }
    } else {
        const RECTL box{t, by, t + side, by + side};
        WinFillRect(hps, &box, f.pressed ? SYSCLR_BUTTONMIDDLE : SYSCLR_WINDOW);
        OutlineRect(hps, box, SYSCLR_BUTTONDARK, t);
        if (f.check == 2) {
            // Indeterminate: neither set nor clear, a grey square where the tick would be.
            const RECTL in{box.xLeft + 3 * t, box.yBottom + 3 * t, box.xRight - 3 * t,
                           box.yTop - 3 * t};
            WinFillRect(hps, &in, SYSCLR_BUTTONDARK);
        } else if (f.check) {
            GpiSetColor(hps, SYSCLR_WINDOWTEXT);
            for (LONG k = 0; k < 2 * t; ++k) {  // two thin lines thick
                POINTL a{box.xLeft + 3 * t, by + side / 2 + k},
                    b{box.xLeft + side / 2 - t, by + 3 * t + k},
                    c{box.xRight - 4 * t, by + side - 4 * t + k};
                GpiMove(hps, &a);
                GpiLine(hps, &b);
                GpiLine(hps, &c);
            }
        }
    }
    const LONG ave = std::max<LONG>(side / 2, 4);
    RECTL text{t + side + ave, 0, cx, cy};
    const ULONG fl = TextFlags(f) | DT_LEFT | DT_VCENTER;
    WinDrawText(hps, -1, f.text, &text, SYSCLR_WINDOWTEXT, 0, fl);
    if (f.focused) DrawFocus(hps, TextExtent(hps, f.text, text, fl), all);
}

bool g_fixed = false;  // the test screen's look in place of the pixel look

}  // namespace

[[gnu::hot]] Metrics Look::metrics() const {
    Driver& d = CurrentDriver();
    return metrics(d.device(), d.font());
}

Metrics Look::metrics(const DeviceFacts& dev, const FontInfo& font) const {
    Metrics m;
    // The icon box grows with the device's thin line, by whole multiples of the 32-pixel
    // picture, so that both stay sharp: two of each at 192 dpi.
    m.border = dev.thin;
    m.iconCx = m.iconCy = 32 * dev.thin;
    m.dlgBorder = std::max(3, static_cast<int>(std::lround(3.0 * dev.scale)));
    // Room above and below the text grows with the dpi, as the text does.
    const int padding = static_cast<int>(std::lround(6.0 * dev.scale));
    m.titleBarHeight = m.menuItemHeight = font.height() + padding;
    m.scrollBar = static_cast<int>(std::lround(16.0 * dev.scale));
    if (dev.dblClickMs > 0) m.dblClickMs = dev.dblClickMs;
    return m;
}

int Look::MenuPad() {
    return CurrentDriver().aveCharWidth() * 2;
}

MenuLayout Look::StackRows(const std::vector<MenuRowSize>& rows, int edge, int itemHeight,
                           int separatorHeight) {
    const int ave = CurrentDriver().aveCharWidth(), pad = MenuPad();
    MenuLayout l;
    int label = 0, accel = 0, total = 0;
    for (const MenuRowSize& r : rows) {
        total += r.separator ? separatorHeight : itemHeight;
        label = std::max(label, r.label);
        accel = std::max(accel, r.accel);
    }
    l.cx = 2 * edge + pad + label + (accel ? ave * 4 + accel : 0) + pad;
    l.cy = 2 * edge + total;
    int top = l.cy - edge;
    for (const MenuRowSize& r : rows) {
        const int h = r.separator ? separatorHeight : itemHeight;
        l.rows.push_back(IRect{edge, top - h, l.cx - 2 * edge, h});
        top -= h;
    }
    return l;
}

void Look::frame(HPS hps, LONG cx, LONG cy, bool bordered) const {
    const RECTL all{0, 0, cx, cy};
    WinFillRect(hps, &all, SYSCLR_DIALOGBACKGROUND);
    // One dark thin line outside; the rest of a dialog border is the dialog's own colour.
    const LONG t = Thin();
    if (bordered) WinDrawBorder(hps, &all, t, t, SYSCLR_WINDOWFRAME, 0, 0);
}

[[gnu::hot]] void Look::titleBar(HPS hps, LONG cx, LONG cy, const char* text, bool active) const {
    RECTL r{0, 0, cx, cy};
    WinFillRect(hps, &r, active ? SYSCLR_ACTIVETITLE : SYSCLR_INACTIVETITLE);
    RECTL extent = r;
    WinDrawText(hps, -1, text, &extent, 0, 0, DT_QUERYEXTENT | DT_LEFT | DT_VCENTER);
    const ULONG align = extent.xRight - extent.xLeft > r.xRight - r.xLeft ? DT_LEFT : DT_CENTER;
    WinDrawText(hps, -1, text, &r, active ? SYSCLR_ACTIVETITLETEXT : SYSCLR_INACTIVETITLETEXT, 0,
                align | DT_VCENTER);
}

[[gnu::hot]] RECTL Look::titleChange(LONG cx, LONG cy, const char* before,
                                     const char* after) const {
    const RECTL all{0, 0, cx, cy};
    const size_t n = std::strlen(after);
    if (std::strlen(before) != n || std::strchr(before, '\n') || std::strchr(after, '\n'))
        return all;
    size_t head = 0, tail = 0;
    while (head < n && before[head] == after[head]) ++head;
    if (head == n) return RECTL{0, 0, 0, 0};
    while (tail < n - head && before[n - 1 - tail] == after[n - 1 - tail]) ++tail;
    // Where titleBar sets the text: the same place for both only when they are as wide.
    Driver& d = CurrentDriver();
    const int width = d.textWidth(after, static_cast<int>(n));
    if (d.textWidth(before, static_cast<int>(n)) != width) return all;
    const LONG x = width > cx ? 0 : (cx - width) / 2;
    const LONG overhang = d.font().height() / 2;
    const LONG from = x + d.textWidth(after, static_cast<int>(head)) - overhang;
    const LONG to = x + d.textWidth(after, static_cast<int>(n - tail)) + overhang;
    return RECTL{std::max<LONG>(from, 0), 0, std::min(to, cx), cy};
}

void Look::sysMenuButton(HPS hps, LONG cx, LONG cy, HPOINTER icon, bool open) const {
    const RECTL r{0, 0, cx, cy};
    WinFillRect(hps, &r, open ? SYSCLR_BUTTONDARK : SYSCLR_BUTTONMIDDLE);
    const int size = std::min(cx, cy) * 4 / 5;  // a margin that scales with the bar
    const IconImage img = PointerImage(icon, size);
    if (img.argb && size > 0) {
        DrawIconImage(hps, (cx - img.cx) / 2, (cy - img.cy) / 2, img);
    } else {
        // No icon: the classic bar.
        const LONG bw = cx / 2, bh = std::max<LONG>(2, cy / 8);
        const RECTL bar{(cx - bw) / 2, (cy - bh) / 2, (cx + bw) / 2, (cy + bh) / 2};
        WinFillRect(hps, &bar, SYSCLR_WINDOWTEXT);
    }
}

IRect Look::menuAnchor(IRect button, IRect) const {
    return button;
}

MenuLayout Look::menuLayout(const std::vector<MenuRowSize>& rows) const {
    // The rows stand inside a thin edge; a separator is half a line.
    const int h = metrics().menuItemHeight;
    return StackRows(rows, static_cast<int>(Thin()), h, h / 2);
}

void Look::menuFrame(HPS hps, LONG cx, LONG cy) const {
    const RECTL all{0, 0, cx, cy};
    const LONG t = Thin();
    WinDrawBorder(hps, &all, t, t, SYSCLR_BUTTONDARK, SYSCLR_MENU, DB_INTERIOR);
}

void Look::menuRow(HPS hps, IRect ir, const MenuRowFace& row) const {
    const LONG pad = MenuPad();
    if (row.separator) {
        const LONG y = ir.y + ir.cy / 2;
        const RECTL line{ir.x + pad / 2, y, ir.x + ir.cx - pad / 2, y + Thin()};
        WinFillRect(hps, &line, SYSCLR_BUTTONMIDDLE);
        return;
    }
    const RECTL r{ir.x, ir.y, ir.x + ir.cx, ir.y + ir.cy};
    if (row.selected) WinFillRect(hps, &r, SYSCLR_MENUHILITEBGND);
    LONG fore = row.selected ? SYSCLR_MENUHILITE : SYSCLR_MENUTEXT;
    if (row.disabled) fore = SYSCLR_MENUDISABLEDTEXT;
    RECTL text{r.xLeft + pad, r.yBottom, r.xRight - pad, r.yTop};
    WinDrawText(hps, static_cast<LONG>(row.label.size()), row.label.data(), &text, fore, 0,
                DT_LEFT | DT_VCENTER | DT_MNEMONIC);
    if (!row.accel.empty())
        WinDrawText(hps, static_cast<LONG>(row.accel.size()), row.accel.data(), &text, fore, 0,
                    DT_RIGHT | DT_VCENTER);
    if (row.checked) {
        RECTL mark{r.xLeft, r.yBottom, r.xLeft + pad, r.yTop};
        WinDrawText(hps, 1, "\xFB", &mark, fore, 0, DT_CENTER | DT_VCENTER);
    }
}

void Look::button(HPS hps, LONG cx, LONG cy, const ButtonFace& face) const {
    if (face.kind == ButtonFace::Push)
        PaintPush(hps, cx, cy, face);
    else
        PaintMark(hps, cx, cy, face);
}

void Look::staticText(HPS hps, LONG cx, LONG cy, const char* text, LONG len, ULONG fl) const {
    RECTL r{0, 0, cx, cy};
    WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
    if (!(fl & DT_WORDBREAK)) {
        WinDrawText(hps, len, text, &r, SYSCLR_WINDOWTEXT, 0, fl);
        return;
    }
    // One line at a time, downwards, for as long as lines fit.
    const LONG h = LineHeight(hps);
    fl &= ~(DT_VCENTER | DT_BOTTOM);
    while (len > 0 && r.yTop - h >= r.yBottom) {
        const LONG used = WinDrawText(hps, len, text, &r, SYSCLR_WINDOWTEXT, 0, fl);
        if (used <= 0) break;
        text += used;
        len -= used;
        r.yTop -= h;
    }
}

void Look::staticIcon(HPS hps, LONG cx, LONG cy, HPOINTER icon) const {
    const RECTL all{0, 0, cx, cy};
    WinFillRect(hps, &all, SYSCLR_DIALOGBACKGROUND);
    if (!icon) return;
    // The box is the system's icon size, which grows with the dpi: the picture is shown at
    // the largest whole multiple of its size that fits, as sharp as the original.
    const IconImage img = PointerImage(icon, std::min(cx, cy));
    if (img.argb && img.cx > PointerImage(icon).cx)
        DrawIconImage(hps, (cx - img.cx) / 2, (cy - img.cy) / 2, img);
    else
        WinDrawPointer(hps, 0, 0, icon, DP_NORMAL);
}

void Look::groupBox(HPS hps, LONG cx, LONG cy, const char* text, bool disabled) const {
    const LONG h = LineHeight(hps);
    const LONG top = std::max<LONG>(cy - h / 2, 1);  // the frame runs through the text
    // Etched: a dark rectangle with a light one a thin line inside it.
    const LONG thin = Thin();
    OutlineRect(hps, RECTL{0, 0, cx - thin, top}, SYSCLR_BUTTONDARK, thin);
    OutlineRect(hps, RECTL{thin, thin, cx, top - thin}, SYSCLR_BUTTONLIGHT, thin);
    if (!*text) return;
    RECTL t{h / 2, 0, cx - h / 2, cy};
    const ULONG fl = DT_LEFT | DT_TOP | DT_MNEMONIC | (disabled ? DT_HALFTONE : 0);
    RECTL ext = t;
    WinDrawText(hps, -1, text, &ext, 0, 0, fl | DT_QUERYEXTENT);
    const RECTL behind{ext.xLeft - 2, ext.yBottom, std::min(ext.xRight + 2, cx), cy};
    WinFillRect(hps, &behind, SYSCLR_DIALOGBACKGROUND);
    WinDrawText(hps, -1, text, &t, SYSCLR_WINDOWTEXT, 0, fl);
}

void Look::scrollBar(HPS hps, LONG cx, LONG cy, const ScrollBarFace& f) const {
    const RECTL all{0, 0, cx, cy};
    WinFillRect(hps, &all, SYSCLR_BUTTONMIDDLE);  // the track
    const LONG len = f.vertical ? cy : cx;
    // A part from a to b along the axis, as a rectangle across the whole bar.
    auto part = [&](LONG a, LONG b) {
        return f.vertical ? RECTL{0, cy - b, cx, cy - a} : RECTL{a, 0, b, cy};
    };
    const LONG thin = Thin();
    auto button = [&](RECTL r, bool pressed) {
        WinFillRect(hps, &r, SYSCLR_DIALOGBACKGROUND);
        WinDrawBorder(hps, &r, thin, thin, 0, 0, pressed ? DB_DEPRESSED : DB_RAISED);
    };
    if (f.pressed == ScrollBarFace::Track) {
        const RECTL t = part(f.arrow, len - f.arrow);
        WinFillRect(hps, &t, SYSCLR_BUTTONDARK);
    }
    if (f.thumbLen > 0)
        button(part(f.thumb, f.thumb + f.thumbLen), f.pressed == ScrollBarFace::Thumb);
    // The arrows: a triangle pointing away from the middle, grey when nothing lies that way.
    for (int end = 0; end < 2; ++end) {
        const bool back = end == 0;
        const RECTL r = back ? part(0, f.arrow) : part(len - f.arrow, len);
        button(r, f.pressed == (back ? ScrollBarFace::Back : ScrollBarFace::Forward));
        const LONG w = r.xRight - r.xLeft, h = r.yTop - r.yBottom;
        const LONG s = std::max<LONG>((std::min(w, h) + 2) / 4 + 1, 2);  // half its base
        const LONG mx = r.xLeft + w / 2, my = r.yBottom + h / 2;
        const LONG color = (back ? f.atStart : f.atEnd) ? SYSCLR_BUTTONDARK : SYSCLR_WINDOWTEXT;
        for (LONG k = 0; k < s; ++k) {
            // Row k from the point of the triangle, 2k + 1 pixels across.
            RECTL row;
            if (f.vertical) {
                const LONG y = back ? my + s / 2 - k : my - s / 2 + k;
                row = RECTL{mx - k, y, mx + k + 1, y + 1};
            } else {
                const LONG x = back ? mx - s / 2 + k : mx + s / 2 - k;
                row = RECTL{x, my - k, x + 1, my + k + 1};
            }
            WinFillRect(hps, &row, color);
        }
    }
}

MessageBoxSizes Look::messageBox(const DialogUnits& u) const {
    MessageBoxSizes s;
    s.marginX = u.x(8);
    s.marginY = u.y(6);
    s.buttonCx = u.x(40);
    s.buttonCy = u.y(14);
    s.buttonGap = u.x(4);
    s.wrap = 50 * u.ave;  // about fifty characters a line
    return s;
}

void Look::messageIcon(HPS hps, LONG cx, LONG cy, ULONG kind) const {
    const LONG s = std::min(cx, cy);
    const RECTL all{0, 0, cx, cy};
    WinFillRect(hps, &all, SYSCLR_DIALOGBACKGROUND);
    const LONG u = std::max<LONG>(s / 16, 1);
    switch (kind) {
        case MB_ICONEXCLAMATION:
            // A warning sign: a yellow triangle edged in black, a black "!".
            FillTriangle(hps, 0, 0, s, s, CLR_BLACK);
            FillTriangle(hps, 2 * u, u, s - 4 * u, s - 3 * u, kSignYellow);
            Bar(hps, s / 2 - u, 9 * s / 32, s / 2 + u, 21 * s / 32, CLR_BLACK);
            Bar(hps, s / 2 - u, 4 * s / 32, s / 2 + u, 7 * s / 32, CLR_BLACK);
            break;
        case MB_ICONHAND:
            FillDisk(hps, 0, 0, s, kSignRed);
            GpiSetColor(hps, CLR_WHITE);
            ThickLine(hps, POINTL{s / 4, s / 4}, POINTL{3 * s / 4 - 2 * u, 3 * s / 4}, 2 * u);
            ThickLine(hps, POINTL{s / 4, 3 * s / 4}, POINTL{3 * s / 4 - 2 * u, s / 4}, 2 * u);
            break;
        case MB_ICONASTERISK:
            FillDisk(hps, 0, 0, s, kSignBlue);
            Bar(hps, s / 2 - u, s / 5, s / 2 + u, 19 * s / 32, CLR_WHITE);
            Bar(hps, s / 2 - u, 22 * s / 32, s / 2 + u, 25 * s / 32, CLR_WHITE);
            break;
        case MB_ICONQUESTION:
            FillDisk(hps, 0, 0, s, kSignBlue);
            GpiSetColor(hps, CLR_WHITE);
            CentredChar(hps, s, "?");
            break;
        default:
            break;
    }
}

const Look& PixelLook() {
    static const Look pixels;
    return pixels;
}

[[gnu::hot]] const Look& CurrentLook() {
    if (CurrentDriver().device().cells) return CellLook();
    return g_fixed ? FixedLook() : PixelLook();
}

[[gnu::hot]] Metrics CurrentMetrics() {
    return CurrentLook().metrics();
}

void UseFixedLook(bool on) {
    g_fixed = on;
}

}  // namespace pm
