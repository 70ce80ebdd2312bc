#include "pm/drivers/tty/caps.h"

#include <curses.h>
#include <term.h>

namespace pm::tty {
namespace {

std::string Str(const char* name) {
    char* s = tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return s;
}

bool Flag(const char* name) {
    return tigetflag(name) > 0;
}

}  // namespace

std::string Caps::moveTo(int row, int col) const {
    const char* s = tiparm(cup.c_str(), row, col);
    return s ? std::string(s) : std::string();
}

bool LoadCaps(const char* term, int fd, Caps& caps, std::string& why) {
    const std::string name = term ? term : "";
    if (name.empty()) {
        why = "TERM is not set";
        return false;
    }
    int err = 0;
    if (setupterm(name.c_str(), fd, &err) != OK) {
        why = "TERM '" + name + "' is not in the terminfo database";
        return false;
    }
    caps = Caps{};
    caps.term = name;
    caps.cup = Str("cup");
    caps.hc = Flag("hc");
    if (caps.cup.empty() || caps.hc) {
        why = "TERM '" + name + "' cannot address the cursor";
        return false;
    }
    caps.sgr0 = Str("sgr0");
    caps.bold = Str("bold");
    caps.rev = Str("rev");
    caps.smul = Str("smul");
    caps.setaf = Str("setaf");
    caps.setab = Str("setab");
    caps.smcup = Str("smcup");
    caps.rmcup = Str("rmcup");
    caps.civis = Str("civis");
    caps.cnorm = Str("cnorm");
    caps.smam = Str("smam");
    caps.rmam = Str("rmam");
    caps.clear = Str("clear");
    caps.tsl = Str("tsl");
    caps.fsl = Str("fsl");
    caps.u7 = Str("u7");
    caps.am = Flag("am");
    caps.xenl = Flag("xenl");
    caps.mouse = !Str("kmous").empty();
    caps.xtitle = Flag("XT");
    caps.rgb = Flag("RGB") || Flag("Tc");
    caps.colors = tigetnum("colors");
    if (caps.setaf.empty() || caps.setab.empty()) caps.colors = 0;
    return true;
}

}  // namespace pm::tty
