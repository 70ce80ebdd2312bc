#!/usr/bin/python3
# A screen reader's view of a running monitor, read the way Orca reads it (pyatspi over the
# accessibility bus): the application and its frame, the system menu followed by the
# keyboard, and the Options dialog followed through Tab and mnemonics and worked through
# the Action interface. Input is the user's: keys and clicks through XTEST (xdotool without
# --window). Prints the display choice and Save-position state it leaves, for the caller
# to check against the stored record; exits non-zero on the first fault.
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

PROG = sys.argv[1]
APP = PROG.upper()
SAVE = {"tarvel": "Save position & Record", "zolm": "Save screen position"}[PROG]
# The display choice to switch to, and its stored identifier.
RADIO, RADIO_ID = {"tarvel": ("Record Tarvel", 17), "zolm": ("KiloBytes", 14)}[PROG]

events = []


def on_event(e):
    try:
        name = e.source.name
    except Exception:  # the object may be gone already
        name = None
    events.append((e.type, name, e.detail1, e.any_data))


for kind in ("object:state-changed:focused", "object:state-changed:checked",
             "object:state-changed:indeterminate", "object:property-change:accessible-name",
             "window:activate"):
    pyatspi.Registry.registerEventListener(on_event, kind)


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    sys.exit(1)


def pump(seconds=0.0):
    ctx = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while ctx.iteration(False):
            pass
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(what, test, seconds=15):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pump()
        got = test()
        if got:
            return got
        time.sleep(0.05)
    fail("timed out waiting for " + what)


def key(*keys):
    subprocess.run(["xdotool", "key", *keys], check=True)


def children(a):
    # A window may go between the count and the fetch: it is then a null reference.
    return [c for c in (a.getChildAtIndex(i) for i in range(a.childCount)) if c is not None]


def states(a):
    s = a.getState()
    return {st for st in (pyatspi.STATE_FOCUSED, pyatspi.STATE_CHECKED, pyatspi.STATE_INDETERMINATE,
                          pyatspi.STATE_SENSITIVE, pyatspi.STATE_IS_DEFAULT, pyatspi.STATE_SHOWING,
                          pyatspi.STATE_ACTIVE, pyatspi.STATE_SELECTED) if s.contains(st)}


def find(a, role, name):
    if a.getRole() == role and a.name == name:
        return a
    for c in children(a):
        hit = find(c, role, name)
        if hit:
            return hit
    return None


def app():
    desk = pyatspi.Registry.getDesktop(0)
    for a in children(desk):
        if a is not None and a.name.lower() == PROG:
            a.set_cache_mask(pyatspi.Atspi.Cache.NONE)  # read afresh every time
            return a
    return None


def focused_since(mark):
    return [n for (t, n, d1, _) in events[mark:] if t == "object:state-changed:focused" and d1 == 1]


def x_title():
    win = subprocess.run(["xdotool", "search", "--onlyvisible", "--classname", "^%s$" % PROG],
                         capture_output=True, text=True).stdout.split()[0]
    return subprocess.run(["xdotool", "getwindowname", win], capture_output=True, text=True).stdout.strip()


a = wait_for("the application on the bus", app, 30)
if a.getRole() != pyatspi.ROLE_APPLICATION:
    fail("the program is a %s, not an application" % a.getRoleName())
tk = a.get_toolkit_name()
frame = wait_for("the frame", lambda: children(a)[0] if a.childCount else None)
if frame.getRole() != pyatspi.ROLE_FRAME:
    fail("its first window is a %s" % frame.getRoleName())
wait_for("the figure as the frame's name", lambda: frame.name not in ("", "Time Since Boot", "Virtual Memory"))
# ZOLM's figure may change between two reads: the name follows the title.
wait_for("the frame's name to be its title", lambda: frame.name == x_title())
print("# application %r (toolkit %s), frame %r" % (a.name, tk, frame.name))

# The figure is announced only when the title changes: ticks that leave it as it is say
# nothing. ZOLM's figure may change and change back meanwhile, so each announcement must
# bring a name other than the one before it.
mark = len(events)
title = frame.name
pump(2.5)
heard = [title] + [e[3] for e in events[mark:] if e[0] == "object:property-change:accessible-name"]
repeats = [n for (n, before) in zip(heard[1:], heard) if n == before]
if repeats:
    fail("the name was announced again unchanged: %r" % heard)

# The system menu: a menu of items named without their tildes, the revised entries last.
menu = children(frame)[0]
if menu.getRole() != pyatspi.ROLE_MENU:
    fail("the frame holds a %s, not the system menu" % menu.getRoleName())
items = children(menu)
names = [i.name if i.getRole() == pyatspi.ROLE_MENU_ITEM else "-" for i in items]
if names[-4:] != ["-", "-", "About  " + APP, APP + "  Options"]:
    fail("system menu reads %r" % names)
opt = items[-1]
if opt.queryAction().getKeyBinding(0).split(";")[0] != "o":
    fail("Options item's key binding is %r" % opt.queryAction().getKeyBinding(0))

# Opened by a click on its button, found by the menu's own geometry.
x, y, w, h = menu.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
if w <= 0 or h <= 0:
    fail("the menu has no place on the screen")
