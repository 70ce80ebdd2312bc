// ZOLM's figure and texts: the 64-bit memory figure, its units and the number text with
// thousands commas and a decimal point.
#include <optional>

#include "harness.h"

namespace {

TEST(ZolmULongToString, GroupsByThreesAndPlacesTheDecimalPoint) {
    const struct {
        LONGLONG value;
        USHORT decimals;
        const char* text;
    } cases[] = {
        {5, 1, ".5"},
        {10, 1, "1.0"},
        {125, 1, "12.5"},
        {1234, 1, "123.4"},
        {12345, 1, "1,234.5"},
        {20480, 1, "2,048.0"},
        {9, 1, ".9"},
        {99, 1, "9.9"},
        {100, 1, "10.0"},
        {1, 0, "1"},
        {9, 0, "9"},
        {10, 0, "10"},
        {99, 0, "99"},
        {100, 0, "100"},
        {999, 0, "999"},
        {1000, 0, "1,000"},
        {45000, 0, "45,000"},
        {999999, 0, "999,999"},
        {1000000, 0, "1,000,000"},
        {2097151, 0, "2,097,151"},
        {2147483647, 0, "2,147,483,647"},
        // 0 is written with its digit.
        {0, 0, "0"},
        {0, 1, ".0"},
        // 64-bit values, up to the longest text there is.
        {25165824, 0, "25,165,824"},
        {245760, 1, "24,576.0"},
        {1000000000000LL, 0, "1,000,000,000,000"},
        {9223372036854775807LL, 0, "9,223,372,036,854,775,807"},
        {9223372036854775807LL, 1, "922,337,203,685,477,580.7"},
        // Below 0 there are no digits to write.
        {-1, 0, ""},
    };
    for (const auto& c : cases) EXPECT_STREQ(ULongToString(c.value, c.decimals), c.text) << c.value;
}

TEST(ZolmULongToString, ReturnsTheSameBufferEachTime) {
    PSZ first = ULongToString(1000, 0);
    PSZ second = ULongToString(5, 1);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, ".5");
}

TEST(MemoryUnits, RoundTenthsOfAMegabyteAndTruncateKilobytes) {
    const struct {
        LONGLONG bytes;
        LONGLONG tenths;
        LONGLONG kilobytes;
    } cases[] = {
        {16777216, 160, 16384},
        {1048576, 10, 1024},  // 9 tenths and 104,854 bytes
        {157287, 1, 153},     // one tenth and exactly half of one rounds down
        {157288, 2, 153},
        {52430, 1, 51},
        {52429, 0, 51},
        {524288, 5, 512},
        {1023, 0, 0},
        {1024, 0, 1},
        {2047, 0, 1},
        {2147483647, 20480, 2097151},
        // Tenths of 104,858 bytes all the way, however large the figure: 52,685 kB is
        // 514 tenths and 52,428 bytes, where the exact megabytes would give 51.5.
        {52685LL * 1024, 514, 52685},
        {104858LL * 20480 + 52429, 20480, 2097211},
        {104858LL * 20480 + 52430, 20481, 2097211},
        {24LL << 30, 245759, 25165824},
        {1LL << 40, 10485720, 1073741824},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(TenthsOfMegabyte(c.bytes), c.tenths) << c.bytes;
        EXPECT_EQ(KilobytesShown(c.bytes), c.kilobytes) << c.bytes;
        EXPECT_EQ(KilobytesSample(c.bytes), c.kilobytes) << c.bytes;
    }
    // The width sample's division rounds toward zero, whatever the sign.
    EXPECT_EQ(KilobytesSample(-1023), 0);
    EXPECT_EQ(KilobytesSample(-2047), -1);
}

class GetMemAvailTest : public ::testing::Test {
  protected:
    void TearDown() override { pm::sys::SetMemSource(nullptr); }
    static void Source(std::optional<int64_t> bytes) {
        pm::sys::SetMemSource([bytes] { return bytes; });
    }
};

TEST_F(GetMemAvailTest, ReadsTheWholeSixtyFourBitFigure) {
    Source(24LL << 30);
    EXPECT_EQ(GetMemAvail(), 24LL << 30);
    Source(2147483648LL);
    EXPECT_EQ(GetMemAvail(), 2147483648LL);
}

TEST_F(GetMemAvailTest, AFailedQueryGivesTheLastFigureThatSucceeded) {
    Source(std::nullopt);
    EXPECT_EQ(GetMemAvail(), 0);
    Source(16777216);
    EXPECT_EQ(GetMemAvail(), 16777216);
    Source(std::nullopt);
    EXPECT_EQ(GetMemAvail(), 16777216);
}

}  // namespace

const USHORT harness::kDefaultChoice = IDC_MEGABYTES;
const USHORT harness::kOtherChoice = IDC_KILOBYTES;
