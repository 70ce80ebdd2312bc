// gtest first: X.h defines None, which gtest also uses as a name.
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include "pm/drivers/x11/keymap.h"

#include "pm/pm.h"

namespace pm::x11 {
namespace {

TEST(Keymap, KeysTheSystemKnowsByName) {
    struct Case {
        unsigned long keysym;
        uint16_t vk, ch;
    };
    const Case cases[] = {
        {XK_Tab, VK_TAB, 0},
        {XK_ISO_Left_Tab, VK_BACKTAB, 0},
        {XK_Return, VK_NEWLINE, 0},
        {XK_KP_Enter, VK_ENTER, 0},
        {XK_Escape, VK_ESC, 0},
        {XK_space, VK_SPACE, ' '},
        {XK_Up, VK_UP, 0},
        {XK_Down, VK_DOWN, 0},
        {XK_Left, VK_LEFT, 0},
        {XK_Right, VK_RIGHT, 0},
        {XK_Home, VK_HOME, 0},
        {XK_End, VK_END, 0},
        {XK_Prior, VK_PAGEUP, 0},
        {XK_Next, VK_PAGEDOWN, 0},
        {XK_BackSpace, VK_BACKSPACE, 0},
        {XK_Delete, VK_DELETE, 0},
        {XK_F1, VK_F1, 0},
        {XK_F4, VK_F4, 0},
        {XK_F10, VK_F10, 0},
    };
    for (const Case& c : cases) {
        const KeyInput k = TranslateKeysym(c.keysym);
        EXPECT_EQ(k.vk, c.vk) << c.keysym;
        EXPECT_EQ(k.ch, c.ch) << c.keysym;
    }
}

TEST(Keymap, PrintableKeysBecomeCodePage437Characters) {
    EXPECT_EQ(TranslateKeysym(XK_a).ch, 'a');
    EXPECT_EQ(TranslateKeysym(XK_O).ch, 'O');
    EXPECT_EQ(TranslateKeysym(XK_udiaeresis).ch, 0x81);          // Latin-1 keysym
    EXPECT_EQ(TranslateKeysym(0x01000000UL | 0x2591).ch, 0xB0);  // Unicode keysym
    EXPECT_EQ(TranslateKeysym(XK_EuroSign).ch, 0);               // not in the code page
    EXPECT_EQ(TranslateKeysym(XK_a).vk, 0);
}

TEST(Keymap, ModifierState) {
    EXPECT_EQ(ModifierFlags(0), 0u);
    EXPECT_EQ(ModifierFlags(ShiftMask | Mod1Mask), static_cast<uint32_t>(KC_SHIFT | KC_ALT));
    EXPECT_EQ(ModifierFlags(ControlMask | Mod2Mask | LockMask), static_cast<uint32_t>(KC_CTRL));
}

}  // namespace
}  // namespace pm::x11
