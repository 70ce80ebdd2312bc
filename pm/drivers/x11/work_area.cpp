/*
 * Finds the room a dialog may use on the current desktop and the width of the frame the window
 * manager adds to it. read() keeps its answer in last_, which changed() compares with a fresh
 * read, so X11Driver can pass over root property changes that alter nothing. The frame starts as a
 * guess from an unmapped probe window and is replaced through noteDialogExtents() once a real
 * dialog has been framed.
 */
#include "pm/drivers/x11/work_area.h"

#include <X11/Xatom.h>
#include <poll.h>

#include <vector>

namespace pm::x11 {

WorkArea::WorkArea(Connection& conn)
    : conn_(conn),
      workArea_(conn.atoms().netWorkarea),
      currentDesktop_(conn.atoms().netCurrentDesktop),
      frameExtents_(conn.atoms().netFrameExtents),
      requestFrameExtents_(conn.atoms().netRequestFrameExtents) {}

std::optional<Connection::Monitor> WorkArea::read() {
    // Set before the early returns, so finding no area also counts as an answer: changed() then
    // compares nothing with nothing and reports no change.
    read_ = true;
    last_ = std::nullopt;
    if (conn_.dead()) return std::nullopt;
    // Four cardinals a desktop; a manager with many desktops publishes them all.
    constexpr long kDesktops = 64;
    const std::vector<long> areas =
        ReadLongs(conn_, conn_.root(), workArea_, XA_CARDINAL, 4 * kDesktops);
    if (areas.size() < 4) return std::nullopt;
    const std::vector<long> desk = ReadLongs(conn_, conn_.root(), currentDesktop_, XA_CARDINAL);
    size_t i = desk.empty() ? 0 : static_cast<size_t>(static_cast<unsigned long>(desk[0]));
    if (4 * i + 4 > areas.size()) i = 0;
    // With desktop 1 current, values 4 to 7 give x, y, width and height.
    const Connection::Monitor a{static_cast<int>(areas[4 * i]), static_cast<int>(areas[4 * i + 1]),
                                static_cast<int>(areas[4 * i + 2]),
                                static_cast<int>(areas[4 * i + 3])};
    if (a.w <= 0 || a.h <= 0) return std::nullopt;
    last_ = a;
    return a;
}

bool WorkArea::changed() {
    if (!read_) return true;
    // Copied first, because read() overwrites last_.
    const std::optional<Connection::Monitor> before = last_;
    return read() != before;
}

std::optional<Extents> WorkArea::extentsOf(Window w) const {
    // A dialog not yet shown has window None; X11Driver::frameExtents() then falls back on the
    // estimate.
    if (w == None || conn_.dead()) return std::nullopt;
    const std::vector<long> e = ReadLongs(conn_, w, frameExtents_, XA_CARDINAL);
    if (e.size() < 4) return std::nullopt;
    return Extents{static_cast<int>(e[0]), static_cast<int>(e[1]), static_cast<int>(e[2]),
                   static_cast<int>(e[3])};
}

Extents WorkArea::dialogEstimate() {
    if (asked_ || conn_.dead()) return estimate_;
    // Set before the support check, so a manager that lacks the request is not probed for again.
    asked_ = true;
    if (!conn_.wmSupports(requestFrameExtents_)) return estimate_;
    Display* dpy = conn_.dpy();
    const Atoms& a = conn_.atoms();
    XSetWindowAttributes attr{};
    attr.event_mask = PropertyChangeMask;
    const Window probe = XCreateWindow(dpy, conn_.root(), 0, 0, 100, 100, 0, CopyFromParent,
                                       InputOutput, CopyFromParent, CWEventMask, &attr);
    // What decides the frame: a dialog, which asks for no decorations of the manager's.
    long motif[5] = {1L << 1, 0, 0, 0, 0};  // flags (decorations), functions, decorations
    XChangeProperty(dpy, probe, a.motifWmHints, a.motifWmHints, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(motif), 5);
    Atom type = a.netWmWindowTypeDialog;
    XChangeProperty(dpy, probe, a.netWmWindowType, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&type), 1);
    // Sent after the properties are set, since the manager's answer depends on them.
    conn_.sendToRoot(probe, requestFrameExtents_, {0, 0, 0, 0, 0});
    XFlush(dpy);
    // A manager answers at once; one that does not within a tenth of a second is told
    // from the dialog's own extents once it is shown.
    bool answered = false;
    for (int i = 0; i < 10 && !answered && !conn_.dead(); ++i) {
        XEvent ev;
        // Takes only the probe's property events; others stay queued for X11Driver::drain().
        while (!answered && XCheckTypedWindowEvent(dpy, probe, PropertyNotify, &ev)) {
            conn_.noteEvent(ev);
            // Setting the probe's own two properties raises PropertyNotify as well, hence the
            // test.
            if (ev.xproperty.atom == frameExtents_)
                if (std::optional<Extents> e = extentsOf(probe)) {
                    estimate_ = *e;
                    answered = true;
                }
        }
        pollfd fd{ConnectionNumber(dpy), POLLIN, 0};
        if (!answered) poll(&fd, 1, 10);
    }
    XDestroyWindow(dpy, probe);
    XFlush(dpy);
    return estimate_;
}

}  // namespace pm::x11
