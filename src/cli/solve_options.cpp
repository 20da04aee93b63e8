/*
 * Turns the arguments of the solving commands into a ready ProblemState and, after a run, its
 * errors into an exit status. ParseSolveArguments only collects texts in SolveOptions;
 * OpenBatchProblem loads a file or sets up a fresh problem; the Apply functions then evaluate the
 * texts in that state. This order matters, because a formula is read with the values the state
 * holds at that moment. The parsing and applying functions return an empty text on success and
 * otherwise the reason, while mere corrections go to s.Messages and do not stop the command.
 */
#include "cli/solve_options.h"

#include "base/number_format.h"
#include "base/problem_state.h"
#include "cli/batch_commands.h"
#include "expr/parser.h"
#include "problem/problem_edits.h"
#include "problem/problem_file.h"
#include "problem/solution_csv.h"
#include "solver/formula_failure.h"
#include "solver/integrator.h"
#include "solver/messages.h"
#include "solver/odeint_methods.h"
#include "solver/stiff_hint.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string_view>

namespace kivo {

namespace {

// Compares the last five characters without regard to case, so Run.KIVO passes. The cast to
// unsigned char is needed because tolower is undefined for negative values.
bool isProblemFileName(std::string_view name) {
    if (name.size() < 5) return false;
    std::string suffix(name.substr(name.size() - 5));
    for (char& c : suffix)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return suffix == ".kivo";
}

} // namespace

// Evaluates no formula. A single-valued option given twice keeps its last value, while --eq,
// --init, --param and the names in repeated accumulate in order. The keys of extra and repeated
// are the additional names accepted; either map may be null. On an error o may be partly filled.
std::string ParseSolveArguments(int argc, char** argv, SolveOptions& o, bool& help,
                                std::map<std::string, std::optional<std::string>>* extra,
                                std::map<std::string, std::vector<std::string>>* repeated) {
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::optional<std::string> inlineValue;
        // Only the first '=' separates, so --param=a=2 becomes --param with the value a=2.
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = std::string(arg.substr(eq + 1));
            arg = arg.substr(0, eq);
        }
        // A switch given a value, such as --csv=1, is refused and its target left alone.
        auto flag = [&](bool& target) -> std::string {
            if (inlineValue) return std::string(arg) + " takes no value";
            target = true;
            return {};
        };
        std::string value;
        auto takeValue = [&]() -> bool {
            if (inlineValue) {
                value = *inlineValue;
                return true;
            }
            // Takes the next argument even if it begins with '-', so --init -1 works. Advancing i
            // keeps the loop from reading the value as an option.
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };

        // Ends the parsing at once, so later arguments and the checks after the loop no longer
        // count; a mistake before --help is still reported.
        if (arg == "--help" || arg == "-h") {
            help = true;
            return {};
        }
        if (arg == "--pursuit") {
            if (auto e = flag(o.pursuit); !e.empty()) return e;
            continue;
        }
        if (arg == "--backward") {
            if (auto e = flag(o.backward); !e.empty()) return e;
            continue;
        }
        if (arg == "--csv") {
            if (auto e = flag(o.csv); !e.empty()) return e;
            continue;
        }
        if (!arg.starts_with("-")) {
            // A problem file is named for what it is: a formula given without --eq is a
            // mistake to point out, not a file to look for.
            if (!isProblemFileName(arg))
                return std::string(arg) + " is neither an option nor a problem file (FILE.kivo)";
            if (o.problem)
                return "one problem file at most, not " + *o.problem + " and " + std::string(arg);
            o.problem = std::string(arg);
            continue;
        }

        // At most one of these is set. If both stay null, the option is --eq, --init or --param.
        // An unknown name returns here, before a value is asked for.
        std::optional<std::string>* single = nullptr;
        std::vector<std::string>* many = nullptr;
        if (arg == "--start")
            single = &o.start;
        else if (arg == "--end")
            single = &o.end;
        else if (arg == "--step")
            single = &o.step;
        else if (arg == "--y")
            single = &o.y;
        else if (arg == "--z1")
            single = &o.z1;
        else if (arg == "--z2")
            single = &o.z2;
        else if (arg == "--period")
            single = &o.period;
        else if (arg == "--cut")
            single = &o.cut;
        else if (arg == "--ratio")
            single = &o.ratio;
        else if (arg == "--out")
            single = &o.out;
        else if (arg == "--method")
            single = &o.method;
        else if (arg == "--rtol")
            single = &o.rtol;
        else if (arg == "--atol")
            single = &o.atol;
        else if (arg == "--save-problem")
            single = &o.saveProblem;
        else if (extra && extra->count(std::string(arg)))
            single = &(*extra)[std::string(arg)];
        else if (repeated && repeated->count(std::string(arg)))
            many = &(*repeated)[std::string(arg)];
        else if (arg != "--eq" && arg != "--init" && arg != "--param")
            return "unknown option " + std::string(arg);

