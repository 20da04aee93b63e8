// `kivo solve`: solves a problem as the "Draw" command of the graph window would and writes
// the solution list, without a window.
#include "app/batch_commands.h"

#include "app/problem_state.h"
#include "expr/parser.h"
#include "solver/messages.h"
#include "solver/problem_edits.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kivo {

namespace {

constexpr const char* kUsage =
    "usage: kivo solve [--eq FORMULA]... [--pursuit] [--init FORMULA]... [--start FORMULA]\n"
    "                  [--end FORMULA] [--step FORMULA] [--param NAME=FORMULA]...\n"
    "                  [--y FORMULA] [--z1 FORMULA] [--z2 FORMULA] [--period FORMULA]\n"
    "                  [--cut FORMULA] [--ratio FORMULA] [--backward] [--out FILE]\n"
    "\n"
    "Solves X1' .. XM' (one --eq each, at most five; none means X1' = 0) from a fresh\n"
    "problem and writes the solution list, one line per computed point.\n"
    "  --pursuit      pursuit curves: exactly two --eq give the pursued point's velocity,\n"
    "                 the --init values are its start (X1, X2) and the pursuer's (X3, X4)\n"
    "  --init         initial values of X1, X2, ... in order (at most one per equation)\n"
    "  --start --end  the domain of t (default 0 to 5); a domain longer than 10000\n"
    "                 plotting steps is cut as the Domain dialog does\n"
    "  --step         the step size (default 0.1; 0 becomes 0.1, a negative one positive)\n"
    "  --param a=2    a parameter a..f\n"
    "  --y            the formula of Y(t)\n"
    "  --z1 --z2 --period --cut\n"
    "                 the pieces of Z(t); a period <= 0 or a cut outside 0..period is\n"
    "                 refused, as the Z editor does\n"
    "  --ratio        pursuer's speed over the pursued point's speed (its absolute value)\n"
    "  --backward     also solve backwards from the start first (its lines come first)\n"
    "  --out FILE     write the list to FILE instead of standard output\n"
    "Every number may be a formula (2*p, sqrt(2), a/2). Parameters are set first, then the\n"
    "domain, the step, the initial values, Y, Z and the ratio.\n"
    "Exit status: 0 done, 2 an equation cannot be evaluated, 4 values out of range,\n"
    "64 wrong usage, 74 the output cannot be written.\n";

struct Options {
    std::vector<std::string> equations;
    std::vector<std::string> inits;
    std::vector<std::pair<int, std::string>> params;
    bool pursuit = false;
    bool backward = false;
    std::optional<std::string> start, end, step, y, z1, z2, period, cut, ratio, out;
};

int usageError(const std::string& why) {
    std::fprintf(stderr, "kivo solve: %s\n%s", why.c_str(), kUsage);
    return kExitUsage;
}

/// Parses the arguments into `o`; returns an empty text or the reason they are wrong.
std::string parseArguments(int argc, char** argv, Options& o, bool& help) {
    for (int i = 0; i < argc; ++i) {
        std::string_view arg = argv[i];
        std::optional<std::string> inlineValue;
        if (const auto eq = arg.find('='); arg.starts_with("--") && eq != std::string_view::npos) {
            inlineValue = std::string(arg.substr(eq + 1));
            arg = arg.substr(0, eq);
        }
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
            if (i + 1 >= argc) return false;
            value = argv[++i];
            return true;
        };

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

        std::optional<std::string>* single = nullptr;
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
        else if (arg != "--eq" && arg != "--init" && arg != "--param")
            return "unknown option " + std::string(arg);

        if (!takeValue()) return std::string(arg) + " needs a value";
        if (single) {
            *single = value;
        } else if (arg == "--eq") {
            o.equations.push_back(value);
        } else if (arg == "--init") {
            o.inits.push_back(value);
        } else {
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

    if (o.equations.size() > 5) return "at most five equations";
    if (o.pursuit && o.equations.size() != 2)
        return "--pursuit needs exactly two --eq (the pursued point's velocity)";
    if (o.out && o.out->empty()) return "--out needs a file name";
    return {};
}

/// A number option must be a formula that evaluates: the dialogs silently keep the old
/// value of an unreadable field, but a batch run must not go on with a value nobody gave.
bool readable(ProblemState& s, const char* option, const std::string& text, std::string& why) {
    if (!text.empty()) {
        Parse(s, text);
        if (!s.MathError && !s.TokenError) return true;
    }
    why = std::string("cannot read the value of ") + option + ": '" + text + "'";
    return false;
}

std::string dirOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

/// Writes `data` to `path` through a temporary file in the same directory that replaces
/// `path` only when complete. Returns 0 or the errno of the failure.
int writeWholeFile(const std::string& path, const std::string& data) {
    std::string tmp = dirOf(path) + "/.kivo-solve-XXXXXX";
    const int fd = mkstemp(tmp.data());
    if (fd < 0) return errno;
    const mode_t mask = umask(0);
    umask(mask);
    int err = 0;
    if (fchmod(fd, 0666 & ~mask) != 0) err = errno;
    std::size_t done = 0;
    while (err == 0 && done < data.size()) {
        const ssize_t n = write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            err = errno;
        } else {
            done += static_cast<std::size_t>(n);
        }
    }
    if (close(fd) != 0 && err == 0) err = errno;
    if (err == 0 && rename(tmp.c_str(), path.c_str()) != 0) err = errno;
    if (err != 0) unlink(tmp.c_str());
    return err;
}

} // namespace

