// probe.cpp - starts one X client on the current $DISPLAY and measures what it costs.
//
// Usage: bench_probe [--xpid PID] [--desktop PID,PID...] [--settle S] [--idle S] [--record S]
//                    [--at-idle-start CMD] [--at-idle-end CMD] [--quiet] -- program [args...]
//
// Before the fork it listens for MapNotify on the root window, so the time from exec to
// the first map of a top-level window is seen by the server's own event, not guessed
// from outside; the client's CPU time at that event is taken too. After --settle seconds
// from the start it reads RSS, PSS and USS (private memory, and where it lies, mapping
// by mapping); then, over an idle window of --idle seconds, it takes the CPU time of all
// the client's threads, of the X server (PID --xpid) and of the other processes of a
// desktop (--desktop: window manager, taskbar), the client's context switches, and,
// through perf's syscall tracepoints (counted in the kernel; the client is not stopped),
// its system calls, fsyncs and unlinks (a rollback journal is unlinked once per
// commit). --at-idle-start and --at-idle-end name commands run with the client's PID as
// their last argument as the idle window opens and closes (callgrind_control, to count
// exactly the window); with --quiet the window is moved past a turn of the boot clock's
// minute that would fall in it. Then, over a further --record seconds, it counts through the RECORD
// extension every request the client sends, grouped into bursts, so that a tick that sends nothing
// shows as a second without a burst.
//
// CPU time is read twice: from /proc/PID/task/*/schedstat (nanoseconds, the scheduler's
// own sum) and from /proc/PID/stat utime+stime (clock ticks, 10 ms each). An idle monitor
// costs about one tick a minute, so only the first can tell such programs apart.
//
// Prints one line of key=value pairs; a value that could not be measured is "NA".
#include <X11/Xlib.h>
#include <X11/extensions/record.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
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

std::string Fmt(double v, int decimals = 3) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
    return buf;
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

// CPU time of several processes (the desktop's), in ns; -1 when one cannot be read.
int64_t SumRunNs(const std::vector<pid_t>& pids) {
    int64_t sum = 0;
    for (pid_t p : pids) {
        const Usage u = ReadUsage(p);
        if (!u.ok) return -1;
        sum += u.runNs;
    }
    return sum;
}

struct Memory {
    long rssKb = -1, pssKb = -1, ussKb = -1;  // USS: Private_Clean + Private_Dirty
    long dirtyKb = -1;                        // the part no other process can share
    std::string byMapping;                    // "name:kB,..." of private memory, largest first
};

long Field(const std::string& line, const char* name) {
    const size_t n = std::strlen(name);
    return line.compare(0, n, name) == 0 ? std::atol(line.c_str() + n) : -1;
}