subprocess.run(["xdotool", "mousemove", str(x + w // 3), str(y + h // 2), "click", "1"], check=True)
wait_for("the menu to open", lambda: pyatspi.STATE_SHOWING in states(items[-1]))
ix, iy, iw, ih = items[-1].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
if iw <= 0 or ih <= 0 or iy < y + h - 2:
    fail("Options item at %r, not below the button at %r" % ((ix, iy, iw, ih), (x, y, w, h)))
mark = len(events)
key("Up")
wait_for("the focus on the last item", lambda: APP + "  Options" in focused_since(mark))
if pyatspi.STATE_SELECTED not in states(items[-1]):
    fail("the focused item is not selected")
key("Up")
wait_for("the focus on About", lambda: "About  " + APP in focused_since(mark))
print("# menu %r, followed to %r" % (names, focused_since(mark)))

# Options by its mnemonic.
mark = len(events)
key("o")
dlg = wait_for("the Options dialog", lambda: find(a, pyatspi.ROLE_DIALOG, APP + "  Options"))
save = find(dlg, pyatspi.ROLE_CHECK_BOX, SAVE)
restore = find(dlg, pyatspi.ROLE_CHECK_BOX, "Restore defaults")
radio = find(dlg, pyatspi.ROLE_RADIO_BUTTON, RADIO)
ok = find(dlg, pyatspi.ROLE_PUSH_BUTTON, "OK")
if not all((save, restore, radio, ok)):
    fail("Options dialog lacks a control: %r" % [(c.getRoleName(), c.name) for c in children(dlg)])
groups = [c.name for c in children(dlg) if c.getRole() == pyatspi.ROLE_PANEL]
if "Termination control" not in groups or save.parent.name != "Termination control":
    fail("the termination group reads %r" % groups)
wait_for("the focus on %r" % SAVE, lambda: SAVE in focused_since(mark))
if pyatspi.STATE_IS_DEFAULT not in states(ok):
    fail("OK is not the default button")
if restore.queryAction().getKeyBinding(0) != "<Alt>r":
    fail("Restore's key binding is %r" % restore.queryAction().getKeyBinding(0))
if any(r.getRelationType() == pyatspi.RELATION_MEMBER_OF and r.getNTargets() >= 2
       for r in radio.getRelationSet()) is False:
    fail("the radio button is in no group")
key("Tab")
wait_for("Tab to Restore", lambda: "Restore defaults" in focused_since(mark))
key("Tab")
wait_for("Tab to OK", lambda: "OK" in focused_since(mark))
print("# Options followed by Tab: %r" % focused_since(mark))

# The Restore mnemonic checks it, and the Save box turns indeterminate; again, and back.
saved = pyatspi.STATE_CHECKED in states(save)
key("r")
wait_for("Restore checked", lambda: pyatspi.STATE_CHECKED in states(restore))
wait_for("Save indeterminate", lambda: pyatspi.STATE_INDETERMINATE in states(save))
if pyatspi.STATE_FOCUSED not in states(restore):
    fail("the mnemonic left the focus off Restore")
key("r")
wait_for("Restore clear", lambda: pyatspi.STATE_CHECKED not in states(restore))
wait_for("Save shown again", lambda: pyatspi.STATE_INDETERMINATE not in states(save))
if (pyatspi.STATE_CHECKED in states(save)) != saved:
    fail("Save position changed under Restore")

# Pressed through the Action interface: the settings act at once, as on a click.
mark = len(events)
if not save.queryAction().doAction(0):
    fail("the Save box refuses its action")
wait_for("Save toggled", lambda: (pyatspi.STATE_CHECKED in states(save)) != saved)
before = frame.name
if not radio.queryAction().doAction(0):
    fail("the radio button refuses its action")
wait_for("the radio button checked", lambda: pyatspi.STATE_CHECKED in states(radio))
wait_for("the title to follow the display choice", lambda: frame.name != before)
wait_for("the frame's name to be its title", lambda: frame.name == x_title())
renamed = [e for e in events[mark:] if e[0] == "object:property-change:accessible-name"]
if not any(e[3].endswith(" R") or e[3].endswith(" K available") for e in renamed):
    fail("no name change announced for %r: %r" % (frame.name, renamed))
print("# pressed: %s %s, %s checked; the title became %r" %
      (SAVE, "checked" if not saved else "cleared", RADIO, frame.name))

# About through its button's action, read, and closed through its own OK.
find(dlg, pyatspi.ROLE_PUSH_BUTTON, "About").queryAction().doAction(0)
about = wait_for("the About dialog", lambda: next((c for c in children(a) if c.getRole() == pyatspi.ROLE_DIALOG
                                                   and c.name.startswith("About")), None))
labels = [c.name for c in children(about) if c.getRole() == pyatspi.ROLE_LABEL]
print("# About reads %r" % labels)
about_name = about.name
find(about, pyatspi.ROLE_PUSH_BUTTON, "OK").queryAction().doAction(0)
wait_for("About to close", lambda: not any(c.name == about_name for c in children(a)))
ok.queryAction().doAction(0)
wait_for("Options to close", lambda: len(children(a)) == 1)
print("RESULT fSavePos=%d display=%d" % (0 if saved else 1, RADIO_ID))
