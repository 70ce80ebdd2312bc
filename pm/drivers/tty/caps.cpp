#include "pm/drivers/tty/caps.h"

#include <curses.h>
#include <dlfcn.h>
#include <term.h>

#include <cctype>

#include "pm/pmwin.h"

namespace pm::tty {
namespace {

// The terminfo library, loaded when an entry is first read: a program on a display never
// maps it, and a start spares its loading and the binding of its symbols.
struct Terminfo {
#define PM_TINFO_FUNCTIONS(X) \
    X(setupterm)              \
    X(set_curterm)            \
    X(del_curterm)            \
    X(tigetstr)               \
    X(tigetflag)              \
    X(tigetnum)               \
    X(tiparm)
#define PM_TINFO_MEMBER(name) decltype(&::name) name = nullptr;
    PM_TINFO_FUNCTIONS(PM_TINFO_MEMBER)
#undef PM_TINFO_MEMBER
};

Terminfo ti;

// Empty when loaded; else why not.
std::string LoadTerminfo() {
    static bool tried = false;
    static std::string why;
    if (tried) return why;
    tried = true;
    void* lib = dlopen("libtinfo.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return why = std::string("the terminfo library cannot be loaded: ") + dlerror();
#define PM_TINFO_LOAD(name)                                           \
    ti.name = reinterpret_cast<decltype(ti.name)>(dlsym(lib, #name)); \
    if (!ti.name) return why = "the terminfo library lacks " + std::string(#name);
    PM_TINFO_FUNCTIONS(PM_TINFO_LOAD)
#undef PM_TINFO_LOAD
    return why;
}

std::string Str(const char* name) {
    char* s = ti.tigetstr(name);
    if (s == nullptr || s == reinterpret_cast<char*>(-1)) return {};
    return WithoutPadding(s);
}

bool Flag(const char* name) {
    return ti.tigetflag(name) > 0;
}

// tiparm reads as many arguments as the string names, up to nine: it always gets nine.
std::string Expand(const std::string& s, int a, int b = 0) {
    if (s.empty()) return {};
    const char* out = ti.tiparm(s.c_str(), a, b, 0, 0, 0, 0, 0, 0, 0);
    return out ? WithoutPadding(out) : std::string();
}

struct KeyName {
    const char* cap;
    uint16_t vk;
    uint32_t kc;
};

// The keys a terminfo entry names, as the platform's keys. F11 and up are the function
// keys again with modifiers, which entries number differently: only F1-F10 are read.
constexpr KeyName kKeyNames[] = {
    {"kcuu1", VK_UP, 0},
    {"kcud1", VK_DOWN, 0},
    {"kcub1", VK_LEFT, 0},
    {"kcuf1", VK_RIGHT, 0},
    {"khome", VK_HOME, 0},
    {"kend", VK_END, 0},
    {"kich1", VK_INSERT, 0},
    {"kdch1", VK_DELETE, 0},
    {"kpp", VK_PAGEUP, 0},
    {"knp", VK_PAGEDOWN, 0},
    {"kcbt", VK_BACKTAB, KC_SHIFT},
    {"kent", VK_ENTER, 0},
    {"kri", VK_UP, KC_SHIFT},
    {"kind", VK_DOWN, KC_SHIFT},
    {"kLFT", VK_LEFT, KC_SHIFT},
    {"kRIT", VK_RIGHT, KC_SHIFT},
    {"kHOM", VK_HOME, KC_SHIFT},
    {"kEND", VK_END, KC_SHIFT},
    {"kIC", VK_INSERT, KC_SHIFT},
    {"kDC", VK_DELETE, KC_SHIFT},
    {"kPRV", VK_PAGEUP, KC_SHIFT},
    {"kNXT", VK_PAGEDOWN, KC_SHIFT},
    {"kf1", VK_F1, 0},
    {"kf2", VK_F1 + 1, 0},
    {"kf3", VK_F1 + 2, 0},
    {"kf4", VK_F1 + 3, 0},
    {"kf5", VK_F1 + 4, 0},
    {"kf6", VK_F1 + 5, 0},
    {"kf7", VK_F1 + 6, 0},
    {"kf8", VK_F1 + 7, 0},
    {"kf9", VK_F1 + 8, 0},
    {"kf10", VK_F10, 0},
};

void ReadKeys(Caps& caps) {
    for (const KeyName& k : kKeyNames) {
        const std::string s = Str(k.cap);
        // Single control characters (adm3a's arrows are ^H ^J ^K ^L) stay what they are:
        // Backspace, newline and Ctrl+letters are more often meant.
        if (s.size() < 2 || s[0] != '\x1b') continue;
        caps.keys.push_back(KeySequence{s, k.vk, 0, k.kc});
    }
}

}  // namespace

std::string WithoutPadding(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '$' && i + 1 < s.size() && s[i + 1] == '<') {
            size_t j = i + 2;
            bool digits = false;
            while (j < s.size() &&
                   (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == '.')) {
                digits = true;
                ++j;
            }
            while (j < s.size() && (s[j] == '*' || s[j] == '/')) ++j;
            if (digits && j < s.size() && s[j] == '>') {
                i = j;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

bool TakesNumbersOnly(const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '%') continue;
        if (++i >= s.size()) return false;
        const char c = s[i];
        switch (c) {
            case '%':
            case 'c':
            case 'd':
            case 'o':
            case 'x':
            case 'X':
            case 'i':
            case '+':
            case '-':
            case '*':
            case '/':
            case 'm':
            case '&':
            case '|':
            case '^':
            case '=':
            case '>':
            case '<':
            case 'A':
            case 'O':
            case '!':
            case '~':
            case '?':
            case 't':
            case 'e':
            case ';':
                continue;
            case 'p':
                if (++i >= s.size() || s[i] < '1' || s[i] > '9') return false;
                continue;
            case 'P':
            case 'g':
                if (++i >= s.size() || !std::isalpha(static_cast<unsigned char>(s[i])))
                    return false;
                continue;
            case '\'':  // %'c': a character constant
                if (i + 2 >= s.size() || s[i + 2] != '\'') return false;
                i += 2;
                continue;
            case '{':  // %{nn}: a number
                while (++i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
                }
                if (i >= s.size() || s[i] != '}') return false;
                continue;
            default:
                break;
        }
        // printf's form: %[[:]flags][width[.precision]][doxXs]; %s and %l take strings.
        if (c == ':') ++i;
        while (i < s.size() && (s[i] == '-' || s[i] == '+' || s[i] == '#' || s[i] == ' ')) ++i;
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '.')) ++i;
        if (i >= s.size()) return false;
        const char conv = s[i];
        if (conv != 'd' && conv != 'o' && conv != 'x' && conv != 'X' && conv != 'c') return false;
    }
    return true;
}

std::string Caps::moveTo(int row, int col) const {
    return Expand(cup, row, col);
}

std::string Caps::colour(bool fg, int n) const {
    return Expand(fg ? setaf : setab, n);
}

bool LoadCaps(const char* term, int fd, Caps& caps, std::string& why) {
    const std::string name = term ? term : "";
    if (name.empty()) {
        why = "TERM is not set";
        return false;
    }
    if (std::string failed = LoadTerminfo(); !failed.empty()) {
        why = failed;
        return false;
    }
    // Everything is copied out: an entry read before is let go, not kept beside this one.
    if (TERMINAL* old = ti.set_curterm(nullptr)) ti.del_curterm(old);
    int err = 0;
    if (ti.setupterm(name.c_str(), fd, &err) != OK) {
        // setupterm refuses a hard-copy terminal (hc) with err 1: the entry is there.
        why = err == 1 ? "TERM '" + name + "' cannot address the cursor"
                       : "TERM '" + name + "' is not in the terminfo database";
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
    for (const auto& [cap, value] : {std::pair<const char*, const std::string&>{"cup", caps.cup},
                                     {"setaf", caps.setaf},
                                     {"setab", caps.setab}})
        if (!TakesNumbersOnly(value)) {
            why = "TERM '" + name + "' has an unusable " + cap + " capability";
            return false;
        }
    caps.smcup = Str("smcup");
    caps.rmcup = Str("rmcup");
    caps.civis = Str("civis");
    caps.cnorm = Str("cnorm");
    caps.smam = Str("smam");
    caps.rmam = Str("rmam");
    caps.clear = Str("clear");
    caps.tsl = Str("tsl");
    caps.fsl = Str("fsl");
    // A status line that takes a column (some entries' tsl) is not the title.
    if (caps.tsl.find('%') != std::string::npos) caps.tsl.clear();
    caps.u7 = Str("u7");
    caps.am = Flag("am");
    caps.xenl = Flag("xenl");
    caps.mouse = !Str("kmous").empty();
    caps.xtitle = Flag("XT");
    caps.rgb = Flag("RGB") || Flag("Tc");
    caps.colors = ti.tigetnum("colors");
    if (caps.setaf.empty() || caps.setab.empty()) caps.colors = 0;
    ReadKeys(caps);
    return true;
}

}  // namespace pm::tty
