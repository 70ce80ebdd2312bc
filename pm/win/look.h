// look.h - the style painter: how every window part and control is drawn, with every
// size, gap and mark of that look. The controls keep their behaviour and state and hand
// it here to be drawn; nothing else in the core knows what a button looks like.
//
// A look's sizes (metrics.h) come from what the driver knows of its device (DeviceFacts)
// and its font, the way a window theme scales its own: so another look is one more file
// of this kind and a line in CurrentLook(), with no driver the wiser. The device picks
// the look: pixels, a calm light look with raised buttons and etched group boxes, or
// character cells (the test screen draws pixels with the fixed look). All drawing goes
// through the presentation space, so a look draws into the window's clip like any
// program.
#ifndef PM_WIN_LOOK_H
#define PM_WIN_LOOK_H

#include <string_view>
#include <vector>

#include "pm/win/dialog_units.h"
#include "pm/win/driver.h"
#include "pm/win/metrics.h"
#include "pm/pmwin.h"

namespace pm {

// A push button, check box or radio button in the state it is to be drawn in.
struct ButtonFace {
    enum Kind { Push, Check, Radio } kind = Push;
    const char* text = "";   // with its mnemonic tilde
    USHORT check = 0;        // 0 clear, 1 checked, 2 indeterminate
    bool pressed = false;    // held down by the pointer or Space
    bool focused = false;    // has the keyboard focus
    bool isDefault = false;  // a push button in the default look
    bool disabled = false;
};

// The widths a pull-down's row needs: its label (shown, without the tilde) and its
// accelerator text; a separator has neither.
struct MenuRowSize {
    bool separator = false;
    int label = 0, accel = 0;
};

// A pull-down's size and its rows' rectangles, top to bottom, in its own coordinates.
struct MenuLayout {
    int cx = 0, cy = 0;
    std::vector<IRect> rows;
};

// One row of a pull-down in the state it is to be drawn in.
struct MenuRowFace {
    bool separator = false;
    std::string_view label;  // with its mnemonic tilde
    std::string_view accel;
    bool selected = false, disabled = false, checked = false;
};

// A scroll bar in the state it is to be drawn in. Lengths run along its axis from its
// start: the top of a vertical bar, the left end of a horizontal one.
struct ScrollBarFace {
    enum Part { None, Back, Forward, Track, Thumb };
    bool vertical = true;
    int arrow = 0;                        // the length of the arrow button at either end
    int thumb = 0, thumbLen = 0;          // where the thumb starts, and its length
    bool atStart = false, atEnd = false;  // nothing more that way: that arrow is greyed
    Part pressed = None;
};

// Where the message box puts its parts, in pixels.
struct MessageBoxSizes {
    LONG marginX = 0, marginY = 0;  // around and between text, icon and buttons
    LONG buttonCx = 0, buttonCy = 0, buttonGap = 0;
    LONG wrap = 0;  // text lines break at this width
};

class Look {
  public:
    virtual ~Look() = default;

    // The look's sizes and feel on a device with a font like these.
    virtual Metrics metrics(const DeviceFacts& device, const FontInfo& font) const;
    // Those on the driver in use.
    Metrics metrics() const;

    // A frame's background and its border (bordered: it has one).
    virtual void frame(HPS hps, LONG cx, LONG cy, bool bordered) const;
    // The title bar: the text centred, or from the left when it does not fit.
    virtual void titleBar(HPS hps, LONG cx, LONG cy, const char* text, bool active) const;
    // The part of a title bar of cx by cy whose pixels can differ when its text goes from
    // before to after: the columns of the characters that changed, with room for ink
    // that reaches past them, where the rest stays put; else all of it.
    virtual RECTL titleChange(LONG cx, LONG cy, const char* before, const char* after) const;
    // The system-menu button, with the frame's icon (or none), dark while its menu is open.
    virtual void sysMenuButton(HPS hps, LONG cx, LONG cy, HPOINTER icon, bool open) const;

    virtual MenuLayout menuLayout(const std::vector<MenuRowSize>& rows) const;
    // What a pull-down opened by a button opens below (or, without room there, above)
    // and leaves uncovered, given the button's and its window's screen rectangles: the
    // button itself.
    virtual IRect menuAnchor(IRect button, IRect top) const;
    // The pull-down's edge and background; then each row in its rectangle.
    virtual void menuFrame(HPS hps, LONG cx, LONG cy) const;
    virtual void menuRow(HPS hps, IRect r, const MenuRowFace& row) const;

    virtual void button(HPS hps, LONG cx, LONG cy, const ButtonFace& face) const;
    // A static text: len characters with the DT_* flags of its style.
    virtual void staticText(HPS hps, LONG cx, LONG cy, const char* text, LONG len,
                            ULONG flags) const;
    // An icon static; with no icon, any static that shows nothing but the background.
    virtual void staticIcon(HPS hps, LONG cx, LONG cy, HPOINTER icon) const;
    // A group box: an outline with its title in the top edge; the inside is left alone.
    virtual void groupBox(HPS hps, LONG cx, LONG cy, const char* text, bool disabled) const;

    // A scroll bar of cx by cy: its arrows, its track and the thumb, which shows how much
    // of the whole is in view and where.
    virtual void scrollBar(HPS hps, LONG cx, LONG cy, const ScrollBarFace& face) const;

    virtual MessageBoxSizes messageBox(const DialogUnits& u) const;
    // The message box's icon (MB_ICON*) filling cx by cy.
    virtual void messageIcon(HPS hps, LONG cx, LONG cy, ULONG kind) const;

  protected:
    // The message-box signs' colours.
    static constexpr LONG kSignYellow = 0xF8D800, kSignRed = 0xC81E1E, kSignBlue = 0x2060C0;
    // Rows stacked from the top inside an edge, labels and accelerators kept two average
    // characters from the sides and four apart.
    static MenuLayout StackRows(const std::vector<MenuRowSize>& rows, int edge, int itemHeight,
                                int separatorHeight);
    // The space before a pull-down's labels and after its accelerators.
    static int MenuPad();
};

// The look of the driver in use: CellLook() when its device is one of cells, else
// PixelLook(), or FixedLook() on the test screen (seams.h).
const Look& CurrentLook();
const Look& PixelLook();
const Look& CellLook();
// The pixel look at sizes that do not follow the font: a title bar and a menu line of 20,
// a dialog border of 3, a scroll bar of 16 whatever the text, thin lines and the icon box
// by the device's thin line. The behaviour tests measure against these, so their points
// stay where they are when the pixel look's gaps change.
const Look& FixedLook();

}  // namespace pm

#endif  // PM_WIN_LOOK_H
