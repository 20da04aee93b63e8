// Runs the `kivo` program's equilibria command as a user would and checks what it prints and
// how it exits.
#include "common/program_run.h"
#include "common/temp_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <complex>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef KIVO_BINARY
#error "KIVO_BINARY must name the kivo program"
#endif

namespace {

using Result = kivo::test::ProgramResult;
using kivo::test::readAll;

// A delimiter at the very end adds no empty part, while two in a row give an empty one between
// them, as std::getline does. Empty text gives no parts at all.
std::vector<std::string> split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::istringstream in(text);
    for (std::string part; std::getline(in, part, by);)
        parts.push_back(part);
    return parts;
}

/// One printed line read back: coordinates, eigenvalues (a "re±imi" pair as two), type.
struct Line {
    std::vector<double> x;
    std::vector<std::complex<double>> eigenvalues;
    std::string type;
};

// Text without exactly three tab-separated fields gives a default Line, not a failure here, so
// callers check the sizes of x and eigenvalues with ASSERT before they index them.
Line parse(const std::string& text) {
    Line l;
    const auto fields = split(text, '\t');
    if (fields.size() != 3) return l;
    for (const auto& v : split(fields[0], ' '))
        l.x.push_back(std::strtod(v.c_str(), nullptr));
    // The sign takes more than one byte in UTF-8, which is why the imaginary part is looked for
    // pm.size() bytes on and not one.
    const std::string pm = "\u00b1";
    for (const auto& v : split(fields[1], ' ')) {
        const auto at = v.find(pm);
        // Without the sign the eigenvalue is real and counts once, so "-2 0" gives two entries.
        if (at == std::string::npos) {
            l.eigenvalues.emplace_back(std::strtod(v.c_str(), nullptr), 0);
            continue;
        }
        const double re = std::strtod(v.substr(0, at).c_str(), nullptr);
        // strtod stops at the closing "i": "0±1i" reads as re 0 and im 1 and becomes the pair (0,
        // 1) and (0, -1). The positive imaginary part goes first, and expected lists must keep
        // that order.
        const double im = std::strtod(v.substr(at + pm.size()).c_str(), nullptr);
        l.eigenvalues.emplace_back(re, im);
        l.eigenvalues.emplace_back(re, -im);
    }
    l.type = fields[2];
    return l;
}

class EquilibriaCommand : public ::testing::Test {
protected:
    /// Runs `kivo equilibria ARGS`.
    Result run(std::vector<std::string> args) {
        return kivo::test::runCommand(KIVO_BINARY, "equilibria", std::move(args), dir);
    }

    // folder must stay declared before dir, since members are initialised in the order of
    // declaration and dir takes its value from folder.
    kivo::test::TempFolder folder{"equilibria-test"};
    std::string dir = folder.path();
};

