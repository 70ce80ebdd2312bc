// event_loop.h - the one loop of a driver's process, and what every driver must get
// right the same way: the monotonic clock the core's timers run on, the wait until the
// next deadline, the ending signals (SIGTERM, SIGINT, SIGHUP) taken through a signal fd,
// so that they never land in the middle of drawing, and the latch that ends the program
// once when its display or terminal goes away. A driver adds its own descriptors (its X
// connection, its terminal) and signals (a terminal's resize and job control), and turns
// what they bring into calls on the InputSink.
//
// An idle wait is one poll: nothing here costs a system call before or after it, unless
// the poll found something to read.
#ifndef PM_DRIVERS_COMMON_EVENT_LOOP_H
#define PM_DRIVERS_COMMON_EVENT_LOOP_H

#include <poll.h>
#include <signal.h>

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>

#include "pm/win/driver.h"

namespace pm {

// Milliseconds on the monotonic clock.
int64_t MonotonicMs();

class EventLoop {
  public:
    // What a descriptor of the driver's brings, once poll finds it ready.
    using Ready = std::function<void(short revents, InputSink& sink)>;
    // A signal of the driver's own, as it was read.
    using Signalled = std::function<void(int signo, InputSink& sink)>;
    static constexpr int kMaxSources = 4;

    // Blocks the ending signals and the driver's own (ownSignals, told to onSignal), which
    // from now on arrive through the loop only.
    explicit EventLoop(std::initializer_list<int> ownSignals = {}, Signalled onSignal = {});
    ~EventLoop();  // the signals unblocked again, the signal fd closed
    EventLoop(const EventLoop&) = delete;
    EventLoop& operator=(const EventLoop&) = delete;

    int64_t nowMs() const { return MonotonicMs(); }

    // A descriptor to wait on, none at first (set gives it); its handle for set. At most
    // kMaxSources; ready ones are handed on in the order they were added.
    int add(Ready ready);
    // What source waits for from now on; fd < 0 leaves it out of the wait.
    void set(int source, int fd, short events);
    // The core's descriptor (Driver::watch: the accessibility bridge's connection), whose
    // readiness goes to InputSink::watchedReady.
    void watch(int fd, short events);
    // Run once before the ending signals of one read are told: a driver that hears of a
    // window's position only after the fact (a window manager tells of the end of a move
    // after it) reports it first, so that the teardown stores where the frame is now.
    void beforeEnding(std::function<void(InputSink&)> report) { beforeEnding_ = std::move(report); }

    // Waits until the watched descriptor, a signal or one of the sources is ready, or until
    // deadlineMs (on nowMs' clock; < 0: no deadline) has come, and hands on what is ready:
    // the watched descriptor, then the signals, then the sources. Returns poll's answer:
    // < 0 interrupted, 0 the deadline came and nothing was ready.
    int wait(int64_t deadlineMs, InputSink& sink);

    // An ending the user asked for (an ending signal, Ctrl+C in a raw terminal): the
    // program ends through its teardown, asked each time.
    void end(InputSink& sink);
    // The display or terminal is gone: the program ends through its teardown, asked once
    // however often the loss is seen, and not at all after an ending was asked. True when
    // it asked now.
    bool lost(InputSink& sink);

  private:
    struct Source {
        int fd = -1;
        short events = 0;
        Ready ready;
    };
    void readSignals(InputSink& sink);

    sigset_t signals_{};
    int signalFd_ = -1;
    Signalled onSignal_;
    std::function<void(InputSink&)> beforeEnding_;
    int watchFd_ = -1;
    short watchEvents_ = 0;
    std::array<Source, kMaxSources> sources_{};
    int count_ = 0;
    bool ended_ = false;
};

}  // namespace pm

#endif  // PM_DRIVERS_COMMON_EVENT_LOOP_H
