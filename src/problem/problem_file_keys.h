#pragma once

// The vocabulary of problem files, shared by their reading and their writing: the sections
// and their keys, the colours, the rows each mode has and the number fields that take a
// formula.

#include "base/color.h"
#include "base/problem_state.h"

#include <string>
#include <vector>

namespace kivo::problem_file {

/// M of the mode: fixed by the one-, two-equation and pursuit modes, 3..5 otherwise.
int modeM(char choice, int m);

/// The keys a section may hold; any other is said and skipped.
struct Section {
    const char* name; ///< null: the top level
    std::vector<const char*> keys;
};
/// The top level, then [parameters], [functions], [pursuit], [view], [colors] and [method].
extern const Section kSections[7];

/// The colours of the file, by key, and where they live in the state.
struct ColorKey {
    const char* key;
    Color ProblemState::*field;
};
inline constexpr ColorKey kColors[] = {
    {"draw", &ProblemState::DColor},
    {"axes", &ProblemState::ColorAxes},
    {"ticks", &ProblemState::ColorTick},
    {"font", &ProblemState::ColorFont},
    {"window", &ProblemState::PColor},
    {"background", &ProblemState::BColor},
    {"equilibria", &ProblemState::ColorEquilibria},
};
/// The marks' colour came later: a file without it has the marks in their colour at start
/// (First), and it is written only when it is another, so that such a file reads as before.
inline constexpr const char* kOptionalColor = "equilibria";

/// Rows of equations the mode has (two in the pursuit mode: the pursued point's velocity).
int equationRows(char choice, int m);

/// Initial values the mode has: one for each variable, M (four in the pursuit mode: the
/// pursued point and the pursuer).
int initialRows(char choice, int m);

// The number fields that take a formula, by number: their values and the formulas typed.
inline constexpr int kFormulaFields = 11 + 5 + 6;

struct FieldRef {
    double* value;
    std::string* typed;
};

/// Field `id`: 0..10 the single fields, 11..15 the initial values, 16..21 the parameters.
FieldRef fieldRef(ProblemState& s, int id);
inline constexpr int kStart = 0, kEnd = 1, kStep = 2, kMinX = 3, kMaxX = 4, kMinY = 5, kMaxY = 6,
                     kRatio = 7, kPeriod = 8, kCut = 9, kVertLine = 10;
constexpr int initialField(int i) {
    return 10 + i;
} // i = 1..5
constexpr int parameterField(int i) {
    return 15 + i;
} // i = 1..6 for a..f

double valueAt(const ProblemState& s, int id);
const std::string& typedAt(const ProblemState& s, int id);

bool sameBits(double a, double b);

/// The shortest text of a number, for messages ("0.1", "1e+300").
std::string shown(double v);

} // namespace kivo::problem_file
