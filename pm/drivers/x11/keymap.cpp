#include "pm/drivers/x11/keymap.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "pm/drivers/common/cp437.h"
#include "pm/pm.h"

namespace pm::x11 {
namespace {

constexpr NamedKey kNamed[] = {
    {XK_Tab, {VK_TAB, 0}},
    {XK_ISO_Left_Tab, {VK_BACKTAB, 0}},
    {XK_Return, {VK_NEWLINE, 0}},
    {XK_KP_Enter, {VK_ENTER, 0}},
    {XK_Escape, {VK_ESC, 0}},
    {XK_space, {VK_SPACE, ' '}},
    {XK_BackSpace, {VK_BACKSPACE, 0}},
    {XK_Delete, {VK_DELETE, 0}},
    {XK_KP_Delete, {VK_DELETE, 0}},
    {XK_Insert, {VK_INSERT, 0}},
    {XK_Left, {VK_LEFT, 0}},
    {XK_Up, {VK_UP, 0}},
    {XK_Right, {VK_RIGHT, 0}},
    {XK_Down, {VK_DOWN, 0}},
    {XK_KP_Left, {VK_LEFT, 0}},
    {XK_KP_Up, {VK_UP, 0}},
    {XK_KP_Right, {VK_RIGHT, 0}},
    {XK_KP_Down, {VK_DOWN, 0}},
    {XK_Home, {VK_HOME, 0}},
    {XK_End, {VK_END, 0}},
    {XK_Prior, {VK_PAGEUP, 0}},
    {XK_Next, {VK_PAGEDOWN, 0}},
    {XK_KP_Home, {VK_HOME, 0}},
    {XK_KP_End, {VK_END, 0}},
    {XK_KP_Prior, {VK_PAGEUP, 0}},
    {XK_KP_Next, {VK_PAGEDOWN, 0}},
    {XK_Shift_L, {VK_SHIFT, 0}},
    {XK_Shift_R, {VK_SHIFT, 0}},
    {XK_Control_L, {VK_CTRL, 0}},
    {XK_Control_R, {VK_CTRL, 0}},
    {XK_Alt_L, {VK_ALT, 0}},
    {XK_Alt_R, {VK_ALT, 0}},
    {XK_Meta_L, {VK_ALT, 0}},
    {XK_Meta_R, {VK_ALT, 0}},
};

// A letter of a script other than Latin. Legacy key symbols come in blocks of one script
// each (X11 keysymdef.h): Katakana 0x4xx, Arabic 0x5xx, Cyrillic 0x6xx, Greek 0x7xx,
// Hebrew 0xcxx, Thai 0xdxx, Korean 0xexx; Latin 2 to 4 and 9 are Latin. Newer symbols
// carry their code point: from Greek on, but for Latin Extended Additional, punctuation
// and symbols (the euro sign stays a symbol), Latin Extended C and D, and the half- and
// full-width forms.
bool OtherScriptLetter(unsigned long sym) {
    if ((sym & 0xFF000000UL) == 0x01000000UL) {
        const unsigned long cp = sym & 0x00FFFFFFUL;
        if (cp < 0x370) return false;
        const unsigned long notLetters[][2] = {{0x1E00, 0x1EFF}, {0x2000, 0x2BFF},
                                               {0x2C60, 0x2C7F}, {0x3000, 0x303F},
                                               {0xA720, 0xA7FF}, {0xFE30, 0xFFEF}};
        for (const auto& r : notLetters)
            if (cp >= r[0] && cp <= r[1]) return false;
        return true;
    }
    switch (sym >> 8) {
        case 0x04:
        case 0x05:
        case 0x06:
        case 0x07:
        case 0x0C:
        case 0x0D:
        case 0x0E:
            return true;
        default:
            return false;
    }
}

bool LatinLetter(unsigned long sym) {
    return (sym >= XK_a && sym <= XK_z) || (sym >= XK_A && sym <= XK_Z);
}

}  // namespace

unsigned long LatinKeysym(unsigned long typed, std::span<const unsigned long> others) {
    if (!OtherScriptLetter(typed)) return typed;
    for (unsigned long sym : others) {
        if (!LatinLetter(sym)) continue;
        const unsigned long lower = sym | 0x20, upper = sym & ~0x20UL;
        // The typed letter's case: Cyrillic, Greek and the rest pair their cases too.
        KeySym lo = NoSymbol, up = NoSymbol;
        XConvertCase(typed, &lo, &up);
        return lo != up && typed == up ? upper : lower;
    }
    return typed;
}

std::span<const NamedKey> NamedKeys() {
    return kNamed;
}

KeyInput TranslateKeysym(unsigned long keysym) {
    for (const NamedKey& n : kNamed)
        if (n.keysym == keysym) return n.key;
    if (keysym >= XK_F1 && keysym <= XK_F10)
        return {static_cast<uint16_t>(VK_F1 + (keysym - XK_F1)), 0};
    // Latin-1 key symbols are their own code points; newer ones carry it below 0x01000000.
    char32_t cp = 0;
    if ((keysym >= 0x20 && keysym <= 0x7E) || (keysym >= 0xA0 && keysym <= 0xFF))
        cp = static_cast<char32_t>(keysym);
    else if ((keysym & 0xFF000000UL) == 0x01000000UL)
        cp = static_cast<char32_t>(keysym & 0x00FFFFFFUL);
    if (cp < 0x20) return {};
    return {0, UnicodeToCp437(cp)};
}

uint32_t ModifierFlags(unsigned int state) {
    uint32_t kc = 0;
    if (state & ShiftMask) kc |= KC_SHIFT;
    if (state & ControlMask) kc |= KC_CTRL;
    if (state & Mod1Mask) kc |= KC_ALT;
    return kc;
}

}  // namespace pm::x11
