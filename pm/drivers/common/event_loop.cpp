/*
 * Blocking signals and reading them from a signal fd turns them into data, so that one poll can
 * wait for them and for the driver's descriptors alike. add, set and watch only store what wait
 * copies into its poll array on the next call; wait then runs the callbacks itself, on the
 * caller's stack. Ending signals and a lost display both come down to InputSink::quit, with ended_
 * as their shared state.
 */
#include "pm/drivers/common/event_loop.h"

#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

namespace pm {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
constexpr int64_t kLongestWaitMs = 24 * 3600 * 1000;  // poll's int milliseconds, and then some

bool Ending(int signo) {
    return std::find(std::begin(kEndingSignals), std::end(kEndingSignals), signo) !=
           std::end(kEndingSignals);
}

}  // namespace

[[gnu::hot]] int64_t MonotonicMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

EventLoop::EventLoop(std::initializer_list<int> ownSignals, Signalled onSignal)
    : onSignal_(std::move(onSignal)) {
    // The signals are blocked before the fd is made: one that arrived unblocked would take its
    // usual action instead of waiting to be read.
    sigemptyset(&signals_);
    for (int s : kEndingSignals) sigaddset(&signals_, s);
    for (int s : ownSignals) sigaddset(&signals_, s);
    sigprocmask(SIG_BLOCK, &signals_, nullptr);
    signalFd_ = signalfd(-1, &signals_, SFD_CLOEXEC | SFD_NONBLOCK);
}

EventLoop::~EventLoop() {
    if (signalFd_ >= 0) close(signalFd_);
    sigprocmask(SIG_UNBLOCK, &signals_, nullptr);
}

int EventLoop::add(Ready ready) {
    if (count_ >= kMaxSources) return -1;
    sources_[static_cast<size_t>(count_)].ready = std::move(ready);
    return count_++;
}

[[gnu::hot]] void EventLoop::set(int source, int fd, short events) {
    if (source < 0 || source >= count_) return;
    Source& s = sources_[static_cast<size_t>(source)];
    s.fd = fd;
    s.events = events;
}

void EventLoop::watch(int fd, short events) {
    watchFd_ = fd;
    watchEvents_ = events;
}

[[gnu::hot]] int EventLoop::wait(int64_t deadlineMs, InputSink& sink) {
    int timeout = -1;
    // A deadline already past gives 0, so poll looks once and returns; one further off than
    // 86400000 ms is cut to that.
    if (deadlineMs >= 0)
        timeout = static_cast<int>(std::clamp<int64_t>(deadlineMs - nowMs(), 0, kLongestWaitMs));
    // Slots 0 and 1 hold the watched descriptor and the signals, and source i has slot 2 + i. poll
    // skips a negative fd.
    std::array<pollfd, 2 + kMaxSources> fds{};
    fds[0] = {watchFd_, watchEvents_, 0};
    fds[1] = {signalFd_, POLLIN, 0};
    for (int i = 0; i < count_; ++i) {
        const Source& s = sources_[static_cast<size_t>(i)];
        fds[static_cast<size_t>(2 + i)] = {s.fd, s.events, 0};
    }
    const int n = poll(fds.data(), static_cast<nfds_t>(2 + count_), timeout);
    if (n <= 0) return n;
    if (fds[0].revents) sink.watchedReady();
    if (fds[1].revents & POLLIN) readSignals(sink);
    for (int i = 0; i < count_; ++i) {
        const short revents = fds[static_cast<size_t>(2 + i)].revents;
        if (revents) sources_[static_cast<size_t>(i)].ready(revents, sink);
    }
    return n;
}

void EventLoop::readSignals(InputSink& sink) {
    bool reported = false;
    signalfd_siginfo si{};
    // The fd does not block, so this drains what is pending and stops when read finds nothing
    // more.
    while (read(signalFd_, &si, sizeof si) == static_cast<ssize_t>(sizeof si)) {
        const int signo = static_cast<int>(si.ssi_signo);
        if (!Ending(signo)) {
            if (onSignal_) onSignal_(signo, sink);
            continue;
        }
        if (!reported && beforeEnding_) beforeEnding_(sink);
        reported = true;
        end(sink);
    }
}

void EventLoop::end(InputSink& sink) {
    // Set before quit, so that a loss noticed while the sink handles it does not ask again.
    ended_ = true;
    sink.quit();
}

bool EventLoop::lost(InputSink& sink) {
    if (ended_) return false;
    ended_ = true;
    sink.quit();
    return true;
}

}  // namespace pm
