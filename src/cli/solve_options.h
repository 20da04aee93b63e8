#pragma once

// The options of `kivo solve`, shared by the batch commands that solve a problem (solve, and
// render, which also draws it): parsing them and setting a fresh problem up from them.

#include "base/file_output.h" // WriteWholeFile, for the commands that write a list

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo {

struct ProblemState;

/// The options of `kivo solve` as given.
struct SolveOptions {
    std::vector<std::string> equations;
    std::vector<std::string> inits;
    std::vector<std::pair<int, std::string>> params;
    bool pursuit = false;
    bool backward = false;
    bool csv = false; ///< the list as comma-separated values at full precision
    std::optional<std::string> start, end, step, y, z1, z2, period, cut, ratio, out;
    std::optional<std::string> method, rtol, atol; ///< the method of integration, its tolerances
    std::optional<std::string> problem;            ///< the problem file to start from
    std::optional<std::string> saveProblem; ///< where to save the problem the options describe
};

/// Parses the arguments into `o`. One argument that is not an option, ending in ".kivo" in
/// any letter case, names the problem file to start from. `extra` names further options of
/// the calling command that each take one value (given as "--name value" or "--name=value");
/// their values are stored there (the last one given wins). `repeated` names further options that
/// may be given many times; each value is appended in the order given. Sets `help` for --help or
/// -h. Returns an empty text, or why the arguments are wrong.
std::string
ParseSolveArguments(int argc, char** argv, SolveOptions& o, bool& help,
                    std::map<std::string, std::optional<std::string>>* extra = nullptr,
                    std::map<std::string, std::vector<std::string>>* repeated = nullptr);

/// Opens the problem file of the options into `s`, as opening it in the graph window does on
/// a screen of the given size; what the file says (unknown keys, corrected values) goes
/// through the state's Messages. Returns kExitOk, or kExitNoInput (the file cannot be read)
/// or kExitBadProblemFile (it is not a problem Kivo opens) with the reason in `why`.
int OpenProblemOption(ProblemState& s, const SolveOptions& o, int screenWidth, int screenHeight,
                      std::string& why);

/// Opens a fresh problem for the options, as choosing its mode in the main menu does on a
/// screen of the given size: the mode from the number of equations (or pursuit), First, and
/// the equation texts. With a problem file (opened by OpenProblemOption) the problem is the
/// file's, and --eq replaces its equations. Returns an empty text, or why the options do not
/// fit (too many initial values, equations the file's mode does not have).
std::string OpenSolveProblem(ProblemState& s, const SolveOptions& o, int screenWidth,
                             int screenHeight);

/// Both of the above, as every batch command opens its problem: the problem file first (its
/// failure said on standard error as "COMMAND: why"), then the problem of the options (a misfit
/// is a usage error of the command, with its usage). Returns kExitOk or the exit status.
int OpenBatchProblem(ProblemState& s, const SolveOptions& o, int screenWidth, int screenHeight,
                     const char* command, const char* usage);

/// Applies the value options to the open problem as their dialogs would: parameters, then the
/// domain, the step, the initial values, Y, Z and the ratio, the Backward check mark, and the
/// method and its tolerances (a tolerance outside 1e-13..1e-1 is brought into it and said so;
/// an unknown method is an error).
/// Each correction or refusal a dialog would make silently is made and said in one line
/// through the problem's Messages ("--period 0 refused (not above 0): Period stays 6"), as is
/// a domain that holds no step. Returns an empty text, or why a value cannot be read.
std::string ApplySolveOptions(ProblemState& s, const SolveOptions& o);

/// The axis options --min-x, --max-x, --min-y and --max-y (each may be missing) applied as the
/// axes dialog applies its fields (ApplyAxes); a range it corrected (an empty or inverted one
/// gets max = min + 1) is said in one line through s.Messages. Returns an empty text, or why a
/// value cannot be read.
std::string ApplyAxisOptions(ProblemState& s, const std::optional<std::string> (&axes)[4]);
/// The same with the axis options as ParseSolveArguments left them among the `extra` ones.
std::string ApplyAxisOptions(ProblemState& s,
                             const std::map<std::string, std::optional<std::string>>& extra);

/// A number option must be a formula that evaluates: the dialogs silently keep the old value
/// of an unreadable field, but a batch run must not go on with a value nobody gave. Returns
/// false with the reason in `why`.
bool ReadableOption(ProblemState& s, const char* option, const std::string& text, std::string& why);

/// A value list as text, one line each ended by a line feed (what a list window's Save
/// writes).
std::string ValueListText(const std::vector<std::string>& lines);

/// What --out (or standard output) receives: the solution list, or with --csv the list at
/// full precision as comma-separated values.
std::string SolutionOutput(const ProblemState& s, const SolveOptions& o);

class MessageSink;

/// Reports how the last run ended, as the Draw command would, and gives the exit status:
/// "ERROR...Check your Equations" (syntax status) after a formula error, the three lines of
/// "Values out of Range" (range status) after the change limit, the math status when the
/// adaptive or stiff method gave up (the run said why), else success.
int ReportRunOutcome(const ProblemState& s, MessageSink& sink);

} // namespace kivo
