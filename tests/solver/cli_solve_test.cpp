// Runs the `kivo` program's solve command as a user would and checks what it prints and
// how it exits.
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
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

namespace {

// Status stays -1 unless the command exits by itself, so a run killed by a signal cannot pass for
// one that returned 0.
struct Result {
    int status = -1;
    std::string out, err;
    std::vector<std::string> lines() const {
        std::vector<std::string> v;
        std::istringstream in(out);
        for (std::string line; std::getline(in, line);)
            v.push_back(line);
        return v;
    }
};

// A file that cannot be opened reads as an empty string. On a FIFO the open waits for a writer and
// the read goes on until that writer closes, which the FIFO test below relies on.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Gives each test a fresh directory and runs the program in a child process whose output lands in
// files there. Tests call solve() for a whole run, or start() alone when they need the process
// while it is still running.
class SolveCommand : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = ::testing::TempDir() + "kivo-solve-test-XXXXXX";
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr) << std::strerror(errno);
        dir = tmpl;
    }
    void TearDown() override {
        // unlink does not remove directories and rmdir wants an empty one, so a test that makes a
        // subdirectory has to remove it itself.
        for (const auto& name : entries())
            unlink((dir + "/" + name).c_str());
        rmdir(dir.c_str());
    }

    // Names starting with a dot are included, because leftover temporary files are found by them.
    // The order is whatever readdir gives.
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
        args.insert(args.begin(), {KIVO_BINARY, "solve"});
        // The pointers refer to the strings in args, so args must not change from here until
        // execv. The list ends with a null pointer, as execv requires.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const std::string outPath = stdoutPath.empty() ? dir + "/stdout.txt" : stdoutPath;
        const std::string errPath = dir + "/stderr.txt";

        // All strings and the argument array are built before the fork, so that the child makes
        // only system calls before it becomes the program.
        const pid_t pid = fork();
        if (pid == 0) {
            const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            execv(argv[0], argv.data());
            // Reached when execv fails. _exit leaves without flushing the copied stdio buffers or
            // running the test program's exit handlers, and 127 matches no status expected here.
            _exit(127);
        }
        return pid;
    }

    /// Waits for a started command and collects what it wrote.
    Result finish(pid_t pid, bool toFile) {
        const std::string outPath = dir + "/stdout.txt", errPath = dir + "/stderr.txt";
        Result r;
        int status = 0;
        waitpid(pid, &status, 0);
        r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        if (!toFile) r.out = readAll(outPath);
        r.err = readAll(errPath);
        // Both captures go away so that entries() afterwards shows what the command itself left
        // behind.
        unlink(outPath.c_str());
        unlink(errPath.c_str());
        return r;
    }

    /// Runs `kivo solve ARGS`; standard output goes to `stdoutPath` when given.
    Result solve(std::vector<std::string> args, const std::string& stdoutPath = {}) {
        return finish(start(std::move(args), stdoutPath), !stdoutPath.empty());
    }

    std::string dir;
};

