// Kivo's batch commands beside the programs a user would pick instead, in one run: each
// repetition runs Kivo and its peers one after the other (the order turning from one
// repetition to the next), as child processes, and takes the processor time (user and
// system) each child used. The time of a benchmark is Kivo's; the counters give every
// program's mean time in milliseconds and Kivo's time over each peer's (below 1: Kivo is
// ahead).
//
//   solve/PROBLEM/csv|list   `kivo solve --csv --out` or `--out` of 9999 steps, beside XPPAUT
//                            (`xppaut -silent`, fixed-step Runge-Kutta, the same steps, its
//                            output file) and a program written by hand in C++ for the one
//                            problem (solve_handwritten.cpp), which writes the same bytes
//   render/png|pdf           `kivo render` of the Lorenz run (10000 points) to a PNG file, or
//                            printed to a PDF file, beside gnuplot drawing the same points
//                            from a data file with pngcairo at the same size, or pdfcairo on
//                            an A4 page
//
// A peer that is not installed (Debian: xppaut, gnuplot-nox) is left out of the counters.
// KIVO_BENCH_PROGRAM=PATH runs another kivo program in place of this build's (to compare
// with an older build).
#include "child_process.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

/// The kivo program of this build, or another one (an older build, to compare) named by
/// KIVO_BENCH_PROGRAM.
const std::string kKivo = [] {
    const char* other = std::getenv("KIVO_BENCH_PROGRAM");
    return std::string(other && *other ? other : KIVO_PROGRAM);
}();
const std::string kHandWritten = KIVO_HANDWRITTEN_SOLVER;

/// A folder of its own for the files of the run.
const std::string& workFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kivo-bench-XXXXXX";
        if (!mkdtemp(pattern.data())) std::abort();
        return pattern;
    }();
    return folder;
}

/// Runs a program in the work folder; returns the processor time it used, in seconds, or a
/// negative value when it could not run or failed.
double childSeconds(const std::vector<std::string>& args) {
    const kivo::bench::ChildResult r = kivo::bench::runChild(args, workFolder());
    return r.ok ? r.seconds : -1;
}

bool installed(const char* program) {
    return childSeconds({"sh", "-c", std::string("command -v ") + program}) >= 0;
}

void writeFile(const std::string& name, const std::string& text) {
    std::ofstream(workFolder() + "/" + name, std::ios::binary) << text;
}

