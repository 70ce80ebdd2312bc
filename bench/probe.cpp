// probe.cpp - starts one X client on the current $DISPLAY and measures what it costs.
//
// Usage: bench_probe [--xpid PID] [--settle S] [--idle S] [--record S] -- program [args...]
//
// Before the fork it listens for MapNotify on the root window, so the time from exec to
// the first map of a top-level window is seen by the server's own event, not guessed
// from outside. After --settle seconds from the start it reads RSS and PSS; then, over
// an idle window of --idle seconds, it takes the CPU time of all the client's threads
// and of the X server (PID --xpid) and the client's context switches. Then, over a
// further --record seconds, it counts through the RECORD extension every request the
// client sends, grouped into bursts, so that a tick that sends nothing shows as a
// second without a burst.
//
// CPU time is read twice: from /proc/PID/task/*/schedstat (nanoseconds, the scheduler's
// own sum) and from /proc/PID/stat utime+stime (clock ticks, 10 ms each). An idle monitor
// costs about one tick a minute, so only the first can tell such programs apart.
//
// Prints one line of key=value pairs; a value that could not be measured is "NA".
#include <X11/Xlib.h>
#include <X11/extensions/record.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

int64_t NowNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000LL + ts.tv_nsec;
}

std::vector<std::string> Tasks(pid_t pid) {
    std::vector<std::string> out;
    std::string dir = "/proc/" + std::to_string(pid) + "/task";
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            if (e->d_name[0] != '.') out.push_back(dir + "/" + e->d_name);
        }
        closedir(d);
    }
    return out;
}

struct Usage {
    bool ok = false;
    int64_t runNs = 0;      // schedstat, all threads
    int64_t tickMs = 0;     // stat utime+stime, whole process
    int64_t voluntary = 0;  // all threads
    int64_t involuntary = 0;
};

Usage ReadUsage(pid_t pid) {
    Usage u;
    if (pid <= 0) return u;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return u;
    // Fields after the command, which sits in parentheses and may hold blanks.
    std::istringstream rest(line.substr(line.rfind(')') + 2));
    std::string field;
    int64_t utime = 0, stime = 0;
    for (int i = 3; i <= 15 && rest >> field; ++i) {
        if (i == 14) utime = std::stoll(field);
        if (i == 15) stime = std::stoll(field);
    }
    u.tickMs = (utime + stime) * 1000 / sysconf(_SC_CLK_TCK);
    for (const std::string& task : Tasks(pid)) {
        std::ifstream ss(task + "/schedstat");
        int64_t ns = 0;
        if (ss >> ns) u.runNs += ns;
        std::ifstream st(task + "/status");
        while (std::getline(st, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0)
                u.voluntary += std::stoll(line.substr(24));
            else if (line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                u.involuntary += std::stoll(line.substr(27));
        }
    }
    u.ok = true;
    return u;
}

// Rss and Pss in kB from smaps_rollup; -1 when unreadable.
void ReadMemory(pid_t pid, long& rssKb, long& pssKb) {
    rssKb = pssKb = -1;
    std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("Rss:", 0) == 0) rssKb = std::atol(line.c_str() + 4);
        if (line.rfind("Pss:", 0) == 0) pssKb = std::atol(line.c_str() + 4);
    }
}

// What RECORD hands us during the idle window.
struct Recorded {
    XID clientBase = 0;  // the client's resource-id base, from its mapped window
    XID baseMask = 0;
    long requests = 0;       // from the client
    long otherRequests = 0;  // from any other client (should stay 0)
    long bursts = 0;         // runs of requests with no gap over 200 ms
    Time lastTime = 0;
    bool any = false;
    bool ended = false;        // the server's end of data after the context is disabled
    long perOpcode[256] = {};  // the client's requests by major opcode
};

void OnRecord(XPointer closure, XRecordInterceptData* data) {
    auto* rec = reinterpret_cast<Recorded*>(closure);
    if (data->category == XRecordEndOfData) rec->ended = true;
    if (data->category == XRecordFromClient) {
        if ((data->id_base & rec->baseMask) == rec->clientBase) {
            ++rec->requests;
            if (data->data_len > 0) ++rec->perOpcode[data->data[0]];
            if (!rec->any || data->server_time - rec->lastTime > 200) ++rec->bursts;
            rec->any = true;
            rec->lastTime = data->server_time;
        } else {
            ++rec->otherRequests;
        }
    }
    XRecordFreeData(data);
}

