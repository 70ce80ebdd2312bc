/*
 * templates.h - helpers for the programs' dialog templates: item counts, and the rule
 * that stacks the Help dialog's lines.
 */
#ifndef SHELL_TEMPLATES_H
#define SHELL_TEMPLATES_H

#include <stddef.h>

#include "pm/pm.h"
#include "shell/icon.h"
#include "shell/ids.h"

#define ITEMCOUNT(a) ((ULONG)(sizeof(a) / sizeof((a)[0])))

/* The lower edges of the Help lines, in dialog units. */
template <size_t N>
struct HELPLAYOUT {
    SHORT ay[N];
};

/* The first line stands at yFirst; each further line 8 units below the one before it,
 * or 12 below when it begins with anything but a blank (a paragraph heading). */
template <size_t N>
constexpr HELPLAYOUT<N> HelpLayout(const char* const (&apszLines)[N], SHORT yFirst) {
    HELPLAYOUT<N> hl{};
    hl.ay[0] = yFirst;
    for (size_t i = 1; i < N; i++)
        hl.ay[i] = (SHORT)(hl.ay[i - 1] - (apszLines[i][0] == ' ' ? 8 : 12));
    return hl;
}

/* A Help line: the texts are in apszHelp, their places in hlHelp. */
#define HELPLINE(i, cx) \
    { WC_STATIC, STY_LEFTTEXT, -1, 5, hlHelp.ay[i], cx, 8, apszHelp[i] }

/* The push buttons, alike in both programs. */
#define ABOUT_OKBUTTON \
    { WC_BUTTON, STY_DEFPUSHBUTTON, DID_OK, 70, 5, 40, 14, "~OK" }
#define HELP_OKBUTTON \
    { WC_BUTTON, STY_DEFPUSHBUTTON, DID_OK, 155, 3, 40, 14, "~OK" }
#define OPTIONS_PUSHBUTTONS                                                \
    {WC_BUTTON, STY_DEFPUSHBUTTON, DID_OK, 10, 5, 40, 14, "~OK"},          \
        {WC_BUTTON, STY_PUSHBUTTON, IDC_ABOUT, 50, 5, 40, 14, "~About"}, { \
        WC_BUTTON, STY_PUSHBUTTON, IDC_HELP, 90, 5, 40, 14, "~Help"        \
    }

/* A program's resource table, ProgramResources: its three dialogs (made from
 * aAboutItems, aOptionsItems and aHelpItems) and its icon (picIcon). The program then
 * registers it with PM_RESOURCES. */
#define MONITOR_RESOURCES(szProgram, szAboutTitle, szOptionsTitle, szHelpTitle, cxHelp, cyHelp) \
    static const ICONTEMPLATE iconProgram = {                                                   \
        ID_RESOURCES,    CXICONPICTURE,     CYICONPICTURE,     16, 16, aulIconPalette,          \
        picIcon.abColor, picIcon.abAndMask, picIcon.abXorMask,                                  \
    };                                                                                          \
    static const DLGTEMPLATE dlgAbout = {                                                       \
        IDD_ABOUT, szAboutTitle,           STY_DIALOG, FCF_DIALOG, -20, -40, 180,               \
        85,        ITEMCOUNT(aAboutItems), aAboutItems};                                        \
    static const DLGTEMPLATE dlgOptions = {                                                     \
        IDD_OPTIONS, szOptionsTitle,           STY_DIALOG,   FCF_DIALOG, -15, -112, 140,        \
        102,         ITEMCOUNT(aOptionsItems), aOptionsItems};                                  \
    static const DLGTEMPLATE dlgHelp = {                                                        \
        IDD_HELP, szHelpTitle,           STY_DIALOG, FCF_DIALOG, -45, -75, cxHelp,              \
        cyHelp,   ITEMCOUNT(aHelpItems), aHelpItems};                                           \
    static const DLGTEMPLATE* const apDialogs[] = {&dlgAbout, &dlgOptions, &dlgHelp};           \
    static const ICONTEMPLATE* const apIcons[] = {&iconProgram};                                \
    extern const RESOURCETABLE ProgramResources;                                                \
    const RESOURCETABLE ProgramResources = {szProgram, 3, apDialogs, 1, apIcons}

#endif /* SHELL_TEMPLATES_H */
