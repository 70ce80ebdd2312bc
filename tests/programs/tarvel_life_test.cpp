// TARVEL's whole life on the headless driver: start-up and teardown, the ticks, the
// record and the display modes.
#include "harness.h"

namespace {

using harness::Call;
using harness::Calls;
using harness::Count;
using harness::Find;
using harness::Options;
using harness::Session;

class TarvelLife : public harness::ProgramTest {};

TEST_F(TarvelLife, StartsInOrderCentredWithItsInitialTitleAndTearsDownInOrder) {
    Session s;  // 600 s since boot when the program starts
    std::string before, after;
    RECTL rcl{};
    bool visible = false;
    s.at(500, [&] {
        before = s.textOf(hwndFrame);
        rcl = s.screenRect(hwndFrame);
        visible = s.topWithTitle("Time Since Boot") == hwndFrame;
    });
    s.at(1500, [&] {
        after = s.textOf(hwndFrame);
        s.closeTop(hwndFrame);
    });
    EXPECT_EQ(PROGRAM_MAIN(), 0);

    EXPECT_TRUE(visible);
    EXPECT_EQ(before, "Time Since Boot");
    EXPECT_EQ(after, "0 Days  0:10");
    EXPECT_EQ(rcl.xLeft, 428);
    EXPECT_EQ(rcl.yBottom, 373);
    EXPECT_EQ(rcl.xRight - rcl.xLeft, 167);
    EXPECT_EQ(rcl.yTop - rcl.yBottom, 22);

    const int init = Find("WinInitialize");
    const int queue = Find("WinCreateMsgQueue");
    const int create = Find("WinCreateWindow", hwndFrame);
    const int subclass = Find("WinSubclassWindow", hwndFrame);
    const int place = Find("WinSetWindowPos", hwndFrame);
    const int start = Find("WinStartTimer", hwndFrame);
    const int stop = Find("WinStopTimer", hwndFrame);
    const int destroy = Find("WinDestroyWindow", hwndFrame);
    const int store = Find("PrfWriteProfileData", NULLHANDLE, destroy < 0 ? 0 : destroy);
    const int destroyed = Find("WinDestroyWindow returned", hwndFrame);
    const int unqueue = Find("WinDestroyMsgQueue");
    const int term = Find("WinTerminate");
    const std::vector<int> order = {init, queue, create, subclass, place, start, stop, destroy, store, destroyed, unqueue, term};
    for (size_t i = 0; i < order.size(); ++i) ASSERT_GE(order[i], 0) << i;
    for (size_t i = 1; i < order.size(); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
    EXPECT_EQ(Calls()[create].text, "Time Since Boot");
    EXPECT_EQ(Calls()[create].value, 0u);  // created invisible
    EXPECT_EQ(Calls()[place].value, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    EXPECT_EQ(Calls()[start].value, 1000u);
}

}  // namespace
