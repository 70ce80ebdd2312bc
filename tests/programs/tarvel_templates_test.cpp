// TARVEL's dialogs as the user meets them: their titles, and each control's kind, the
// identifier the code knows it by and its text, in tabbing order. Where the controls stand
// is held by shell_templates_test.cpp.
#include "harness.h"

namespace {

using namespace harness;

// Each row gives window class, kind, identifier and text. The icon, the texts and the group boxes
// carry -1, while the controls the user operates carry a named identifier.
TEST(TarvelTemplates, AboutAndOptionsSayWhatTheySayWithTheControlsTheCodeKnows) {
    // The two spaces in "About  Tarvel" and "Tarvel  1.3" belong to the expected text, so a new
    // version number in the dialog has to be entered here too. The icon's text "#1" names a
    // resource by number, and the tilde in "~OK" marks the mnemonic letter.
    ExpectControls(IDD_ABOUT, "About  Tarvel",
                   {
                       {WC_STATIC, kIcon, -1, "#1"},
                       {WC_STATIC, kCentredText, -1, "Tarvel  1.3"},
                       {WC_STATIC, kCentredText, -1, "Adapted from Zolm 1.0"},
                       {WC_STATIC, kCentredText, -1, "Displays the amount of time"},
                       {WC_STATIC, kCentredText, -1, "since last reboot of OS/2 2.O"},
                       {WC_BUTTON, kDefaultPush, DID_OK, "~OK"},
                   });
    // The save button is expected as three-state and the restore button as an automatic check box,
    // so the two kinds cannot be exchanged unnoticed. "Record Tarvel" is listed without a tilde,
    // which means it has no mnemonic.
    ExpectControls(IDD_OPTIONS, "TARVEL  Options",
                   {
                       {WC_STATIC, kGroupBox, -1, "Termination control"},
                       {WC_BUTTON, kThreeState, IDC_SAVEPOS, "~Save position & Record"},
                       {WC_BUTTON, kAutoCheck, IDC_RESTORE, "~Restore defaults"},
                       {WC_BUTTON, kDefaultPush, DID_OK, "~OK"},
                       {WC_BUTTON, kPush, IDC_ABOUT, "~About"},
                       {WC_BUTTON, kPush, IDC_HELP, "~Help"},
                       {WC_STATIC, kGroupBox, -1, "Display Control"},
                       {WC_BUTTON, kAutoRadio, IDC_SHOWELAPSED, "~Tarvel"},
                       {WC_BUTTON, kAutoRadio, IDC_SHOWRECORD, "Record Tarvel"},
                   });
    // The radio buttons' identifiers are what the record stores for the display choice.
    EXPECT_EQ(IDC_SHOWELAPSED, 18);
    // Literal numbers are compared because a check by name would follow any renumbering. A record
    // stored with 17 would then no longer select the record display.
    EXPECT_EQ(IDC_SHOWRECORD, 17);
}

// Only the texts are listed here, and HelpRows makes of them the rows that ExpectControls takes.
TEST(TarvelTemplates, HelpSaysWhatItSays) {
    // Each string is one line of the dialog. Leading spaces are the indentation of continued
    // lines, and the space that ends "the next time the program is started " is text as well, so
    // trimming either changes what is expected.
    ExpectControls(IDD_HELP, "Tarvel Help information",
                   HelpRows({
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
                   }));
}

}  // namespace
