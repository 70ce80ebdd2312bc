// metrics.h - the sizes and the feel of the look in use, for the parts of the core that
// lay windows out and read input but draw nothing: borders, title bars, a menu's line,
// scroll bars, the icon box, and what makes a double click or a drag. Each look (look.h)
// derives them from what the driver knows of its device and font.
#ifndef PM_WIN_METRICS_H
#define PM_WIN_METRICS_H

namespace pm {

struct Metrics {
    int border = 1;           // thin frame border (FCF_BORDER)
    int dlgBorder = 3;        // dialog border (FCF_DLGBORDER)
    int titleBarHeight = 20;  // title bar, which also sizes the system-menu button
    int menuItemHeight = 20;  // one text line of a pull-down
    int dblClickMs = 400;     // second press within this time...
    int dblClickDx = 4;       // ...and this distance makes a double click
    int dblClickDy = 4;
    int dragDx = 4;  // a press that moves this far is a drag, not a click
    int dragDy = 4;
    int iconCx = 32;  // an icon's box (SV_CXICON, SV_CYICON)
    int iconCy = 32;
    int scrollBar = 16;  // the width of a vertical scroll bar, the height of a horizontal one
};

// The sizes of the look in use: CurrentLook().metrics().
Metrics CurrentMetrics();

}  // namespace pm

#endif  // PM_WIN_METRICS_H
