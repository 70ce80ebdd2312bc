// caps.h - what the terminal's terminfo entry says it can do, read once through libtinfo.
//
// Every string is kept with its padding ($<5>) taken out: padding is a delay for
// terminals of long ago, and written as it stands it shows as text. The strings that
// take parameters are checked before they are ever expanded: one that would read a
// number as a string (%s, %l) is refused, since expanding it would read memory that is
// not there.
#ifndef PM_DRIVERS_TTY_CAPS_H
#define PM_DRIVERS_TTY_CAPS_H

#include <string>
#include <vector>

#include "pm/drivers/tty/input.h"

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
    std::vector<KeySequence> keys;  // what the entry says its keys send

    // The sequence that puts the cursor at (row, col), both from 0 at the top-left.
    std::string moveTo(int row, int col) const;
    // The sequence that sets the foreground (or background) to colour number n.
    std::string colour(bool fg, int n) const;
};

// Reads the entry for term on fd (setupterm); false with why set when there is none, it
// cannot address the cursor, or a string it needs cannot be used.
bool LoadCaps(const char* term, int fd, Caps& caps, std::string& why);

// The string without its padding: every $<n>, $<n*>, $<n/>, $<n.m> taken out.
std::string WithoutPadding(const std::string& s);
// Whether a parameterized string can be expanded with numbers only.
bool TakesNumbersOnly(const std::string& s);

}  // namespace pm::tty

#endif  // PM_DRIVERS_TTY_CAPS_H