Memory ReadMemory(pid_t pid) {
    Memory m;
    const std::string dir = "/proc/" + std::to_string(pid);
    std::ifstream rollup(dir + "/smaps_rollup");
    std::string line;
    long clean = -1, dirty = -1;
    while (std::getline(rollup, line)) {
        if (long v = Field(line, "Rss:"); v >= 0) m.rssKb = v;
        if (long v = Field(line, "Pss:"); v >= 0) m.pssKb = v;
        if (long v = Field(line, "Private_Clean:"); v >= 0) clean = v;
        if (long v = Field(line, "Private_Dirty:"); v >= 0) dirty = v;
    }
    if (clean >= 0 && dirty >= 0) m.ussKb = clean + dirty;
    m.dirtyKb = dirty;
    // The same by mapping: a header line (address range, ..., path) and then its fields.
    std::vector<std::pair<std::string, long>> maps;
    std::ifstream smaps(dir + "/smaps");
    std::string name;
    while (std::getline(smaps, line)) {
        const size_t colon = line.find(':');
        if (colon != std::string::npos && line.find(' ') > colon) {  // "Field:   123 kB"
            long v = Field(line, "Private_Clean:");
            if (v < 0) v = Field(line, "Private_Dirty:");
            if (v <= 0) continue;
            auto it = std::find_if(maps.begin(), maps.end(),
                                   [&name](const auto& e) { return e.first == name; });
            if (it == maps.end())
                maps.emplace_back(name, v);
            else
                it->second += v;
            continue;
        }
        std::istringstream fields(line);
        std::string f;
        for (int i = 0; i < 5; ++i) fields >> f;  // range, perms, offset, dev, inode
        std::getline(fields >> std::ws, name);
        if (name.empty()) name = "[anon]";
        if (const size_t slash = name.rfind('/'); slash != std::string::npos)
            name = name.substr(slash + 1);
        std::replace(name.begin(), name.end(), ' ', '_');
        std::replace(name.begin(), name.end(), ',', '_');
    }
    std::stable_sort(maps.begin(), maps.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (size_t i = 0; i < maps.size() && i < 8; ++i) {
        if (i) m.byMapping += ',';
        m.byMapping += maps[i].first + ':' + std::to_string(maps[i].second);
    }
    return m;
}

// System calls counted by perf stat on the syscall tracepoints, for as long as it runs.
// Only tracepoints this kernel has are asked for: perf refuses the whole list otherwise.
struct SyscallCount {
    pid_t perf = -1;
    std::string out;
    int64_t started = 0;
};

constexpr const char* kCounted[] = {"poll",     "ppoll",    "epoll_wait",    "read",   "readv",
                                    "recvmsg",  "recvfrom", "write",         "writev", "sendmsg",
                                    "openat",   "close",    "newfstatat",    "lseek",  "pread64",
                                    "pwrite64", "fsync",    "fdatasync",     "unlink", "unlinkat",
                                    "futex",    "ioctl",    "rt_sigprocmask"};

SyscallCount StartCounting(pid_t pid, const std::string& out) {
    SyscallCount c;
    // duration_time: how long perf itself counted, from attaching to the end.
    std::string events = "duration_time,raw_syscalls:sys_enter";
    for (const char* name : kCounted) {
        const std::string tp = std::string("syscalls:sys_enter_") + name;
        if (access(("/sys/kernel/tracing/events/syscalls/sys_enter_" + std::string(name)).c_str(),
                   F_OK) == 0)
            events += "," + tp;
    }
    c.out = out;
    c.started = NowNs();
    c.perf = fork();
    if (c.perf == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        const std::string p = std::to_string(pid);
        execlp("perf", "perf", "stat", "-x,", "-o", out.c_str(), "-e", events.c_str(), "-p",
               p.c_str(), static_cast<char*>(nullptr));
        std::_Exit(127);
    }
    return c;
}

// "name:count,..." per minute of counting, the total first ("all"); empty when perf
// could not count.
std::string StopCounting(SyscallCount& c, double& fsyncs, double& unlinks, double& minutes) {
    fsyncs = unlinks = -1;
    if (c.perf <= 0) return "";
    kill(c.perf, SIGINT);
    int status = 0;
    waitpid(c.perf, &status, 0);
    minutes = static_cast<double>(NowNs() - c.started) / 60e9;
    std::ifstream in(c.out);
    std::string line, perMin;
    std::vector<std::pair<std::string, double>> counted;
    fsyncs = unlinks = 0;
    while (std::getline(in, line)) {
        // count,unit,event,...
        std::vector<std::string> f;
        std::stringstream ss(line);
        for (std::string x; std::getline(ss, x, ',');) f.push_back(x);
        if (f.size() < 3 || f[0].empty() || !std::isdigit(static_cast<unsigned char>(f[0][0])))
            continue;
        const double n = std::atof(f[0].c_str());
        std::string name = f[2];
        if (name == "duration_time" && n > 0) {
            minutes = n / 60e9;
            continue;
        }
        if (name == "raw_syscalls:sys_enter")
            name = "all";
        else if (name.rfind("syscalls:sys_enter_", 0) == 0)
            name = name.substr(19);
        else
            continue;
        if (name == "fsync" || name == "fdatasync") fsyncs += n;
        if (name == "unlink" || name == "unlinkat") unlinks += n;
        counted.emplace_back(name, n);
    }
    std::remove(c.out.c_str());
    // Only the total counted (the kernel refused the named tracepoints): unknown, not none.
    const bool named =
        std::any_of(counted.begin(), counted.end(), [](const auto& e) { return e.first != "all"; });
    if (!named) fsyncs = unlinks = -1;
    for (const auto& [name, n] : counted) {
        if (n <= 0) continue;
        if (!perMin.empty()) perMin += ',';
        perMin += name + ':' + Fmt(n / minutes, 1);
    }
    return perMin;
}

// Whole minutes of the boot clock, whose turns change TARVEL's text.
int64_t BootMinute() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return ts.tv_sec / 60;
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

void Usage_(const char* argv0) {
    std::fprintf(stderr,
                 "usage: %s [--xpid PID] [--desktop PID,...] [--settle S] [--idle S] [--record S] "
                 "[--at-idle-start CMD] [--at-idle-end CMD] [--quiet] -- program [args...]\n",
                 argv0);
    std::exit(2);
}

}  // namespace

