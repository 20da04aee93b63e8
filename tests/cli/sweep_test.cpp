// `kivo sweep` run as a program: its rows against kivo solve's runs, the same bytes whatever
// the threads or shards, merging, failing points, and the orbit diagram of the Rössler system.
#include "common/program_run.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#ifndef KIVO_BINARY
#error "KIVO_BINARY must name the kivo program"
#endif

namespace {

using Result = kivo::test::ProgramResult;
using kivo::test::readAll;

std::vector<std::string> fields(const std::string& line) {
    std::vector<std::string> parts;
    std::istringstream in(line);
    for (std::string part; std::getline(in, part, ',');)
        parts.push_back(part);
    return parts;
}

class SweepCommand : public ::testing::Test {
protected:
    Result run(const char* command, std::vector<std::string> args) {
        return kivo::test::runCommand(KIVO_BINARY, command, std::move(args), dir, true);
    }
    std::string path(const std::string& name) const { return dir + "/" + name; }

    kivo::test::TempFolder folder{"sweep-test"};
    std::string dir = folder.path();
};

// The damped oscillator X1' = X2, X2' = -X1 - a*X2 over a grid of a and X1(0).
const std::vector<std::string> kDamped = {"--eq", "X2",     "--eq", "-X1-a*X2", "--init",
                                          "1",    "--init", "0",    "--end",    "10"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(SweepCommand, EachRowIsTheLastRowOfTheSameKivoSolveRun) {
    const Result sweep = run("sweep", with(kDamped, {"--vary", "a=0:1:5", "--vary", "x1=1:2:3",
                                                     "--measure", "final,status", "--jobs", "2"}));
    ASSERT_EQ(sweep.status, 0) << sweep.err;
    const auto lines = sweep.lines();
    ASSERT_EQ(lines.size(), 1u + 15u) << sweep.out;
    EXPECT_EQ(lines[0], "point,a,x1,final_t,final_X1,final_X2,status");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto f = fields(lines[i]);
        ASSERT_EQ(f.size(), 7u) << lines[i];
        EXPECT_EQ(f[0], std::to_string(i - 1));
        // The varied values as a single run takes them, with all their digits.
        std::vector<std::string> args = kDamped;
        args[5] = f[2];
        args = with(args, {"--param", "a=" + f[1], "--csv"});
        const Result solve = run("solve", args);
        ASSERT_EQ(solve.status, 0) << solve.err;
        const std::string last = solve.lines().back();
        EXPECT_EQ(f[3] + "," + f[4] + "," + f[5], last) << "point " << f[0];
        EXPECT_EQ(f[6], "ok");
    }
}

TEST_F(SweepCommand, TheSameBytesWhateverTheThreadsAndShards) {
    const auto args = with(kDamped, {"--vary", "a=0:2:23", "--measure", "peaks,max,period"});
    const Result one = run("sweep", with(args, {"--jobs", "1"}));
    const Result four = run("sweep", with(args, {"--jobs", "4"}));
    ASSERT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, four.out);

    std::vector<std::string> parts;
    for (int k = 1; k <= 3; ++k) {
        parts.push_back(path("part" + std::to_string(k) + ".csv"));
        const Result shard =
            run("sweep", with(args, {"--shard", std::to_string(k) + "/3", "--csv", parts.back()}));
        ASSERT_EQ(shard.status, 0) << shard.err;
    }
    Result merged = run("sweep", {"--merge", parts[2], parts[0], parts[1]});
    ASSERT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.out, one.out);

    // A shard missing, or given twice, is named, and nothing is written.
    struct MergeCase {
        std::vector<std::string> parts;
        const char* said;
    };
    for (const MergeCase& c :
         {MergeCase{{parts[0], parts[2]}, "shard 2/3 is missing"},
          MergeCase{{parts[0], parts[1], parts[1]}, "shard 2/3 is given twice"},
          MergeCase{{parts[0]}, "shard 2/3 is missing"}}) {
        std::vector<std::string> mergeArgs = {"--merge"};
        mergeArgs.insert(mergeArgs.end(), c.parts.begin(), c.parts.end());
        mergeArgs.insert(mergeArgs.end(), {"--csv", path("all.csv")});
        const Result r = run("sweep", mergeArgs);
        EXPECT_EQ(r.status, 1);
        EXPECT_NE(r.err.find(c.said), std::string::npos) << r.err;
        EXPECT_EQ(readAll(path("all.csv")), "");
    }
    // A point whose row was lost is named too.
    std::string text = readAll(parts[1]);
    const auto lastRow = text.rfind('\n', text.size() - 2);
    const std::string removed = text.substr(lastRow + 1);
    text.erase(lastRow + 1);
    FILE* f = std::fopen(parts[1].c_str(), "w");
    std::fputs(text.c_str(), f);
    std::fclose(f);
    const Result r = run("sweep", {"--merge", parts[0], parts[1], parts[2]});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("point " + fields(removed)[0] + " is missing"), std::string::npos)
        << r.err;
    // A point whose row comes again after another point's is given twice.
    std::string doubled = readAll(parts[0]);
    const auto firstRow = doubled.find('\n', doubled.find('\n') + 1) + 1; // after the header
    doubled += doubled.substr(firstRow, doubled.find('\n', firstRow) + 1 - firstRow);
    f = std::fopen(parts[0].c_str(), "w");
    std::fputs(doubled.c_str(), f);
    std::fclose(f);
    const Result twice = run("sweep", {"--merge", parts[0], parts[1], parts[2]});
    EXPECT_EQ(twice.status, 1);
    EXPECT_NE(twice.err.find("point 0 is given twice"), std::string::npos) << twice.err;
}

