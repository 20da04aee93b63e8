/*
 * Checks that the table SolutionCsv writes holds the numbers of a solved problem bit for bit. Each
 * CsvCase is set up in a ProblemState and run by RunAsDrawCommand; rows and read then take the CSV
 * apart, and sameBits compares its cells with SolutionValues. The same numbers are checked against
 * the rounded lines of SolutionList and, for a run without a backward part, against X. The last
 * two tests need no run: one fills SolutionValues by hand, the other sends many doubles through
 * AppendShortest and back.
 */
#include "problem/solution_csv.h"

#include "base/number_format.h"
#include "base/problem_state.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace kivo {
namespace {

// Splits at line breaks and commas only, with no quoting. An empty cell at the end of a line is
// dropped: "1,2," gives two cells, which the test's column count would catch.
std::vector<std::vector<std::string>> rows(const std::string& csv) {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(csv);
    for (std::string line; std::getline(in, line);) {
        auto& row = out.emplace_back();
        std::string cell;
        std::istringstream cells(line);
        while (std::getline(cells, cell, ','))
            row.push_back(cell);
    }
    return out;
}

// The whole cell must be used up, so "0.1x" fails. EXPECT is used because ASSERT cannot return
// from a function with a result.
double read(const std::string& cell) {
    if (cell == "nan") return std::numeric_limits<double>::quiet_NaN();
    double v = 0;
    const auto r = std::from_chars(cell.data(), cell.data() + cell.size(), v);
    EXPECT_TRUE(r.ec == std::errc() && r.ptr == cell.data() + cell.size()) << cell;
    return v;
}

// Unlike ==, this tells 0.0 from -0.0. NaNs count as the same whatever their bits, since the text
// "nan" keeps neither sign nor payload.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

struct CsvCase {
    const char* name;
    char choice;
    int m;
    std::vector<const char*> equations;
    std::vector<double> init;
    bool backward;
    const char* header;
};

class SolutionCsvCases : public ::testing::TestWithParam<CsvCase> {};

TEST_P(SolutionCsvCases, HoldsEveryLineOfTheListAtFullPrecision) {
    const CsvCase& c = GetParam();
    auto s = std::make_unique<ProblemState>();
    s->Choice = c.choice;
    s->M = c.m;
    Chosen(*s, 1920, 1080);
    for (std::size_t i = 0; i < c.equations.size(); ++i)
        s->EquationText(static_cast<int>(i) + 1) = c.equations[i];
    for (std::size_t i = 0; i < c.init.size(); ++i)
        s->Init[static_cast<int>(i) + 1] = c.init[i];
    s->Backward = c.backward;
    NullRunView view;
    RunAsDrawCommand(*s, view);
    ASSERT_FALSE(s->FuncError);

    const auto table = rows(SolutionCsv(*s));
    ASSERT_EQ(table.size(), s->SolutionList.size() + 1);
    std::string header;
    for (const auto& h : table[0])
        header += (header.empty() ? "" : ",") + h;
    EXPECT_EQ(header, c.header);
    const std::size_t columns = table[0].size();
    for (std::size_t r = 1; r < table.size(); ++r) {
        ASSERT_EQ(table[r].size(), columns) << "row " << r;
        // Row 0 of the table is the header, hence r - 1. An XRow counts from 1, with t first, so
        // column k is at k + 1.
        const XRow& values = s->SolutionValues[r - 1];
        for (std::size_t k = 0; k < columns; ++k)
            EXPECT_TRUE(sameBits(read(table[r][k]), values[static_cast<int>(k) + 1]))
                << "row " << r << " column " << k << ": " << table[r][k];
        // The line of the list shows the same numbers, rounded.
        std::istringstream line(s->SolutionList[r - 1]);
        for (std::size_t k = 0; k < columns; ++k) {
            double shown = 0;
            line >> shown;
            // Half a unit of the third decimal: 0.1234 shown as 0.123 is 0.0004 off and passes.
            EXPECT_NEAR(shown, values[static_cast<int>(k) + 1], 0.0005) << "line " << r;
        }
    }
    // Without a backward run the list is the table: the rows of the run, row by row.
    if (!c.backward) {
        // Cell 1 is X1, which X holds at index 2, after t.
        for (std::size_t r = 1; r < table.size(); ++r)
            EXPECT_TRUE(sameBits(read(table[r][1]), s->X[static_cast<int>(r)][2]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SolutionCsvCases,
    ::testing::Values(
        CsvCase{"one", '1', 1, {"x1*(1-x1)"}, {0.1}, false, "t,X1"},
        CsvCase{"oneBackward", '1', 1, {"sin(t)*x1"}, {1}, true, "t,X1"},
        CsvCase{"two", '2', 2, {"x2", "-x1-0.1*x2"}, {1, 0}, false, "t,X1,X2"},
        CsvCase{"five",
                '3',
                5,
                {"x2", "x3", "x4", "x5", "-x1"},
                {1, 0, 0, 0, 0},
                true,
                "t,X1,X2,X3,X4,X5"},
        CsvCase{"pursuit", '4', 4, {"cos(t)", "sin(t)"}, {1, 0, -2, -3}, false, "t,X1,X2,X3,X4"}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SolutionCsv, WritesSpecialValuesAsTheyAre) {
    auto s = std::make_unique<ProblemState>();
    s->Choice = '2';
    s->M = 2;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // SolutionList stays empty, so these rows can only come from SolutionValues. With M = 2, three
    // numbers of each row are written; the NaN loses its sign, the zero keeps it.
    s->SolutionValues = {XRow{{{0.1, -nan, inf}}}, XRow{{{-0.0, -inf, 5e-324}}},
                         XRow{{{1e21, 123456789.0, 0.30000000000000004}}}};
    EXPECT_EQ(SolutionCsv(*s), "t,X1,X2\n"
                               "0.1,nan,inf\n"
                               "-0,-inf,5e-324\n"
                               "1e+21,123456789,0.30000000000000004\n");
}

TEST(AppendShortest, ReadsBackToTheSameDouble) {
    std::uint64_t bits = 0x9E3779B97F4A7C15u;
    for (int i = 0; i < 100000; ++i) {
        // Unsigned arithmetic wraps at 2^64, and the fixed start gives the same doubles on every
        // run, so a failure can be repeated. Using whole bit patterns reaches every size of
        // number; one pattern in 2048 has the exponent of infinity and NaN.
        bits = bits * 6364136223846793005u + 1442695040888963407u;
        const double v = std::bit_cast<double>(bits);
        std::string text;
        AppendShortest(text, v);
        if (std::isnan(v)) {
            EXPECT_EQ(text, "nan");
            continue;
        }
        double back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        ASSERT_TRUE(sameBits(back, v)) << text;
    }
}

} // namespace
} // namespace kivo