int main(int argc, char** argv) {
    pid_t xpid = 0;
    std::vector<pid_t> desktop;
    std::string atIdleStart, atIdleEnd;
    bool quietOnly = false;
    double settle = 5, idle = 60, recordSecs = 0;
    int first = -1;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--" && i + 1 < argc) {
            first = i + 1;
            break;
        }
        if (a == "--quiet") {
            quietOnly = true;
            continue;
        }
        if (i + 1 >= argc) Usage_(argv[0]);
        if (a == "--xpid")
            xpid = static_cast<pid_t>(std::atoi(argv[++i]));
        else if (a == "--desktop")
            for (std::stringstream ss(argv[++i]); std::getline(ss, a, ',');)
                desktop.push_back(static_cast<pid_t>(std::atoi(a.c_str())));
        else if (a == "--at-idle-start")
            atIdleStart = argv[++i];
        else if (a == "--at-idle-end")
            atIdleEnd = argv[++i];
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

    // A server started a moment ago may not take connections yet.
    Display* dpy = XOpenDisplay(nullptr);
    for (int i = 0; !dpy && i < 100; ++i) {
        usleep(50000);
        dpy = XOpenDisplay(nullptr);
    }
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
        // Nothing to read from: a program that would take input from a terminal must not.
        if (const int null = open("/dev/null", O_RDONLY); null >= 0) dup2(null, 0);
        execvp(argv[first], argv + first);
        std::_Exit(127);
    }

    // First map of a top-level window, within ten seconds.
    double mapMs = -1, mapCpuMs = -1;
    Window mapped = 0;
    const int fd = ConnectionNumber(dpy);
    while (NowNs() - t0 < 10000000000LL) {
        while (XPending(dpy)) {
            XEvent ev;
            XNextEvent(dpy, &ev);
            if (ev.type == MapNotify && mapMs < 0 && ev.xmap.event == root) {
                mapMs = static_cast<double>(NowNs() - t0) / 1e6;
                mapped = ev.xmap.window;
                if (const Usage u = ReadUsage(pid); u.ok)
                    mapCpuMs = static_cast<double>(u.runNs) / 1e6;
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
    const Memory mem = ReadMemory(pid);
    const Usage startC = ReadUsage(pid);

    // The idle window: nothing but the client and the server (and a desktop) runs. perf
    // is given a moment to attach before the window opens.
    if (idle > 0) {
        timespec bt{};
        clock_gettime(CLOCK_BOOTTIME, &bt);
        const int64_t bootNs = static_cast<int64_t>(bt.tv_sec) * 1000000000LL + bt.tv_nsec;
        const int64_t sinceTurn = bootNs % 60000000000LL;
        const int64_t toTurn = 60000000000LL - sinceTurn;
        if (quietOnly) {
            // The turn, if one falls in the window or just before it, and three seconds after.
            if (sinceTurn < 3000000000LL)
                sleepUntil(NowNs() + 3000000000LL - sinceTurn);
            else if (toTurn < static_cast<int64_t>((idle + 4) * 1e9))
                sleepUntil(NowNs() + toTurn + 3000000000LL);
        } else if (sinceTurn < 1500000000LL || toTurn < 4000000000LL) {
            // The system calls are counted from a little before the window (perf takes a
            // moment to attach, the window waits for a wakeup): the tick that sees a turn,
            // up to a second after it, must come before the counting or inside the
            // window, never between, where a window of whole minutes would count the
            // record of that turn and the next one's both.
            const int64_t pastTurn = sinceTurn < 1500000000LL ? sinceTurn : -toTurn;
            sleepUntil(NowNs() + 2000000000LL - pastTurn);
        }
    }
    SyscallCount counting;
    if (idle > 0) {
        const char* tmp = std::getenv("TMPDIR");
        counting = StartCounting(pid, std::string(tmp && *tmp ? tmp : "/tmp") + "/bench-perf-" +
                                          std::to_string(getpid()));
        sleepUntil(NowNs() + 300000000LL);
    }
    const auto hook = [pid, idle](const std::string& cmd) {
        if (cmd.empty() || idle <= 0) return;
        const std::string line = cmd + " " + std::to_string(pid) + " >/dev/null 2>&1";
        if (std::system(line.c_str()) != 0)
            std::fprintf(stderr, "bench_probe: %s failed\n", cmd.c_str());
    };
    hook(atIdleStart);
    // The window opens half a second after one of the client's wakeups: the ticks of a
    // client that wakes once a second then fall well inside the window and inside its
    // one-second samples, and no count is one off for a tick that met an edge.
    if (idle > 0) {
        const int64_t before = ReadUsage(pid).voluntary;
        const int64_t giveUp = NowNs() + 1500000000LL;
        while (NowNs() < giveUp && ReadUsage(pid).voluntary == before)
            sleepUntil(NowNs() + 2000000LL);
        sleepUntil(NowNs() + 500000000LL);
    }
    const Usage a = ReadUsage(pid), xa = ReadUsage(xpid);
    const int64_t da = SumRunNs(desktop);
    const int64_t minuteA = BootMinute();
    const int64_t ta = NowNs();
    // The client is sampled once a second, so that the seconds around a turn of the boot
    // clock's minute (where TARVEL's text changes and its record rises) can be told from
    // the quiet ones.
    struct Sample {
        int64_t t, minute;
        Usage u;
    };
    std::vector<Sample> samples{{ta, minuteA, a}};
    const int64_t idleEnd = ta + static_cast<int64_t>(idle * 1e9);
    for (int64_t next = ta + 1000000000LL;; next += 1000000000LL) {
        sleepUntil(std::min(next, idleEnd));
        samples.push_back({NowNs(), BootMinute(), ReadUsage(pid)});
        if (next >= idleEnd) break;
    }
    const Usage b = samples.back().u, xb = ReadUsage(xpid);
    hook(atIdleEnd);
    const int64_t db = SumRunNs(desktop);
    const int64_t turns = samples.back().minute - minuteA;
    const double minutes = static_cast<double>(samples.back().t - ta) / 60e9;
    // Interval i runs from sample i-1 to sample i. Those around a turn (one before, two
    // after) make up the rise; the rest are quiet.
    std::vector<bool> rise(samples.size(), false);
    for (size_t i = 1; i < samples.size(); ++i)
        if (samples[i].minute != samples[i - 1].minute)
            for (size_t j = i > 1 ? i - 1 : 1; j < samples.size() && j <= i + 2; ++j)
                rise[j] = true;
    struct Span {
        int64_t ns = 0, runNs = 0, voluntary = 0;
    } quiet, risen;
    for (size_t i = 1; i < samples.size(); ++i) {
        Span& s = rise[i] ? risen : quiet;
        s.ns += samples[i].t - samples[i - 1].t;
        s.runNs += samples[i].u.runNs - samples[i - 1].u.runNs;
        s.voluntary += samples[i].u.voluntary - samples[i - 1].u.voluntary;
    }
    const bool sampled =
        a.ok && std::all_of(samples.begin(), samples.end(), [](const Sample& x) { return x.u.ok; });
    double fsyncs = -1, unlinks = -1, countedMinutes = 0;
    const std::string syscalls = StopCounting(counting, fsyncs, unlinks, countedMinutes);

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
    out += " map_cpu_ms=" + (mapCpuMs >= 0 ? Fmt(mapCpuMs) : na);
    out += " rss_kb=" + (mem.rssKb >= 0 ? std::to_string(mem.rssKb) : na);
    out += " pss_kb=" + (mem.pssKb >= 0 ? std::to_string(mem.pssKb) : na);
    out += " uss_kb=" + (mem.ussKb >= 0 ? std::to_string(mem.ussKb) : na);
    out += " dirty_kb=" + (mem.dirtyKb >= 0 ? std::to_string(mem.dirtyKb) : na);
    out += " uss_maps=" + (mem.byMapping.empty() ? na : mem.byMapping);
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
    const double quietMin = static_cast<double>(quiet.ns) / 60e9;
    out += " quiet_cpu_ms_min=" +
           (sampled && quietMin > 0 ? Fmt(static_cast<double>(quiet.runNs) / 1e6 / quietMin) : na);
    out += " quiet_vcsw_min=" +
           (sampled && quietMin > 0 ? Fmt(static_cast<double>(quiet.voluntary) / quietMin) : na);
    const bool rose = sampled && risen.ns > 0;
    out += " rise_s=" + (rose ? Fmt(static_cast<double>(risen.ns) / 1e9) : na);
    out += " rise_cpu_ms=" + (rose ? Fmt(static_cast<double>(risen.runNs) / 1e6) : na);
    out += " rise_vcsw=" + (rose ? std::to_string(risen.voluntary) : na);
    out +=
        " dcpu_ms_min=" +
        (!desktop.empty() && da >= 0 && db >= 0 ? perMin(static_cast<double>(db - da) / 1e6) : na);
    out += " turns=" + (idle > 0 ? std::to_string(turns) : na);
    out += " fsyncs=" + (fsyncs >= 0 ? Fmt(fsyncs, 0) : na);
    out += " unlinks=" + (unlinks >= 0 ? Fmt(unlinks, 0) : na);
    out += " syscalls_min=" + (syscalls.empty() ? na : syscalls);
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
