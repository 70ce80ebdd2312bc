// ZOLM's whole life on the headless driver: the width sample, the titles of the figure
// in either unit, the refresh rule and the unit radio buttons.
#include <optional>

#include "harness.h"

namespace {

using harness::Call;
using harness::Calls;
using harness::FrameTitles;
using harness::Options;
using harness::Session;

// The figure the platform reports; empty for a failed query.
std::optional<int64_t> figure;

class ZolmLife : public harness::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        figure = 16777216;
        pm::sys::SetMemSource([] { return figure; });
    }
};

TEST_F(ZolmLife, IsAsWideAsTheKilobyteSampleOfThisMachineAndShowsItsInitialTitleFirst) {
    // The most this machine can show: 8 GiB of memory and 1 GiB of swap.
    pm::sys::SetMostMemSource([] { return std::optional<int64_t>(9LL << 30); });
    const struct {
        std::optional<int64_t> atStart;  // the figure while the frame is sized
        int64_t bytes;                   // the figure from then on
        LONG width;  // the sample's characters at 7 pixels, one text height, the border
        const char* first;
    } cases[] = {
        // Unreadable at start-up (first: the program keeps the last figure it read): sized
        // for the most there can be, "9,437,184   K available    ", so a figure read later
        // is not cut.
        {std::nullopt, 9216000000LL, 27 * 7 + 19 + 1, "8,789.0 MB available"},
        {16777216, 16777216, 24 * 7 + 19 + 1, "16.0 MB available"},  // "16,384   K available    "
        {24LL << 30, 24LL << 30, 28 * 7 + 19 + 1,
         "24,575.9 MB available"},  // "25,165,824   K available    "
        // The longest sample there is: "9,007,199,254,740,991   K available    ".
        {9223372036854775807LL, 9223372036854775807LL, 39 * 7 + 19 + 1,
         "8,796,059,467,904.0 MB available"},
    };
    for (const auto& c : cases) {
        figure = c.atStart;
        harness::Calls().clear();
        Session s;
        std::string before, after;
        RECTL rcl{};
        s.at(500, [&] {
            before = s.textOf(hwndFrame);
            rcl = s.screenRect(hwndFrame);
            figure = c.bytes;
        });
        s.at(1500, [&] {
            after = s.textOf(hwndFrame);
            s.closeTop(hwndFrame);
        });
        EXPECT_EQ(PROGRAM_MAIN(), 0);
        EXPECT_EQ(before, "Virtual Memory");
        EXPECT_EQ(after, c.first);
        EXPECT_EQ(rcl.xRight - rcl.xLeft, c.width) << c.first;
        EXPECT_EQ(rcl.xLeft, (1024 - c.width) / 2) << c.first;
        EXPECT_EQ(rcl.yTop - rcl.yBottom, 22);
        pm::profile::Reset();
        std::remove(iniPath_.c_str());
    }
}

