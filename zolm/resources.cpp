/*
 * resources.cpp - ZOLM's own resources: the About, Options and Help templates and the
 * icon, a memory module.
 */
#include "program.h"
#include "shell/templates.h"

/* One row of the picture per line. */
// clang-format off
static constexpr const char* apszIcon[CYICONPICTURE] = {
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
    "KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK",
    "KGGGGGGGGGGGGGGGGGGGGGGGGGGGGGGK",
    "KggggggggggggggggggggggggggggggK",
    "KggKKKKKKgKKKKKKgKKKKKKgKKKKKKgK",
    "KggKssssKgKssssKgKssssKgKssssKgK",
    "KggKWdddKgKWdddKgKWdddKgKWdddKgK",
    "KggKddddKgKddddKgKddddKgKddddKgK",
    "KggKddddKgKddddKgKddddKgKddddKgK",
    ".KgKddddKgKddddKgKddddKgKddddKK.",
    ".KgKddddKgKddddKgKddddKgKddddKK.",
    ".KgKddddKgKddddKgKddddKgKddddKK.",
    "KggKddddKgKddddKgKddddKgKddddKgK",
    "KggKKKKKKgKKKKKKgKKKKKKgKKKKKKgK",
    "KggggggggggggggggggggggggggggggK",
    "KggogogogogogogogogogogogogogggK",
    "KggggggggggggggggggggggggggggggK",
    "KgYoYoYoYoYoYoYKKoYoYoYoYoYoYogK",
    "KgYoYoYoYoYoYoK..KYoYoYoYoYoYogK",
    "KgYoYoYoYoYoYoK..KYoYoYoYoYoYogK",
    "KgYoYoYoYoYoYoK..KYoYoYoYoYoYogK",
    "KKKKKKKKKKKKKKK..KKKKKKKKKKKKKKK",
    "................................",
    "................................",
    "................................",
    "................................",
    "................................",
};
// clang-format on
static constexpr ICONPICTURE picIcon = IconFromRows(apszIcon, szIconLegend);

// PM measures y upwards from the bottom edge, so the rows run down the dialog as y falls: the icon
// at 64, then text at 51, 36 and 26. The three texts share x 10 and width 160, which centres each
// on x 90; a row with another x or width would stand off that axis.
static const DLGITEMTEMPLATE aAboutItems[] = {
    {WC_STATIC, STY_ICON, -1, 78, 64, 0, 0, SZ_ICONRESOURCE},
    {WC_STATIC, STY_CENTRETEXT, -1, 10, 51, 160, 8, "ZOLM  1.0"},
    {WC_STATIC, STY_CENTRETEXT, -1, 10, 36, 160, 8, "Displays the largest block of"},
    {WC_STATIC, STY_CENTRETEXT, -1, 10, 26, 160, 8, "virtual memory available in OS/2 2.O"},
    ABOUT_OKBUTTON,
};

// Each group box has to enclose its rows: the lower one spans y 24 to 59 around rows at 29 and 39,
// the upper one 62 to 97 around rows at 67 and 77. Rows are 10 high and 10 apart, so they touch
// without overlapping. DisplayChoice stores the radio button's identifier in ini.idFormat, and
// MemoryTick shows kilobytes for any value but IDC_MEGABYTES, so renumbering that button would
// turn a stored megabyte choice into kilobytes.
static const DLGITEMTEMPLATE aOptionsItems[] = {
    {WC_STATIC, STY_GROUPBOX, -1, 10, 62, 120, 35, "Termination control"},
    {WC_BUTTON, STY_3STATE, IDC_SAVEPOS, 15, 77, 110, 10, "~Save screen position"},
    {WC_BUTTON, STY_AUTOCHECKBOX, IDC_RESTORE, 15, 67, 110, 10, "~Restore defaults"},
    {WC_STATIC, STY_GROUPBOX, -1, 10, 24, 120, 35, "Data display format"},
    {WC_BUTTON, STY_AUTORADIO, IDC_MEGABYTES, 15, 39, 110, 10, "~MegaBytes"},
    {WC_BUTTON, STY_AUTORADIO, IDC_KILOBYTES, 15, 29, 110, 10, "~KiloBytes"},
    OPTIONS_PUSHBUTTONS,
};

// Each string is one row of the Help window, broken by hand; the two leading spaces mark a row
// that continues or explains the one above. Adding or removing a row also means changing the 16 in
// hlHelp, the HELPLINE entries and the count asserted below them.
static constexpr const char* apszHelp[] = {
    "ZOLM consists simply of a title bar and a system",
    "  menu. Data is displayed in the title bar itself.",
    "OPTIONS can be accessed by selecting it from the",
    "  system menu or by double clicking mouse button 2",
    "  (usually the right button) on the title bar.",
    "Save screen position:",
    "  If checked when the program is closed, the",
    "  current position of ZOLM on the screen is saved.",
    "  If not checked, ZOLM will always start from the",
    "  last saved position.",
    "Restore defaults:",
    "  If checked when the program is closed, all saved",
    "  ZOLM data is deleted and hard coded defaults are",
    "  used the next time the program is started. This",
    "  option should be performed before removing",
    "  ZOLM from your system.",
};
// Worked out at compile time from the strings above; its 16 is their number, indexed 0 to 15 by
// the HELPLINE entries.
static constexpr HELPLAYOUT<16> hlHelp = HelpLayout(apszHelp, 144);

/* The last line is narrower so that it ends left of the OK button. */
static const DLGITEMTEMPLATE aHelpItems[] = {
    HELPLINE(0, 225),  HELPLINE(1, 225),  HELPLINE(2, 225),  HELPLINE(3, 225),  HELPLINE(4, 225),
    HELPLINE(5, 225),  HELPLINE(6, 225),  HELPLINE(7, 225),  HELPLINE(8, 225),  HELPLINE(9, 225),
    HELPLINE(10, 225), HELPLINE(11, 225), HELPLINE(12, 225), HELPLINE(13, 225), HELPLINE(14, 225),
    HELPLINE(15, 145), HELP_OKBUTTON,
};
// Checks the count alone, 17 items: a HELPLINE index given twice in place of another would still
// pass.
static_assert(sizeof(aHelpItems) / sizeof(aHelpItems[0]) == 16 + 1, "every Help line and OK");

// The titles carry their own spacing, with two blanks in the first two.
MONITOR_RESOURCES("zolm", "About  ZOLM", "ZOLM  Options", "ZOLM Help information", 235, 155);
// Takes its table by name, so it has to come after whatever declares ProgramResources.
PM_RESOURCES(ProgramResources);
