/*
 * Runs one problem over a grid of parameter and initial values and turns each grid point into CSV
 * rows. The parsers read the pieces of a plan; from then on a point is just an index, from which
 * variedValues recovers the axis values, so threads and shards can divide the work by index alone.
 * RunSweep hands the indexes to workers, solvePoint solves each on its own copy of the base state,
 * and the rows come back in index order for SweepCsvText. MergeSweepShards joins such texts again,
 * relying on the shard line and on the index that starts each row.
 */
#include "cli/sweep.h"

#include "analysis/equilibria.h"
#include "base/number_format.h"
#include "base/problem_state.h"
#include "base/services.h"
#include "solver/run.h"
#include "solver/run_view.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <sstream>
#include <thread>

namespace kivo {

namespace {

// Stands for a measure without a value: no table row at or after the after time, or fewer than two
// peaks to take a period from.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
// Limits the count of a single axis and is also where SweepPointCount stops growing, which keeps
// its product within 64 bits.
constexpr std::int64_t kMaxPoints = 100000000;

// Drops the messages of a point's run. Copies of the base state would otherwise all hold the
// base's sink and write to it from several threads.
struct QuietSink : MessageSink {
    void ShowMessage(const std::string&) override {}
};

// The whole text must be one finite number: "1.5x" fails because the parse stops before the end,
// and "inf" or "nan" parses but fails the last test. The parse ignores the locale and accepts no
// leading blank or plus sign. On failure v may already have been overwritten.
bool readDouble(std::string_view t, double& v) {
    if (t.empty()) return false;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

// As readDouble, with trailing characters refused; a number too large for Int is an error rather
// than a wrapped value.
template <typename Int> bool readInteger(std::string_view t, Int& v) {
    if (t.empty()) return false;
    const auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return r.ec == std::errc() && r.ptr == t.data() + t.size();
}

// These words are both what ParseSweepMeasures accepts and part of the CSV column names, so
// changing one changes the option and the output together.
const char* measureName(SweepMeasure m) {
    switch (m) {
    case SweepMeasure::Final:
        return "final";
    case SweepMeasure::Min:
        return "min";
    case SweepMeasure::Max:
        return "max";
    case SweepMeasure::Peaks:
        return "peaks";
    case SweepMeasure::Period:
        return "period";
    case SweepMeasure::Equilibria:
        return "equilibria";
    case SweepMeasure::Status:
        return "status";
    }
    return "";
}

/// The varied value set as its dialog would leave it: a parameter with its working copy, or
/// an initial value.
void setVaried(ProblemState& s, const std::string& name, double v) {
    // Relies on the lower-case names ParseSweepAxis lets through: "c" gives i = 3, so Par[3] and
    // the working copy C are both set. Setting just one would leave the two disagreeing. The typed
    // text is cleared because it belongs to the value just replaced.
    if (name.size() == 1) {
        const int i = name[0] - 'a' + 1;
        s.Par[i] = v;
        s.Typed.Par[i].clear();
        double* const copies[6] = {&s.A, &s.B, &s.C, &s.D, &s.E, &s.F};
        *copies[i - 1] = v;
    } else {
        // The digit is the index itself: "x3" sets Init[3].
        const int i = name[1] - '0';
        s.Init[i] = v;
        s.Typed.Init[i].clear();
    }
}

/// The variables a run's table holds: X1..XM (the pursuit's four).
int variablesOf(const ProblemState& s) {
    return s.Choice == '4' ? 4 : std::clamp(static_cast<int>(s.M), 1, 5);
}

// Without a time of its own the plan skips the first half of the domain: for 20 to 100 the
// measures look from 60 on.
double afterTime(const ProblemState& s, const SweepPlan& plan) {
    return plan.after ? *plan.after : s.DMinT + (s.DMaxT - s.DMinT) / 2;
}

// The comma comes first, so fields can be appended straight after the point index or after one
// another.
void appendValue(std::string& row, double v) {
    row += ',';
    AppendShortest(row, v);
}

/// A CSV field: as it is, or in double quotes (doubled inside) when it holds a comma, a quote
/// or a line break.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

/// The fields of one equilibrium: X1 .. XM, the eigenvalues and the type, as kivo equilibria
/// writes them.
std::string equilibriumFields(const Equilibrium& e) {
    std::string fields;
    for (int i = 0; i < e.m; ++i)
        fields += "," + ShortestText(e.x[static_cast<std::size_t>(i)]);
    // Both texts are quoted where needed, since a bare comma inside one would shift the columns
    // after it.
    fields += "," + csvField(EigenvaluesText(e.linear.eigenvalues));
    fields += "," + csvField(e.TypeName());
    return fields;
}

/// What a point's equilibria measure found: the isolated equilibria, and whether some fill a
/// curve or a region (a row of their own, typed "continuum").
struct PointEquilibria {
    std::vector<Equilibrium> found;
    bool continuum = false;
};

/// The columns of one measure in a point's rows: the same text on each row, or a list of
/// texts, one per row (peaks, equilibria), with `none` on the rows beyond its end.
struct MeasureColumns {
    std::string fixed;
    std::vector<std::string> list;
    bool many = false;
    std::string none;
};

/// The rows of one solved point.
std::string pointRows(const ProblemState& s, const SweepPlan& plan, std::int64_t index,
                      const std::vector<double>& varied, const PointEquilibria& equilibria,
                      std::vector<std::pair<double, double>>& dots) {
    const int m = variablesOf(s);
    // At least 1, so that the final measure reads row 1 and not row 0 when the table counts no
    // rows.
    const int rows = std::max<int>(s.TableRows, 1);
    const double after = afterTime(s, plan);
    // Column 1 of the table holds the time, hence the shift by one for the variables.
    auto value = [&](int r, int c) { return s.X[r][c + 1]; }; // c = 1..m
    auto time = [&](int r) { return s.X[r][1]; };

    std::vector<std::pair<double, double>> peaks;
    // Both neighbours must exist, so the first and last rows are never peaks. The strict rise on
    // the left and the looser test on the right make a flat top count once: 1, 3, 3, 2 gives one
    // peak, at the first 3. Only X1 is searched.
    for (int r = 2; r < rows; ++r)
        if (time(r) >= after && value(r - 1, 1) < value(r, 1) && value(r, 1) >= value(r + 1, 1))
            peaks.emplace_back(time(r), value(r, 1));

    std::string head = std::to_string(index);
    for (const double v : varied)
        appendValue(head, v);
    std::vector<MeasureColumns> columns;
    // Only the first measure with a number is plotted.
    bool plotted = false;
    // A dot lies at the value of the first axis, whatever the other axes are; a sweep without axes
    // plots nothing.
    auto plot = [&](double y) {
        if (!varied.empty()) dots.emplace_back(varied.front(), y);
    };
    for (const SweepMeasure measure : plan.measures) {
        MeasureColumns& c = columns.emplace_back();
        std::string& out = c.fixed;
        // For "status,min,peaks" this picks min. SweepPlottedName makes the same choice for the
        // label, so the two must change together.
        const bool plotThis = !plotted && measure != SweepMeasure::Status;
        plotted = plotted || plotThis;
        switch (measure) {
        case SweepMeasure::Status:
            // A formula error takes precedence when both flags are set.
            out += s.FuncError ? ",math error" : s.TolError ? ",out of range" : ",ok";
            break;
        case SweepMeasure::Final:
            appendValue(out, time(rows));
            for (int k = 1; k <= m; ++k)
                appendValue(out, value(rows, k));
            if (plotThis) plot(value(rows, 1));
            break;
        case SweepMeasure::Min:
        case SweepMeasure::Max:
            for (int k = 1; k <= m; ++k) {
                // NaN here means that no value has been taken yet, so the first row in range is
                // accepted without a comparison. A NaN in the table never displaces a number,
                // since comparisons with it are false.
                double extreme = kNaN;
                for (int r = 1; r <= rows; ++r) {
                    if (time(r) < after) continue;
                    const double v = value(r, k);
                    if (std::isnan(extreme) ||
                        (measure == SweepMeasure::Min ? v < extreme : v > extreme))
                        extreme = v;
                }
                appendValue(out, extreme);
                if (plotThis && k == 1) plot(extreme);
            }
            break;
        case SweepMeasure::Period: {
            // The mean distance between neighbouring peaks, which needs just the outer two: peaks
            // at 10, 16 and 22 give (22 - 10) / 2 = 6.
            double period = kNaN;
            if (peaks.size() >= 2)
                period = (peaks.back().first - peaks.front().first) /
                         static_cast<double>(peaks.size() - 1);
            appendValue(out, period);
            if (plotThis) plot(period);
            break;
        }
        case SweepMeasure::Peaks:
            c.many = true;
            // Two empty fields, matching the peak_t and peak_X1 columns of the header.
            c.none = ",,";
            for (const auto& [t, x] : peaks) {
                std::string& fields = c.list.emplace_back();
                appendValue(fields, t);
                appendValue(fields, x);
                if (plotThis) plot(x);
            }
            break;
        case SweepMeasure::Equilibria: {
            c.many = true;
            // One field per equation plus the eigenvalues and the type: with n = 2 the filler is
            // four commas.
            const int n = std::clamp(static_cast<int>(s.M), 1, 5);
            c.none = std::string(static_cast<std::size_t>(n) + 2, ',');
            for (const Equilibrium& e : equilibria.found) {
                c.list.push_back(equilibriumFields(e));
                if (plotThis) plot(e.x[0]);
            }
            // The same commas put the word into the type field and leave the coordinates and
            // eigenvalues empty.
            if (equilibria.continuum)
                c.list.push_back(std::string(static_cast<std::size_t>(n) + 2, ',') + "continuum");
            break;
        }
        }
    }
    // Starts at 1 so that a point without peaks or equilibria still gets a row; MergeSweepShards
    // reports a point with no row as missing. With three peaks and one equilibrium the point gets
    // three rows, the last two with empty equilibrium fields.
    std::size_t count = 1;
    for (const MeasureColumns& c : columns)
        count = std::max(count, c.list.size());
    std::string text;
    for (std::size_t k = 0; k < count; ++k) {
        text += head;
        for (const MeasureColumns& c : columns)
            text += !c.many ? c.fixed : k < c.list.size() ? c.list[k] : c.none;
        text += '\n';
    }
    return text;
}

// Reads the index as a number with one digit per axis, the last axis changing fastest. With counts
// 3 and 4, index 7 gives 7 % 4 = 3 on the second axis and 7 / 4 = 1 on the first. Every shard and
// thread must use this same order, because the index is all that identifies a point.
std::vector<double> variedValues(const SweepPlan& plan, std::int64_t index) {
    std::vector<double> values(plan.axes.size());
    for (std::size_t k = plan.axes.size(); k-- > 0;) {
        const SweepAxis& axis = plan.axes[k];
        values[k] = axis.ValueAt(index % axis.count);
        index /= axis.count;
    }
    return values;
}

// Runs on the worker threads, so it changes only its own copy of the base state. The varied values
// are set before both the equilibrium search and the run, as both start from them.
SweepPoint solvePoint(const ProblemState& base, const SweepPlan& plan, std::int64_t index) {
    auto s = std::make_unique<ProblemState>(base);
    s->Formulas = nullptr; // compiled anew: a cache is never shared between threads
    QuietSink quiet;
    s->Messages = &quiet;
    const std::vector<double> varied = variedValues(plan, index);
    for (std::size_t k = 0; k < plan.axes.size(); ++k)
        setVaried(*s, plan.axes[k].name, varied[k]);
    auto measures = [&plan](auto pick) {
        return std::any_of(plan.measures.begin(), plan.measures.end(), pick);
    };
    // The equilibria of the system at t held before the run, as kivo equilibria finds them.
    PointEquilibria equilibria;
    if (measures([](SweepMeasure m) { return m == SweepMeasure::Equilibria; })) {
        PhaseSystem system(*s);
        EquilibriumSearch search = AllEquilibriaInView(system, PhaseWindow::FromState(*s));
        equilibria.found = std::move(search.found);
        equilibria.continuum = search.continuum;
    }
    SweepPoint p;
    p.index = index;
    // A run only when a measure looks at it.
    if (measures([](SweepMeasure m) { return m != SweepMeasure::Equilibria; })) {
        NullRunView view;
        RunAsDrawCommand(*s, view);
        // A failed run still gets its rows, measured on what the table holds; the flag only tells
        // the caller.
        p.failed = s->FuncError || s->TolError;
    }
    p.rows = pointRows(*s, plan, index, varied, equilibria, p.dots);
    return p;
}

// MergeSweepShards parses this line with a matching sscanf format, so the wording has to change in
// both places.
std::string shardLine(const SweepPlan& plan, std::int64_t points) {
    return "# kivo sweep shard " + std::to_string(plan.shard) + "/" + std::to_string(plan.shards) +
           " of " + std::to_string(points) + " points\n";
}

} // namespace

double SweepAxis::ValueAt(std::int64_t i) const {
    // A single point sits at from, and the division by count - 1 = 0 is avoided. Otherwise both
    // ends are included: 0 to 1 with count 5 puts i = 3 at 3 / 4 = 0.75.
    if (count <= 1) return from;
    // The same on every machine: one rounded quotient and one rounded sum.
    return from + static_cast<double>(i) * (to - from) / static_cast<double>(count - 1);
}

// Takes texts such as "A=0:1:11". The result is built in a local and copied at the end, so a wrong
// option leaves axis as it was. FROM may lie above TO, and the values then fall along the axis.
std::string ParseSweepAxis(const std::string& text, SweepAxis& axis, const std::string& option) {
    const auto eq = text.find('=');
    std::string name = text.substr(0, eq);
    // Lower case is what setVaried computes its index from, and it is also the column name in the
    // header.
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    const bool parameter = name.size() == 1 && name[0] >= 'a' && name[0] <= 'f';
    const bool initial = name.size() == 2 && name[0] == 'x' && name[1] >= '1' && name[1] <= '5';
    if (eq == std::string::npos || (!parameter && !initial))
        return option + " needs NAME=FROM:TO:N, NAME one of a..f or x1..x5: " + text;
    const std::string range = text.substr(eq + 1);
    const auto c1 = range.find(':');
    // A missing first colon makes c2 npos as well, so the one test of c2 below covers both and
    // keeps the later substr calls from using a bad position.
    const auto c2 = c1 == std::string::npos ? c1 : range.find(':', c1 + 1);
    SweepAxis a;
    a.name = name;
    if (c2 == std::string::npos || !readDouble(std::string_view(range).substr(0, c1), a.from) ||
        !readDouble(std::string_view(range).substr(c1 + 1, c2 - c1 - 1), a.to) ||
        !readInteger(std::string_view(range).substr(c2 + 1), a.count) || a.count < 1 ||
        a.count > kMaxPoints)
        return option +
               " needs NAME=FROM:TO:N, FROM and TO numbers, N a count of points from 1: " + text;
    axis = a;
    return {};
}

// Appends to what measures already holds and ignores a repeated word, so each measure yields its
// columns once, in the order first named. An empty word, as in "final,,min", is refused as
// unknown. Words before a refused one stay in the list.
std::string ParseSweepMeasures(const std::string& text, std::vector<SweepMeasure>& measures) {
    std::stringstream list(text);
    std::string word;
    while (std::getline(list, word, ',')) {
        bool known = false;
        for (const SweepMeasure m :
             {SweepMeasure::Final, SweepMeasure::Min, SweepMeasure::Max, SweepMeasure::Peaks,
              SweepMeasure::Period, SweepMeasure::Equilibria, SweepMeasure::Status}) {
            if (word != measureName(m)) continue;
            known = true;
            if (std::find(measures.begin(), measures.end(), m) == measures.end())
                measures.push_back(m);
        }
        if (!known)
            return "--measure knows final, min, max, peaks, period, equilibria and status, "
                   "not \"" +
                   word + "\"";
    }
    return {};
}

// Shards count from 1. Both outputs are written only once K and N have passed, and "2/4/5" fails
// because "4/5" is not a whole number.
std::string ParseShard(const std::string& text, int& shard, int& shards) {
    const auto slash = text.find('/');
    int k = 0, n = 0;
    if (slash == std::string::npos || !readInteger(std::string_view(text).substr(0, slash), k) ||
        !readInteger(std::string_view(text).substr(slash + 1), n) || n < 1 || k < 1 || k > n)
        return "--shard needs K/N with 1 <= K <= N: " + text;
    shard = k;
    shards = n;
    return {};
}

std::string SweepPlottedName(const SweepPlan& plan) {
    for (const SweepMeasure m : plan.measures) {
        switch (m) {
        case SweepMeasure::Status:
            // Continues the loop over the measures, not the switch, so a plan with status alone
            // ends up with an empty name.
            continue;
        case SweepMeasure::Peaks:
            return "peak_X1";
        case SweepMeasure::Period:
            return "period";
        case SweepMeasure::Equilibria:
            return "equilibrium_X1";
        default:
            return std::string(measureName(m)) + "_X1";
        }
    }
    return {};
}

// Capping after each axis keeps the product from overflowing: it is at most about 1e8 * 1e8 =
// 1e16, far below the 64-bit limit. A result of kMaxPoints + 1 therefore means too many points,
// not an exact count. No axes give one point.
std::int64_t SweepPointCount(const SweepPlan& plan) {
    std::int64_t n = 1;
    for (const SweepAxis& a : plan.axes)
        n = std::min<std::int64_t>(n * a.count, kMaxPoints + 1);
    return n;
}

// The columns must follow the order in which pointRows appends its fields, measure by measure,
// since nothing else ties a field to its name.
std::string SweepCsvHeader(const SweepPlan& plan, int m) {
    std::string h = "point";
    for (const SweepAxis& a : plan.axes)
        h += "," + a.name;
    for (const SweepMeasure measure : plan.measures) {
        switch (measure) {
        case SweepMeasure::Status:
            h += ",status";
            break;
        case SweepMeasure::Final:
            h += ",final_t";
            for (int c = 1; c <= m; ++c)
                h += ",final_X" + std::to_string(c);
            break;
        case SweepMeasure::Min:
        case SweepMeasure::Max:
            for (int c = 1; c <= m; ++c)
                h += std::string(",") + measureName(measure) + "_X" + std::to_string(c);
            break;
        case SweepMeasure::Period:
            h += ",period";
            break;
        case SweepMeasure::Peaks:
            h += ",peak_t,peak_X1";
            break;
        case SweepMeasure::Equilibria:
            for (int c = 1; c <= m; ++c)
                h += ",equilibrium_X" + std::to_string(c);
            h += ",equilibrium_eigenvalues,equilibrium_type";
            break;
        }
    }
    return h + "\n";
}

std::vector<SweepPoint> RunSweep(const ProblemState& base, const SweepPlan& plan,
                                 const std::function<void(std::int64_t done)>& progress) {
    const std::int64_t total = SweepPointCount(plan);
    std::vector<std::int64_t> mine;
    // Each shard takes every shards-th point: shard 2 of 3 over 8 points gets 1, 4 and 7.
    // MergeSweepShards checks rows by this same rule.
    for (std::int64_t i = plan.shard - 1; i < total; i += plan.shards)
        mine.push_back(i);
    // One slot per point, allocated before the threads start. Each worker writes only the slots it
    // has claimed, so no lock is needed and the order does not depend on which point finishes
    // first.
    std::vector<SweepPoint> points(mine.size());
    std::atomic<std::size_t> next{0};
    std::atomic<std::int64_t> done{0};
    auto work = [&] {
        // The atomic increment gives each k to one worker; a worker ends when its k is past the
        // last point. done is raised after the result is stored, so it counts finished points.
        for (std::size_t k; (k = next.fetch_add(1)) < mine.size();) {
            points[k] = solvePoint(base, plan, mine[k]);
            done.fetch_add(1);
        }
    };
    // No more threads than points. The inner max keeps the upper bound at 1 or more for a shard
    // that got no points, as clamp needs its bounds in order.
    const int threads = static_cast<int>(
        std::clamp<std::int64_t>(plan.jobs, 1, std::max<std::size_t>(mine.size(), 1)));
    // With progress wanted, even a single job goes to a worker, which leaves this thread free to
    // report.
    if (threads == 1 && !progress) {
        work();
        return points;
    }
    std::vector<std::thread> workers;
    for (int i = 0; i < threads; ++i)
        workers.emplace_back(work);
    // progress is called from the calling thread alone, about ten times a second, so it need not
    // be thread-safe itself.
    while (done.load() < static_cast<std::int64_t>(mine.size())) {
        if (progress) progress(done.load());
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The workers refer to the locals of this function, so they must have ended before it returns.
    for (std::thread& w : workers)
        w.join();
    // The loop can end without having reported the last points; this call gives the full count.
    if (progress) progress(done.load());
    return points;
}

std::string SweepCsvText(const ProblemState& base, const SweepPlan& plan,
                         const std::vector<SweepPoint>& points) {
    std::string text;
    // An undivided sweep starts directly with the header, which makes its text a plain CSV table.
    if (plan.shards > 1) text += shardLine(plan, SweepPointCount(plan));
    text += SweepCsvHeader(plan, variablesOf(base));
    for (const SweepPoint& p : points)
        text += p.rows;
    return text;
}

// Accepts the parts in any order and writes merged only when every shard and every point is there
// exactly once; otherwise the reason is returned and merged keeps its old text.
std::string MergeSweepShards(const std::vector<std::string>& shardTexts, std::string& merged) {
    std::string header;
    std::int64_t points = -1;
    int shards = 0;
    std::vector<bool> shardSeen;
    std::map<std::int64_t, std::string> rows; // point -> its rows
    for (std::size_t f = 0; f < shardTexts.size(); ++f) {
        std::istringstream in(shardTexts[f]);
        std::string first, head;
        std::getline(in, first);
        int k = 0, n = 0;
        long long p = 0;
        if (std::sscanf(first.c_str(), "# kivo sweep shard %d/%d of %lld points", &k, &n, &p) !=
                3 ||
            k < 1 || k > n || p < 0)
            return "part " + std::to_string(f + 1) + " is not a shard of kivo sweep";
        // The first part sets the totals that the others must repeat. The vector has n + 1 entries
        // because shards count from 1, leaving entry 0 unused.
        if (points < 0) {
            points = p;
            shards = n;
            shardSeen.assign(static_cast<std::size_t>(n) + 1, false);
        }
        if (p != points || n != shards)
            return "part " + std::to_string(f + 1) + " is a shard of another sweep (" +
                   std::to_string(n) + " shards of " + std::to_string(p) + " points, not " +
                   std::to_string(shards) + " of " + std::to_string(points) + ")";
        if (shardSeen[static_cast<std::size_t>(k)])
            return "shard " + std::to_string(k) + "/" + std::to_string(n) + " is given twice";
        shardSeen[static_cast<std::size_t>(k)] = true;
        // The column line has to be identical in all parts, since rows measured differently cannot
        // share one table.
        std::getline(in, head);
        if (header.empty()) header = head;
        if (head != header) return "shard " + std::to_string(k) + " has other columns: " + head;
        // A point's rows (several with peaks or equilibria) come together: rows of a point
        // seen before another point's are the point given twice.
        std::int64_t previous = -1;
        for (std::string line; std::getline(in, line);) {
            std::int64_t index = -1;
            const auto comma = line.find(',');
            // A line without a comma is taken whole as the index. The modulo test catches a row
            // under the wrong shard line: for shard 2 of 3 only indexes with remainder 1 pass.
            if (!readInteger(std::string_view(line).substr(0, comma), index) || index < 0 ||
                index >= points || index % shards != k - 1)
                return "shard " + std::to_string(k) + " has a row of no point of its own: " + line;
            if (index != previous && rows.count(index))
                return "point " + std::to_string(index) + " is given twice";
            previous = index;
            rows[index] += line + "\n";
        }
    }
    if (points < 0) return "no shard given";
    // Missing shards are looked for before missing points, so a forgotten part is named as such
    // instead of by its first point. The point check then finds a part that was cut short.
    for (int k = 1; k <= shards; ++k)
        if (!shardSeen[static_cast<std::size_t>(k)])
            return "shard " + std::to_string(k) + "/" + std::to_string(shards) + " is missing";
    for (std::int64_t i = 0; i < points; ++i)
        if (!rows.count(i)) return "point " + std::to_string(i) + " is missing";
    merged = header + "\n";
    // The map is sorted by index, so the result has the order of an undivided sweep, whatever
    // order the parts came in.
    for (const auto& [index, text] : rows)
        merged += text;
    return {};
}

} // namespace kivo