        if (!takeValue()) return std::string(arg) + " needs a value";
        if (single) {
            *single = value;
        } else if (many) {
            many->push_back(value);
        } else if (arg == "--eq") {
            o.equations.push_back(value);
        } else if (arg == "--init") {
            o.inits.push_back(value);
        } else {
            // The '=' must be the second character, so the name is one letter: a=2 gives index 1
            // and formula 2, F=1 gives index 6, and ab=2 is refused. An empty formula, as in a=,
            // passes here and is refused by ReadableOption.
            const auto eq = value.find('=');
            const char name = value.empty() ? '\0' : value[0];
            const int index = (name >= 'a' && name <= 'f')   ? name - 'a' + 1
                              : (name >= 'A' && name <= 'F') ? name - 'A' + 1
                                                             : 0;
            if (eq != 1 || index == 0)
                return "--param needs NAME=FORMULA with NAME one of a..f, not " + value;
            o.params.emplace_back(index, value.substr(2));
        }
    }

    // These rules concern the arguments as a whole, so they wait until all are read and their
    // order does not matter.
    if (o.equations.size() > 5) return "at most five equations";
    if (o.pursuit && o.equations.size() != 2)
        return "--pursuit needs exactly two --eq (the pursued point's velocity)";
    if (o.out && o.out->empty()) return "--out needs a file name";
    if (o.saveProblem && o.saveProblem->empty()) return "--save-problem needs a file name";
    if (o.problem && o.problem->empty()) return "the problem file needs a name";
    return {};
}

// Tries the text and judges by the error flags Parse leaves in s; the value itself is dropped, and
// callers evaluate again to store it. An empty text is refused without parsing. why is written
// only on failure.
bool ReadableOption(ProblemState& s, const char* option, const std::string& text,
                    std::string& why) {
    if (!text.empty()) {
        Parse(s, text);
        if (!s.MathError && !s.TokenError) return true;
    }
    why = std::string("cannot read the value of ") + option + ": '" + text + "'";
    return false;
}

// Does nothing and succeeds without a problem file. Otherwise a file that cannot be read and one
// that is not a valid problem give different statuses, and remarks are shown only once the file is
// open.
int OpenProblemOption(ProblemState& s, const SolveOptions& o, int screenWidth, int screenHeight,
                      std::string& why) {
    if (!o.problem) return kExitOk;
    const ProblemFileOutcome outcome = OpenProblemFile(s, *o.problem, screenWidth, screenHeight);
    if (!outcome.opened) {
        why = outcome.error;
        return outcome.unreadable ? kExitNoInput : kExitBadProblemFile;
    }
    if (s.Messages)
        for (const std::string& remark : outcome.remarks)
            s.Messages->ShowMessage(remark);
    return kExitOk;
}

// Settles the mode and the equations, and checks how many --init values there are without applying
// them; ApplySolveOptions does that later.
std::string OpenSolveProblem(ProblemState& s, const SolveOptions& o, int screenWidth,
                             int screenHeight) {
    const int count = static_cast<int>(o.equations.size());
    if (o.problem) {
        // The file's mode stands; the options replace its values.
        if (o.pursuit && s.Choice != '4')
            return "--pursuit does not fit the problem of " + *o.problem +
                   ", which is not one of pursuit curves";
        // A pursuit problem has two equations whatever s.M is, so its --eq count is compared with
        // 2 and its --init count with s.M.
        const int rows = s.Choice == '1' ? 1 : s.Choice == '2' || s.Choice == '4' ? 2 : s.M;
        // With no --eq the file's equations stay. Otherwise all must be given: two --eq for a file
        // of three equations are refused, not merged.
        if (count != 0 && count != rows)
            return std::to_string(count) + " --eq given, but the problem of " + *o.problem +
                   " has " + std::to_string(rows) + " equation" + (rows == 1 ? "" : "s");
        if (o.inits.size() > static_cast<std::size_t>(s.M))
            return "at most " + std::to_string(s.M) + " initial values for the problem of " +
                   *o.problem;
        for (int i = 1; i <= count; ++i)
            s.EquationText(i) = o.equations[static_cast<std::size_t>(i - 1)];
        return {};
    }
    // The number of --eq picks the mode: none or one gives '1', two give '2', and three to five
    // give '3' with M set to the count.
    if (o.pursuit) {
        s.Choice = '4';
    } else if (count <= 1) {
        s.Choice = '1';
    } else if (count == 2) {
        s.Choice = '2';
    } else {
        s.Choice = '3';
        s.M = count;
    }
    // Must come after Choice is set and before the lines below, which compare with s.M and store
    // the equations in the problem it sets up.
    Chosen(s, screenWidth, screenHeight);
    if (o.inits.size() > static_cast<std::size_t>(s.M))
        return "at most " + std::to_string(s.M) + " initial values for " + std::to_string(s.M) +
               " equation" + (s.M == 1 ? "" : "s");
    for (int i = 1; i <= count; ++i)
        s.EquationText(i) = o.equations[static_cast<std::size_t>(i - 1)];
    return {};
}

