#include "pm/drivers/tty/input.h"

#include <algorithm>
#include <cstdlib>

#include "pm/pmwin.h"
#include "pm/drivers/common/cp437.h"

namespace pm::tty {
namespace {

constexpr uint16_t kF1 = VK_F1;  // F1 to F10 are numbered in a row

struct Result {
    size_t used = 0;  // 0: the bytes so far may be the start of something longer
    bool have = false;
    InputEvent ev;
};

Result Skip(size_t used) {
    Result r;
    r.used = used;
    return r;
}

Result KeyOf(size_t used, uint16_t vk, uint16_t ch, uint32_t kc) {
    Result r;
    r.used = used;
    r.have = true;
    r.ev.kind = InputEvent::Key;
    r.ev.vk = vk;
    r.ev.ch = ch;
    r.ev.kc = kc;
    return r;
}

Result Control(size_t used, InputEvent::Kind kind) {
    Result r;
    r.used = used;
    r.have = true;
    r.ev.kind = kind;
    return r;
}

// xterm's modifier parameter: 1 + (1 Shift, 2 Alt, 4 Ctrl, 8 Meta).
uint32_t Modifiers(int param) {
    if (param < 2) return 0;
    const int m = param - 1;
    uint32_t kc = 0;
    if (m & 1) kc |= KC_SHIFT;
    if (m & (2 | 8)) kc |= KC_ALT;
    if (m & 4) kc |= KC_CTRL;
    return kc;
}

// The final letter of CSI A-D, H, F, P-S (and SS3's), or 0.
uint16_t LetterKey(unsigned char c) {
    switch (c) {
        case 'A':
            return VK_UP;
        case 'B':
            return VK_DOWN;
        case 'C':
            return VK_RIGHT;
        case 'D':
            return VK_LEFT;
        case 'H':
            return VK_HOME;
        case 'F':
            return VK_END;
        case 'P':
        case 'Q':
        case 'R':
        case 'S':
            return static_cast<uint16_t>(kF1 + (c - 'P'));
        default:
            return 0;
    }
}

// The number of CSI n ~, or 0.
uint16_t TildeKey(int n) {
    switch (n) {
        case 1:
        case 7:
            return VK_HOME;
        case 2:
            return VK_INSERT;
        case 3:
            return VK_DELETE;
        case 4:
        case 8:
            return VK_END;
        case 5:
            return VK_PAGEUP;
        case 6:
            return VK_PAGEDOWN;
        default:
            break;
    }
    if (n >= 11 && n <= 15) return static_cast<uint16_t>(kF1 + (n - 11));      // F1-F5
    if (n >= 17 && n <= 21) return static_cast<uint16_t>(kF1 + 5 + (n - 17));  // F6-F10
    return 0;
}

// A terminal sends the character a key types, never the key: on a keyboard of another
// script (Russian, Ukrainian, Greek, Hebrew, Arabic) the key marked C types a letter no
// mnemonic or menu letter can match. Such letters stand for the Latin one their key
// gives in the US group that goes with these layouts, as GTK and Qt programs match them
// on X. Lower-case letters, sorted; capitals are folded onto them first.
struct LayoutLetter {
    char32_t cp;
    char latin;
};
// clang-format off
constexpr LayoutLetter kLayoutLetters[] = {
    // Greek
    {0x3B1, 'a'}, {0x3B2, 'b'}, {0x3B3, 'g'}, {0x3B4, 'd'}, {0x3B5, 'e'}, {0x3B6, 'z'},
    {0x3B7, 'h'}, {0x3B8, 'u'}, {0x3B9, 'i'}, {0x3BA, 'k'}, {0x3BB, 'l'}, {0x3BC, 'm'},
    {0x3BD, 'n'}, {0x3BE, 'j'}, {0x3BF, 'o'}, {0x3C0, 'p'}, {0x3C1, 'r'}, {0x3C2, 'w'},
    {0x3C3, 's'}, {0x3C4, 't'}, {0x3C5, 'y'}, {0x3C6, 'f'}, {0x3C7, 'x'}, {0x3C8, 'c'},
    {0x3C9, 'v'},
    // Russian; Ukrainian's and Belarusian's own letters after them
    {0x430, 'f'}, {0x432, 'd'}, {0x433, 'u'}, {0x434, 'l'}, {0x435, 't'}, {0x437, 'p'},
    {0x438, 'b'}, {0x439, 'q'}, {0x43A, 'r'}, {0x43B, 'k'}, {0x43C, 'v'}, {0x43D, 'y'},
    {0x43E, 'j'}, {0x43F, 'g'}, {0x440, 'h'}, {0x441, 'c'}, {0x442, 'n'}, {0x443, 'e'},
    {0x444, 'a'}, {0x446, 'w'}, {0x447, 'x'}, {0x448, 'i'}, {0x449, 'o'}, {0x44B, 's'},
    {0x44C, 'm'}, {0x44F, 'z'}, {0x456, 's'}, {0x45E, 'o'},
    // Hebrew
    {0x5D0, 't'}, {0x5D1, 'c'}, {0x5D2, 'd'}, {0x5D3, 's'}, {0x5D4, 'v'}, {0x5D5, 'u'},
    {0x5D6, 'z'}, {0x5D7, 'j'}, {0x5D8, 'y'}, {0x5D9, 'h'}, {0x5DA, 'l'}, {0x5DB, 'f'},
    {0x5DC, 'k'}, {0x5DD, 'o'}, {0x5DE, 'n'}, {0x5DF, 'i'}, {0x5E0, 'b'}, {0x5E1, 'x'},
    {0x5E2, 'g'}, {0x5E4, 'p'}, {0x5E6, 'm'}, {0x5E7, 'e'}, {0x5E8, 'r'}, {0x5E9, 'a'},
    // Arabic
    {0x621, 'x'}, {0x624, 'c'}, {0x626, 'z'}, {0x627, 'h'}, {0x628, 'f'}, {0x629, 'm'},
    {0x62A, 'j'}, {0x62B, 'e'}, {0x62D, 'p'}, {0x62E, 'o'}, {0x631, 'v'}, {0x633, 's'},
    {0x634, 'a'}, {0x635, 'w'}, {0x636, 'q'}, {0x639, 'u'}, {0x63A, 'y'}, {0x641, 't'},
    {0x642, 'r'}, {0x644, 'g'}, {0x645, 'l'}, {0x646, 'k'}, {0x647, 'i'}, {0x649, 'n'},
    {0x64A, 'd'},
};
// clang-format on

// The Latin letter a letter of those layouts stands for (a capital for a capital), or 0.
char32_t LatinOfLayout(char32_t cp) {
    bool capital = true;
    if (cp >= 0x391 && cp <= 0x3A9)
        cp += 0x20;
    else if (cp >= 0x410 && cp <= 0x42F)
        cp += 0x20;
    else if (cp >= 0x400 && cp <= 0x40F)
        cp += 0x50;
    else
        capital = false;
    const auto* end = std::end(kLayoutLetters);
    const auto* it = std::lower_bound(std::begin(kLayoutLetters), end, cp,
                                      [](const LayoutLetter& l, char32_t c) { return l.cp < c; });
    if (it == end || it->cp != cp) return 0;
    return static_cast<char32_t>(capital ? it->latin - 'a' + 'A' : it->latin);
}

// A character as a key: the named ones get their VK (as the X11 keymap gives them).
Result CharKey(size_t used, char32_t cp, uint32_t kc) {
    switch (cp) {
        case 0x09:
            return KeyOf(used, VK_TAB, 0, kc);
        case 0x0D:
        case 0x0A:
            return KeyOf(used, VK_NEWLINE, 0, kc);
        case 0x08:
        case 0x7F:
            return KeyOf(used, VK_BACKSPACE, 0, kc);
        case 0x1B:
            return KeyOf(used, VK_ESC, 0, kc);
        case 0x20:
            return KeyOf(used, VK_SPACE, ' ', kc);
        case 0x00:
            return KeyOf(used, VK_SPACE, ' ', kc | KC_CTRL);
        default:
            break;
    }
    if (cp < 0x20) {
        if (cp <= 0x1A) return KeyOf(used, 0, static_cast<uint16_t>('a' + cp - 1), kc | KC_CTRL);
        return Skip(used);
    }
    if (const char32_t latin = LatinOfLayout(cp)) cp = latin;
    const uint8_t ch = UnicodeToCp437(cp);
    if (!ch) return Skip(used);
    return KeyOf(used, 0, ch, kc);
}

// One character of text (not an escape sequence) at p: its length, or 0 when cut off.
size_t DecodeChar(const unsigned char* p, size_t n, bool utf8, char32_t& cp) {
    const unsigned char b = p[0];
    if (b < 0x80 || !utf8) {
        cp = b;
        return 1;
    }
    size_t len = 0;
    if ((b & 0xE0) == 0xC0) {
        len = 2;
        cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
        len = 3;
        cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
        len = 4;
        cp = b & 0x07;
    } else {
        cp = 0xFFFD;  // a stray continuation byte
        return 1;
    }
    for (size_t i = 1; i < len; ++i) {
        if (i >= n) return 0;
        if ((p[i] & 0xC0) != 0x80) {
            cp = 0xFFFD;
            return i;
        }
        cp = (cp << 6) | (p[i] & 0x3F);
    }
    return len;
}

int Button(int code) {  // xterm's 0 left, 1 middle, 2 right
    return code == 0 ? 1 : code == 1 ? 3 : 2;
}

uint32_t MouseModifiers(int b) {
    uint32_t kc = 0;
    if (b & 4) kc |= KC_SHIFT;
    if (b & 8) kc |= KC_ALT;
    if (b & 16) kc |= KC_CTRL;
    return kc;
}

Result Mouse(size_t used, int b, int col, int row, bool release) {
    Result r = Skip(used);
    if (b & 128) return r;  // buttons past the wheel's
    const int code = b & 3;
    // The wheel (64 up, 65 down, 66 left, 67 right) has presses only; its motion
    // reports and releases say nothing.
    if ((b & 64) && ((b & 32) || release)) return r;
    r.have = true;
    r.ev.kc = MouseModifiers(b);
    r.ev.col = std::max(col, 0);
    r.ev.row = std::max(row, 0);
    if (b & 64) {
        r.ev.kind = InputEvent::Wheel;
        r.ev.dy = code == 0 ? 1 : code == 1 ? -1 : 0;
        r.ev.dx = code == 2 ? -1 : code == 3 ? 1 : 0;
        return r;
    }
    if (b & 32) {
        r.ev.kind = InputEvent::Motion;
        r.ev.button = code == 3 ? 0 : Button(code);
    } else if (code == 3) {
        r.ev.kind = InputEvent::ReleaseAll;
    } else {
        r.ev.kind = release ? InputEvent::Release : InputEvent::Press;
        r.ev.button = Button(code);
    }
    return r;
}

// After ESC [ (the two bytes counted in `base`).
Result Csi(const unsigned char* p, size_t n, size_t base) {
    if (n == 0) return {};
    if (p[0] == 'M') {  // X10: three bytes, each 32 more than its value
        if (n < 4) return {};
        return Mouse(base + 4, p[1] - 32, p[2] - 33, p[3] - 33, false);
    }
    if (p[0] == '[') {  // the Linux console's F1-F5: ESC [ [ A-E
        if (n < 2) return {};
        if (p[1] >= 'A' && p[1] <= 'E')
            return KeyOf(base + 2, static_cast<uint16_t>(kF1 + (p[1] - 'A')), 0, 0);
        return Skip(base + 2);
    }
    // Parameters, intermediates, a final byte.
    constexpr size_t kLongest = 32;
    int params[4] = {0, 0, 0, 0};
    int count = 0;
    bool digits = false;
    unsigned char priv = 0;
    for (size_t i = 0; i < n; ++i) {
        const unsigned char c = p[i];
        if (i >= kLongest) return Skip(base + i);
        if (c >= '0' && c <= '9') {
            if (count < 4) params[count] = std::min(params[count] * 10 + (c - '0'), 100000);
            digits = true;
            continue;
        }
        if (c == ';' || c == ':') {
            ++count;
            digits = false;
            continue;
        }
        if (c >= 0x3C && c <= 0x3F) {  // < = > ?
            if (i == 0) priv = c;
            continue;
        }
        // rxvt ends its shifted keys with '$' (an intermediate elsewhere): ESC [ 2 $.
        const bool rxvtShift = c == '$' && !priv && digits;
        if (c >= 0x20 && c <= 0x2F && !rxvtShift) continue;  // intermediates: none we know
        if ((c < 0x40 || c > 0x7E) && !rxvtShift) return Skip(base + i);  // not a sequence
        const size_t used = base + i + 1;
        const int nparams = count + (digits || count > 0 ? 1 : 0);
        if (priv == '<') {
            if ((c != 'M' && c != 'm') || nparams < 3) return Skip(used);
            return Mouse(used, params[0], params[1] - 1, params[2] - 1, c == 'm');
        }
        if (priv) return Skip(used);
        if (c == 'Z') return KeyOf(used, VK_BACKTAB, 0, KC_SHIFT);
        if (c == '~' || c == '$' || c == '^' || c == '@') {
            if (c == '~' && params[0] == 27 && nparams >= 3)  // modifyOtherKeys: 27;mods;char
                return CharKey(used, static_cast<char32_t>(params[2]), Modifiers(params[1]));
            // rxvt's: '$' Shift, '^' Ctrl, '@' both.
            const uint32_t rxvt = c == '$'   ? KC_SHIFT
                                  : c == '^' ? KC_CTRL
                                  : c == '@' ? KC_CTRL | KC_SHIFT
                                             : 0;
            if (const uint16_t vk = TildeKey(params[0]))
                return KeyOf(used, vk, 0, Modifiers(params[1]) | rxvt);
            return Skip(used);
        }
        if (c >= 'a' && c <= 'd' && nparams == 0)  // rxvt's Shift+arrows
            return KeyOf(used, LetterKey(static_cast<unsigned char>(c - 'a' + 'A')), 0, KC_SHIFT);
        if (c == 'u' && nparams >= 1)  // the fixterms form: char;mods u
            return CharKey(used, static_cast<char32_t>(params[0]), Modifiers(params[1]));
        if (const uint16_t vk = LetterKey(c)) return KeyOf(used, vk, 0, Modifiers(params[1]));
        return Skip(used);
    }
    return {};
}

// After ESC O: an optional modifier digit, then a letter.
Result Ss3(const unsigned char* p, size_t n, size_t base) {
    size_t i = 0;
    int mods = 0;
    while (i < n && p[i] >= '0' && p[i] <= '9') mods = std::min(mods * 10 + (p[i++] - '0'), 100);
    if (i >= n) return {};
    const unsigned char c = p[i];
    if (c == 'M') return KeyOf(base + i + 1, VK_ENTER, 0, Modifiers(mods));
    if (c >= 'a' && c <= 'd')  // rxvt's Ctrl+arrows
        return KeyOf(base + i + 1, LetterKey(static_cast<unsigned char>(c - 'a' + 'A')), 0,
                     KC_CTRL);
    if (const uint16_t vk = LetterKey(c)) return KeyOf(base + i + 1, vk, 0, Modifiers(mods));
    return Skip(base + i + 1);
}

// The first event in p[0, n). With `force`, nothing more is coming for the bytes at
// hand: a cut-off sequence is taken for what it starts with.
// The longest of the entry's key sequences at p, or (used 0) wait for one that may still
// come whole; false when none of them is there.
bool TableKey(const std::vector<KeySequence>& keys, const unsigned char* p, size_t n, bool force,
              Result& out) {
    const KeySequence* best = nullptr;
    bool longer = false;
    for (const KeySequence& k : keys) {
        const size_t len = k.bytes.size();
        if (n >= len) {
            if (std::equal(k.bytes.begin(), k.bytes.end(), p) &&
                (!best || len > best->bytes.size()))
                best = &k;
        } else if (std::equal(p, p + n, k.bytes.begin())) {
            longer = true;
        }
    }
    if (longer && !force) {
        out = Result{};
        return true;
    }
    if (!best) return false;
    out = KeyOf(best->bytes.size(), best->vk, best->ch, best->kc);
    return true;
}

Result Parse(const std::vector<KeySequence>& keys, const unsigned char* p, size_t n, bool utf8,
             bool force) {
    if (p[0] == 0x03) return Control(1, InputEvent::Interrupt);
    if (p[0] == 0x1A) return Control(1, InputEvent::Suspend);
    if (p[0] == 0x0C) return Control(1, InputEvent::Redraw);
    if (p[0] != 0x1B) {
        char32_t cp = 0;
        const size_t len = DecodeChar(p, n, utf8, cp);
        if (len == 0) return force ? Skip(n) : Result{};
        return CharKey(len, cp, 0);
    }
    if (n == 1) return force ? KeyOf(1, VK_ESC, 0, 0) : Result{};
    Result r;
    if (TableKey(keys, p, n, force, r)) return r;
    if (p[1] == '[') {
        r = Csi(p + 2, n - 2, 2);
    } else if (p[1] == 'O') {
        r = Ss3(p + 2, n - 2, 2);
    } else if (p[1] == 0x1B) {
        return KeyOf(1, VK_ESC, 0, 0);  // the second Esc starts afresh
    } else {
        // Esc and a key together: Alt and the key.
        char32_t cp = 0;
        const size_t len = DecodeChar(p + 1, n - 1, utf8, cp);
        if (len == 0) return force ? KeyOf(1, VK_ESC, 0, 0) : Result{};
        if (p[1] == 0x03 || p[1] == 0x1A || p[1] == 0x0C) return KeyOf(1, VK_ESC, 0, 0);
        r = CharKey(1 + len, cp, KC_ALT);
        return r;
    }
    // Cut off and nothing more coming: Alt and the bracket, or a sequence we never knew,
    // dropped whole (as Esc and text it would cancel a dialog and type into it).
    if (r.used == 0 && force) return n == 2 ? CharKey(2, p[1], KC_ALT) : Skip(n);
    return r;
}

}  // namespace

int EscDelayFromEnv() {
    if (const char* s = std::getenv("ESCDELAY"); s && *s) {
        char* end = nullptr;
        const long v = std::strtol(s, &end, 10);
        if (end && *end == '\0' && v >= 0 && v <= 10000) return static_cast<int>(v);
    }
    return 50;
}

void InputParser::feed(const char* bytes, size_t n, int64_t nowMs) {
    if (n == 0) return;
    if (pending_.empty()) since_ = nowMs;
    pending_.append(bytes, n);
}

bool InputParser::next(InputEvent& e, int64_t nowMs) {
    while (!pending_.empty()) {
        const bool force = nowMs >= since_ + escDelayMs_;
        const auto* p = reinterpret_cast<const unsigned char*>(pending_.data());
        const Result r = Parse(keys_, p, pending_.size(), utf8_, force);
        if (r.used == 0) return false;  // wait for the rest
        pending_.erase(0, r.used);
        // What follows came with these bytes, or after them: it waits from now at most.
        if (since_ < nowMs - escDelayMs_) since_ = nowMs - escDelayMs_;
        if (r.have) {
            e = r.ev;
            return true;
        }
    }
    return false;
}

int64_t InputParser::deadline() const {
    return pending_.empty() ? -1 : since_ + escDelayMs_;
}

}  // namespace pm::tty
