// ZOLM's templates held against their tables, control by control.
#include "harness.h"

namespace {

using harness::ExpectTemplate;
using harness::HelpRows;
using namespace harness;  // the kinds of control

TEST(ZolmTemplates, AboutAndOptionsHoldEveryControlOfTheirTables) {
    ExpectTemplate(
        IDD_ABOUT, "About  ZOLM", -20, -40, 180, 85,
        {
            {WC_STATIC, kIcon, -1, 78, 64, 0, 0, "#1"},
            {WC_STATIC, kCentredText, -1, 10, 51, 160, 8, "ZOLM  1.0"},
            {WC_STATIC, kCentredText, -1, 10, 36, 160, 8, "Displays the largest block of"},
            {WC_STATIC, kCentredText, -1, 10, 26, 160, 8, "virtual memory available in OS/2 2.O"},
            {WC_BUTTON, kDefaultPush, DID_OK, 70, 5, 40, 14, "~OK"},
        });
    ExpectTemplate(IDD_OPTIONS, "ZOLM  Options", -15, -112, 140, 102,
                   {
                       {WC_STATIC, kGroupBox, -1, 10, 62, 120, 35, "Termination control"},
                       {WC_BUTTON, kThreeState, 16, 15, 77, 110, 10, "~Save screen position"},
                       {WC_BUTTON, kAutoCheck, 15, 15, 67, 110, 10, "~Restore defaults"},
                       {WC_STATIC, kGroupBox, -1, 10, 24, 120, 35, "Data display format"},
                       {WC_BUTTON, kAutoRadio, 13, 15, 39, 110, 10, "~MegaBytes"},
                       {WC_BUTTON, kAutoRadio, 14, 15, 29, 110, 10, "~KiloBytes"},
                       {WC_BUTTON, kDefaultPush, 1, 10, 5, 40, 14, "~OK"},
                       {WC_BUTTON, kPush, 3, 50, 5, 40, 14, "~About"},
                       {WC_BUTTON, kPush, 4, 90, 5, 40, 14, "~Help"},
                   });
}

TEST(ZolmTemplates, HelpLinesStandEightUnitsApartOrTwelveBeforeAHeading) {
    ExpectTemplate(IDD_HELP, "ZOLM Help information", -45, -75, 235, 155,
                   HelpRows(
                       {
                           {144, "ZOLM consists simply of a title bar and a system"},
                           {136, "  menu. Data is displayed in the title bar itself."},
                           {124, "OPTIONS can be accessed by selecting it from the"},
                           {116, "  system menu or by double clicking mouse button 2"},
                           {108, "  (usually the right button) on the title bar."},
                           {96, "Save screen position:"},
                           {88, "  If checked when the program is closed, the"},
                           {80, "  current position of ZOLM on the screen is saved."},
                           {72, "  If not checked, ZOLM will always start from the"},
                           {64, "  last saved position."},
                           {52, "Restore defaults:"},
                           {44, "  If checked when the program is closed, all saved"},
                           {36, "  ZOLM data is deleted and hard coded defaults are"},
                           {28, "  used the next time the program is started. This"},
                           {20, "  option should be performed before removing"},
                           {12, "  ZOLM from your system."},
                       },
                       225, 145));  // the last line ends left of the OK button
}

}  // namespace
