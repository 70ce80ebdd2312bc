// keymap.h - X key symbols and modifier state turned into the platform's key codes:
// VK_* for the keys the system knows by name, code page 437 characters for the rest.
#ifndef PM_DRIVERS_X11_KEYMAP_H
#define PM_DRIVERS_X11_KEYMAP_H

#include <cstdint>
#include <span>

namespace pm::x11 {

struct KeyInput {
    uint16_t vk = 0;  // VK_* or 0
    uint16_t ch = 0;  // code page 437 character or 0
};

// keysym is an X KeySym (as unsigned long, so that this header needs no X header).
KeyInput TranslateKeysym(unsigned long keysym);

// The keys the system knows by name, besides F1 to F10 (XK_F1 + n is VK_F1 + n).
struct NamedKey {
    unsigned long keysym;
    KeyInput key;
};
std::span<const NamedKey> NamedKeys();
// The key symbol a key stands for in mnemonics and menu letters. Where the active group
// types a letter of a script other than Latin (Cyrillic, Greek, Hebrew, Arabic and the
// like) and another group of the same key (others, in group order) gives a Latin letter
// a to z, that letter, in the case of the typed one; else the typed symbol: on a Latin
// layout (de, fr, dvorak) the letter the key types counts.
unsigned long LatinKeysym(unsigned long typed, std::span<const unsigned long> others);
// KC_SHIFT, KC_CTRL and KC_ALT from an X event's modifier state.
uint32_t ModifierFlags(unsigned int state);

}  // namespace pm::x11

#endif  // PM_DRIVERS_X11_KEYMAP_H
