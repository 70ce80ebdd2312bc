// The key table's rules that no single key shows: the keypad and the right-hand keys act
// as their twins do. Each key reaching a program is held end to end by keys_test.cpp.
// gtest first: X.h defines None, which gtest also uses as a name.
#include <gtest/gtest.h>

#include <X11/X.h>
#include <X11/keysym.h>

#include <vector>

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

// What a key stands for in mnemonics: the typed letter on Latin layouts, the Latin letter
// of another group where the typed one is of another script, the typed symbol where no
// group gives a Latin letter.
TEST(Keymap, KeysOfOtherScriptsStandForTheLatinLetterOfAnotherGroup) {
    struct Case {
        const char* what;
        unsigned long typed;
        std::vector<unsigned long> others;
        unsigned long want;
    };
    const Case cases[] = {
        {"ru: the key of O", XK_Cyrillic_shcha, {XK_o}, XK_o},
        {"ru, shifted", XK_Cyrillic_SHCHA, {XK_o}, XK_O},
        {"ru, the us group third", XK_Cyrillic_ha, {NoSymbol, XK_bracketleft, XK_h}, XK_h},
        {"ua", XK_Ukrainian_i, {XK_s}, XK_s},
        {"gr", XK_Greek_alpha, {XK_a}, XK_a},
        {"il", XK_hebrew_shin, {XK_a}, XK_a},
        {"ara", XK_Arabic_seen, {XK_s}, XK_s},
        {"am, a newer symbol", 0x01000561UL, {XK_a}, XK_a},
        {"ru: no letter on the key", XK_Cyrillic_be, {XK_comma}, XK_Cyrillic_be},
        {"ru: a full stop stays", XK_period, {XK_slash}, XK_period},
        {"only one group", XK_Cyrillic_shcha, {}, XK_Cyrillic_shcha},
        {"de: the letter typed", XK_z, {XK_y}, XK_z},
        {"de: an umlaut", XK_udiaeresis, {XK_bracketleft}, XK_udiaeresis},
        {"fr", XK_a, {XK_q}, XK_a},
        {"dvorak", XK_o, {XK_s}, XK_o},
        {"tr: a Latin letter of its own", XK_idotless, {XK_i}, XK_idotless},
        {"a symbol", XK_EuroSign, {XK_e}, XK_EuroSign},
    };
    for (const Case& c : cases) EXPECT_EQ(LatinKeysym(c.typed, c.others), c.want) << c.what;
}

TEST(Keymap, ModifierState) {
    EXPECT_EQ(ModifierFlags(0), 0u);
    EXPECT_EQ(ModifierFlags(ShiftMask | Mod1Mask), static_cast<uint32_t>(KC_SHIFT | KC_ALT));
    EXPECT_EQ(ModifierFlags(ControlMask | Mod2Mask | LockMask), static_cast<uint32_t>(KC_CTRL));
}

}  // namespace
}  // namespace pm::x11