// File trouble prints only its reason and keeps its own status; options that do not fit the
// problem are a usage error and go through UsageError with the usage text.
int OpenBatchProblem(ProblemState& s, const SolveOptions& o, int screenWidth, int screenHeight,
                     const char* command, const char* usage) {
    std::string why;
    if (const int status = OpenProblemOption(s, o, screenWidth, screenHeight, why);
        status != kExitOk) {
        std::fprintf(stderr, "%s: %s\n", command, why.c_str());
        return status;
    }
    if (why = OpenSolveProblem(s, o, screenWidth, screenHeight); !why.empty())
        return UsageError(command, why, usage);
    return kExitOk;
}

namespace {

// A batch run keeps every correction a dialog would make, but says it in one line on standard
// error, so that a script's author sees why the output is not what was asked.

std::string number(double v) {
    // NaN is spelled out because printf may add a sign and write -nan.
    return std::isnan(v) ? "nan" : Format("%g", v);
}

void say(ProblemState& s, const std::string& text) {
    if (s.Messages) s.Messages->ShowMessage(text);
}

/// The value a readable option's text gives now.
double valueOf(ProblemState& s, const std::string& text) {
    double v = 0;
    Convert(s, text, v);
    return v;
}

// Treats two NaNs as equal, which == does not; otherwise a NaN asked for and kept would be
// reported as corrected.
bool same(double a, double b) {
    return a == b || (std::isnan(a) && std::isnan(b));
}

/// "--start 0 --end 2000": the options of the list that were given, with their texts.
std::string
given(std::initializer_list<std::pair<const char*, const std::optional<std::string>*>> options) {
    std::string text;
    for (const auto& [name, value] : options) {
        if (!*value) continue;
        if (!text.empty()) text += ' ';
        text += std::string(name) + ' ' + **value;
    }
    return text;
}

} // namespace

// The array holds min-x, max-x, min-y, max-y in that order. All given texts are checked before any
// is applied, so one that cannot be read leaves the axes as they were.
std::string ApplyAxisOptions(ProblemState& s, const std::optional<std::string> (&axes)[4]) {
    if (!axes[0] && !axes[1] && !axes[2] && !axes[3]) return {};
    static const char* const names[4] = {"--min-x", "--max-x", "--min-y", "--max-y"};
    std::string why;
    for (int i = 0; i < 4; ++i)
        if (axes[i] && !ReadableOption(s, names[i], *axes[i], why)) return why;
    // The maxima asked for are worked out before ApplyAxes can overwrite s.MaxX and s.MaxY, which
    // also serve when no maximum is given. If only --min-x is given and ApplyAxes moves the
    // maximum, the message still names --min-x.
    const double maxX = axes[1] ? valueOf(s, *axes[1]) : s.MaxX;
    const double maxY = axes[3] ? valueOf(s, *axes[3]) : s.MaxY;
    ApplyAxes(s, axes[0], axes[1], axes[2], axes[3]);
    // So that a script's author sees why the graph is not what was asked.
    auto sayCorrection = [&](int first, double maxAsked, double min, double max, const char* axis) {
        // A correction is recognised by the maximum alone. first is 0 for the horizontal pair and
        // 2 for the vertical one.
        if (same(max, maxAsked)) return;
        const std::string options =
            given({{names[first], &axes[first]}, {names[first + 1], &axes[first + 1]}});
        say(s, options + " corrected: the " + axis + " axis runs from " + Format("%g", min) +
                   " to " + Format("%g", max));
    };
    sayCorrection(0, maxX, s.MinX, s.MaxX, "horizontal");
    sayCorrection(2, maxY, s.MinY, s.MaxY, "vertical");
    return {};
}