TEST_F(EquilibriaCommand, TheLorenzSystemHasThreeEquilibria) {
    const Result r = run({"--eq", "10*(X2-X1)", "--eq", "X1*(28-X3)-X2", "--eq", "X1*X2-8/3*X3",
                          "--min-x", "-20", "--max-x", "20", "--min-y", "-20", "--max-y", "20"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.err.empty()) << r.err;
    const auto lines = r.lines();
    ASSERT_EQ(lines.size(), 3u) << r.out;

    // At the origin: -8/3 and the roots of l^2 + 11 l - 270; at (+-sqrt(72), +-sqrt(72), 27):
    // the roots of l^3 + 41/3 l^2 + 304/3 l + 1440.
    const double c = std::sqrt(72.0);
    // At the outer points X1 = X2 and X3 = 27, so X1^2 = 8/3 * 27 = 72. The three roots add up to
    // -13.8546 + 2 * 0.0940 = -41/3, as the cubic asks. The pair's real part is just above 0,
    // which makes two directions unstable there.
    const std::complex<double> up(0.09395562396468551, 10.19450522092785);
    const std::vector<std::complex<double>> atC = {-13.854577914596038, up, std::conj(up)};
    struct Want {
        std::vector<double> x;
        std::vector<std::complex<double>> eigenvalues;
        const char* type;
    };
    // Results are compared by position, so the order matters: equilibria by rising X1, and
    // eigenvalues by rising real part. At the origin these are about -22.83, -2.67 and 11.83.
    const Want want[3] = {
        {{-c, -c, 27}, atC, "saddle (stable 1, unstable 2)"},
        {{0, 0, 0},
         {(-11 - std::sqrt(1201.0)) / 2, -8.0 / 3, (-11 + std::sqrt(1201.0)) / 2},
         "saddle (stable 2, unstable 1)"},
        {{c, c, 27}, atC, "saddle (stable 1, unstable 2)"},
    };
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(lines[static_cast<std::size_t>(k)]);
        const Line got = parse(lines[static_cast<std::size_t>(k)]);
        // ASSERT, not EXPECT, because the loop below indexes x; a line that parse() could not read
        // ends the test here.
        ASSERT_EQ(got.x.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_NEAR(got.x[i], want[k].x[i], 1e-10);
        ASSERT_EQ(got.eigenvalues.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NEAR(got.eigenvalues[i].real(), want[k].eigenvalues[i].real(), 1e-8);
            EXPECT_NEAR(got.eigenvalues[i].imag(), want[k].eigenvalues[i].imag(), 1e-8);
        }
        EXPECT_EQ(got.type, want[k].type);
    }
}

// These cases compare the text itself and do not go through parse(): spaces between values, tabs
// between fields, and numbers in their shortest look, such as "1" and not "1.0000".
TEST_F(EquilibriaCommand, PrintsOneLinePerEquilibriumInFull) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    // The expected eigenvalues can be checked by hand. X1*(1-X1) has the slope 1 - 2*X1, which is
    // 1 at 0 (unstable) and -1 at 1 (stable). With --init 0 and 2.5 and --from 1, the search
    // starts at (1, 2.5).
    const Case cases[] = {
        // One equation: X1 up, t across.
        {{"--eq", "X1*(1-X1)"}, {"0\t1\tunstable", "1\t-1\tstable"}},
        // A parameter, and a window of its own.
        {{"--param", "a=1", "--eq", "X2", "--eq", "-a*X1+X2*0", "--min-x", "-3"},
         {"0 0\t0\u00b11i\tcentre"}},
        // t is held at 0, where the graph window holds it before a run, whatever the domain.
        {{"--eq", "X2", "--eq", "T-X1", "--start", "3"}, {"0 0\t0\u00b11i\tcentre"}},
        // From one point: the equilibrium Newton's method reaches, even outside the window.
        {{"--eq", "X2", "--eq", "X1-7", "--from", "6,1"}, {"7 0\t-1 1\tsaddle"}},
        // --from fills the values it does not give from --init.
        {{"--eq", "X1-X2", "--eq", "X2-2", "--init", "0", "--init", "2.5", "--from", "1"},
         {"2 2\t1 1\tunstable node"}},
        // ... however far beyond the window it lies.
        {{"--eq", "X1-20", "--eq", "X2", "--from", "19,0"}, {"20 0\t1 1\tunstable node"}},
        // A zero derivative decides nothing, whatever the rounding of its difference.
        {{"--eq", "X1^5"}, {"0\t0\tdegenerate"}},
        // Where the whole Jacobian vanishes Newton converges slowly, and once.
        {{"--eq", "X2^2+4*X1^2", "--eq", "-X2^3"}, {"0 0\t0 0\tdegenerate"}},
        {{"--eq", "-X2^2-2*X1", "--eq", "-4*X1^2"}, {"0 0\t-2 0\tdegenerate"}},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, 0) << c.args[1] << ": " << r.err;
        // Comparing the whole vector also catches an equilibrium listed twice or in another order.
        EXPECT_EQ(r.lines(), c.lines) << c.args[1];
    }
}

