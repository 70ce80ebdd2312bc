// TARVEL's templates held against their tables, control by control.
#include "harness.h"

namespace {

using harness::ExpectTemplate;
using harness::HelpRows;
using namespace harness;  // the kinds of control

TEST(TarvelTemplates, AboutAndOptionsHoldEveryControlOfTheirTables) {
    ExpectTemplate(
        IDD_ABOUT, "About  Tarvel", -20, -40, 180, 85,
        {
            {WC_STATIC, kIcon, -1, 78, 69, 0, 0, "#1"},
            {WC_STATIC, kCentredText, -1, 10, 59, 160, 8, "Tarvel  1.3"},
            {WC_STATIC, kCentredText, -1, 10, 51, 160, 8, "Adapted from Zolm 1.0"},
            {WC_STATIC, kCentredText, -1, 10, 31, 160, 8, "Displays the amount of time"},
            {WC_STATIC, kCentredText, -1, 10, 22, 160, 8, "since last reboot of OS/2 2.O"},
            {WC_BUTTON, kDefaultPush, DID_OK, 70, 5, 40, 14, "~OK"},
        });
    ExpectTemplate(IDD_OPTIONS, "TARVEL  Options", -15, -112, 140, 102,
                   {
                       {WC_STATIC, kGroupBox, -1, 10, 24, 120, 35, "Termination control"},
                       {WC_BUTTON, kThreeState, 16, 15, 39, 110, 10, "~Save position & Record"},
                       {WC_BUTTON, kAutoCheck, 15, 15, 29, 110, 10, "~Restore defaults"},
                       {WC_BUTTON, kDefaultPush, 1, 10, 5, 40, 14, "~OK"},
                       {WC_BUTTON, kPush, 3, 50, 5, 40, 14, "~About"},
                       {WC_BUTTON, kPush, 4, 90, 5, 40, 14, "~Help"},
                       {WC_STATIC, kGroupBox, -1, 10, 62, 120, 35, "Display Control"},
                       {WC_BUTTON, kAutoRadio, 18, 15, 77, 110, 10, "~Tarvel"},
                       {WC_BUTTON, kAutoRadio, 17, 15, 67, 110, 10, "Record Tarvel"},
                   });
}

TEST(TarvelTemplates, HelpLinesStandEightUnitsApartOrTwelveBeforeAHeading) {
    ExpectTemplate(
        IDD_HELP, "Tarvel Help information", -45, -75, 342, 226,
        HelpRows(
            {
                {208, "Tarvel consists simply of a title bar and a system menu. Data is displayed"},
                {200, "  in the title bar itself."},
                {188, "OPTIONS can be accessed by selecting it from the system menu"},
                {176, "Tarvel:"},
                {168, "  If checked the program will display the amount of time that has elapsed"},
                {160, "  since the system was booted"},
                {148, "Record Tarvel:"},
                {140, "  If checked the program will display the maximum recorded Tarvel and"},
                {132, "  append the time with an R."},
                {124, "  NOTE: The record time is flushed if restore defaults is checked when"},
                {116, "  this app is terminated!"},
                {108, "  This is also toggled by double clicking the right mouse button on the"},
                {100, "  title bar"},
                {88, "Save screen position:"},
                {80, "  If checked when the program is closed, the current position of Tarvel"},
                {72, "  on the screen and the record Tarvel is saved."},
                {60, "Restore defaults:"},
                {52, "  If checked when the program is closed, all saved Tarvel data is deleted"},
                {44, "  and hard coded defaults are used the next time the program is started "},
                {36, "  This option should be performed before removing Tarvel from your system"},
                {28, "  NOTE: If this is checked, Maximum Tarvel will be flushed when the"},
                {20, "         program is exited!!"},
            },
            340, 340));
}

}  // namespace
