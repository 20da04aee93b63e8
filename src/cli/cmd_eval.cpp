// `kivo eval`: evaluates formulas in the state of a fresh one-equation problem.
#include "base/number_format.h"
#include "base/problem_state.h"
#include "cli/batch_commands.h"
#include "cli/solve_options.h"
#include "expr/parser.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

namespace {

const char kUsage[] = "usage: kivo eval [--set NAME=FORMULA]... [--step FORMULA] [--] FORMULA...\n"
                      "  Prints the value of each FORMULA, or \"syntax error\" or \"math error\".\n"
                      "  NAME is T, X1..X5, A..F, Y1 or Z1. Step is 0.1 unless --step is given.\n"
                      "  Put -- before a formula that begins with \"-\".\n"
                      "  Exit status: 0 all evaluated, 2 a syntax error, 3 a math error,\n"
                      "  64 a wrong option or a value that cannot be read.\n";

int usage(const std::string& problem) {
    return UsageError("kivo eval", problem, kUsage);
}

// Finds the variable a --set name stands for, ignoring case: x1 becomes X1 and gives the address
// of s.X1. The name is taken by value, so the caller keeps its spelling for messages. A name not
// in the list gives nullptr.
double* settable(ProblemState& s, std::string name) {
    for (char& c : name)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (name == "T") return &s.T;
    if (name == "X1") return &s.X1;
    if (name == "X2") return &s.X2;
    if (name == "X3") return &s.X3;
    if (name == "X4") return &s.X4;
    if (name == "X5") return &s.X5;
    if (name == "A") return &s.A;
    if (name == "B") return &s.B;
    if (name == "C") return &s.C;
    if (name == "D") return &s.D;
    if (name == "E") return &s.E;
    if (name == "F") return &s.F;
    if (name == "Y1") return &s.Y1;
    if (name == "Z1") return &s.Z1;
    return nullptr;
}

// An assignment whose formula is still unevaluated text. The target points into the ProblemState,
// so a Setting must not outlive it.
struct Setting {
    std::string option; ///< as named in a message: "--step", "--set A"
    double* target;
    std::string formula;
};

} // namespace

// Works in three passes: the arguments are sorted into settings and formulas, the settings are
// stored, and the formulas are evaluated. A wrong argument or setting therefore stops the command
// before any value is printed, while a formula that fails gets its error line and the rest still
// run.
int EvalCommand(int argc, char** argv) {
    auto state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    s.Choice = '1';
    First(s, 1920, 1080);
    StderrSink sink;
    s.Messages = &sink;

    // Settings are applied in the order given, after all arguments are read.
    std::vector<Setting> settings;
    std::vector<std::string> formulas;
    bool options = true;
    for (int i = 0; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An empty argument or a lone "-" is too short to be an option and counts as a formula.
        // After "--" everything does, even --set.
        if (!options || arg.size() < 2 || arg[0] != '-') {
            formulas.emplace_back(arg);
            continue;
        }
        if (arg == "--") {
            options = false;
            continue;
        }
        std::string_view option = arg;
        std::string value;
        bool hasValue = false;
        // Splits at the first '=' only, so --set=A=2 gives the option --set and the value A=2,
        // which is split again below into A and 2.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            option = arg.substr(0, eq);
            value = std::string(arg.substr(eq + 1));
            hasValue = true;
        }
        if (option != "--set" && option != "--step")
            return usage("unknown option " + std::string(arg));
        if (!hasValue) {
            if (i + 1 >= argc) return usage(std::string(option) + " needs a value");
            // The next argument is taken whatever it begins with, so --step -1 needs no "--".
            value = argv[++i];
        }
        if (option == "--step") {
            // Goes straight to s.Step, without the corrections ApplyStep makes for kivo solve.
            settings.push_back({"--step", &s.Step, value});
            continue;
        }
        const auto eq = value.find('=');
        if (eq == std::string::npos) return usage("--set needs NAME=FORMULA, not " + value);
        const std::string name = value.substr(0, eq);
        double* target = settable(s, name);
        // Also catches an empty name, as in --set =2.
        if (!target) return usage("cannot set " + name);
        settings.push_back({"--set " + name, target, value.substr(eq + 1)});
    }
    if (formulas.empty()) return usage("no formula given");

    // A value that cannot be read is a wrong use, as in kivo solve: a dialog field would keep
    // the old value, but a script must not go on with a value nobody gave.
    for (const Setting& set : settings) {
        std::string why;
        // Checks one setting and stores it before looking at the next, so a later formula can use
        // an earlier value: --set A=2 --set B=3*A makes B 6.
        if (!ReadableOption(s, set.option.c_str(), set.formula, why)) return usage(why);
        Convert(s, set.formula, *set.target);
    }

    bool syntax = false;
    bool math = false;
    std::string out;
    for (const std::string& f : formulas) {
        const double v = Parse(s, f, 1.0);
        // The flags describe the latest Parse, so they are read before the next formula is
        // evaluated. A syntax error is reported ahead of a math error.
        if (s.TokenError) {
            out += "syntax error";
            syntax = true;
        } else if (s.MathError) {
            out += "math error";
            math = true;
        } else {
            // Seventeen significant digits are enough for the text to read back as the same
            // double.
            out += Format("%.17g", Printed(v));
        }
        out += '\n';
    }
    if (const int status = WriteStandardOutput("eval", out); status != kExitOk) return status;
    // One syntax error decides the status even if other formulas had math errors.
    if (syntax) return kExitSyntax;
    if (math) return kExitMath;
    return kExitOk;
}

} // namespace kivo