TEST_F(EquilibriaCommand, TheTypeAgreesWithTheEigenvaluesPrinted) {
    // One rule: a real part within 1e-7 of the Jacobian's size is 0, and printed so.
    struct Case {
        const char* rate;
        // The Jacobian is [[r, 1], [-1, 0]] for a rate r, so the real part is r/2. A rate of 1e-7
        // gives 5e-8, below the limit, and counts as 0; 1e-6 gives 5e-7 and stays.
        double re;
        const char* type;
    };
    for (const Case& c : {Case{"1e-7*X1+X2", 0, "centre"}, Case{"-1e-8*X1+X2", 0, "centre"},
                          Case{"1e-6*X1+X2", 5e-7, "unstable spiral"},
                          Case{"-1e-6*X1+X2", -5e-7, "stable spiral"}}) {
        const Result r = run({"--eq", c.rate, "--eq", "-X1"});
        EXPECT_EQ(r.status, 0) << c.rate << ": " << r.err;
        ASSERT_EQ(r.lines().size(), 1u) << c.rate << ": " << r.out;
        const Line got = parse(r.lines()[0]);
        ASSERT_EQ(got.eigenvalues.size(), 2u) << r.out;
        EXPECT_NEAR(got.eigenvalues[0].real(), c.re, 1e-15) << r.out;
        // The tolerance above would accept a tiny remainder such as 1e-16. This line asks for an
        // exact 0 where 0 is due, and for a value other than 0 where the type is a spiral.
        EXPECT_EQ(got.eigenvalues[0].real() == 0, c.re == 0) << r.out;
        EXPECT_NEAR(got.eigenvalues[0].imag(), 1, 1e-9) << r.out;
        EXPECT_EQ(got.type, c.type) << r.out;
    }
}

TEST_F(EquilibriaCommand, SaysWhyNothingIsListed) {
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* message;
    };
    // Status 1 means that the search ended without an equilibrium to list, and 2 that an equation
    // cannot be read. The last case succeeds and keeps standard error empty, so the messages above
    // are not printed on every run.
    const Case cases[] = {
        {{"--eq", "X1-10", "--eq", "X2"}, 1, "No equilibrium in view\n"},
        {{"--eq", "X1^2+1", "--eq", "X2", "--from", "1,1"}, 1, "Newton did not converge\n"},
        {{"--eq", "LN(X1)", "--eq", "X2", "--from", "-1,1"}, 1, "Equations fail there\n"},
        {{"--eq", "X2", "--eq", "0"},
         1,
         "Equilibria fill a curve or a region here: they are not listed.\n"
         "No equilibrium in view\n"},
        // A line of equilibria whose determinant is 0.21 - 0.21 only up to rounding.
        {{"--eq", "0.7*X1+0.1*X2", "--eq", "2.1*X1+0.3*X2"},
         1,
         "Equilibria fill a curve or a region here: they are not listed.\n"
         "No equilibrium in view\n"},
        {{"--eq", "X2+", "--eq", "X1"},
         2,
         "ERROR...Check your Equations\nEquation 1: syntax error, read as far as \"X2+\"\n"},
        {{"--eq", "X2", "--eq", "X1", "--from", "1,1"}, 0, ""},
    };
    for (const Case& c : cases) {
        const Result r = run(c.args);
        EXPECT_EQ(r.status, c.status) << c.args[1];
        EXPECT_EQ(r.err, c.message) << c.args[1];
        // The successful case prints its equilibrium, so only the failing ones must leave standard
        // output empty.
        if (c.status != 0) {
            EXPECT_TRUE(r.out.empty()) << c.args[1];
        }
    }
}