std::string ApplyAxisOptions(ProblemState& s,
                             const std::map<std::string, std::optional<std::string>>& extra) {
    // Uses find because the map is const; a name missing from it counts as not given.
    const auto option = [&](const char* name) {
        const auto it = extra.find(name);
        return it == extra.end() ? std::nullopt : it->second;
    };
    const std::optional<std::string> axes[4] = {option("--min-x"), option("--max-x"),
                                                option("--min-y"), option("--max-y")};
    return ApplyAxisOptions(s, axes);
}

namespace {

/// --method, --rtol and --atol.
std::string applyMethodOptions(ProblemState& s, const SolveOptions& o) {
    std::string why;
    if (o.method && !MethodFromKey(*o.method, s.Method))
        return "--method must be rk4, dopri5 or rosenbrock4, not " + *o.method;
    // The rows hold references, so storing in t.value changes s.RTol or s.ATol directly.
    const struct {
        const char* name;
        const std::optional<std::string>& text;
        double& value;
        const char* what;
    } tolerances[] = {{"--rtol", o.rtol, s.RTol, "relative"},
                      {"--atol", o.atol, s.ATol, "absolute"}};
    for (const auto& t : tolerances) {
        if (!t.text) continue;
        if (!ReadableOption(s, t.name, *t.text, why)) return why;
        const double given = valueOf(s, *t.text);
        // A value outside the range is moved into it and reported: --rtol 1 becomes 0.1.
        t.value = ClampedTolerance(given, t.value);
        if (!same(t.value, given))
            say(s, std::string(t.name) + " " + *t.text + " corrected: the " + t.what +
                       " tolerance is " + Format("%g", t.value) + " (1e-13 to 0.1)");
    }
    // Looks at the method now in force, which may come from the problem file. The tolerances are
    // kept even though this method ignores them.
    if ((o.rtol || o.atol) && s.Method == SolveMethod::RungeKutta4)
        say(s, "--rtol and --atol do not apply to the fixed step (--method rk4)");
    // Only a note; s.Method keeps the chosen method.
    if (s.Choice == '4' && s.Method != SolveMethod::RungeKutta4)
        say(s, std::string("pursuit curves keep their fixed step: --method ") +
                   MethodKey(s.Method) + " does not apply");
    return {};
}

} // namespace

