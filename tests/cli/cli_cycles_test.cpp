// Runs the `kivo` program's cycles command as a user would and checks what it prints and how
// it exits.
#include "common/program_run.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#ifndef KIVO_BINARY
#error "KIVO_BINARY must name the kivo program"
#endif

namespace {

using Result = kivo::test::ProgramResult;

// Gives the exact period and multiplier of the cycle that is known in closed form.
constexpr double kPi = 3.141592653589793;

class CyclesCommand : public ::testing::Test {
protected:
    /// Runs `kivo cycles ARGS`.
    Result run(std::vector<std::string> args) {
        return kivo::test::runCommand(KIVO_BINARY, "cycles", std::move(args), dir);
    }

    // Must stay above dir, which is initialised from it: members are built in the order they are
    // declared.
    kivo::test::TempFolder folder{"cycles-test"};
    std::string dir = folder.path();
};

// Has no --from, so each test adds its own starting point through with().
const std::vector<std::string> kVanDerPol = {"--param", "a=1",  "--eq",
                                             "X2",      "--eq", "a*(1-X1^2)*X2-X1"};

// args is taken by value, so the shared constant stays unchanged when options are appended.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(CyclesCommand, PrintsPeriodPointAndMultiplierOnOneLine) {
    struct Case {
        std::vector<std::string> args;
        double period, multiplier, multiplierTolerance;
        const char* stability;
    };
    // The second system has an exact answer. In polar form it is r' = r(a - r^2) with an angle
    // that grows at rate 1, so the cycle is the circle of radius sqrt(0.25) = 0.5 with period 2 *
    // pi. Its multiplier is exp(-2a * 2 * pi), which for a = 0.25 is exp(-pi), about 0.043.
    const Case cases[] = {
        {with(kVanDerPol, {"--from", "0.5,0"}), 6.6632868593, 0.0009, 0.0009, "stable"},
        {{"--param", "a=0.25", "--eq", "a*X1-X2-X1*(X1^2+X2^2)", "--eq", "X1+a*X2-X2*(X1^2+X2^2)",
          "--min-x", "-2", "--max-x", "2", "--min-y", "-2", "--max-y", "2", "--from", "0,1"},
         2 * kPi,
         std::exp(-kPi),
         1e-5,
         "stable"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        ASSERT_EQ(r.status, 0) << r.err;
        // The verdict goes to standard error, so standard output holds nothing but the line of
        // numbers.
        EXPECT_EQ(r.err, std::string(c.stability) + "\n");
        const auto lines = r.lines();
        ASSERT_EQ(lines.size(), 1u) << r.out;
        std::istringstream in(lines[0]);
        double period = 0, x1 = 0, x2 = 0, multiplier = 0;
        ASSERT_TRUE(in >> period >> x1 >> x2 >> multiplier) << lines[0];
        // Reading the fourth number must reach the end of the line, so a fifth field or a trailing
        // space fails.
        EXPECT_TRUE(in.eof());
        EXPECT_NEAR(period, c.period, 1e-6);
        EXPECT_NEAR(multiplier, c.multiplier, c.multiplierTolerance);
        // Full precision: the period has more than the 6 digits of %g.
        EXPECT_GT(lines[0].find(' '), 10u) << lines[0];
    }
}

TEST_F(CyclesCommand, NoCycleExitsOneAndSaysWhy) {
    struct Case {
        std::vector<std::string> args;
        const char* why;
    };
    // Three ways to have no cycle: a centre, where each orbit closes; a source, where orbits leave
    // along straight lines; and a damped oscillation that spirals into the origin.
    const Case cases[] = {
        {{"--eq", "X2", "--eq", "-X1", "--from", "1,0"},
         "not isolated: every orbit near here is closed, so there is no limit cycle\n"},
        {{"--eq", "X1", "--eq", "X2", "--from", "1,0.5"}, "no cycle: the orbit does not return\n"},
        {{"--eq", "X2", "--eq", "-X1-X2", "--from", "1,0"},
         "no cycle: the orbits wind onto an equilibrium\n"},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, c.why);
    }
}

TEST_F(CyclesCommand, WritesTheLineToOutOnlyWhenFound) {
    const std::string out = dir + "/cycle.txt";
    Result r = run(with(kVanDerPol, {"--from", "1,1", "--out", out}));
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(kivo::test::readAll(out).substr(0, 8), "6.663286");
    // Reuses the file of the successful run, so the check that follows shows that the old line is
    // gone and not merely that nothing was added.
    r = run({"--eq", "X2", "--eq", "-X1", "--from", "1,0", "--out", out});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(kivo::test::readAll(out), ""); // the file holds no line
}

TEST_F(CyclesCommand, RefusesWhatIsNoPlaneSearch) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* saying;
    };
    // Status 64 answers a wrong command line, including a --from value that cannot be read, and 2
    // an equation that cannot be read. Neither is the 1 that means a search ran and found no
    // cycle.
    const Case cases[] = {
        {{"--eq", "X2", "--eq", "-X1"}, 64, "--from X1,X2 is required"},
        {{"--eq", "X2", "--eq", "X3", "--eq", "-X1", "--from", "1,0"}, 64, "two equations"},
        {{"--eq", "X2", "--eq", "-X1", "--from", "1,0,2"}, 64, "--from gives 3 values"},
        {{"--eq", "X2", "--eq", "-X1", "--from", "1,q+"}, 64, "--from"},
        {{"--eq", "X2", "--eq", "-X1+", "--from", "1,0"}, 2, ""},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.saying), std::string::npos) << r.err;
    }
    // Help needs neither equations nor a starting point, and it goes to standard output.
    const Result help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--from X1,X2"), std::string::npos);
}

} // namespace