TEST_F(SolveCommand, PrintsTheSolutionList) {
    const Result r = solve({"--eq", "X1", "--init", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    const auto lines = r.lines();
    // The default run goes from 0 to 5 in steps of 0.1, which is 50 steps and the start. The check
    // is an assertion because lines[50] is read below.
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
        std::size_t width;
        const char* first;
    };
    // The time takes 8 characters; a single value takes 11 more, giving 19, while several take 10
    // each: 28 for two, 48 for the four of a pursuit, 58 for five. With --backward there are 51
    // rows twice. In the last case B also answers to b, the end is the expression b = 2 and the
    // step -1 is used as 1, so t is 0, 1, 2.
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
    EXPECT_EQ(r.lines().back(), "   1.000     2.0000");
    r = solve({"--pursuit", "--eq", "0", "--eq", "1", "--init", "0", "--init", "0", "--init", "1",
               "--init", "0", "--ratio", "-1", "--end", "0.1"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The ratio -1 acts as 1: while the first point goes 0.1 up, the second leaves (1, 0) and
    // covers about 0.1 too, ending at (0.9002, 0.0052).
    EXPECT_EQ(r.lines().back(), "   0.100    0.0000    0.1000    0.9002    0.0052");

    // Each parameter is in use from the next option on.
    r = solve({"--param", "a=2", "--param", "b=a*3", "--eq", "b+a", "--end", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.lines().back(), "   1.000     8.0000");
}

TEST_F(SolveCommand, ReportsFailuresWithTheirExitStatus) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* err;   // expected on standard error
        std::size_t lines; // written before the failure
    };
    // sqrt(0.25-t) has values at 0, 0.1 and 0.2 but none at 0.3, which leaves three rows. In the
    // third case the backward part ends after 11 rows, 0 to -1, and that is no error. Going to 999
    // at 0.05 would take 19980 steps, so the list stops at 10000 points, with a message but still
    // status 0.
    const Case cases[] = {
        {{"--eq", "sqrt(0.25-t)"}, 2, "ERROR...Check your Equations\n", 3},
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
        EXPECT_EQ(r.err, c.err) << c.args[1];
        EXPECT_EQ(r.lines().size(), c.lines) << c.args[1];
    }
}

TEST_F(SolveCommand, AValueThatIsNoLongerANumberPrintsAsNan) {
    // Infinity minus infinity is a NaN with its sign bit set on this processor; printf would
    // show it as "-nan", kivo eval as "nan".
    Result r = solve({"--eq", "X1", "--init", "1E999-1E999"});
    EXPECT_EQ(r.status, 4) << r.err;
    EXPECT_EQ(r.out, "   0.000        nan\n");
    // The minus flips the sign bit, so both signs of a NaN have to print the same, here in a
    // column of 10 instead of 11.
    r = solve({"--eq", "X2", "--eq", "X1", "--init", "1", "--init", "-(1E999-1E999)"});
    EXPECT_EQ(r.out, "   0.000    1.0000       nan\n");
}

TEST_F(SolveCommand, RejectsWrongUsage) {
    // Six equations are one more than the five accepted above, and two starting values are too
    // many without a second equation. args[0] labels a failure, so no case may be empty.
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
    };
    for (const auto& args : cases) {
        const Result r = solve(args);
        EXPECT_EQ(r.status, 64) << args[0];
        EXPECT_NE(r.err.find("usage: kivo solve"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(SolveCommand, WritesTheListToAFile) {
    const std::string path = dir + "/list.txt";
    const Result r = solve({"--eq", "X1", "--init", "1", "--out", path});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    const Result toStdout = solve({"--eq=X1", "--init=1"});
    EXPECT_EQ(readAll(path), toStdout.out);
    struct stat st {};
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IRGRP, 0u) << "an ordinary file, not a private temporary one";
}

TEST_F(SolveCommand, AFileThatCannotBeWrittenLeavesNothingBehind) {
    Result r = solve({"--out", dir + "/no/such/dir/list.txt"});
    EXPECT_EQ(r.status, 74);
    EXPECT_NE(r.err.find(std::strerror(ENOENT)), std::string::npos) << r.err;

    const std::string sub = dir + "/taken";
    ASSERT_EQ(mkdir(sub.c_str(), 0755), 0);
    r = solve({"--out", sub});
    EXPECT_EQ(r.status, 74);
    EXPECT_NE(r.err.find(std::strerror(EISDIR)), std::string::npos) << r.err;
    // rmdir works on an empty directory alone, so a temporary file left inside it would also show
    // up in the check below.
    rmdir(sub.c_str());
    // The message is evaluated when the check fails, so entries()[0] is not touched on an empty
    // list.
    EXPECT_TRUE(entries().empty()) << "no temporary file may be left: " << entries()[0];

    // /dev/full opens normally and refuses the data with ENOSPC, so the error appears when output
    // is written or flushed, not at the open.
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
    // The end is moved so that 9900 steps of 0.1 remain: 0 to 990, or -2000 to -1010, each with
    // 9901 rows. --cut 5 is judged by the period 4 given before it. A cut equal to the period and
    // an end equal to the start need no correction.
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
        std::string args;
        for (const auto& a : c.args)
            args += a + " ";
        SCOPED_TRACE(args);
        const Result r = solve(c.args);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.lines().size(), c.lines);
    }
}

TEST_F(SolveCommand, TheOutputIsWrittenAsWhatItsNameIs) {
    const std::string list = solve({"--eq", "X1", "--init", "1"}).out;
    ASSERT_FALSE(list.empty());
    const std::string file = dir + "/list.txt", link = dir + "/link.txt", fifo = dir + "/pipe";

    // A file that only its owner may read stays so.
    {
        std::ofstream(file) << "old";
        ASSERT_EQ(chmod(file.c_str(), 0400), 0);
        const Result r = solve({"--eq", "X1", "--init", "1", "--out", file});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(readAll(file), list);
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0400u);
    }
    // A symbolic link stays one, and its target gets the list.
    {
        ASSERT_EQ(symlink("list.txt", link.c_str()), 0);
        const Result r = solve({"--eq", "X1", "--init", "1", "--out", link});
        EXPECT_EQ(r.status, 0) << r.err;
        struct stat st {};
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
        // Opening a FIFO waits for the other end, so the reader has to run in its own thread
        // before the command starts. join comes before received is compared, as the thread writes
        // it.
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
        const Result r = solve({"--eq", "X1", "--init", "1", "--out", "/dev/stdout"});
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, list);
    }
    {
        const Result r = solve({"--out", "/dev/full"});
        EXPECT_EQ(r.status, 74);
        EXPECT_EQ(r.err, std::string("kivo solve: /dev/full: ") + std::strerror(ENOSPC) + "\n");
        struct stat st {};
        // Still a character device: no ordinary file was put in its place under the same name.
        ASSERT_EQ(stat("/dev/full", &st), 0);
        EXPECT_TRUE(S_ISCHR(st.st_mode));
    }
    EXPECT_TRUE(entries().empty()) << entries()[0];
}