// The order of the steps is part of the behaviour, because each formula sees what the earlier ones
// stored. An unreadable option returns at once with the earlier ones already applied, so a caller
// must not go on with s after a non-empty result.
std::string ApplySolveOptions(ProblemState& s, const SolveOptions& o) {
    std::string why;
    // Each parameter is stored before the next is read, so --param a=2 --param b=3*a makes b 6.
    for (const auto& [index, text] : o.params) {
        if (!ReadableOption(s, "--param", text, why)) return why;
        ApplyParameter(s, index, text);
        // On the command line each parameter is in use from the next option on.
        UseParameters(s);
    }
    // With a plotting step of 0.1, 10000 steps cover a length of 1000, so --start 0 --end 2000 is
    // reported as ending at 1000.
    auto sayDomainCut = [&](const std::string& options) {
        say(s, options + " corrected: the domain ends at " + number(s.DMaxT) +
                   " (at most 10000 plotting steps of " + number(s.Step) + ")");
    };
    if (o.start || o.end) {
        if ((o.start && !ReadableOption(s, "--start", *o.start, why)) ||
            (o.end && !ReadableOption(s, "--end", *o.end, why)))
            return why;
        // The end asked for is evaluated before ApplyDomain may shorten it. Without --end the old
        // end is compared, so a cut caused by --start alone is reported too.
        const double end = o.end ? valueOf(s, *o.end) : s.DMaxT;
        ApplyDomain(s, o.start, o.end);
        if (!same(s.DMaxT, end)) sayDomainCut(given({{"--start", &o.start}, {"--end", &o.end}}));
    }
    if (o.step) {
        if (!ReadableOption(s, "--step", *o.step, why)) return why;
        const double step = valueOf(s, *o.step);
        // Kept because a smaller step can also shorten the domain: one option may bring both
        // messages, one for the step size and one for the end.
        const double end = s.DMaxT;
        ApplyStep(s, o.step);
        if (!same(s.H, step))
            say(s, "--step " + *o.step + " corrected: the step size is " + number(s.H));
        if (!same(s.DMaxT, end)) sayDomainCut("--step " + *o.step);
    }
    for (std::size_t i = 0; i < o.inits.size(); ++i) {
        if (!ReadableOption(s, "--init", o.inits[i], why)) return why;
        // Initial values count from 1, so the first --init sets X1.
        ApplyInitialValue(s, static_cast<int>(i) + 1, o.inits[i]);
    }
    // Stored without ReadableOption, as are --z1 and --z2 below: these are functions of t, not
    // numbers to evaluate now.
    if (o.y) ApplyYFormula(s, *o.y);
    if (o.z1 || o.z2 || o.period || o.cut) {
        if ((o.period && !ReadableOption(s, "--period", *o.period, why)) ||
            (o.cut && !ReadableOption(s, "--cut", *o.cut, why)))
            return why;
        // Remembers what was asked, or the present value, so that a refusal shows as a difference
        // after ApplyZPieces. For --period 0 the old Period stays and is named in the message.
        const double period = o.period ? valueOf(s, *o.period) : s.Period;
        const double cut = o.cut ? valueOf(s, *o.cut) : s.Cut;
        ApplyZPieces(s, o.z1, o.z2, o.period, o.cut);
        if (!same(s.Period, period))
            say(s, "--period " + *o.period + " refused (not above 0): Period stays " +
                       number(s.Period));
        if (!same(s.Cut, cut))
            say(s, "--cut " + *o.cut + " refused (outside 0.." + number(s.Period) +
                       "): Cut stays " + number(s.Cut));
    }
    if (o.ratio) {
        if (!ReadableOption(s, "--ratio", *o.ratio, why)) return why;
        // ApplySpeedRatio keeps the absolute value, so --ratio -2 stores 2 and is reported as
        // corrected.
        const double ratio = valueOf(s, *o.ratio);
        ApplySpeedRatio(s, o.ratio);
        if (!same(s.PurSpeed, ratio))
            say(s, "--ratio " + *o.ratio + " corrected: the speed ratio is " + number(s.PurSpeed));
    }
    // Backward checked by the option, or by the problem file started from.
    if (o.backward) s.Backward = true;
    if (const std::string e = applyMethodOptions(s, o); !e.empty()) return e;

    // Accepted by the dialogs, but a run of no step over a domain that is not a single point
    // is hardly what was meant.
    if (StepCount(s.DMinT, s.DMaxT, s.H) < 1 && s.DMaxT != s.DMinT) {
        // There are two ways to get no step: the end lies before the start, or the step is longer
        // than the domain, such as 0.1 over 0 to 0.05. Both only give a message, and the run goes
        // ahead.
        if (s.DMaxT < s.DMinT)
            say(s, "the domain ends at " + number(s.DMaxT) + ", before its start at " +
                       number(s.DMinT) + ": only the start is solved");
        else
            say(s, "the step size " + number(s.H) + " does not fit in the domain " +
                       number(s.DMinT) + " to " + number(s.DMaxT) + ": only the start is solved");
    }
    return {};
}

// Adds up the lengths first, one extra per line for its newline, so the text is allocated once:
// "ab" and "c" need 3 + 2 = 5 characters. No lines give an empty text.
std::string ValueListText(const std::vector<std::string>& lines) {
    std::string text;
    std::size_t size = 0;
    for (const auto& line : lines)
        size += line.size() + 1;
    text.reserve(size);
    for (const auto& line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::string SolutionOutput(const ProblemState& s, const SolveOptions& o) {
    return o.csv ? SolutionCsv(s) : SolutionListText(s);
}

// An equation error takes precedence over values out of range, and both over a method that gave
// up. The hint to try a stiff method goes only with the first two; for MethodFailed just the
// status is returned here, without a message.
int ReportRunOutcome(const ProblemState& s, MessageSink& sink) {
    if (s.FuncError || s.TolError) {
        sink.ShowMessage(s.FuncError ? EquationErrorText(s) : kValuesOutOfRangeMessage);
        if (StiffMethodGetsThrough(s)) sink.ShowMessage(kTryStiffNote);
        return s.FuncError ? kExitSyntax : kExitRange;
    }
    if (s.MethodFailed) return kExitMath;
    return kExitOk;
}

} // namespace kivo
