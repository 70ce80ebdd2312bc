// The event loop every driver waits in, with a recording sink in place of the core: each
// ending signal asks for the end and a lost display once, and never after an ending; the
// driver's own signals go to the driver; ready descriptors are handed on in their order,
// and an unset one is left out; a deadline gone by returns at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "pm/drivers/common/event_loop.h"

namespace pm {
namespace {

struct Recorder : InputSink {
    std::vector<std::string> events;
    void button(HWND, int, int, int, bool, uint32_t, int64_t) override {}
    void motion(HWND, int, int, uint32_t, int64_t) override {}
    void key(HWND, uint16_t, uint16_t, uint32_t) override {}
    void closeRequest(HWND) override {}
    void moved(HWND, int, int) override {}
    void focusChanged(HWND, bool) override {}
    void exposed(HWND) override {}
    void displayChanged() override {}
    void quit() override { events.push_back("quit"); }
    void watchedReady() override { events.push_back("watched"); }
};

struct Pipe {
    int fd[2] = {-1, -1};
    Pipe() { EXPECT_EQ(pipe(fd), 0); }
    ~Pipe() {
        close(fd[0]);
        close(fd[1]);
    }
    void fill() { EXPECT_EQ(write(fd[1], "x", 1), 1); }
};

bool Blocked(int signo) {
    sigset_t now;
    sigprocmask(SIG_BLOCK, nullptr, &now);
    return sigismember(&now, signo) == 1;
}

TEST(EventLoop, EachEndingSignalAsksAndALossAfterThemAsksNothing) {
    Recorder sink;
    {
        EventLoop loop;
        loop.beforeEnding(
            [](InputSink& s) { static_cast<Recorder&>(s).events.push_back("report"); });
        kill(getpid(), SIGTERM);  // blocked by the loop: it waits in the signal fd
        kill(getpid(), SIGHUP);
        kill(getpid(), SIGINT);
        EXPECT_GT(loop.wait(-1, sink), 0);
        // The positions once, before the first ending is told.
        EXPECT_EQ(sink.events, (std::vector<std::string>{"report", "quit", "quit", "quit"}));
        EXPECT_FALSE(loop.lost(sink));
        loop.end(sink);  // Ctrl+C in a raw terminal asks again
        EXPECT_EQ(sink.events.size(), 5u);
    }
    for (int s : {SIGTERM, SIGHUP, SIGINT}) EXPECT_FALSE(Blocked(s)) << s;
}

TEST(EventLoop, ALostDisplayAsksOnce) {
    Recorder sink;
    EventLoop loop;
    EXPECT_TRUE(loop.lost(sink));
    EXPECT_FALSE(loop.lost(sink));
    EXPECT_EQ(sink.events, std::vector<std::string>{"quit"});
}

TEST(EventLoop, TheDriversOwnSignalsGoToTheDriver) {
    Recorder sink;
    std::vector<int> own;
    {
        EventLoop loop({SIGWINCH, SIGCONT}, [&](int signo, InputSink&) { own.push_back(signo); });
        EXPECT_TRUE(Blocked(SIGWINCH));
        kill(getpid(), SIGWINCH);
        EXPECT_GT(loop.wait(-1, sink), 0);
        EXPECT_EQ(own, std::vector<int>{SIGWINCH});
        EXPECT_TRUE(sink.events.empty());  // no ending
    }
    EXPECT_FALSE(Blocked(SIGWINCH));
    EXPECT_FALSE(Blocked(SIGCONT));
}

TEST(EventLoop, ReadyDescriptorsAreHandedOnInTheirOrderAndUnsetOnesLeftOut) {
    Recorder sink;
    EventLoop loop;
    Pipe a, b, watched;
    std::vector<std::string>& ev = sink.events;
    const int sa = loop.add([&](short revents, InputSink&) {
        EXPECT_TRUE(revents & POLLIN);
        ev.push_back("a");
    });
    const int sb = loop.add([&](short, InputSink&) { ev.push_back("b"); });
    a.fill();
    b.fill();
    watched.fill();
    // Nothing set yet: only a deadline gone by, which returns at once.
    EXPECT_EQ(loop.wait(1, sink), 0);
    EXPECT_TRUE(ev.empty());
    loop.set(sb, b.fd[0], POLLIN);
    loop.set(sa, a.fd[0], POLLIN);
    loop.watch(watched.fd[0], POLLIN);
    EXPECT_EQ(loop.wait(-1, sink), 3);
    EXPECT_EQ(ev, (std::vector<std::string>{"watched", "a", "b"}));
    ev.clear();
    loop.set(sa, -1, POLLIN);
    loop.watch(-1, 0);
    EXPECT_EQ(loop.wait(loop.nowMs(), sink), 1);
    EXPECT_EQ(ev, std::vector<std::string>{"b"});
}

}  // namespace
}  // namespace pm
