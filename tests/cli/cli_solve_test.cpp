// Runs the `kivo` program's solve command as a user would and checks what it prints and
// how it exits.
#include "base/file_output.h"
#include "base/problem_state.h"
#include "common/program_run.h"
#include "common/temp_folder.h"
#include "problem/problem_edits.h"
#include "problem/problem_file.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

#ifndef KIVO_BINARY
#error "KIVO_BINARY must name the kivo program"
#endif
#ifndef KIVO_PYTHON
#error "KIVO_PYTHON must name the Python interpreter"
#endif

namespace {

using Result = kivo::test::ProgramResult;
using kivo::test::readAll;

// solve() is start() followed by finish(). They are separate so that a test can send a signal to a
// command while it runs, or collect the output of a program started in another way, as the one
// through /bin/sh is.
class SolveCommand : public ::testing::Test {
protected:
    // Tests use this to show that a command left nothing in the folder. The names come in the
    // order readdir gives them, which is not sorted, so compare the list as it is only when at
    // most one name is expected. A folder that cannot be opened also gives an empty list.
    std::vector<std::string> entries() const {
        std::vector<std::string> names;
        if (DIR* d = opendir(dir.c_str())) {
            while (const dirent* e = readdir(d))
                if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0)
                    names.push_back(e->d_name);
            closedir(d);
        }
        return names;
    }

    /// Starts `kivo solve ARGS`; standard output goes to `stdoutPath` when given.
    pid_t start(std::vector<std::string> args, const std::string& stdoutPath = {}) const {
        // The arguments are taken by value, so putting the program and its subcommand in front
        // does not change the caller's list.
        args.insert(args.begin(), {KIVO_BINARY, "solve"});
        return kivo::test::startProgram(std::move(args),
                                        stdoutPath.empty() ? dir + "/stdout.txt" : stdoutPath,
                                        dir + "/stderr.txt");
    }

    /// Waits for a started command and collects what it wrote.
    Result finish(pid_t pid, bool toFile) {
        // toFile says that standard output went to a path of the caller's and not to stdout.txt;
        // finishProgram takes the opposite flag.
        return kivo::test::finishProgram(pid, dir + "/stdout.txt", dir + "/stderr.txt", !toFile);
    }

    /// Runs `kivo solve ARGS`; standard output goes to `stdoutPath` when given.
    Result solve(std::vector<std::string> args, const std::string& stdoutPath = {}) {
        return finish(start(std::move(args), stdoutPath), !stdoutPath.empty());
    }

    // Declared before dir, which is initialised from it.
    kivo::test::TempFolder folder{"solve-test"};
    std::string dir = folder.path();
};