std::string Fmt(double v, int decimals = 3) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
}

void Usage_(const char* argv0) {
    std::fprintf(
        stderr,
        "usage: %s [--xpid PID] [--settle S] [--idle S] [--record S] -- program [args...]\n",
        argv0);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    pid_t xpid = 0;
    double settle = 5, idle = 60, recordSecs = 0;
    int first = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--" && i + 1 < argc) {
            first = i + 1;
            break;
        }
        if (i + 1 >= argc) Usage_(argv[0]);
        if (a == "--xpid")
            xpid = static_cast<pid_t>(std::atoi(argv[++i]));
        else if (a == "--settle")
            settle = std::atof(argv[++i]);
        else if (a == "--idle")
            idle = std::atof(argv[++i]);
        else if (a == "--record")
            recordSecs = std::atof(argv[++i]);
        else
            Usage_(argv[0]);
    }
    if (first < 0) Usage_(argv[0]);

    Display* dpy = XOpenDisplay(nullptr);
    if (!dpy) {
        std::fprintf(stderr, "bench_probe: cannot open display\n");
        return 1;
    }
    Window root = DefaultRootWindow(dpy);
    XSelectInput(dpy, root, SubstructureNotifyMask);
    XSync(dpy, False);

    const int64_t t0 = NowNs();
    pid_t pid = fork();
    if (pid < 0) return 1;
    if (pid == 0) {
        execvp(argv[first], argv + first);
        std::_Exit(127);
    }

    // First map of a top-level window, within ten seconds.
    double mapMs = -1;
    Window mapped = 0;
    const int fd = ConnectionNumber(dpy);
    while (NowNs() - t0 < 10000000000LL) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && mapMs < 0 && ev.xmap.event == root) {
                mapMs = static_cast<double>(NowNs() - t0) / 1e6;
                mapped = ev.xmap.window;
            }
        }
        if (mapMs >= 0) break;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, 50);
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            std::fprintf(stderr, "bench_probe: %s ended before mapping a window\n", argv[first]);
            return 1;
        }
    }

    // Memory after the settling time.
    const auto sleepUntil = [](int64_t deadline) {
        for (int64_t left; (left = deadline - NowNs()) > 0;) {
            timespec ts{static_cast<time_t>(left / 1000000000LL),
                        static_cast<long>(left % 1000000000LL)};
            nanosleep(&ts, nullptr);
        }
    };
    sleepUntil(t0 + static_cast<int64_t>(settle * 1e9));
    long rssKb = -1, pssKb = -1;
    ReadMemory(pid, rssKb, pssKb);
    const Usage startC = ReadUsage(pid);

    // The idle window: nothing but the client and the server runs.
    const Usage a = ReadUsage(pid), xa = ReadUsage(xpid);
    const int64_t ta = NowNs();
    sleepUntil(ta + static_cast<int64_t>(idle * 1e9));
    const Usage b = ReadUsage(pid), xb = ReadUsage(xpid);
    const double minutes = static_cast<double>(NowNs() - ta) / 60e9;

    // Then the request window. RECORD costs the server time for every request it copies
    // to us, so it stays off while the CPU is measured.
    Recorded rec;
    rec.baseMask = XRecordIdBaseMask(dpy);  // the high, per-client bits
    rec.clientBase = mapped & rec.baseMask;
    Display* data = recordSecs > 0 && mapped ? XOpenDisplay(nullptr) : nullptr;
    XRecordContext ctx = 0;
    if (data) {
        XRecordRange* range = XRecordAllocRange();
        range->core_requests.first = 1;
        range->core_requests.last = 127;
        // Extensions too (Xft draws through RENDER). Their opcodes must go in this
        // field with a minor range: in core_requests the server asserts.
        range->ext_requests.ext_major.first = 128;
        range->ext_requests.ext_major.last = 255;
        range->ext_requests.ext_minor.first = 0;
        range->ext_requests.ext_minor.last = 0xffff;
        XRecordClientSpec all = XRecordAllClients;
        ctx = XRecordCreateContext(dpy, XRecordFromClientTime, &all, 1, &range, 1);
        XFree(range);
        XSync(dpy, False);
        if (!ctx ||
            !XRecordEnableContextAsync(data, ctx, OnRecord, reinterpret_cast<XPointer>(&rec))) {
            XCloseDisplay(data);
            data = nullptr;
        }
    }
    const bool recording = data != nullptr;
    double recMinutes = 0;
    if (data) {
        const int64_t tr = NowNs();
        const int64_t tEnd = tr + static_cast<int64_t>(recordSecs * 1e9);
        while (NowNs() < tEnd) {
            XRecordProcessReplies(data);
            pollfd p{ConnectionNumber(data), POLLIN, 0};
            poll(&p, 1, static_cast<int>(std::max<int64_t>(1, (tEnd - NowNs()) / 1000000)));
        }
        recMinutes = static_cast<double>(NowNs() - tr) / 60e9;
        XRecordDisableContext(dpy, ctx);
        XSync(dpy, False);
        // The server hands over what it still buffers before its end of data.
        const int64_t giveUp = NowNs() + 2000000000LL;
        while (!rec.ended && NowNs() < giveUp) {
            XRecordProcessReplies(data);
            pollfd p{ConnectionNumber(data), POLLIN, 0};
            poll(&p, 1, 20);
        }
        XRecordFreeContext(dpy, ctx);
        XCloseDisplay(data);
    }

    kill(pid, SIGTERM);
    int status = 0;
    const int64_t killAt = NowNs() + 3000000000LL;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (NowNs() > killAt) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            break;
        }
        usleep(10000);
    }
    XCloseDisplay(dpy);

    std::string na = "NA";
    auto perMin = [&](double v) { return idle > 0 && minutes > 0 ? Fmt(v / minutes) : na; };
    auto perRecMin = [&](double v) {
        return recording && recMinutes > 0 ? Fmt(v / recMinutes) : na;
    };
    std::string out;
    out += "map_ms=" + (mapMs >= 0 ? Fmt(mapMs) : na);
    out += " rss_kb=" + (rssKb >= 0 ? std::to_string(rssKb) : na);
    out += " pss_kb=" + (pssKb >= 0 ? std::to_string(pssKb) : na);
    out += " start_cpu_ms=" + (startC.ok ? Fmt(static_cast<double>(startC.runNs) / 1e6) : na);
    out +=
        " cpu_ms_min=" + (a.ok && b.ok ? perMin(static_cast<double>(b.runNs - a.runNs) / 1e6) : na);
    out += " cpu_tick_ms_min=" +
           (a.ok && b.ok ? perMin(static_cast<double>(b.tickMs - a.tickMs)) : na);
    out +=
        " vcsw_min=" + (a.ok && b.ok ? perMin(static_cast<double>(b.voluntary - a.voluntary)) : na);
    out += " ivcsw_min=" +
           (a.ok && b.ok ? perMin(static_cast<double>(b.involuntary - a.involuntary)) : na);
    out += " xcpu_ms_min=" +
           (xa.ok && xb.ok ? perMin(static_cast<double>(xb.runNs - xa.runNs) / 1e6) : na);
    out += " xcpu_tick_ms_min=" +
           (xa.ok && xb.ok ? perMin(static_cast<double>(xb.tickMs - xa.tickMs)) : na);
    out += " xreq_min=" + perRecMin(static_cast<double>(rec.requests));
    out += " xbursts_min=" + perRecMin(static_cast<double>(rec.bursts));
    out += " xreq_other_min=" + perRecMin(static_cast<double>(rec.otherRequests));
    out += " xbursts=" + (recording ? std::to_string(rec.bursts) : na);
    out += " xrecord_s=" + (recording ? Fmt(recMinutes * 60, 1) : na);
    // Requests by major opcode (core 1-127; 128 and up are extensions, RENDER among them).
    std::string ops;
    for (int op = 0; op < 256; ++op)
        if (rec.perOpcode[op]) {
            if (!ops.empty()) ops += ',';
            ops += std::to_string(op);
            ops += ':';
            ops += std::to_string(rec.perOpcode[op]);
        }
    out += " xops=" + (recording ? (ops.empty() ? std::string("none") : ops) : na);
    out +=
        " exit=" + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
    std::printf("%s\n", out.c_str());
    return 0;
}
