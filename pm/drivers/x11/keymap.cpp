#include "pm/drivers/x11/keymap.h"

#include <X11/X.h>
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

}  // namespace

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