TEST_F(SolveCommand, PrintsTheSolutionList) {
    const Result r = solve({"--eq", "X1", "--init", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = r.lines();
    // The domain of 0 to 5 in steps of 0.1 gives 50 steps, and the start is a row of its own.
    ASSERT_EQ(lines.size(), 51u);
    EXPECT_EQ(lines[0], "   0.000     1.0000");
    EXPECT_EQ(lines[50], "   5.000   148.4126"); // e^5 = 148.41316, less the method's error
    EXPECT_EQ(r.out.back(), '\n');
    EXPECT_TRUE(r.err.empty()) << r.err;
}

TEST_F(SolveCommand, ChoosesTheModeByTheNumberOfEquations) {
    struct Case {
        std::vector<std::string> args;
        std::size_t lines;
        // Every row is t in 8 characters followed by the values. A single value takes 11, so 8 +
        // 11 = 19; several take 10 each, so two give 28, four 48 and five 58.
        std::size_t width;
        const char* first;
    };
    // Row counts follow from domain and step: 5 / 0.5 + 1 = 11, and --backward doubles 51 to 102,
    // as both directions print their start. In the last case B and b are one parameter, the end is
    // 2 and the step -1 is used as 1, which gives the rows at 0, 1 and 2.
    const Case cases[] = {
        {{}, 51, 19, "   0.000     0.0000"},
        {{"--eq", "1", "--eq", "X1", "--init", "0", "--init", "2"},
         51,
         28,
         "   0.000    0.0000    2.0000"},
        {{"--eq", "1", "--eq", "2", "--eq", "3", "--eq", "4", "--eq", "5", "--step", "0.5"},
         11,
         58,
         "   0.000    0.0000    0.0000    0.0000    0.0000    0.0000"},
        {{"--pursuit", "--eq", "1", "--eq", "0", "--init", "0", "--init", "0", "--init", "0",
          "--init", "-2"},
         51,
         48,
         "   0.000    0.0000    0.0000    0.0000   -2.0000"},
        {{"--backward", "--eq", "1"}, 102, 19, "   0.000     0.0000"},
        {{"--param", "B=2", "--eq", "b*t", "--end", "b", "--step", "-1"},
         3,
         19,
         "   0.000     0.0000"},
    };
    for (const Case& c : cases) {
        const Result r = solve(c.args);
        EXPECT_EQ(r.status, 0) << r.err;
        const auto lines = r.lines();
        // ASSERT, since lines[0] is read next.
        ASSERT_EQ(lines.size(), c.lines) << r.out;
        EXPECT_EQ(lines[0], c.first);
        for (const auto& line : lines)
            EXPECT_EQ(line.size(), c.width) << line;
    }
}

TEST_F(SolveCommand, AppliesTheCorrectionsOfTheDialogs) {
    // Domain 0..2000 is cut to 0..990 (10000 plotting steps of 0.1 at most).
    Result r = solve({"--end", "2000", "--step", "10"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines().size(), 100u); // 99 steps of 10
    EXPECT_EQ(r.lines().back(), " 990.000     0.0000");

    // A period <= 0 is refused; the ratio keeps its absolute value.
    r = solve({"--eq", "z(t)", "--period", "-1", "--cut", "1.02", "--end", "1"});
    // The refused period leaves the old one in place, and the cut of 1.02 is then judged against
    // that one.
    EXPECT_EQ(r.lines().back(), "   1.000     2.0000");
    r = solve({"--pursuit", "--eq", "0", "--eq", "1", "--init", "0", "--init", "0", "--init", "1",
               "--init", "0", "--ratio", "-1", "--end", "0.1"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With the ratio taken as 1 both cover about 0.1 in this time: the pursued goes from (0, 0) to
    // (0, 0.1), the pursuer from (1, 0) to (0.9002, 0.0052), bending slightly towards its target.
    EXPECT_EQ(r.lines().back(), "   0.100    0.0000    0.1000    0.9002    0.0052");

    // Each parameter is in use from the next option on.
    r = solve({"--param", "a=2", "--param", "b=a*3", "--eq", "b+a", "--end", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    // a is 2 when b = a*3 is read, so b is 6 and the slope b + a is 8; over a time of 1 that gives
    // 8.
    EXPECT_EQ(r.lines().back(), "   1.000     8.0000");
}

TEST_F(SolveCommand, ReportsFailuresWithTheirExitStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;   // expected on standard error
        std::size_t lines; // written before the failure
    };
    // Rows reached before a failure are still printed: sqrt(0.25-t) gives those at 0, 0.1 and 0.2.
    // In the backward case only the half towards negative t leaves the range, after 11 rows down
    // to t = -1; the forward half prints its 51, and the command counts as a success with nothing
    // to say.
    const Case cases[] = {
        {{"--eq", "sqrt(0.25-t)"},
         2,
         "ERROR...Check your Equations\n"
         "Equation 1: square root of a negative number at t = 0.3, X1 = 0.0758661\n",
         3},
        {{"--eq", "1000"},
         4,
         "Values out of Range\nGraphing Terminated..\nDecrease StepSize or Domain\n",
         1},
        {{"--backward", "--eq", "2000*U(-t-1)"}, 0, "", 11 + 51},
        {{"--eq", "1", "--end", "999", "--step", "0.05"},
         0,
         "The run was cut at 10000 points\nIncrease StepSize or Decrease Domain\n",
         10000},
    };
    for (const Case& c : cases) {
        const Result r = solve(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        // The whole of standard error is compared, so an extra note fails the test as much as a
        // missing one.
        EXPECT_EQ(r.err, c.err) << c.args[1];
        EXPECT_EQ(r.lines().size(), c.lines) << c.args[1];
    }
}

TEST_F(SolveCommand, SolvesWithTheMethodAndTolerancesGiven) {
    // The Robertson reaction: the stiff method at the step size's rows; the fixed step at
    // that step size goes out of range at once.
    const std::vector<std::string> robertson = {"--eq",   "-0.04*X1 + 1E4*X2*X3",
                                                "--eq",   "0.04*X1 - 1E4*X2*X3 - 3E7*X2^2",
                                                "--eq",   "3E7*X2^2",
                                                "--init", "1",
                                                "--end",  "40",
                                                "--step", "1"};
    // The problem is kept apart from the method options, so that the same equations can run below
    // with the default fixed step.
    std::vector<std::string> args = robertson;
    args.insert(args.end(), {"--method", "rosenbrock4", "--rtol", "1e-8", "--atol", "1e-12"});
    Result r = solve(args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    // The rows follow --step, 0 to 40 by 1, however many steps the adaptive method takes between
    // them.
    ASSERT_EQ(r.lines().size(), 41u);
    // The three rates add up to 0, so the sum of the values stays at its start of 1: 0.7158 +
    // 0.0000 + 0.2842.
    EXPECT_EQ(r.lines().back(), "  40.000    0.7158    0.0000    0.2842");
    r = solve(robertson);
    EXPECT_EQ(r.status, 4) << r.err;
    // Only the start is printed, because the first step of size 1 already fails.
    EXPECT_EQ(r.lines().size(), 1u);
    // ... and says that the stiff method gets through (it is not switched to).
    EXPECT_EQ(r.err, "Values out of Range\nGraphing Terminated..\nDecrease StepSize or Domain\n"
                     "A stiff problem? --method rosenbrock4 gets through this domain\n");

    // Corrections and notes are said; the run goes on.
    r = solve({"--eq", "X1", "--init", "1", "--end", "1", "--method", "DOPRI5", "--rtol", "1",
               "--atol", "1e-20"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The method's name was given in capitals and is accepted. Each tolerance is moved to the
    // nearer end of its range and gets a line of its own.
    EXPECT_EQ(r.err, "--rtol 1 corrected: the relative tolerance is 0.1 (1e-13 to 0.1)\n"
                     "--atol 1e-20 corrected: the absolute tolerance is 1e-13 (1e-13 to 0.1)\n");
    // Without --method the fixed step is used, so a tolerance has no effect and the user is told
    // so.
    r = solve({"--eq", "X1", "--end", "1", "--rtol", "1e-3"});
    EXPECT_EQ(r.err, "--rtol and --atol do not apply to the fixed step (--method rk4)\n");

    // A method Kivo does not have is wrong usage; one that gives up has its own status and
    // says where.
    r = solve({"--eq", "X1", "--method", "euler"});
    EXPECT_EQ(r.status, 64);
    EXPECT_NE(r.err.find("--method must be rk4, dopri5 or rosenbrock4, not euler"),
              std::string::npos)
        << r.err;
    r = solve({"--eq", "sqrt(0.25-t)", "--method", "dopri5"});
    EXPECT_EQ(r.status, 2);
    // The root ends at t = 0.25, but where the method gives up depends on its steps. The test
    // therefore looks only for the first digits, which 0.2499 and 0.25 both match.
    EXPECT_NE(r.err.find("Adaptive (Dormand–Prince 5(4)) stopped at t = 0.2"), std::string::npos)
        << r.err;
    // The equation error follows, with its reason.
    EXPECT_NE(r.err.find("ERROR...Check your Equations\nEquation 1: square root of a negative "
                         "number at t = "),
              std::string::npos)
        << r.err;

    // The problem file keeps the method: solving it again gives the same list.
    const std::string saved = dir + "/stiff.kivo";
    // args still holds the method and both tolerances, so the file must carry them: the second run
    // is given nothing but the file.
    args.insert(args.end(), {"--save-problem", saved});
    r = solve(args);
    const Result again = solve({saved});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, r.out);
    EXPECT_NE(readAll(saved).find("name = 'rosenbrock4'"), std::string::npos);
    unlink(saved.c_str());
}

TEST_F(SolveCommand, AValueThatIsNoLongerANumberPrintsAsNan) {
    // Infinity minus infinity is a NaN with its sign bit set on this processor; printf would
    // show it as "-nan", kivo eval as "nan".
    Result r = solve({"--eq", "X1", "--init", "1E999-1E999"});
    // 1E999 is beyond the range of a double and becomes infinity, so the start value itself is no
    // number. The command prints that one row and ends with the status for values out of range.
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.out, "   0.000        nan\n");
    // The minus sign flips the sign bit of the NaN, so between them the two runs cover both signs;
    // each must print the same "nan", aligned like a number.
    r = solve({"--eq", "X2", "--eq", "X1", "--init", "1", "--init", "-(1E999-1E999)"});
    EXPECT_EQ(r.out, "   0.000    1.0000       nan\n");
}

TEST_F(SolveCommand, RejectsWrongUsage) {
    // These cover unknown options, missing, empty or malformed values, a wrong number of equations
    // or initial values, and a name that is no parameter. An option without a value refuses
    // "=yes", whereas one that takes a value may be written as --eq=X1.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--eq"},
        {"X1"},
        {"--eq", "1", "--eq", "1", "--eq", "1", "--eq", "1", "--eq", "1", "--eq", "1"},
        {"--pursuit", "--eq", "1"},
        {"--init", "1", "--init", "2"},
        {"--init", "abc"},
        {"--step", ""},
        {"--param", "g=1"},
        {"--param", "a"},
        {"--backward=yes"},
        {"--out", ""},
        {"--sync=yes"},
    };
    for (const auto& args : cases) {
        const Result r = solve(args);
        EXPECT_EQ(r.status, 64) << args[0];
        EXPECT_NE(r.err.find("usage: kivo solve"), std::string::npos) << r.err;
        // Wrong usage is found before any row is printed.
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(SolveCommand, WritesTheListToAFile) {
    const std::string path = dir + "/list.txt";
    const Result r = solve({"--eq", "X1", "--init", "1", "--out", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    // The same run written with "=" between option and value, so this comparison checks that
    // spelling as well as the file against standard output.
    const Result toStdout = solve({"--eq=X1", "--init=1"});
    EXPECT_EQ(readAll(path), toStdout.out);
    // Waiting for the disk changes nothing in the file.
    const std::string synced = dir + "/synced.txt";
    EXPECT_EQ(solve({"--sync", "--eq", "X1", "--init", "1", "--out", synced}).status, 0);
    EXPECT_EQ(readAll(synced), toStdout.out);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    // A file made by mkstemp has mode 0600, so a temporary file renamed without a change of mode
    // would fail here. The check needs a umask that leaves the group its read permission.
    EXPECT_NE(st.st_mode & S_IRGRP, 0u) << "an ordinary file, not a private temporary one";
}

TEST_F(SolveCommand, AFileThatCannotBeWrittenLeavesNothingBehind) {
    Result r = solve({"--out", dir + "/no/such/dir/list.txt"});
    EXPECT_EQ(r.status, 74);
    EXPECT_NE(r.err.find(std::strerror(ENOENT)), std::string::npos) << r.err;

    // A folder already has the name of the output, so the list cannot take its place, and the
    // system's reason for that must be passed on.
    const std::string sub = dir + "/taken";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    r = solve({"--out", sub});
    EXPECT_EQ(r.status, 74);
    EXPECT_NE(r.err.find(std::strerror(EISDIR)), std::string::npos) << r.err;
    rmdir(sub.c_str());
    // The message is built only when the check fails, and then there is an entry for entries()[0]
    // to show.
    EXPECT_TRUE(entries().empty()) << "no temporary file may be left: " << entries()[0];

    // On Linux every write to /dev/full fails with ENOSPC, which stands in for a full disk without
    // filling one.
    r = solve({"--eq", "1"}, "/dev/full");
    EXPECT_EQ(r.status, 74);
    EXPECT_NE(r.err.find(std::strerror(ENOSPC)), std::string::npos) << r.err;
}

TEST_F(SolveCommand, SaysEachCorrectionOfTheDialogsInOneLine) {
    struct Case {
        std::vector<std::string> args;
        const char* err;
        std::size_t lines;
    };
    // The options act on each other: the cut is judged against the period just given, so 5 is
    // refused with a period of 4, while 4, the limit itself, passes. The domain is cut to a length
    // of 990, counted from its start: -2000 + 990 = -1010, and 990 / 0.1 + 1 = 9901 rows.
    const Case cases[] = {
        {{"--period", "0"}, "--period 0 refused (not above 0): Period stays 6\n", 51},
        {{"--period", "4", "--cut", "5"}, "--cut 5 refused (outside 0..4): Cut stays 0.5\n", 51},
        {{"--step", "0"}, "--step 0 corrected: the step size is 0.1\n", 51},
        {{"--step", "-0.5"}, "--step -0.5 corrected: the step size is 0.5\n", 11},
        {{"--end", "2000"},
         "--end 2000 corrected: the domain ends at 990 (at most 10000 plotting steps of 0.1)\n",
         9901},
        {{"--start", "-2000", "--end", "5"},
         "--start -2000 --end 5 corrected: the domain ends at -1010 (at most 10000 plotting "
         "steps of 0.1)\n",
         9901},
        {{"--step", "1e400"},
         "the step size inf does not fit in the domain 0 to 5: only the start is solved\n",
         1},
        {{"--start", "5", "--end", "1"},
         "the domain ends at 1, before its start at 5: only the start is solved\n",
         1},
        {{"--pursuit", "--eq", "1", "--eq", "0", "--ratio", "-2", "--end", "1"},
         "--ratio -2 corrected: the speed ratio is 2\n",
         11},
        // What needs no correction says nothing.
        {{"--period", "4", "--cut", "4", "--step", "0.5", "--end", "0"}, "", 1},
        {{"--start", "-1", "--end", "1", "--step", "1"}, "", 3},
    };
    for (const Case& c : cases) {
        // The argument that matters is not at a fixed place in these cases, so the trace shows the
        // whole command line.
        std::string args;
        for (const auto& a : c.args)
            args += a + " ";
        SCOPED_TRACE(args);
        const Result r = solve(c.args);
        // A correction is never a failure, even when only the start is left to solve.
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.lines().size(), c.lines);
    }
}

TEST_F(SolveCommand, TheOutputIsWrittenAsWhatItsNameIs) {
    // The same problem is solved to standard output once, and each kind of output below must
    // receive exactly this text.
    const std::string list = solve({"--eq", "X1", "--init", "1"}).out;
    ASSERT_FALSE(list.empty());
    const std::string file = dir + "/list.txt", link = dir + "/link.txt", fifo = dir + "/pipe";

    // A file that only its owner may read stays so.
    {
        // The stream is a temporary, closed at the end of the statement, so "old" is on file
        // before the mode changes.
        std::ofstream(file) << "old";
        ASSERT_EQ(chmod(file.c_str(), 0400), 0);
        const Result r = solve({"--eq", "X1", "--init", "1", "--out", file});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readAll(file), list);
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        // The mask drops the bits for the kind of file and keeps the permissions. The old mode
        // must survive although the contents are new.
        EXPECT_EQ(st.st_mode & 07777, 0400u);
    }
    // A symbolic link stays one, and its target gets the list.
    {
        // The target is relative, so it is looked up in the folder of the link and not in the
        // directory the command runs in.
        ASSERT_EQ(symlink("list.txt", link.c_str()), 0);
        const Result r = solve({"--eq", "X1", "--init", "1", "--out", link});
        EXPECT_EQ(r.status, 0) << r.err;
        struct stat st {};
        // lstat looks at the link itself; stat would follow it and report an ordinary file either
        // way.
        ASSERT_EQ(lstat(link.c_str(), &st), 0);
        EXPECT_TRUE(S_ISLNK(st.st_mode));
        EXPECT_EQ(readAll(file), list);
        unlink(link.c_str());
        unlink(file.c_str());
    }
    // A FIFO gets the list through it.
    {
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        std::string received;
        // Opening a FIFO for reading waits for a writer, so the reader needs its own thread; read
        // here directly, the test would wait before the command had even started. received may be
        // looked at only after join().
        std::thread reader([&] { received = readAll(fifo); });
        const Result r = solve({"--eq", "X1", "--init", "1", "--out", fifo});
        reader.join();
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(received, list);
        struct stat st {};
        ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
        EXPECT_TRUE(S_ISFIFO(st.st_mode));
        unlink(fifo.c_str());
    }
    // Standard output by name, and a device that fails with the system's reason.
    {
        // The list must arrive in what the test collects as standard output, not in a new file put
        // in place of the name.
        const Result r = solve({"--eq", "X1", "--init", "1", "--out", "/dev/stdout"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, list);
    }
    {
        const Result r = solve({"--out", "/dev/full"});
        EXPECT_EQ(r.status, 74);
        EXPECT_EQ(r.err, std::string("kivo solve: /dev/full: ") + std::strerror(ENOSPC) + "\n");
        struct stat st {};
        // Had the command written a temporary file and renamed it over the name, /dev/full would
        // now be an ordinary file. It must still be a character device.
        ASSERT_EQ(stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    // Each block removes what it made, so a name left here comes from the command.
    EXPECT_TRUE(entries().empty()) << entries()[0];
}

TEST_F(SolveCommand, HelpThatCannotBeWrittenIsAnError) {
    // The help goes to standard output, and a failure to write it must not pass for success. The
    // message names the stream, since no path was given.
    const Result r = solve({"--help"}, "/dev/full");
    EXPECT_EQ(r.status, 74);
    EXPECT_EQ(r.err, std::string("kivo solve: standard output: ") + std::strerror(ENOSPC) + "\n");
}

TEST_F(SolveCommand, AnInterruptedRunLeavesNoTemporaryFile) {
    // A run that takes hours: the output is opened before it starts, so its temporary file is
    // there while it runs, until the signal ends the command.
    for (const int sig : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        const std::string out = dir + "/list.txt";
        std::ofstream(out) << "old";
        // The huge power makes each step slow, and the factor 0 keeps the solution at its start.
        // The power itself stays finite: 1.0000001^2000000000 is about e^200, or 7e86, so times 0
        // it is 0 and not a NaN that would end the run early.
        const pid_t pid =
            start({"--eq", "X1^2000000000*0", "--init", "1.0000001", "--end", "990", "--out", out});
        bool ended = false;
        // The folder is looked at through a callback, since the temporary file exists only while
        // the command runs. ended reports a command that finished before it could be interrupted.
        const bool temporary = kivo::test::awaitTemporary(
            pid, [this] { return entries(); }, ended);
        int status = 0;
        // A command that has already ended is neither signalled nor waited for. status then stays
        // 0, and the checks below report the failure.
        if (!ended) {
            kill(pid, sig);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
        }
        EXPECT_TRUE(temporary) << "the output is open while the run runs";
        EXPECT_FALSE(ended) << "the run ended before it could be interrupted";
        // The command must die of the signal itself. Exiting with a code of its own after cleaning
        // up would not count, because a shell or a script could not tell that it was interrupted.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        // finish() is not called in this test, so the two capture files are removed by hand before
        // the folder is compared.
        unlink((dir + "/stdout.txt").c_str());
        unlink((dir + "/stderr.txt").c_str());
        EXPECT_EQ(entries(), std::vector<std::string>{"list.txt"});
        // The earlier contents must survive, since an unfinished list never takes the place of the
        // file.
        EXPECT_EQ(readAll(out), "old");
    }
}

// ---------------------------------------------------------------------------------------
// Problem files and full-precision data

constexpr const char* kDamped = R"(kivo = 1
mode = "two"
equations = ["x2", "-x1 - a*x2"]
initial = [1, 0]
end = "4*p"
step = 0.05
parameters = { a = 0.1 }
)";

TEST_F(SolveCommand, StartsFromAProblemFileAndTheOptionsChangeIt) {
    const std::string file = dir + "/damped.kivo";
    ASSERT_EQ(kivo::WriteWholeFile(file, kDamped), 0);
    const Result fromFile = solve({file});
    EXPECT_EQ(fromFile.status, 0) << fromFile.err;
    EXPECT_TRUE(fromFile.err.empty()) << fromFile.err;
    const Result fromOptions = solve({"--eq", "x2", "--eq", "-x1 - a*x2", "--init", "1", "--end",
                                      "4*p", "--step", "0.05", "--param", "a=0.1"});
    EXPECT_EQ(fromFile.out, fromOptions.out);
    // 4*pi / 0.05 is 251.3, so 251 whole steps fit, and the start makes 252 rows.
    EXPECT_EQ(fromFile.lines().size(), 252u);

    // Options change the file's values; --eq replaces its equations, as many as it has.
    const Result changed =
        solve({file, "--end", "1", "--param", "a=0", "--eq", "x2", "--eq", "-x1", "--backward"});
    // The start and the step of 0.05 still come from the file in the run above, so they must be
    // spelled out here. The parameter is not needed, because the new equations do not use it.
    const Result same = solve(
        {"--eq", "x2", "--eq", "-x1", "--init", "1", "--end", "1", "--step", "0.05", "--backward"});
    EXPECT_EQ(changed.status, 0) << changed.err;
    EXPECT_EQ(changed.out, same.out);
    unlink(file.c_str());
}

TEST_F(SolveCommand, AProblemFileThatCannotBeOpenedIsSaid) {
    const std::string file = dir + "/bad.kivo";
    struct Case {
        const char* text; ///< null: no such file
        std::vector<std::string> more;
        int status;
        std::string err;
    };
    // The statuses tell the kinds of failure apart: 66 for a file that cannot be opened, 65 for
    // contents that cannot be used, 64 for options that do not fit the problem. An unknown key is
    // only skipped with a note, and the number after the file name is the line within the problem
    // file.
    const Case cases[] = {
        {nullptr, {}, 66, "kivo solve: " + file + ": No such file or directory\n"},
        {"mode = \"two\"\nend = true\n",
         {},
         65,
         "kivo solve: " + file +
             ":2: end: a number or a formula in quotes is expected, not true or false\n"},
        {"mode = 'two'\n[view]\nmin_y = 1\nzoom = 2\n",
         {"--end", "0"},
         0,
         file + ":4: unknown key view.zoom skipped\n"},
        {"mode = 'two'\n",
         {"--eq", "x1"},
         64,
         "kivo solve: 1 --eq given, but the problem of " + file + " has 2 equations\n"},
        {"mode = 'two'\n",
         {"--pursuit", "--eq", "1", "--eq", "2"},
         64,
         "kivo solve: --pursuit does not fit the problem of " + file +
             ", which is not one of pursuit curves\n"},
        {"mode = 'one'\n",
         {"--init", "1", "--init", "2"},
         64,
         "kivo solve: at most 1 initial values for the problem of " + file + "\n"},
        {"mode = 'one'\n",
         {dir + "/other.kivo"},
         64,
         "kivo solve: one problem file at most, not " + file + " and " + dir + "/other.kivo\n"},
    };
    for (const Case& c : cases) {
        if (c.text) {
            ASSERT_EQ(kivo::WriteWholeFile(file, c.text), 0);
        }
        // The file comes first, so the options of each case are judged against the problem it
        // holds.
        std::vector<std::string> args{file};
        args.insert(args.end(), c.more.begin(), c.more.end());
        const Result r = solve(args);
        EXPECT_EQ(r.status, c.status) << r.err;
        // Wrong usage prints the usage text after the message, and only the part before it is
        // compared. Without "usage:" find gives npos, and substr keeps everything.
        EXPECT_EQ(r.err.substr(0, r.err.find("usage:")), c.err);
        if (c.status != 0) {
            EXPECT_TRUE(r.out.empty());
        }
        unlink(file.c_str());
    }
}

TEST_F(SolveCommand, AProblemFileThatWouldHarmTheCommandIsRefused) {
    const std::string file = dir + "/f.kivo";
    std::string deep = "mode = \"one\"\n";
    for (int i = 0; i < 40000; ++i)
        deep += "a.";
    deep += "b = 1\n";
    struct Case {
        const char* what;
        std::string text; ///< empty: a FIFO nobody writes to
        int status;
        std::string err;
    };
    const Case cases[] = {
        {"nested 40000 deep, which overflowed the stack", deep, 65,
         "kivo solve: " + file +
             ":2: not a problem file: keys, tables or values nested more than 8 levels deep\n"},
        {"a FIFO, which waited for ever", "", 66,
         "kivo solve: " + file + ": not a file but a pipe, a socket or a device\n"},
        {"control characters, which retitled and cleared the terminal",
         "mode = \"\\u001b]0;pwned\\u0007\\u001b[2J\"\n", 65,
         "kivo solve: " + file +
             ":1: mode: unknown mode \"\\x1b]0;pwned\\x07\\x1b[2J\" (one of \"one\", \"two\", "
             "\"three to five\", \"pursuit\")\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Nobody opens the other end of this FIFO, so a plain open for reading would wait without
        // end. The command has to find out what the name is before it reads.
        if (c.text.empty())
            ASSERT_EQ(mkfifo(file.c_str(), 0644), 0);
        else
            ASSERT_EQ(kivo::WriteWholeFile(file, c.text), 0);
        const Result r = solve({file});
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, c.err);
        EXPECT_TRUE(r.out.empty());
        unlink(file.c_str());
    }
}

TEST_F(SolveCommand, AFileNamedDotKivoIsAProblemFile) {
    ASSERT_EQ(kivo::WriteWholeFile(dir + "/.kivo", "mode = 'one'\nend = 0.2\n"), 0);
    // The shell changes into the folder so that the argument is the bare name ".kivo". With exec
    // the command takes over the shell's process, and the status collected is its own.
    const std::string command =
        "cd '" + dir + "' && exec '" + std::string(KIVO_BINARY) + "' solve .kivo";
    const Result r = finish(kivo::test::startProgram({"/bin/sh", "-c", command},
                                                     dir + "/stdout.txt", dir + "/stderr.txt"),
                            false);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out; // t = 0, 0.1, 0.2
}

TEST_F(SolveCommand, TwoOutputsOfOneFileAreAUsageError) {
    // The second path leaves the folder and comes back: for a folder /tmp/x it is
    // /tmp/x/../x/p.txt. The two texts differ though the file is the same, so comparing the
    // arguments as strings would not find it.
    const Result r = solve({"--out", dir + "/p.txt", "--save-problem",
                            dir + "/../" + dir.substr(dir.rfind('/') + 1) + "/p.txt"});
    EXPECT_EQ(r.status, 64);
    EXPECT_TRUE(r.err.starts_with("kivo solve: --out and --save-problem name the same file: "))
        << r.err;
    // The clash is found before either output is created.
    EXPECT_TRUE(entries().empty());
}

TEST_F(SolveCommand, SavesTheProblemTheOptionsDescribe) {
    const std::string saved = dir + "/saved.kivo";
    // Several values are formulas on purpose: the file must keep 'p/2' and '2*p' as they were
    // typed and not their rounded numbers.
    const std::vector<std::string> options = {"--eq",   "x2",    "--eq",      "-sin(x1)",
                                              "--init", "p/2",   "--end",     "2*p",
                                              "--step", "p/100", "--backward"};
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--save-problem", saved});
    const Result r = solve(args);
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string text = readAll(saved);
    EXPECT_NE(text.find("end = '2*p'"), std::string::npos) << text;
    // One initial value was given for two equations, and the file states the missing one as 0.
    EXPECT_NE(text.find("initial = ['p/2', 0]"), std::string::npos) << text;
    EXPECT_NE(text.find("backward = true"), std::string::npos) << text;
    // Solving the saved problem is solving the options.
    const Result again = solve({saved});
    EXPECT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, r.out);

    // A problem file that cannot be written stops the command before the run, and leaves no
    // file of the others behind.
    const std::string list = dir + "/list.txt";
    const Result bad = solve({"--eq", "1", "--out", list, "--save-problem", dir + "/no/p.kivo"});
    EXPECT_EQ(bad.status, 74);
    EXPECT_TRUE(bad.out.empty());
    // access() must fail: --out comes first on the command line, yet its file must not appear when
    // the problem file cannot be saved.
    EXPECT_NE(access(list.c_str(), F_OK), 0);
    unlink(saved.c_str());
}

TEST_F(SolveCommand, CsvHoldsTheListBitForBitAsPythonReadsIt) {
    // options go to the command only. The solution made in the test needs the same settings
    // applied by hand, so a case with a new option also needs a line there.
    struct Case {
        const char* name;
        const char* problem;
        std::vector<std::string> options;
        const char* header;
    };
    const Case cases[] = {
        {"one equation", "mode = 'one'\nequations = ['x1*(1-x1)']\ninitial = [0.1]\n", {}, "t,X1"},
        {"damped, backward", kDamped, {"--backward"}, "t,X1,X2"},
        {"five equations",
         "mode = 'three to five'\nM = 5\nequations = ['x2','x3','x4','x5','-x1']\n"
         "initial = [1]\nend = 20\nstep = 0.002\n",
         {},
         "t,X1,X2,X3,X4,X5"},
        {"pursuit",
         "mode = 'pursuit'\nequations = ['cos(t)', 'sin(t)']\ninitial = [1, 0, -2, -3]\n",
         {"--ratio", "1.3"},
         "t,X1,X2,X3,X4"},
        {"an infinite start", "mode = 'one'\nequations = ['x1']\ninitial = [inf]\n", {}, "t,X1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string file = dir + "/p.kivo", csv = dir + "/p.csv";
        ASSERT_EQ(kivo::WriteWholeFile(file, c.problem), 0);
        std::vector<std::string> args{file, "--csv", "--out", csv};
        args.insert(args.end(), c.options.begin(), c.options.end());
        const Result r = solve(args);
        // An infinite start goes out of range and ends with status 4. The rows written until then
        // are compared all the same.
        EXPECT_TRUE(r.status == 0 || r.status == 4) << r.err;

        // The same problem solved here: its list's values are what the file must hold.
        auto s = std::make_unique<kivo::ProblemState>();
        ASSERT_TRUE(kivo::OpenProblemText(*s, c.problem, "p.kivo", 1920, 1080).opened);
        // These two lines repeat, for the state solved here, the --backward and --ratio options of
        // the cases of these names. Without them the two solutions would differ and the comparison
        // would fail.
        if (c.name == std::string("damped, backward")) s->Backward = true;
        if (c.name == std::string("pursuit")) kivo::ApplySpeedRatio(*s, "1.3");
        kivo::NullRunView view;
        // The solver runs inside the test with a view that shows nothing, which gives the values
        // before any formatting to compare the file with.
        kivo::RunAsDrawCommand(*s, view);

        // Python's csv module reads the file; each value comes back as float.hex().
        const std::string hex = dir + "/hex.txt";
        const std::string command =
            std::string(KIVO_PYTHON) + " " + KIVO_READ_CSV + " " + csv + " > " + hex;
        // ASSERT, because without the converted file there is nothing to compare.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::istringstream in(readAll(hex));
        std::string header;
        std::getline(in, header);
        EXPECT_EQ(header, c.header);
        // One more column than commas: "t,X1,X2" has two commas and three columns.
        const std::size_t columns =
            static_cast<std::size_t>(std::count(header.begin(), header.end(), ',')) + 1;
        std::size_t row = 0;
        for (std::string line; std::getline(in, line); ++row) {
            // A row too many in the file stops the test here, before it would index past the end
            // of the values.
            ASSERT_LT(row, s->SolutionValues.size());
            std::istringstream cells(line);
            std::string cell;
            for (std::size_t k = 0; k < columns; ++k) {
                ASSERT_TRUE(std::getline(cells, cell, ',')) << line;
                // strtod also reads the hexadecimal form, and that form holds a double exactly, so
                // this step adds no rounding.
                const double read = std::strtod(cell.c_str(), nullptr);
                // Columns of SolutionValues count from 1: t is in column 1 and X1 in column 2,
                // hence the + 1.
                const double want = s->SolutionValues[row][static_cast<int>(k) + 1];
                // Comparing the bits also tells 0 from -0, which == would not. NaNs are let
                // through whatever their bits, since text does not keep them.
                EXPECT_TRUE(std::bit_cast<std::uint64_t>(read) ==
                                std::bit_cast<std::uint64_t>(want) ||
                            (std::isnan(read) && std::isnan(want)))
                    << "row " << row << " column " << k << ": " << cell << " vs " << want;
            }
        }
        // The check in the loop catches rows too many, this one rows too few.
        EXPECT_EQ(row, s->SolutionValues.size());
        EXPECT_EQ(row, s->SolutionList.size());
        // The next case uses the same three names, so none may be left over from this one.
        unlink(file.c_str());
        unlink(csv.c_str());
        unlink(hex.c_str());
    }
}

} // namespace
