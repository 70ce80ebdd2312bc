// work_area.h - the room the window manager leaves our dialogs: its work area (the screen
// less its panels and docks, _NET_WORKAREA of the current desktop, which counts the
// panels' struts) and the frame it puts around a dialog where it decorates one itself
// (_NET_FRAME_EXTENTS, estimated before the first map on _NET_REQUEST_FRAME_EXTENTS).
#ifndef PM_DRIVERS_X11_WORK_AREA_H
#define PM_DRIVERS_X11_WORK_AREA_H

#include <X11/Xlib.h>

#include <optional>

#include "pm/drivers/x11/connection.h"
#include "pm/win/driver.h"

namespace pm::x11 {

class WorkArea {
  public:
    explicit WorkArea(Connection& conn);
    WorkArea(const WorkArea&) = delete;
    WorkArea& operator=(const WorkArea&) = delete;

    // Whether a change of this property of the root window may move the work area.
    bool concerns(Atom prop) const { return prop == workArea_ || prop == currentDesktop_; }
    // The work area of the current desktop in X root coordinates, or nothing where the
    // manager publishes none (then the monitors are all usable). Read when asked, not
    // before: only dialogs need it, and a monitor's start has no dialog.
    std::optional<Connection::Monitor> read();
    // Whether it may differ from what the last read found: read afresh, if it was ever
    // read; if not, nobody has placed anything by it, and a change is told unread.
    bool changed();

    bool isFrameExtents(Atom prop) const { return prop == frameExtents_; }
    // The frame the manager has put around window w, if it says.
    std::optional<Extents> extentsOf(Window w) const;
    // What the manager would put around a dialog not yet shown: asked of it once, on a
    // window of a dialog's kind that is never mapped; afterwards what it put around the
    // last of our dialogs it framed.
    Extents dialogEstimate();
    void noteDialogExtents(Extents e) {
        estimate_ = e;
        asked_ = true;
    }

  private:
    Connection& conn_;
    Atom workArea_, currentDesktop_, frameExtents_, requestFrameExtents_;
    std::optional<Connection::Monitor> last_;
    bool read_ = false;
    Extents estimate_;
    bool asked_ = false;
};

}  // namespace pm::x11

#endif  // PM_DRIVERS_X11_WORK_AREA_H