TEST_F(SolveCommand, HelpThatCannotBeWrittenIsAnError) {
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
        // The power makes an evaluation slow while the factor 0 keeps the slope at 0.
        // 1.0000001^2000000000 is about e^200, which a double can hold; an infinite power times 0
        // would be NaN and end the run early.
        const pid_t pid =
            start({"--eq", "X1^2000000000*0", "--init", "1.0000001", "--end", "990", "--out", out});
        bool temporary = false, ended = false;
        // At most 6000 polls 10 ms apart, about a minute. A run that has ended is reaped by
        // waitpid right here, so it must not be signalled or waited for again below.
        for (int polls = 0; !temporary && !ended && polls < 6000; ++polls) {
            for (const auto& name : entries())
                temporary = temporary || name.starts_with('.');
            ended = waitpid(pid, nullptr, WNOHANG) == pid;
            if (!temporary && !ended) usleep(10000);
        }
        int status = 0;
        if (!ended) {
            kill(pid, sig);
            ASSERT_EQ(waitpid(pid, &status, 0), pid);
        }
        EXPECT_TRUE(temporary) << "the output is open while the run runs";
        EXPECT_FALSE(ended) << "the run ended before it could be interrupted";
        // The command has to die of the signal itself; catching it and exiting with a status would
        // fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
        // finish() was not used, so the captures are removed by hand before the directory is
        // checked.
        unlink((dir + "/stdout.txt").c_str());
        unlink((dir + "/stderr.txt").c_str());
        EXPECT_EQ(entries(), std::vector<std::string>{"list.txt"});
        EXPECT_EQ(readAll(out), "old");
    }
}

} // namespace