std::string readFile(const std::string& name) {
    std::ifstream in(workFolder() + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// One program of a comparison: its name in the counters and its command line.
struct Contender {
    std::string name;
    std::vector<std::string> args;
};

/// Runs the contenders in turn each repetition; the first is Kivo, whose time is the
/// benchmark's.
void compare(benchmark::State& state, const std::vector<Contender>& contenders) {
    std::vector<double> total(contenders.size(), 0.0);
    std::size_t turn = 0;
    for (auto _ : state) {
        double kivo = 0;
        for (std::size_t k = 0; k < contenders.size(); ++k) {
            const std::size_t i = (k + turn) % contenders.size();
            const double seconds = childSeconds(contenders[i].args);
            if (seconds < 0) {
                state.SkipWithError((contenders[i].name + " failed").c_str());
                return;
            }
            total[i] += seconds;
            if (i == 0) kivo = seconds;
        }
        ++turn;
        state.SetIterationTime(kivo);
    }
    const auto n = static_cast<double>(state.iterations());
    for (std::size_t i = 0; i < contenders.size(); ++i) {
        state.counters[contenders[i].name + "_ms"] = total[i] / n * 1e3;
        if (i > 0) state.counters["ratio_" + contenders[i].name] = total[0] / total[i];
    }
}

// ---- kivo solve ----

struct SolveProblem {
    const char* name;
    std::vector<std::string> kivo; ///< the options of kivo solve
    const char* ode;               ///< the same problem for XPPAUT
};

const std::map<std::string, SolveProblem>& solveProblems() {
    static const std::map<std::string, SolveProblem> problems = {
        {"lorenz",
         {"lorenz",
          {"--eq", "10*(X2-X1)", "--eq", "28*X1-X2-X1*X3", "--eq", "X1*X2-8/3*X3", "--init", "1",
           "--init", "1", "--init", "1", "--end", "99.99", "--step", "0.01"},
          "x1'=10*(x2-x1)\nx2'=28*x1-x2-x1*x3\nx3'=x1*x2-8/3*x3\ninit x1=1,x2=1,x3=1\n"
          "@ meth=rungekutta, dt=0.01, total=99.99"}},
        {"damped",
         {"damped",
          {"--eq", "X2", "--eq", "-X1-0.2*X2", "--init", "1", "--end", "999.9", "--step", "0.1"},
          "x1'=x2\nx2'=-x1-0.2*x2\ninit x1=1,x2=0\n@ meth=rungekutta, dt=0.1, total=999.9"}},
        {"one",
         {"one",
          {"--eq", "-X1+SIN(T)", "--init", "1", "--end", "999.9", "--step", "0.1"},
          "x1'=-x1+sin(t)\ninit x1=1\n@ meth=rungekutta, dt=0.1, total=999.9"}},
        {"five",
         {"five",
          {"--eq", "X2", "--eq", "-X1+0.5*(X3-X1)-0.1*X2", "--eq", "X4", "--eq",
           "-X3+0.5*(X1-X3)+COS(T)*0.2", "--eq", "-X5+X1*X3", "--init", "1", "--end", "999.9",
           "--step", "0.1"},
          "x1'=x2\nx2'=-x1+0.5*(x3-x1)-0.1*x2\nx3'=x4\nx4'=-x3+0.5*(x1-x3)+cos(t)*0.2\n"
          "x5'=-x5+x1*x3\ninit x1=1,x2=0,x3=0,x4=0,x5=0\n"
          "@ meth=rungekutta, dt=0.1, total=999.9"}},
    };
    return problems;
}

void BM_Solve(benchmark::State& state, const std::string& name, bool csv) {
    const SolveProblem& p = solveProblems().at(name);
    const std::string format = csv ? "csv" : "list";
    std::vector<std::string> kivo = {kKivo, "solve"};
    kivo.insert(kivo.end(), p.kivo.begin(), p.kivo.end());
    if (csv) kivo.push_back("--csv");
    kivo.insert(kivo.end(), {"--out", name + "-kivo." + format});
    std::vector<Contender> contenders = {
        {"kivo", kivo},
        {"cpp", {kHandWritten, name, format, name + "-cpp." + format}},
    };
    if (installed("xppaut")) {
        writeFile(name + ".ode", std::string(p.ode) + ", maxstor=20000, bounds=1e9, output=" +
                                     name + "-xpp.dat\ndone\n");
        contenders.push_back({"xppaut", {"xppaut", "-silent", name + ".ode"}});
    }
    // The hand-written program does the same work only if it writes the same bytes.
    if (childSeconds(contenders[0].args) < 0 || childSeconds(contenders[1].args) < 0 ||
        readFile(name + "-kivo." + format) != readFile(name + "-cpp." + format)) {
        state.SkipWithError("kivo and the hand-written program do not write the same bytes");
        return;
    }
    compare(state, contenders);
}

// ---- kivo render ----

const std::vector<std::string> kLorenzRender = {"--eq",         "10*(X2-X1)",
                                                "--eq",         "28*X1-X2-X1*X3",
                                                "--eq",         "X1*X2-8/3*X3",
                                                "--init",       "1",
                                                "--init",       "1",
                                                "--init",       "1",
                                                "--end",        "99.99",
                                                "--step",       "0.01",
                                                "--min-x",      "-25",
                                                "--max-x",      "25",
                                                "--min-y",      "0",
                                                "--max-y",      "55",
                                                "--horizontal", "x1",
                                                "--vertical",   "x3"};

/// The width and height of a PNG file, from its header.
bool pngSize(const std::string& bytes, int& width, int& height) {
    if (bytes.size() < 24) return false;
    auto be32 = [&](std::size_t at) {
        return (static_cast<unsigned char>(bytes[at]) << 24) |
               (static_cast<unsigned char>(bytes[at + 1]) << 16) |
               (static_cast<unsigned char>(bytes[at + 2]) << 8) |
               static_cast<unsigned char>(bytes[at + 3]);
    };
    width = be32(16);
    height = be32(20);
    return width > 0 && height > 0;
}

void BM_Render(benchmark::State& state, bool pdf) {
    std::vector<std::string> kivo = {kKivo, "render"};
    kivo.insert(kivo.end(), kLorenzRender.begin(), kLorenzRender.end());
    kivo.insert(kivo.end(),
                {pdf ? "--print" : "--full", pdf ? "render-kivo.pdf" : "render-kivo.png"});
    std::vector<Contender> contenders = {{"kivo", kivo}};
    if (childSeconds(kivo) < 0) {
        state.SkipWithError("kivo render failed");
        return;
    }
    if (installed("gnuplot")) {
        // The same points, from the file kivo solve writes.
        std::vector<std::string> solve = {kKivo, "solve"};
        solve.insert(solve.end(), kLorenzRender.begin(), kLorenzRender.begin() + 16);
        solve.insert(solve.end(), {"--csv", "--out", "lorenz.csv"});
        if (childSeconds(solve) < 0) {
            state.SkipWithError("kivo solve failed");
            return;
        }
        std::string terminal =
            "set terminal pdfcairo size 21cm,29.7cm\nset output 'render-gp.pdf'\n";
        if (!pdf) {
            int width = 0, height = 0;
            if (!pngSize(readFile("render-kivo.png"), width, height)) {
                state.SkipWithError("kivo render wrote no PNG");
                return;
            }
            terminal = "set terminal pngcairo size " + std::to_string(width) + "," +
                       std::to_string(height) + "\nset output 'render-gp.png'\n";
        }
        writeFile("render.gp",
                  terminal + "set datafile separator ','\nset xrange [-25:25]\n"
                             "set yrange [0:55]\nset title 'Lorenz'\nset xlabel 'X1'\n"
                             "set ylabel 'X3'\nunset key\n"
                             "plot 'lorenz.csv' every ::1 using 2:4 with lines lc rgb 'blue'\n");
        contenders.push_back({"gnuplot", {"gnuplot", "render.gp"}});
    }
    compare(state, contenders);
}

void registerAll() {
    for (const char* name : {"lorenz", "damped", "one", "five"})
        for (const bool csv : {true, false})
            benchmark::RegisterBenchmark(
                (std::string("solve/") + name + (csv ? "/csv" : "/list")).c_str(),
                [name = std::string(name), csv](benchmark::State& st) { BM_Solve(st, name, csv); })
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(40);
    for (const bool pdf : {false, true})
        benchmark::RegisterBenchmark(pdf ? "render/pdf" : "render/png",
                                     [pdf](benchmark::State& st) { BM_Render(st, pdf); })
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond)
            ->Iterations(20);
}

const bool g_registered = (registerAll(), true);

} // namespace