TEST_F(EquilibriaCommand, CorrectsTheWindowAsTheAxesDialogDoesAndSaysSo) {
    // An inverted range gets max = min + 1: 3 .. 4 holds the equilibrium at 3.5.
    const Result r = run({"--eq", "X1-3.5", "--eq", "-X2", "--min-x", "3", "--max-x", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    // A corrected window is no failure: the note goes to standard error, the status stays 0 and
    // standard output holds just the list.
    EXPECT_EQ(r.err, "--min-x 3 --max-x 1 corrected: the horizontal axis runs from 3 to 4\n");
    EXPECT_EQ(r.lines(), std::vector<std::string>{"3.5 0\t-1 1\tsaddle"});
}

TEST_F(EquilibriaCommand, AProblemFileGivesTheSystemAndItsWindow) {
    const std::string file = dir + "/pendulum.kivo";
    const Result saved = run({"--eq", "X2", "--eq", "-SIN(X1)", "--min-x", "-7", "--max-x", "7",
                              "--min-y", "-7", "--max-y", "7", "--save-problem", file});
    EXPECT_EQ(saved.status, 0) << saved.err;
    // The equilibria lie at the multiples of pi. Those from -2*pi to 2*pi (6.283) are within 7 and
    // the next, 9.42, is not, which leaves five.
    EXPECT_EQ(saved.lines().size(), 5u);

    // No window is given here, so the same five lines can come only if the file kept the range of
    // -7 to 7.
    const Result opened = run({file});
    EXPECT_EQ(opened.status, 0) << opened.err;
    EXPECT_EQ(opened.out, saved.out);

    // Options given after the file override its values: within -1 to 1 the neighbours at ±3.14
    // drop out and the origin remains.
    const Result narrowed = run({file, "--min-x", "-1", "--max-x", "1"});
    EXPECT_EQ(narrowed.status, 0) << narrowed.err;
    ASSERT_EQ(narrowed.lines().size(), 1u);
    EXPECT_EQ(narrowed.lines()[0].substr(0, 4), "0 0\t");

    EXPECT_EQ(run({dir + "/missing.kivo"}).status, 66);
}

TEST_F(EquilibriaCommand, RefusesWrongUsage) {
    // Some of these are wrong in their values and others in the option itself. --from takes no
    // more values than there are equations, and --csv, which kivo solve accepts, is refused here.
    const std::vector<std::vector<std::string>> cases = {
        {"--pursuit", "--eq", "1", "--eq", "0"},
        {"--eq", "X2", "--eq", "-X1", "--from", "1,2,3"},
        {"--eq", "X2", "--eq", "-X1", "--from", "1,abc"},
        {"--eq", "X2", "--eq", "-X1", "--min-x", "zz"},
        {"--eq", "X2", "--eq", "-X1", "--bogus"},
        {"--eq", "X2", "--eq", "-X1", "--csv"},
    };
    for (const auto& args : cases) {
        const Result r = run(args);
        EXPECT_EQ(r.status, 64) << args.back();
        EXPECT_NE(r.err.find("usage: kivo equilibria"), std::string::npos) << args.back();
        EXPECT_TRUE(r.out.empty());
    }
}

TEST_F(EquilibriaCommand, HelpNamesEveryOption) {
    const Result r = run({"--help"});
    EXPECT_EQ(r.status, 0);
    // The last entry is a phrase, not an option: the help must also point to the options shared
    // with kivo solve.
    for (const char* option : {"--min-x", "--max-x", "--min-y", "--max-y", "--from", "--out",
                               "the options of kivo solve"})
        EXPECT_NE(r.out.find(option), std::string::npos) << option;
}

TEST_F(EquilibriaCommand, WritesTheLinesToAFileWhole) {
    const std::string file = dir + "/eq.txt";
    Result r = run({"--eq", "X1*(1-X1)", "--out", file});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(r.out.empty());
    // The full text is compared, so the newline after the last line is checked too.
    EXPECT_EQ(readAll(file), "0\t1\tunstable\n1\t-1\tstable\n");

    const std::string missing = dir + "/no/such/dir/eq.txt";
    r = run({"--eq", "X1*(1-X1)", "--out", missing});
    EXPECT_EQ(r.status, 74);
    EXPECT_NE(r.err.find(missing), std::string::npos) << r.err;
    struct stat st;
    // stat() must fail: the refused path was not created on the way.
    EXPECT_NE(stat(missing.c_str(), &st), 0);
}

} // namespace
