// caps.h - what the terminal's terminfo entry says it can do, read once through libtinfo.
#ifndef PM_DRIVERS_TTY_CAPS_H
#define PM_DRIVERS_TTY_CAPS_H

#include <string>

namespace pm::tty {

struct Caps {
    std::string term;
    std::string cup;  // the parameterized string; see Caps::moveTo
    std::string sgr0, bold, rev, smul, setaf, setab;
    std::string smcup, rmcup, civis, cnorm, smam, rmam, clear;
    std::string tsl, fsl;  // status line, which tmux's entry uses for the pane title
    std::string u7;        // the cursor position query
    bool am = false, xenl = false, hc = false;
    bool mouse = false;   // kmous: the terminal reports the mouse
    bool xtitle = false;  // XT: xterm's title sequences (OSC 2)
    bool rgb = false;     // RGB or Tc: 24-bit colour
    int colors = 0;

    // The sequence that puts the cursor at (row, col), both from 0 at the top-left.
    std::string moveTo(int row, int col) const;
};

// Reads the entry for term on fd (setupterm); false with why set when there is none or
// it cannot address the cursor.
bool LoadCaps(const char* term, int fd, Caps& caps, std::string& why);

}  // namespace pm::tty

#endif  // PM_DRIVERS_TTY_CAPS_H
