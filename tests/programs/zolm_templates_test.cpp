// ZOLM's dialogs as the user meets them: their titles, and each control's kind, the
// identifier the code knows it by and its text, in tabbing order. Where the controls stand
// is held by shell_templates_test.cpp.
#include "harness.h"

namespace {

using namespace harness;

// The order of the rows matters as much as their content: moving a control in the tabbing order
// means moving its row here.
TEST(ZolmTemplates, AboutAndOptionsSayWhatTheySayWithTheControlsTheCodeKnows) {
    // The double spaces in "About  ZOLM" and "ZOLM  1.0" are part of the expected text. The
    // description is split over two static controls, so it takes two rows, and rewording it may
    // shift words from one row to the other.
    ExpectControls(IDD_ABOUT, "About  ZOLM",
                   {
                       {WC_STATIC, kIcon, -1, "#1"},
                       {WC_STATIC, kCentredText, -1, "ZOLM  1.0"},
                       {WC_STATIC, kCentredText, -1, "Displays the largest block of"},
                       {WC_STATIC, kCentredText, -1, "virtual memory available in OS/2 2.O"},
                       {WC_BUTTON, kDefaultPush, DID_OK, "~OK"},
                   });
    // Each group box comes before the buttons it heads, and the two unit buttons come before OK.
    // Both units are automatic radio buttons with a mnemonic, marked by the tilde, while saving
    // the position is a three-state button and restoring an automatic check box.
    ExpectControls(IDD_OPTIONS, "ZOLM  Options",
                   {
                       {WC_STATIC, kGroupBox, -1, "Termination control"},
                       {WC_BUTTON, kThreeState, IDC_SAVEPOS, "~Save screen position"},
                       {WC_BUTTON, kAutoCheck, IDC_RESTORE, "~Restore defaults"},
                       {WC_STATIC, kGroupBox, -1, "Data display format"},
                       {WC_BUTTON, kAutoRadio, IDC_MEGABYTES, "~MegaBytes"},
                       {WC_BUTTON, kAutoRadio, IDC_KILOBYTES, "~KiloBytes"},
                       {WC_BUTTON, kDefaultPush, DID_OK, "~OK"},
                       {WC_BUTTON, kPush, IDC_ABOUT, "~About"},
                       {WC_BUTTON, kPush, IDC_HELP, "~Help"},
                   });
    // The radio buttons' identifiers are what the record stores for the display choice.
    EXPECT_EQ(IDC_MEGABYTES, 13);
    // The numbers are written out because stored records hold them. If IDC_MEGABYTES moved away
    // from 13, a record holding 13 would name neither button, and such a record is shown in
    // kilobytes.
    EXPECT_EQ(IDC_KILOBYTES, 14);
}

// The help dialog is checked through its texts; HelpRows supplies the rest of each row.
TEST(ZolmTemplates, HelpSaysWhatItSays) {
    // One string stands for one line on the screen, with two leading spaces where a line continues
    // the one above. Rewording a sentence in the dialog can move its line breaks, and then the
    // strings after it change as well.
    ExpectControls(IDD_HELP, "ZOLM Help information",
                   HelpRows({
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
                   }));
}

}  // namespace
