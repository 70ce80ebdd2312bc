// seams.h - where tests choose and reset the profile file the layer uses.
#ifndef PM_PRF_SEAMS_H
#define PM_PRF_SEAMS_H

#include <string>

namespace pm::profile {

// The profile file in use: $USER_INI when set, else $XDG_CONFIG_HOME (or ~/.config)
// followed by our folder and file name. Resolved again whenever the profile is reopened.
std::string DefaultPath();

// Closes the open profile (if any) so the next call opens the file afresh, for tests
// that change USER_INI between runs.
void Reset();

}  // namespace pm::profile

#endif  // PM_PRF_SEAMS_H
