#pragma once

#include "base/services.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kivo {

/// The batch commands. Each takes the arguments after its own name and returns the exit status.
int EvalCommand(int argc, char** argv);
int SolveCommand(int argc, char** argv);
int EquilibriaCommand(int argc, char** argv);
int CyclesCommand(int argc, char** argv);
int RenderCommand(int argc, char** argv); ///< in kivo-desktop: needs QtGui
int SweepCommand(int argc, char** argv);  ///< in kivo-desktop: draws with QtGui

/// Exit statuses shared by the batch commands.
/// What `kivo --help` prints: the program, its batch commands and where their options are.
inline constexpr const char* kProgramUsage =
    "usage: kivo                     starts the desktop program\n"
    "       kivo FILE.kivo           starts it with that problem open\n"
    "       kivo eval [OPTION]... FORMULA...\n"
    "       kivo solve [FILE.kivo] [OPTION]...\n"
    "       kivo equilibria [FILE.kivo] [OPTION]...\n"
    "       kivo cycles [FILE.kivo] [OPTION]... --from X1,X2\n"
    "       kivo render [FILE.kivo] [OPTION]...\n"
    "       kivo sweep [FILE.kivo] [OPTION]... --vary NAME=FROM:TO:N --measure WHAT\n"
    "       kivo --help\n"
    "The batch commands (eval, solve, equilibria, cycles, render, sweep) need no display; each\n"
    "says its options with --help, and the README lists them all.\n";

/// The batch commands by name, for messages that name them all.
inline constexpr const char* kBatchCommandNames = "kivo eval, kivo solve, kivo equilibria, "
                                                  "kivo cycles, kivo render and kivo sweep";

inline constexpr int kExitOk = 0;
inline constexpr int kExitNotFound = 1; ///< kivo equilibria or kivo cycles found none
inline constexpr int kExitSyntax = 2;
inline constexpr int kExitMath = 3;
inline constexpr int kExitRange = 4;
inline constexpr int kExitUsage = 64;
inline constexpr int kExitBadFileType = 65;
inline constexpr int kExitBadProblemFile = 65; ///< the problem file is not one Kivo opens
inline constexpr int kExitNoInput = 66;        ///< an input file cannot be read
inline constexpr int kExitNoDisplay = 69;      ///< the desktop program finds no display
inline constexpr int kExitCantStart = 71;      ///< `kivo` cannot start kivo-desktop
inline constexpr int kExitCantWrite = 74;

/// Writes `text` to standard output and flushes it. Returns kExitOk, or says why writing
/// failed on standard error ("kivo COMMAND: standard output: the system's reason") and
/// returns kExitCantWrite.
int WriteStandardOutput(const char* command, std::string_view text);

struct FileError;

/// Says on standard error why the arguments of `command` are wrong, then its usage; gives the
/// usage status.
int UsageError(const char* command, const std::string& why, const char* usage);
/// Says on standard error why an output of `command` cannot be written; gives its status.
int CantWrite(const char* command, const FileError& e);

/// The output files of a command, each with the option that names it: why two of them name
/// the same file ("--full and --inside name the same file: a.png"), or an empty text.
std::string SameOutputTwice(const std::vector<std::pair<std::string, std::string>>& outputs);

/// Messages of the core in batch mode: each line on standard error.
class StderrSink : public MessageSink {
public:
    void ShowMessage(const std::string& text) override;
};

} // namespace kivo
