/*
 * resources.cpp - TARVEL's own resources: the About, Options and Help templates and the
 * icon, a clock face with a power-on badge for the time since boot.
 */
#include "program.h"
#include "shell/templates.h"

/* One row of the picture per line. */
// clang-format off
static constexpr const char* apszIcon[CYICONPICTURE] = {
    "................................",
    ".............nnnn...............",
    "..........nnnnnnnnnn............",
    "........nnnnnnnnnnnnnn..........",
    "......nnnnnWWWWWWWWnnnnn........",
    ".....nnnnWWWWWnnWWWWWnnnn.......",
    "....nnnWWWdWWWKKWWWdWWWnnn......",
    "....nnWWWWWWWWKKWWWWWWWWnn......",
    "...nnnWWWWWWWWKKWWWWWWWWnnn.....",
    "...nnWWWWWWWWWKKWWWWWWWWsnn.....",
    "..nnnWdWWWWWWWKKWWWWWWWdsnnn....",
    "..nnWWWWWWWWWWKKWWWWWWWWWsnn....",
    "..nnWWWWWWWWWWKKWWWWWWWWWsnn....",
    ".nnnWWWWWWWWWWKKWWWWWWWWWsnnn...",
    ".nnnWnnWWWWWWWRRWWWWWWWnnsnnn...",
    ".nnnWnnWWWWWWWRRKWWWWWWnnsnnn...",
    ".nnnWWWWWWWWWWWKKKKWWWWWWsnnn...",
    "..nnWWWWWWWWWWWWWKKKKWWWWsnn....",
    "..nnWWWWWWWWWWWWWWWKKWWWWsnn....",
    "..nnnWdWWWWWWWWWWWWWWWWKKKKK....",
    "...nnWWWWWWWWWWWWWWWWKKKgWgKKK..",
    "...nnnWWWWWWWWWWWWWWKKgggWgggKK.",
    "....nnWWWWWWWWWWWWWWKggggWggggK.",
    "....nnnWWWdWWWnnWWWKKggWgWgWggKK",
    ".....nnnnssWWWnnWWWKggWggWggWggK",
    "......nnnnnssssssssKggWggWggWggK",
    "........nnnnnnnnnnnKggWgggggWggK",
    "..........nnnnnnnnnKKggWgggWggKK",
    ".............nnnn...KgggWWWgggK.",
    "....................KKgggggggKK.",
    ".....................KKKgggKKK..",
    ".......................KKKKK....",
};
// clang-format on
static constexpr ICONPICTURE picIcon = IconFromRows(apszIcon, szIconLegend);

// Dialog units count up from the bottom edge, so the largest y is the top line: the icon at 69,
// then the texts at 59, 51, 31 and 22. The gap between 51 and 31 sets the description apart from
// the name. The fixed items share the identifier -1 because nothing here has to find them by it.
static const DLGITEMTEMPLATE aAboutItems[] = {
    {WC_STATIC, STY_ICON, -1, 78, 69, 0, 0, SZ_ICONRESOURCE},
    {WC_STATIC, STY_CENTRETEXT, -1, 10, 59, 160, 8, "Tarvel  1.3"},
    {WC_STATIC, STY_CENTRETEXT, -1, 10, 51, 160, 8, "Adapted from Zolm 1.0"},
    {WC_STATIC, STY_CENTRETEXT, -1, 10, 31, 160, 8, "Displays the amount of time"},
    {WC_STATIC, STY_CENTRETEXT, -1, 10, 22, 160, 8, "since last reboot of OS/2 2.O"},
    ABOUT_OKBUTTON,
};

// The lower group box spans y 24 to 59 around the two termination boxes, the upper one 62 to 97
// around the two radio buttons. The radio identifiers are the values DisplayChoice switches on and
// stores in ini.idDisplay, so changing one changes the meaning of a saved profile. "Record Tarvel"
// has no underlined letter; R already belongs to "Restore defaults".
static const DLGITEMTEMPLATE aOptionsItems[] = {
    {WC_STATIC, STY_GROUPBOX, -1, 10, 24, 120, 35, "Termination control"},
    {WC_BUTTON, STY_3STATE, IDC_SAVEPOS, 15, 39, 110, 10, "~Save position & Record"},
    {WC_BUTTON, STY_AUTOCHECKBOX, IDC_RESTORE, 15, 29, 110, 10, "~Restore defaults"},
    OPTIONS_PUSHBUTTONS,
    {WC_STATIC, STY_GROUPBOX, -1, 10, 62, 120, 35, "Display Control"},
    {WC_BUTTON, STY_AUTORADIO, IDC_SHOWELAPSED, 15, 77, 110, 10, "~Tarvel"},
    {WC_BUTTON, STY_AUTORADIO, IDC_SHOWRECORD, 15, 67, 110, 10, "Record Tarvel"},
};

// Each string is one line of the dialog, and its leading spaces are the indent. A comma left out
// would join two neighbours into one string without an error here and leave 21 lines.
static constexpr const char* apszHelp[] = {
    "Tarvel consists simply of a title bar and a system menu. Data is displayed",
    "  in the title bar itself.",
    "OPTIONS can be accessed by selecting it from the system menu",
    "Tarvel:",
    "  If checked the program will display the amount of time that has elapsed",
    "  since the system was booted",
    "Record Tarvel:",
    "  If checked the program will display the maximum recorded Tarvel and",
    "  append the time with an R.",
    "  NOTE: The record time is flushed if restore defaults is checked when",
    "  this app is terminated!",
    "  This is also toggled by double clicking the right mouse button on the",
    "  title bar",
    "Save screen position:",
    "  If checked when the program is closed, the current position of Tarvel",
    "  on the screen and the record Tarvel is saved.",
    "Restore defaults:",
    "  If checked when the program is closed, all saved Tarvel data is deleted",
    "  and hard coded defaults are used the next time the program is started ",
    "  This option should be performed before removing Tarvel from your system",
    "  NOTE: If this is checked, Maximum Tarvel will be flushed when the",
    "         program is exited!!",
};
// Worked out at compile time from the strings above. The 22 is their number, so adding or removing
// a line changes it here, in the items below and in the assertion after them.
static constexpr HELPLAYOUT<22> hlHelp = HelpLayout(apszHelp, 208);

// HELPLINE takes the index of the line, 0 to 21 in order, and the OK button follows as the last
// item.
static const DLGITEMTEMPLATE aHelpItems[] = {
    HELPLINE(0, 340),  HELPLINE(1, 340),  HELPLINE(2, 340),  HELPLINE(3, 340),  HELPLINE(4, 340),
    HELPLINE(5, 340),  HELPLINE(6, 340),  HELPLINE(7, 340),  HELPLINE(8, 340),  HELPLINE(9, 340),
    HELPLINE(10, 340), HELPLINE(11, 340), HELPLINE(12, 340), HELPLINE(13, 340), HELPLINE(14, 340),
    HELPLINE(15, 340), HELPLINE(16, 340), HELPLINE(17, 340), HELPLINE(18, 340), HELPLINE(19, 340),
    HELPLINE(20, 340), HELPLINE(21, 340), HELP_OKBUTTON,
};
// This compares the number of items only, 23 with the button; an index written twice in place of
// another would still pass.
static_assert(sizeof(aHelpItems) / sizeof(aHelpItems[0]) == 22 + 1, "every Help line and OK");

// The item arrays and the icon are not arguments here, so check the macro's definition before
// renaming any of them.
MONITOR_RESOURCES("tarvel", "About  Tarvel", "TARVEL  Options", "Tarvel Help information", 342,
                  226);
PM_RESOURCES(ProgramResources);
