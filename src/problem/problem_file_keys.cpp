/*
 * Gives the reading and writing of problem files one set of tables and lookups: the known keys,
 * the rows of a mode, and a number for each field that can hold a formula. A field number leads
 * through fieldRef to a value and its typed text, whether they are single members or array
 * elements. The helpers at the end compare and print values exactly.
 */
#include "problem/problem_file_keys.h"

#include "base/number_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace kivo::problem_file {

int modeM(char choice, int m) {
    switch (choice) {
    case '1':
        return 1;
    case '2':
        return 2;
    case '4':
        return 4;
    default:
        // An m outside the range is pulled into it: 0 gives 3 and 9 gives 5.
        return std::clamp(m, 3, 5);
    }
}

// Readers pick a section by its index, so the order here must match the one the header lists.
const Section kSections[7] = {
    {nullptr,
     {"kivo", "mode", "M", "equations", "initial", "start", "end", "step", "backward", "parameters",
      "functions", "pursuit", "view", "colors", "method"}},
    {"parameters", {"a", "b", "c", "d", "e", "f"}},
    {"functions", {"y", "z1", "z2", "period", "cut"}},
    {"pursuit", {"ratio", "blinking"}},
    {"view",
     {"horizontal", "vertical", "min_x", "max_x", "min_y", "max_y", "title", "horizontal_label",
      "vertical_label", "vertical_line"}},
    {"colors", {"draw", "axes", "ticks", "font", "window", "background", "equilibria"}},
    {"method", {"name", "rtol", "atol"}},
};

int equationRows(char choice, int m) {
    switch (choice) {
    case '1':
        return 1;
    case '2':
    case '4':
        return 2;
    default:
        return std::clamp(m, 3, 5);
    }
}

int initialRows(char choice, int m) {
    return modeM(choice, m);
}

namespace {

/// The single number fields, in the order of their numbers 0..10: the value and the formula
/// typed for it.
struct SingleField {
    double ProblemState::*value;
    std::string TypedFormulas::*typed;
};
// The position in this table is the field number, so it must follow kStart to kVertLine in the
// header.
constexpr SingleField kSingleFields[] = {
    {&ProblemState::DMinT, &TypedFormulas::DMinT},
    {&ProblemState::DMaxT, &TypedFormulas::DMaxT},
    {&ProblemState::H, &TypedFormulas::H},
    {&ProblemState::MinX, &TypedFormulas::MinX},
    {&ProblemState::MaxX, &TypedFormulas::MaxX},
    {&ProblemState::MinY, &TypedFormulas::MinY},
    {&ProblemState::MaxY, &TypedFormulas::MaxY},
    {&ProblemState::PurSpeed, &TypedFormulas::PurSpeed},
    {&ProblemState::Period, &TypedFormulas::Period},
    {&ProblemState::Cut, &TypedFormulas::Cut},
    {&ProblemState::XVert, &TypedFormulas::XVert},
};

} // namespace

// The id must be 0 to 21, as it is not checked. For example, 13 is Init[3] and 18 is Par[3].
FieldRef fieldRef(ProblemState& s, int id) {
    if (id <= 10) return {&(s.*kSingleFields[id].value), &(s.Typed.*kSingleFields[id].typed)};
    if (id < 16) return {&s.Init[id - 10], &s.Typed.Init[id - 10]};
    return {&s.Par[id - 15], &s.Typed.Par[id - 15]};
}

double valueAt(const ProblemState& s, int id) {
    // The cast only lets fieldRef be shared; nothing is written through it.
    return *fieldRef(const_cast<ProblemState&>(s), id).value;
}
const std::string& typedAt(const ProblemState& s, int id) {
    return *fieldRef(const_cast<ProblemState&>(s), id).typed;
}

// Unlike ==, this tells 0.0 from -0.0 and takes two NaNs as the same.
bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b) ||
           (std::isnan(a) && std::isnan(b));
}

std::string shown(double v) {
    std::string t;
    AppendShortest(t, v);
    return t;
}

} // namespace kivo::problem_file
