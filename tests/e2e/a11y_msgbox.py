#!/usr/bin/python3
# The timer-failure message box as a screen reader finds it: an alert named by its
# caption that holds its text as a label, closed through its OK button's action.
import sys
import time

import pyatspi

CAPTION = "Error initializing  TARVEL"


def fail(why):
    print("FAIL: " + why, file=sys.stderr)
    sys.exit(1)


def children(a):
    return [c for c in (a.getChildAtIndex(i) for i in range(a.childCount)) if c is not None]


def box():
    for app in children(pyatspi.Registry.getDesktop(0)):
        app.set_cache_mask(pyatspi.Atspi.Cache.NONE)
        for w in children(app):
            if w.name == CAPTION:
                return w
    return None


end = time.monotonic() + 30
while not box():
    if time.monotonic() > end:
        fail("no message box on the bus")
    time.sleep(0.1)
b = box()
if b.getRole() != pyatspi.ROLE_ALERT:
    fail("the message box is a %s" % b.getRoleName())
labels = [c.name for c in children(b) if c.getRole() == pyatspi.ROLE_LABEL]
if not any(l.startswith("TARVEL cannot be initialized") for l in labels):
    fail("the box reads %r" % labels)
ok = [c for c in children(b) if c.getRole() == pyatspi.ROLE_PUSH_BUTTON]
if [c.name for c in ok] != ["OK"] or not ok[0].getState().contains(pyatspi.STATE_FOCUSED):
    fail("the box's buttons: %r" % [(c.name, c.getState().getStates()) for c in ok])
print("# the box reads %r" % labels)
ok[0].queryAction().doAction(0)
