/*
 * Turns a colour argument into a plain 0xRRGGBB value without keeping any state. The sign decides
 * the path: a nonnegative argument is already an RGB value, while a negative one is an index
 * looked up in a fixed switch.
 */
#include "pm/win/theme.h"

namespace pm {

[[gnu::hot]] uint32_t ResolveColor(LONG color) {
    // Drops whatever sits above the low 24 bits: 0x012F6FCF comes out as 0x2F6FCF.
    if (color >= 0) return static_cast<uint32_t>(color) & 0xFFFFFFu;
    switch (color) {
        case SYSCLR_WINDOW:
            return 0xFFFFFF;
        case SYSCLR_WINDOWTEXT:
            return 0x1F2328;
        case SYSCLR_DIALOGBACKGROUND:
            return 0xEEF0F3;
        case SYSCLR_BUTTONLIGHT:
            return 0xFFFFFF;
        case SYSCLR_BUTTONMIDDLE:
            return 0xDDE1E6;
        case SYSCLR_BUTTONDARK:
            return 0x8C959F;
        case SYSCLR_ACTIVETITLE:
            return 0x2F6FCF;
        case SYSCLR_ACTIVETITLETEXT:
            return 0xFFFFFF;
        case SYSCLR_INACTIVETITLE:
            return 0xD0D7DE;
        case SYSCLR_INACTIVETITLETEXT:
            return 0x4D5560;
        case SYSCLR_MENU:
            return 0xFAFBFC;
        case SYSCLR_MENUTEXT:
            return 0x1F2328;
        case SYSCLR_MENUHILITEBGND:
            return 0x2F6FCF;
        case SYSCLR_MENUHILITE:
            return 0xFFFFFF;
        case SYSCLR_MENUDISABLEDTEXT:
            return 0x9AA1A9;
        case SYSCLR_WINDOWFRAME:
            return 0x4D5560;
        case SYSCLR_ACTIVEBORDER:
            return 0x1F4E99;
        case SYSCLR_INACTIVEBORDER:
            return 0x8C959F;
        case SYSCLR_BUTTONDEFAULT:
            return 0x1F4E99;
        case SYSCLR_HILITEBACKGROUND:
            return 0x2F6FCF;
        case SYSCLR_HILITEFOREGROUND:
            return 0xFFFFFF;
        case SYSCLR_FOCUS:
            return 0x2F6FCF;
        // A negative value without a case of its own comes out black, the same as RGB 0, so a
        // caller cannot tell an unknown index from real black.
        default:
            return 0x000000;
    }
}

}  // namespace pm
