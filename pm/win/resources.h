// resources.h - the program's own resources (dialog templates, icons) as registered with
// PmRegisterResources, and the decoded form of icons that drivers and painting use.
#ifndef PM_WIN_RESOURCES_H
#define PM_WIN_RESOURCES_H

#include <cstdint>
#include <vector>

#include "pm/win/driver.h"
#include "pm/pmwin.h"

namespace pm {

const RESOURCETABLE*& Table();     // the registered table (one program per process)
const RESOURCETABLE* Resources();  // nullptr when the program registered none
const DLGTEMPLATE* FindDialog(ULONG id);
const ICONTEMPLATE* FindIcon(ULONG id);

// An icon decoded to ARGB pixels (rows top to bottom), kept for the life of the process.
struct DecodedIcon {
    int cx = 0, cy = 0;
    std::vector<uint32_t> argb;
    IconImage image() const { return {cx, cy, argb.data()}; }
};
DecodedIcon DecodeIcon(const ICONTEMPLATE& icon);

}  // namespace pm

#endif  // PM_WIN_RESOURCES_H
