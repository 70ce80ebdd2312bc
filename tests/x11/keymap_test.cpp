// The key table's rules that no single key shows: the keypad and the right-hand keys act
// as their twins do. Each key reaching a program is held end to end by keys_test.cpp.
// gtest first: X.h defines None, which gtest also uses as a name.
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include "pm/drivers/x11/keymap.h"

#include "pm/pm.h"

namespace pm::x11 {
namespace {

TEST(Keymap, KeypadAndRightHandKeysActAsTheirTwins) {
    const unsigned long twins[][2] = {
        {XK_KP_Left, XK_Left},        {XK_KP_Up, XK_Up},
        {XK_KP_Right, XK_Right},      {XK_KP_Down, XK_Down},
        {XK_KP_Home, XK_Home},        {XK_KP_End, XK_End},
        {XK_KP_Prior, XK_Prior},      {XK_KP_Next, XK_Next},
        {XK_KP_Delete, XK_Delete},    {XK_Shift_R, XK_Shift_L},
        {XK_Control_R, XK_Control_L}, {XK_Alt_R, XK_Alt_L},
        {XK_Meta_L, XK_Alt_L},        {XK_Meta_R, XK_Alt_L},
    };
    for (const auto& t : twins) {
        const KeyInput a = TranslateKeysym(t[0]), b = TranslateKeysym(t[1]);
        EXPECT_NE(b.vk, 0) << t[1];
        EXPECT_EQ(a.vk, b.vk) << t[0];
        EXPECT_EQ(a.ch, b.ch) << t[0];
    }
}

TEST(Keymap, ModifierState) {
    EXPECT_EQ(ModifierFlags(0), 0u);
    EXPECT_EQ(ModifierFlags(ShiftMask | Mod1Mask), static_cast<uint32_t>(KC_SHIFT | KC_ALT));
    EXPECT_EQ(ModifierFlags(ControlMask | Mod2Mask | LockMask), static_cast<uint32_t>(KC_CTRL));
}

}  // namespace
}  // namespace pm::x11