TEST_F(SweepCommand, AFailingPointKeepsItsRowWithItsStatus) {
    const Result r = run("sweep", {"--eq", "ln(a)*X1", "--init", "1", "--end", "1", "--vary",
                                   "a=-1:1:3", "--measure", "status,final"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = r.lines();
    ASSERT_EQ(lines.size(), 4u) << r.out;
    EXPECT_EQ(fields(lines[1])[2], "math error");
    EXPECT_EQ(fields(lines[2])[2], "math error");
    EXPECT_EQ(fields(lines[3])[2], "ok");
    EXPECT_EQ(fields(lines[3])[4], "1"); // ln(1) = 0: X1 stays at 1 until t = 1
}

TEST_F(SweepCommand, PeriodsOfTheHarmonicOscillator) {
    // X1'' = -a^2 X1 has the period 2 pi / a.
    const Result r = run("sweep", {"--eq", "X2", "--eq", "-a*a*X1", "--init", "1", "--init", "0",
                                   "--step", "0.01", "--end", "40", "--vary", "a=1:4:4",
                                   "--measure", "period", "--after", "0"});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = r.lines();
    ASSERT_EQ(lines.size(), 5u) << r.out;
    for (int i = 1; i <= 4; ++i) {
        const auto f = fields(lines[i]);
        EXPECT_NEAR(std::stod(f[2]), 2 * M_PI / i, 0.011) << lines[i];
    }
}

TEST_F(SweepCommand, WrongOptionsAreUsageErrors) {
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--eq", "X1", "--measure", "final"},
             {"--eq", "X1", "--vary", "g=0:1:2", "--measure", "final"},
             {"--eq", "X1", "--vary", "a=0:1:0", "--measure", "final"},
             {"--eq", "X1", "--vary", "a=0:x:2", "--measure", "final"},
             {"--eq", "X1", "--vary", "a=0:1:2", "--measure", "speed"},
             {"--eq", "X1", "--vary", "a=0:1:2"},
             {"--eq", "X1", "--vary", "a=0:1:2", "--measure", "final", "--shard", "4/3"},
             {"--eq", "X1", "--vary", "a=0:1:2", "--measure", "final", "--jobs", "0"},
             {"--eq", "X1", "--vary", "x2=0:1:2", "--measure", "final"}}) {
        const Result r = run("sweep", args);
        EXPECT_EQ(r.status, 64) << args[3] << ": " << r.err;
    }
}

/// The fields of a CSV line as a CSV reader takes them: a field in double quotes may hold commas.
std::vector<std::string> csvFields(const std::string& line) {
    std::vector<std::string> parts(1);
    bool quoted = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted && c == '"' && i + 1 < line.size() && line[i + 1] == '"')
            parts.back() += line[++i];
        else if (c == '"')
            quoted = !quoted;
        else if (c == ',' && !quoted)
            parts.emplace_back();
        else
            parts.back() += c;
    }
    return parts;
}