int SolveCommand(int argc, char** argv) {
    Options o;
    bool help = false;
    if (const std::string why = parseArguments(argc, argv, o, help); !why.empty())
        return usageError(why);
    if (help) {
        std::fputs(kUsage, stdout);
        return kExitOk;
    }

    StderrSink sink;
    auto state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    s.Messages = &sink;

    const int count = static_cast<int>(o.equations.size());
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
    Chosen(s, 1920, 1080);
    if (o.inits.size() > static_cast<std::size_t>(s.M))
        return usageError("at most " + std::to_string(s.M) + " initial values for " +
                          std::to_string(s.M) + " equation" + (s.M == 1 ? "" : "s"));
    for (int i = 1; i <= count; ++i)
        s.EquationText(i) = o.equations[static_cast<std::size_t>(i - 1)];

    std::string why;
    for (const auto& [index, text] : o.params) {
        if (!readable(s, "--param", text, why)) return usageError(why);
        ApplyParameter(s, index, text);
    }
    if (o.start || o.end) {
        if ((o.start && !readable(s, "--start", *o.start, why)) ||
            (o.end && !readable(s, "--end", *o.end, why)))
            return usageError(why);
        ApplyDomain(s, o.start, o.end);
    }
    if (o.step) {
        if (!readable(s, "--step", *o.step, why)) return usageError(why);
        ApplyStep(s, o.step);
    }
    for (std::size_t i = 0; i < o.inits.size(); ++i) {
        if (!readable(s, "--init", o.inits[i], why)) return usageError(why);
        Convert(s, o.inits[i], s.Init[static_cast<int>(i) + 1]);
    }
    if (o.y) ApplyYFormula(s, *o.y);
    if (o.z1 || o.z2 || o.period || o.cut) {
        if ((o.period && !readable(s, "--period", *o.period, why)) ||
            (o.cut && !readable(s, "--cut", *o.cut, why)))
            return usageError(why);
        ApplyZPieces(s, o.z1, o.z2, o.period, o.cut);
    }
    if (o.ratio) {
        if (!readable(s, "--ratio", *o.ratio, why)) return usageError(why);
        ApplySpeedRatio(s, o.ratio);
    }
    s.Backward = o.backward;

    NullRunView view;
    RunAsDrawCommand(s, view);

    std::string text;
    std::size_t size = 0;
    for (const auto& line : s.SolutionList)
        size += line.size() + 1;
    text.reserve(size);
    for (const auto& line : s.SolutionList) {
        text += line;
        text += '\n';
    }

    if (o.out) {
        if (const int err = writeWholeFile(*o.out, text); err != 0) {
            std::fprintf(stderr, "kivo solve: %s: %s\n", o.out->c_str(), std::strerror(err));
            return kExitCantWrite;
        }
    } else {
        const std::size_t written = std::fwrite(text.data(), 1, text.size(), stdout);
        if (written != text.size() || std::fflush(stdout) != 0) {
            std::fprintf(stderr, "kivo solve: standard output: %s\n", std::strerror(errno));
            return kExitCantWrite;
        }
    }

    if (s.FuncError) {
        sink.ShowMessage(kEquationErrorMessage);
        return kExitSyntax;
    }
    if (s.TolError) {
        sink.ShowMessage(kValuesOutOfRangeMessage);
        return kExitRange;
    }
    return kExitOk;
}

} // namespace kivo
