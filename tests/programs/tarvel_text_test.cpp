// TARVEL's figure and texts: seconds since boot from the millisecond counter, the
// duration text and the number text inside it.
#include <optional>

#include "harness.h"

namespace {

// Whole days, hours and minutes are taken out in turn and the leftover seconds are dropped: 90061
// is 86400 + 3600 + 60 + 1, hence "1 Day  1:01". The singular is used for exactly 1 day, not for
// 0. The last case is the largest 32-bit value: 49710 days leave 23295 seconds, which is 6:28.
TEST(NumToDate, WritesDaysHoursAndTwoDigitMinutes) {
    const struct {
        ULONG seconds;
        const char* text;
    } cases[] = {
        {0, "0 Days  0:00"},
        {59, "0 Days  0:00"},
        {60, "0 Days  0:01"},
        {599, "0 Days  0:09"},
        {600, "0 Days  0:10"},
        {3599, "0 Days  0:59"},
        {3600, "0 Days  1:00"},
        {36000, "0 Days  10:00"},
        {86399, "0 Days  23:59"},
        {86400, "1 Day  0:00"},
        {90061, "1 Day  1:01"},
        {172800, "2 Days  0:00"},
        {4294967, "49 Days  17:02"},
        {86399999, "999 Days  23:59"},
        // Day counts of 1000 and more are written in full.
        {86400000, "1000 Days  0:00"},
        {4294967295u, "49710 Days  6:28"},
    };
    for (const auto& c : cases) EXPECT_STREQ(NumToDate(c.seconds), c.text) << c.seconds;
}

// Comparing the two PSZ values compares addresses, so the first pointer reads the second call's
// text. A caller that needs a text beyond the next call has to copy it.
TEST(NumToDate, ReturnsTheSameBufferEachTime) {
    PSZ first = NumToDate(60);
    PSZ second = NumToDate(86400);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first, "1 Day  0:00");
}

// The cases sit where the number of digits changes, such as 9 and 10 or 999 and 1000. 49710 is the
// largest day count that 32-bit seconds can give.
TEST(TarvelULongToString, WritesEveryThirtyTwoBitValueWithoutLeadingZeros) {
    const struct {
        ULONG value;
        const char* text;
    } cases[] = {
        {0, "0"},
        {9, "9"},
        {10, "10"},
        {99, "99"},
        {100, "100"},
        {999, "999"},
        {1000, "1000"},
        {49710, "49710"},
        {1000000000, "1000000000"},
        {4294967295u, "4294967295"},
    };
    for (const auto& c : cases) EXPECT_STREQ(ULongToString(c.value), c.text) << c.value;
}

class GetTarvelTest : public ::testing::Test {
  protected:
    // The clock hook is global, so the test's own clock is taken out again before another test
    // runs.
    void TearDown() override { pm::sys::SetBootClock(nullptr); }
    // An empty value stands for a failed query. It is captured by value because the clock is
    // called after this function has returned.
    static void Clock(std::optional<uint64_t> ms) {
        pm::sys::SetBootClock([ms] { return ms; });
    }
};

// The count has to be divided by 1000 in 64 bits before it is narrowed to ULONG; 100 days are
// 8,640,000,000 ms, more than 32 bits hold.
TEST_F(GetTarvelTest, DropsTheMillisecondsAndDoesNotWrapAfterFortyNineDays) {
    const struct {
        uint64_t ms;
        ULONG seconds;
    } cases[] = {
        {999, 0},
        {1000, 1},
        {4294967295u, 4294967},
        // Past the 32-bit counter's wrap: the true time since boot, not 5 seconds.
        {4294967296ull + 5000, 4294972},
        {100ull * 86400 * 1000 + 1999, 100u * 86400 + 1},
    };
    for (const auto& c : cases) {
        Clock(c.ms);
        EXPECT_EQ(GetTarvel(), c.seconds) << c.ms;
    }
}

// Before any query has succeeded the answer is 0. After 7200500 ms has been read as 7200 seconds,
// a failure repeats 7200.
TEST_F(GetTarvelTest, AFailedQueryGivesTheLastSecondsThatSucceeded) {
    Clock(std::nullopt);
    EXPECT_EQ(GetTarvel(), 0u);
    Clock(7200500);
    EXPECT_EQ(GetTarvel(), 7200u);
    Clock(std::nullopt);
    EXPECT_EQ(GetTarvel(), 7200u);
}

}  // namespace

const USHORT harness::kDefaultChoice = IDC_SHOWELAPSED;
const USHORT harness::kOtherChoice = IDC_SHOWRECORD;