// One run in which the figure changes before each tick; the titles after each tick.
std::vector<std::string> TitlesOf(const std::vector<std::optional<int64_t>>& figures) {
    Session s;
    std::vector<std::string> titles;
    for (size_t i = 0; i < figures.size(); ++i) {
        const int64_t at = 1000 * static_cast<int64_t>(i + 1);
        s.at(at - 500, [&figures, i] { figure = figures[i]; });
        s.at(at + 500, [&s, &titles] { titles.push_back(s.textOf(hwndFrame)); });
    }
    s.at(1000 * static_cast<int64_t>(figures.size()) + 600, [&s] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    return titles;
}

const std::vector<std::optional<int64_t>> kSampleFigures = {
    16777216, 1048576, 524288, 2147483647, 0, 24LL << 30, 2147483648LL, 1000, 52430, 52685 * 1024};

TEST_F(ZolmLife, SampleTitlesInMegabytes) {
    EXPECT_EQ(
        TitlesOf(kSampleFigures),
        (std::vector<std::string>{"16.0 MB available", "1.0 MB available", ".5 MB available",
                                  "2,048.0 MB available", "Memory Depleted.",
                                  "24,575.9 MB available", "2,048.0 MB available",
                                  ".0 MB available", ".1 MB available", "51.4 MB available"}));
}

TEST_F(ZolmLife, SampleTitlesInKilobytes) {
    harness::Store(INIDATA{0, 0, 1, IDC_KILOBYTES});
    EXPECT_EQ(
        TitlesOf(kSampleFigures),
        (std::vector<std::string>{"16,384 K available", "1,024 K available", "512 K available",
                                  "2,097,151 K available", "Memory Depleted.",
                                  "25,165,824 K available", "2,097,152 K available",
                                  "0 K available", "51 K available", "52,685 K available"}));
}

TEST_F(ZolmLife, AStoredUnitThatNamesNeitherButtonShowsKilobytes) {
    harness::Store(INIDATA{0, 0, 1, 99});
    EXPECT_EQ(TitlesOf({16777216}), (std::vector<std::string>{"16,384 K available"}));
}

TEST_F(ZolmLife, TheTitleIsSetOnlyWhenTheByteFigureChanges) {
    std::vector<std::optional<int64_t>> figures = {
        0,             // the first figure is shown, whatever it is
        1048576,       // set
        1048576,       // unchanged: not set
        1048579,       // a few bytes more: set again, though the text reads the same
        std::nullopt,  // a failed query gives the last figure: not set, never "Memory Depleted."
        0,             // set
    };
    EXPECT_EQ(TitlesOf(figures), (std::vector<std::string>{
                                     "Memory Depleted.", "1.0 MB available", "1.0 MB available",
                                     "1.0 MB available", "1.0 MB available", "Memory Depleted."}));
    EXPECT_EQ(FrameTitles(), (std::vector<std::string>{"Memory Depleted.", "1.0 MB available",
                                                       "1.0 MB available", "Memory Depleted."}));
}

TEST_F(ZolmLife, AUnitChangeSetsTheTitleAtOnceWhileTheDialogIsOpen) {
    Session s;
    std::string beforeTick;
    HWND dlg = NULLHANDLE;
    s.at(1500, [&] { harness::OnTitleBar(s, 2, true); });
    s.at(1600, [&] {
        dlg = harness::Dialog(s, "ZOLM  Options");
        harness::ClickOn(s, WinWindowFromID(dlg, IDC_KILOBYTES));
    });
    s.at(1700, [&] {
        beforeTick = s.textOf(hwndFrame);
        harness::ClickOn(s, WinWindowFromID(dlg, DID_OK));
    });
    s.at(2500, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    ASSERT_NE(dlg, NULLHANDLE);
    EXPECT_EQ(beforeTick, "16,384 K available");
    EXPECT_EQ(FrameTitles(), (std::vector<std::string>{"16.0 MB available", "16,384 K available"}));
    INIDATA rec{};
    ASSERT_TRUE(harness::StoredRecord(rec));
    EXPECT_EQ(rec.idFormat, IDC_KILOBYTES);
}

TEST_F(ZolmLife, AUnitChangeWhileTheFigureIsZeroSetsNoText) {
    figure = 0;
    Session s;
    std::string after;
    s.at(1500, [&] { harness::OnTitleBar(s, 2, true); });
    s.at(1600, [&] {
        harness::ClickOn(s, WinWindowFromID(harness::Dialog(s, "ZOLM  Options"), IDC_KILOBYTES));
    });
    s.at(2700, [&] {
        after = s.textOf(hwndFrame);
        s.key(VK_ESC);
    });
    s.at(2800, [&] { s.closeTop(hwndFrame); });
    EXPECT_EQ(PROGRAM_MAIN(), 0);
    EXPECT_EQ(after, "Memory Depleted.");
    EXPECT_EQ(FrameTitles(), std::vector<std::string>{"Memory Depleted."});
    EXPECT_EQ(ini.idFormat, IDC_KILOBYTES);
}

}  // namespace
