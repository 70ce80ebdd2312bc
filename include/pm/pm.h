/*
 * pm.h - the window-system API that the programs are written against.
 *
 * A Presentation Manager style interface: window procedures, one message queue per
 * thread, frame windows with frame controls, menus, dialogs built from resource
 * templates, a user profile and the system's figures. Each part is its own header over
 * its own library under pm/; programs include only this one.
 */
#ifndef PM_PM_H
#define PM_PM_H

#include "pm/pmdef.h"
#include "pm/pmdos.h"
#include "pm/pmprf.h"
#include "pm/pmwin.h"

#endif /* PM_PM_H */
