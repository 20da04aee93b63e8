// The desktop program's start, beside XPPAUT's, in one run: each repetition starts
// kivo-desktop as a child process that ends once its first windows are on screen
// (KIVO_EXIT_AFTER_FIRST_FRAME=1), and XPPAUT with the same problem as an .ode file, in
// turn, and takes the processor time (user and system) each used. Run under xvfb-run -a.
//
//   start/menu           `kivo` to the main menu painted
//   start/problem_file   `kivo lorenz.kivo` to the main menu and the graph window painted
//
// XPPAUT cannot be told to quit by itself once its window shows: it is ended by the benchmark
// once its main window is mapped and it has used no processor time for 50 ms (it waits for the
// user), and its time is taken then. The counters give the mean times in milliseconds and
// Kivo's time over XPPAUT's (below 1: Kivo is ahead); XPPAUT is left out where it is not
// installed (Debian: xppaut). KIVO_BENCH_DESKTOP=PATH times another kivo-desktop (an older
// build with the same exit after the first frame) in the place of this build's.
#include "child_process.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

const std::string kDesktop = [] {
    const char* other = std::getenv("KIVO_BENCH_DESKTOP");
    return std::string(other && *other ? other : KIVO_DESKTOP_PROGRAM);
}();

const std::string& workFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kivo-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        // The Lorenz system, 10000 steps of 0.004, for both programs.
        std::ofstream(pattern + "/lorenz.kivo")
            << "kivo = 1\nmode = \"three to five\"\nM = 3\n"
               "equations = [\"10*(x2-x1)\", \"x1*(28-x3)-x2\", \"x1*x2-8*x3/3\"]\n"
               "initial = [1, 1, 1]\nend = 40\nstep = 0.004\n[view]\ntitle = \"Lorenz\"\n";
        std::ofstream(pattern + "/lorenz.ode")
            << "# Lorenz\nx1'=10*(x2-x1)\nx2'=x1*(28-x3)-x2\nx3'=x1*x2-8*x3/3\n"
               "init x1=1,x2=1,x3=1\n@ total=40,dt=0.004,maxstor=20000\ndone\n";
        return pattern;
    }();
    return folder;
}

bool installed(const char* program) {
    return kivo::bench::runChild({"sh", "-c", std::string("command -v ") + program}).ok;
}

/// Whether a window whose name starts with `prefix` is mapped on the display.
bool windowShown(Display* display, const char* prefix) {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count))
        return false;
    bool shown = false;
    for (unsigned i = 0; i < count && !shown; ++i) {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, children[i], &attributes) ||
            attributes.map_state != IsViewable)
            continue;
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            shown = std::strncmp(name, prefix, std::strlen(prefix)) == 0;
            XFree(name);
        }
    }
    if (children) XFree(children);
    return shown;
}

/// The processor time the process has had, in nanoseconds (its one thread).
long long runNanoseconds(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/schedstat");
    long long ns = -1;
    in >> ns;
    return ns;
}

/// XPPAUT with the .ode file, ended once its window is shown and it waits for the user.
kivo::bench::ChildResult xppautStart(Display* display) {
    int outFd = -1;
    const pid_t pid = kivo::bench::startChild({"xppaut", "lorenz.ode"}, outFd, workFolder());
    if (pid < 0) return {};
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + seconds(20);
    long long last = -1;
    int quiet = 0;
    while (steady_clock::now() < deadline) {
        std::this_thread::sleep_for(milliseconds(10));
        const long long now = runNanoseconds(pid);
        quiet = now == last ? quiet + 1 : 0;
        last = now;
        if (quiet >= 5 && windowShown(display, "XPP")) break;
    }
    kill(pid, SIGKILL);
    kivo::bench::ChildResult r = kivo::bench::finishChild(pid, outFd, true);
    r.ok = r.ok && quiet >= 5;
    return r;
}

void BM_Start(benchmark::State& state, bool problemFile) {
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        state.SkipWithError("no display (run under xvfb-run -a)");
        return;
    }
    setenv("KIVO_EXIT_AFTER_FIRST_FRAME", "1", 1);
    std::vector<std::string> kivo = {kDesktop};
    if (problemFile) kivo.push_back("lorenz.kivo");
    const bool peer = installed("xppaut");
    double kivoTotal = 0, peerTotal = 0;
    int turn = 0;
    for (auto _ : state) {
        double kivoSeconds = 0;
        for (int k = 0; k < (peer ? 2 : 1); ++k) {
            const bool isKivo = ((k + turn) % 2 == 0) || !peer;
            const kivo::bench::ChildResult r =
                isKivo ? kivo::bench::runChild(kivo, workFolder()) : xppautStart(display);
            if (!r.ok) {
                state.SkipWithError(isKivo ? "kivo-desktop failed" : "xppaut showed no window");
                XCloseDisplay(display);
                return;
            }
            (isKivo ? kivoTotal : peerTotal) += r.seconds;
            if (isKivo) kivoSeconds = r.seconds;
        }
        ++turn;
        state.SetIterationTime(kivoSeconds);
    }
    XCloseDisplay(display);
    const auto n = static_cast<double>(state.iterations());
    state.counters["kivo_ms"] = kivoTotal / n * 1e3;
    if (peer) {
        state.counters["xppaut_ms"] = peerTotal / n * 1e3;
        state.counters["ratio_xppaut"] = kivoTotal / peerTotal;
    }
}

BENCHMARK_CAPTURE(BM_Start, menu, false)
    ->Name("start/menu")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_Start, problem_file, true)
    ->Name("start/problem_file")
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace
