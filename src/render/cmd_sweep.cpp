// `kivo sweep`: a problem solved at every point of a line or grid of parameter or initial
// values, on every core or a shard at a time, written as CSV and drawn as a picture.
#include "cli/batch_commands.h"

#include "base/file_output.h"
#include "base/problem_state.h"
#include "cli/solve_options.h"
#include "cli/sweep.h"
#include "graph/drawing_surface.h"
#include "graph/graph_commands.h"
#include "graph/graph_screen.h"
#include "graph/image_files.h"
#include "problem/problem_edits.h"
#include "render/offscreen_application.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace kivo {

namespace {

// One text serves three uses: it follows a wrong-usage message, is printed for help, and is handed
// to OpenBatchProblem for the errors found there. An option added to takeSweepArguments or to the
// window map has to be described here by hand.
constexpr const char* kUsage =
    "usage: kivo sweep [FILE.kivo] [the options of kivo solve] --vary NAME=FROM:TO:N\n"
    "                  [--vary NAME2=FROM:TO:N] --measure WHAT[,WHAT]... [--after T]\n"
    "                  [--jobs N] [--shard K/N] [--csv FILE] [--full FILE.png]\n"
    "                  [--min-x F] [--max-x F] [--min-y F] [--max-y F]\n"
    "       kivo sweep --merge PART.csv... [--csv FILE]\n"
    "\n"
    "Solves the problem (as kivo solve does) at every point of the values FROM + "
    "i*(TO-FROM)/(N-1)\n"
    "of NAME, a parameter a..f or an initial value x1..x5; two --vary give a grid (the second\n"
    "varying fastest). One CSV row per point (per peak with peaks), in the order of the points:\n"
    "the point's number, the varied values, then the measures, each value with all its digits.\n"
    "  --measure      final (the last row), min and max (of each variable from time T on),\n"
    "                 peaks (the local maxima of X1 from T on), period (from successive\n"
    "                 peaks), equilibria (each equilibrium in the window, one row each: X1..XM,\n"
    "                 the eigenvalues and the type, as kivo equilibria finds them with t held\n"
    "                 before the run), status (ok, math error, out of range)\n"
    "  --after T      where min, max, peaks and period start (default: the middle of the domain)\n"
    "  --jobs N       threads (default: the number of cores); the output is the same for any N\n"
    "  --shard K/N    only the points i with i mod N = K-1, for a cluster's job array; the file\n"
    "                 starts with a line naming the shard\n"
    "  --merge PART.csv...\n"
    "                 join the shards' files into the file one run writes; a shard or point\n"
    "                 missing or given twice is an error naming it\n"
    "  --min-x --max-x --min-y --max-y\n"
    "                 the window equilibria are searched in, as for kivo equilibria\n"
    "  --csv FILE     write the rows to FILE instead of standard output\n"
    "  --full FILE.png\n"
    "                 also draw the sweep: the first varied value across, the first measure\n"
    "                 with a number up (peaks as dots: an orbit diagram)\n"
    "Exit status: 0 done (points that fail keep their row with their status), 1 a merge that\n"
    "does not join, 2 an equation cannot be evaluated, 64 wrong usage, 65 FILE.kivo is not a\n"
    "problem file, 66 a file cannot be read, 74 an output cannot be written.\n";

int usageError(const std::string& why) {
    return UsageError("kivo sweep", why, kUsage);
}

int cantWrite(const FileError& e) {
    return CantWrite("kivo sweep", e);
}

/// The options of the sweep itself, taken out of the arguments before the rest are read as
/// kivo solve reads them (whose --csv is a flag, not a file).
struct SweepArguments {
    // Options that may be repeated, kept in the order given. The order of `vary` matters: its
    // first entry becomes the first axis of the plan, which the picture draws across.
    std::vector<std::string> vary, measure, merge;
    // Options that hold one value; an unset one was not given, which is different from one given
    // as empty text. When an option is repeated, the last value wins.
    std::optional<std::string> after, jobs, shard, csv, full;
    // Pointers into the caller's argv, not copies, so argv must outlive this struct. They keep
    // their order and are handed to ParseSolveArguments as an argument vector.
    std::vector<char*> rest;
};

// Sorts the arguments into `a` and returns an empty string, or the reason they are wrong. Reading
// starts at index 0, so argv[0] counts as an argument and not as a program name. The index also
// moves inside the loop body, whenever an option takes the argument after it.
std::string takeSweepArguments(int argc, char** argv, SweepArguments& a) {
    a.rest.clear();
    for (int i = 0; i < argc; ++i) {
        std::string arg = argv[i];
        std::optional<std::string> inlineValue;
        // Only the first `=` splits, since a value can hold one itself: `--vary=a=0:1:5` gives the
        // option `--vary` and the value `a=0:1:5`. An argument that does not begin with `--` stays
        // whole.
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        // Takes the inline value or else the next argument, whatever that looks like, so `--after
        // -5` works. It advances `i`, which keeps the loop from reading the value again as an
        // option.
        auto value = [&](std::string& out) -> bool {
            if (inlineValue) {
                out = *inlineValue;
                return true;
            }
            if (i + 1 >= argc) return false;
            out = argv[++i];
            return true;
        };
        std::string v;
        if (arg == "--merge") {
            if (inlineValue) a.merge.push_back(*inlineValue);
            // Takes file names up to the next argument that begins with `--`: `--merge p1.csv
            // p2.csv --csv all.csv` collects two names and leaves `--csv` to the next turn of the
            // loop.
            while (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0)
                a.merge.push_back(argv[++i]);
            if (a.merge.empty()) return "--merge needs the shards' files";
            continue;
        }
        // At most one of `many` and `one` is set. If both are null the option is not the sweep's
        // own.
        std::vector<std::string>* many = arg == "--vary"      ? &a.vary
                                         : arg == "--measure" ? &a.measure
                                                              : nullptr;
        std::optional<std::string>* one = arg == "--after"   ? &a.after
                                          : arg == "--jobs"  ? &a.jobs
                                          : arg == "--shard" ? &a.shard
                                          : arg == "--csv"   ? &a.csv
                                          : arg == "--full"  ? &a.full
                                                             : nullptr;
        if (!many && !one) {
            // The untouched argv entry goes on, not the split `arg`, so that ParseSolveArguments
            // still sees `--name=value` in one piece. A separate value of such an option comes
            // round in the next turn and lands here too.
            a.rest.push_back(argv[i]);
            continue;
        }
        if (!value(v)) return arg + " needs a value";
        if (many)
            many->push_back(v);
        else
            *one = v;
    }
    return {};
}

// Reads the whole file in binary, so the bytes arrive unchanged. False means that it could not be
// opened or that reading broke off; an empty file is not an error here.
bool readFile(const std::string& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

/// Writes `text` to the file or standard output, through the one file writer.
int writeOutputs(const std::optional<std::string>& csv, const std::string& text,
                 const std::optional<std::string>& full, const std::string& picture) {
    // `contents` runs parallel to the names added to `outputs`, so each Add needs its push_back in
    // the same order. The views point into the caller's strings and are used only within this
    // call.
    OutputSet outputs;
    std::vector<std::string_view> contents;
    if (csv) {
        outputs.Add(*csv);
        contents.push_back(text);
    }
    if (full) {
        outputs.Add(GraphFileName(*full));
        contents.push_back(picture);
    }
    // The files are opened before anything goes to standard output, so a path that cannot be
    // opened is reported before any row is printed. A failure on standard output likewise returns
    // before the files are written and committed.
    if (const FileError e = outputs.Open()) return cantWrite(e);
    if (!csv) {
        if (const int status = WriteStandardOutput("sweep", text); status != kExitOk) return status;
    }
    if (const FileError e = outputs.Write(contents)) return cantWrite(e);
    if (const FileError e = outputs.Commit()) return cantWrite(e);
    return kExitOk;
}

/// The picture of a sweep: the first varied value across, the plotted measure up, a dot each.
std::string sweepPicture(const ProblemState& base, const SweepPlan& plan,
                         const std::vector<SweepPoint>& points, const std::string& name) {
    // Declared first so that it is destroyed last, after the screen and its images.
    const OffscreenApplication app("kivo sweep");

    // The range starts inside out, so the first finite value sets both ends. If no dot has a
    // finite value, `low` stays above `high` and both become 0 below.
    double low = INFINITY, high = -INFINITY;
    for (const SweepPoint& p : points)
        for (const auto& [x, y] : p.dots)
            if (std::isfinite(y)) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
    if (!(low <= high)) low = high = 0;
    // Values from 2 to 4 get a margin of 0.1 and an axis from 1.9 to 4.1. When all values are
    // equal the margin is 1, so the axis never has zero height: a lone 0 gives -1 to 1.
    const double margin = high > low ? 0.05 * (high - low) : 1;
    // The graph of a two-equation problem (three to five: of its mode), under which the
    // equations of the sweep's problem are shown.
    auto s = std::make_unique<ProblemState>();
    s->Choice = base.Choice == '3' ? '3' : '2';
    s->M = base.Choice == '3' ? base.M : 2;
    First(*s, 1920, 1080);
    s->F1Str = base.F1Str;
    s->F2Str = base.F2Str;
    s->F3Str = base.F3Str;
    s->F4Str = base.F4Str;
    s->F5Str = base.F5Str;
    const SweepAxis& across = plan.axes.front();
    // FROM may be larger than TO, so the ends are put in order: 5 to 1 is drawn from 1 to 5. If
    // both are the same, the next line widens the axis by 1, and 3 to 3 becomes 3 to 4.
    s->MinX = std::min(across.from, across.to);
    s->MaxX = std::max(across.from, across.to);
    if (!(s->MaxX > s->MinX)) s->MaxX = s->MinX + 1;
    s->MinY = low - margin;
    s->MaxY = high + margin;
    s->HorStr = across.name;
    s->VertStr = SweepPlottedName(plan);
    s->Title = "kivo sweep";
    GraphScreen screen(*s);
    ShowProblem(screen);
    DrawingSurface& image = screen.Image1();
    // Pen and brush share one colour so that outline and inside of each small square look like a
    // single dot.
    image.SetPenColor(s->DColor);
    image.SetBrushColor(s->DColor);
    for (const SweepPoint& p : points)
        for (const auto& [x, y] : p.dots) {
            // A value that is infinite or not a number has no place on the axis; it was left out
            // of the range above as well.
            if (!std::isfinite(y)) continue;
            const QPoint at = screen.Shape(x, y);
            image.Rectangle(at.x() - 1, at.y() - 1, at.x() + 1, at.y() + 1);
        }
    // The dots are drawn on Image1, but the picture is taken from LMap, so the composing has to
    // come after the last dot and before the encoding.
    ComposeGraph(screen);
    std::string bytes;
    const SaveResult encoded = EncodeGraphImage(screen.LMap().image(), name, &bytes);
    return encoded.status == SaveResult::Saved ? bytes : std::string();
}

/// "12/1000 points, 85 a second, 12 s left" on a terminal's standard error.
class Progress {
public:
    // If standard error is not a terminal, nothing is printed, which keeps logs free of progress
    // lines.
    explicit Progress(std::int64_t total) : m_total(total), m_shown(isatty(STDERR_FILENO)) {}
    // The progress line is rewritten in place and has no line end of its own; this adds one, but
    // only if something was printed, so that later output starts on a fresh line.
    ~Progress() {
        if (m_shown && m_wrote) std::fputs("\n", stderr);
    }
    void operator()(std::int64_t done) {
        if (!m_shown) return;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
        // The average since the object was made, not the current speed: 200 of 1000 points after 4
        // seconds give 50 a second and 800 / 50 = 16 seconds left. The two zero checks avoid a
        // division by zero.
        const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;
        const double left = rate > 0 ? static_cast<double>(m_total - done) / rate : 0;
        // The carriage return goes back over the previous text, and the trailing spaces cover what
        // a longer one would leave behind.
        std::fprintf(stderr, "\r%lld/%lld points, %.1f a second, %.0f s left   ",
                     static_cast<long long>(done), static_cast<long long>(m_total), rate, left);
        m_wrote = true;
    }

private:
    std::int64_t m_total;
    bool m_shown;
    bool m_wrote = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace

// Checks what it can from the arguments alone, then opens the problem and makes the checks that
// need it, and only then runs the sweep. The returned value is the exit status.
int SweepCommand(int argc, char** argv) {
    SweepArguments a;
    if (const std::string why = takeSweepArguments(argc, argv, a); !why.empty())
        return usageError(why);

    // Merging works on the text of the shards' files alone; no problem is opened or solved, so
    // options that describe a sweep are refused.
    if (!a.merge.empty()) {
        if (!a.vary.empty() || !a.measure.empty() || a.full || a.shard || !a.rest.empty())
            return usageError("--merge takes the shards' files and --csv only");
        std::vector<std::string> texts;
        for (const std::string& name : a.merge) {
            if (!readFile(name, texts.emplace_back())) {
                std::fprintf(stderr, "kivo sweep: %s cannot be read\n", name.c_str());
                return kExitNoInput;
            }
        }
        std::string merged;
        if (const std::string why = MergeSweepShards(texts, merged); !why.empty()) {
            std::fprintf(stderr, "kivo sweep: the shards do not join: %s\n", why.c_str());
            return kExitNotFound;
        }
        return writeOutputs(a.csv, merged, std::nullopt, {});
    }

    SolveOptions o;
    bool help = false;
    std::map<std::string, std::optional<std::string>> window;
    // Every window option is entered without a value, so a value found after parsing shows that
    // the option was given.
    for (const char* name : {"--min-x", "--max-x", "--min-y", "--max-y"})
        window[name] = std::nullopt;
    if (const std::string why =
            ParseSolveArguments(static_cast<int>(a.rest.size()), a.rest.data(), o, help, &window);
        !why.empty())
        return usageError(why);
    if (help) return WriteStandardOutput("sweep", kUsage);
    if (o.csv || o.out || o.saveProblem)
        return usageError("--csv takes the file of the rows; --out and --save-problem are "
                          "kivo solve's");
    SweepPlan plan;
    if (a.vary.empty() || a.vary.size() > 2) return usageError("give one or two --vary");
    for (const std::string& text : a.vary) {
        if (const std::string why = ParseSweepAxis(text, plan.axes.emplace_back()); !why.empty())
            return usageError(why);
    }
    if (plan.axes.size() == 2 && plan.axes[0].name == plan.axes[1].name)
        return usageError("the two --vary name the same value: " + plan.axes[0].name);
    if (a.measure.empty()) return usageError("give --measure");
    // Measures add up over repeated options and comma lists, all into the same plan.
    for (const std::string& text : a.measure)
        if (const std::string why = ParseSweepMeasures(text, plan.measures); !why.empty())
            return usageError(why);
    // hardware_concurrency may return 0 when the number is not known; at least one thread is used
    // then.
    plan.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (a.jobs) {
        char* end = nullptr;
        const long n = std::strtol(a.jobs->c_str(), &end, 10);
        // strtol stops at the first character it cannot use, so `4x` leaves `end` at the `x` and
        // is refused. Empty text needs its own test because there `end` is already at the
        // terminator. A number too large for a long comes back as the largest one and fails the
        // upper limit.
        if (a.jobs->empty() || *end || n < 1 || n > 1024)
            return usageError("--jobs needs a number of threads from 1 to 1024: " + *a.jobs);
        plan.jobs = static_cast<int>(n);
    }
    if (a.shard) {
        if (const std::string why = ParseShard(*a.shard, plan.shard, plan.shards); !why.empty())
            return usageError(why);
    }
    // Checked before the problem is opened, so that a long sweep is not lost to a file name whose
    // type cannot be written.
    if (a.full && (GraphFileType(*a.full) == ImageFileType::Unsupported ||
                   IsVectorType(GraphFileType(*a.full)))) {
        std::fprintf(stderr, "%s\n", kSaveRefusedMessage);
        return kExitBadFileType;
    }
    // The limit holds for the whole grid, even when only one shard of it is to be run.
    if (SweepPointCount(plan) > 100000000) return usageError("at most 100000000 points");

    // The state keeps a pointer to the sink, so the sink is declared first and outlives it.
    StderrSink sink;
    auto state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    s.Messages = &sink;
    if (const int status = OpenBatchProblem(s, o, 1920, 1080, "kivo sweep", kUsage);
        status != kExitOk)
        return status;
    const bool equilibria = std::find(plan.measures.begin(), plan.measures.end(),
                                      SweepMeasure::Equilibria) != plan.measures.end();
    const bool windowGiven =
        std::any_of(window.begin(), window.end(), [](const auto& option) { return option.second; });
    if (windowGiven && !equilibria)
        return usageError("--min-x, --max-x, --min-y and --max-y are the window of --measure "
                          "equilibria");
    if (equilibria && s.Choice == '4')
        return usageError("equilibria do not apply to pursuit curves");
    // The window first, as kivo equilibria takes it.
    if (const std::string why = ApplyAxisOptions(s, window); !why.empty()) return usageError(why);
    if (const std::string why = ApplySolveOptions(s, o); !why.empty()) return usageError(why);
    if (a.after) {
        std::string why;
        // The text is checked before it is read, and both happen after the solve options have been
        // applied to the state. Without `--after`, `plan.after` stays as the plan set it up.
        if (!ReadableOption(s, "--after", *a.after, why)) return usageError(why);
        double t = 0;
        std::string typed;
        FieldInput(*a.after).Read(s, t, typed);
        plan.after = t;
    }
    // This has to wait until the problem is open and its options applied, since only then is the
    // number of equations settled. With M = 2, `x3` gives 3 > 2 and is refused; parameters do not
    // begin with `x` and pass.
    for (const SweepAxis& axis : plan.axes)
        if (axis.name[0] == 'x' && axis.name[1] - '0' > (s.Choice == '4' ? 4 : s.M))
            return usageError("--vary " + axis.name + ": the problem has no such initial value");

    Progress progress(SweepPointCount(plan) / plan.shards);
    const std::vector<SweepPoint> points =
        RunSweep(s, plan, [&progress](std::int64_t done) { progress(done); });
    // The picture and the rows are both complete before writeOutputs opens a file, so a sweep that
    // is broken off midway has not touched the outputs.
    const std::string picture = a.full ? sweepPicture(s, plan, points, *a.full) : std::string();
    return writeOutputs(a.csv, SweepCsvText(s, plan, points), a.full, picture);
}

} // namespace kivo