// Each point's equilibria rows hold what kivo equilibria lists for the same problem and
// window: coordinates, eigenvalues and type, one row each, in its order; a grid of a parameter
// with two equations (stable, centre and unstable spirals and the saddles of the pendulum) and
// of an initial value with three (Lorenz: a type with a comma is one quoted field).
TEST_F(SweepCommand, EquilibriaRowsAreWhatKivoEquilibriaLists) {
    struct Case {
        std::vector<std::string> problem;
        std::string varied;
        std::vector<std::string> values;
        std::string header;
    };
    const std::vector<std::string> window = {"--min-x", "-7", "--max-x", "7",
                                             "--min-y", "-9", "--max-y", "9"};
    for (const Case& c : std::vector<Case>{
             {{"--eq", "X2", "--eq", "-sin(X1)-a*X2"},
              "a",
              {"-0.5", "0", "0.5"},
              "point,a,equilibrium_X1,equilibrium_X2,equilibrium_eigenvalues,equilibrium_type"},
             {{"--eq", "10*(X2-X1)", "--eq", "X1*(a-X3)-X2", "--eq", "X1*X2-8/3*X3", "--param",
               "a=28", "--init", "0", "--init", "0"},
              "x3",
              {"0", "20"},
              "point,x3,equilibrium_X1,equilibrium_X2,equilibrium_X3,equilibrium_eigenvalues,"
              "equilibrium_type"}}) {
        const std::string vary = c.varied + "=" + c.values.front() + ":" + c.values.back() + ":" +
                                 std::to_string(c.values.size());
        const Result sweep = run(
            "sweep", with(with(c.problem, window), {"--vary", vary, "--measure", "equilibria"}));
        ASSERT_EQ(sweep.status, 0) << sweep.err;
        const auto lines = sweep.lines();
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines[0], c.header);
        std::map<std::string, std::string> listed; // point -> its rows as kivo equilibria lines
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const auto f = csvFields(lines[i]);
            ASSERT_GE(f.size(), 5u) << lines[i];
            std::string line;
            for (std::size_t k = 2; k + 2 < f.size(); ++k)
                line += (k > 2 ? " " : "") + f[k];
            listed[f[0]] += line + "\t" + f[f.size() - 2] + "\t" + f.back() + "\n";
        }
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            std::vector<std::string> args = with(c.problem, window);
            args =
                with(args, c.varied == "a" ? std::vector<std::string>{"--param", "a=" + c.values[i]}
                                           : std::vector<std::string>{"--init", c.values[i]});
            const Result single = run("equilibria", args);
            ASSERT_EQ(single.status, 0) << single.err;
            EXPECT_EQ(listed[std::to_string(i)], single.out) << c.varied << "=" << c.values[i];
        }
    }
}

// With peaks beside them, row k holds the k-th peak and the k-th equilibrium, the shorter
// list's fields empty; a status repeats on every row; equilibria that fill a line are one row
// typed "continuum"; and the window options belong to the equilibria measure alone.
TEST_F(SweepCommand, EquilibriaBesidePeaksAndAContinuum) {
    const Result r = run("sweep", with(kDamped, {"--end", "30", "--vary", "a=0.2:0.2:1",
                                                 "--measure", "peaks,equilibria,status"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const auto lines = r.lines();
    ASSERT_EQ(lines.size(), 3u) << r.out; // two peaks after t = 15, one equilibrium
    EXPECT_EQ(lines[0], "point,a,peak_t,peak_X1,equilibrium_X1,equilibrium_X2,"
                        "equilibrium_eigenvalues,equilibrium_type,status");
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto f = csvFields(lines[i]);
        ASSERT_EQ(f.size(), 9u) << lines[i];
        EXPECT_FALSE(f[2].empty()) << lines[i];
        EXPECT_EQ(f[4] + " " + f[5] + " " + f[7], i == 1 ? "0 0 stable spiral" : "  ") << lines[i];
        EXPECT_EQ(f[8], "ok");
    }

    const Result line =
        run("sweep", {"--eq", "X2", "--eq", "0", "--vary", "a=0:1:2", "--measure", "equilibria"});
    ASSERT_EQ(line.status, 0) << line.err;
    EXPECT_EQ(line.out, "point,a,equilibrium_X1,equilibrium_X2,equilibrium_eigenvalues,"
                        "equilibrium_type\n0,0,,,,continuum\n1,1,,,,continuum\n");

    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             with(kDamped, {"--vary", "a=0:1:2", "--measure", "final", "--min-x", "-2"}),
             {"--pursuit", "--vary", "a=0:1:2", "--measure", "equilibria"}}) {
        const Result refused = run("sweep", args);
        EXPECT_EQ(refused.status, 64) << refused.err;
    }
}

// The orbit diagram of the Rössler system (a = b = 0.2): one peak of X1 per turn at c = 2.5,
// two at c = 3.5, four at c = 4, the first period doublings.
TEST_F(SweepCommand, TheRosslerOrbitDiagramShowsThePeriodDoublings) {
    const Result r =
        run("sweep", {"--eq",      "-X2-X3", "--eq",    "X1+0.2*X2", "--eq",   "0.2+X3*(X1-c)",
                      "--init",    "1",      "--init",  "1",         "--init", "0",
                      "--step",    "0.05",   "--end",   "500",       "--vary", "c=2.5:4:4",
                      "--measure", "peaks",  "--after", "300",       "--full", path("orbits.png")});
    ASSERT_EQ(r.status, 0) << r.err;
    std::map<std::string, std::vector<double>> peaks;
    for (const std::string& line : r.lines())
        if (const auto f = fields(line); f[0] != "point") peaks[f[1]].push_back(std::stod(f[3]));
    auto distinct = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        int n = 0;
        for (std::size_t i = 0; i < v.size(); ++i)
            if (i == 0 || v[i] - v[i - 1] > 0.05) ++n;
        return n;
    };
    EXPECT_EQ(distinct(peaks["2.5"]), 1);
    EXPECT_EQ(distinct(peaks["3.5"]), 2);
    EXPECT_EQ(distinct(peaks["4"]), 4);
    EXPECT_EQ(readAll(path("orbits.png")).substr(1, 3), "PNG");
}

} // namespace
