#pragma once

// Parameter sweeps: the same problem solved at every point of a line or a grid of values of a
// parameter (a .. f) or an initial value (x1 .. x5), with measures of each run, on many
// threads, or a share of the points at a time (a shard) for a cluster's job array.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kivo {

struct ProblemState;

/// One varied value: NAME=FROM:TO:N gives FROM + i * (TO - FROM) / (N - 1), i = 0 .. N-1 (N = 1:
/// FROM alone).
struct SweepAxis {
    std::string name; ///< "a".."f" or "x1".."x5", in small letters
    double from = 0, to = 0;
    std::int64_t count = 1;
    double ValueAt(std::int64_t i) const;
};

enum class SweepMeasure { Final, Min, Max, Peaks, Period, Equilibria, Status };

struct SweepPlan {
    std::vector<SweepAxis> axes; ///< one or two; the last varies fastest
    std::vector<SweepMeasure> measures;
    std::optional<double> after; ///< min, max, peaks and period look at t >= after
    int jobs = 1;
    int shard = 1, shards = 1; ///< compute the points i with i mod shards == shard - 1
};

/// "a=0:1:11" into an axis. Returns an empty text, or why it cannot be read (naming `option`,
/// the option that gave the text).
std::string ParseSweepAxis(const std::string& text, SweepAxis& axis,
                           const std::string& option = "--vary");
/// "final", "min,max", "peaks" ... appended to `measures` (each once, in the order given).
std::string ParseSweepMeasures(const std::string& text, std::vector<SweepMeasure>& measures);
/// "K/N" with 1 <= K <= N.
std::string ParseShard(const std::string& text, int& shard, int& shards);

/// The number of points of the plan (the product of the axes' counts).
std::int64_t SweepPointCount(const SweepPlan& plan);

/// The CSV header of a sweep's rows: point, the varied names, then the measures' columns for a
/// problem of `m` variables.
std::string SweepCsvHeader(const SweepPlan& plan, int m);

/// The rows of one point, each ended by a line feed: one row, or one per peak with `peaks` and
/// one per equilibrium with `equilibria` (with both, row k holds the k-th peak and the k-th
/// equilibrium, the fields of the shorter list empty beyond its end).
struct SweepPoint {
    std::int64_t index = 0;
    std::string rows;
    bool failed = false; ///< the run ended on a formula error or the change limit
    /// The first varied value and the first measure that has a number (peaks: each peak's
    /// X1; equilibria: each equilibrium's X1; final, min, max: of X1; period), for a picture
    /// of the sweep.
    std::vector<std::pair<double, double>> dots;
};

/// The name of the measure that SweepPoint::dots hold ("peak_X1", "period", ...), or an
/// empty text when the plan measures only the status.
std::string SweepPlottedName(const SweepPlan& plan);

/// Solves `base` (a problem set up as kivo solve sets it up) at every point of the plan that
/// falls in its shard, on plan.jobs threads, each with its own copy of the problem. The points
/// come back in their order whatever the threads did. `progress` (may be empty) is called on
/// the calling thread with the points done so far.
std::vector<SweepPoint> RunSweep(const ProblemState& base, const SweepPlan& plan,
                                 const std::function<void(std::int64_t done)>& progress = {});

/// The text a sweep writes: a shard's first line "# kivo sweep shard K/N of P points" (only
/// when split), the header, then the points' rows.
std::string SweepCsvText(const ProblemState& base, const SweepPlan& plan,
                         const std::vector<SweepPoint>& points);

/// Joins the texts of shards (as SweepCsvText wrote them) into the text one run writes.
/// Returns an empty text with `merged` set, or why they do not join (different sweeps, a
/// shard given twice or missing, a point missing or doubled, named).
std::string MergeSweepShards(const std::vector<std::string>& shardTexts, std::string& merged);

} // namespace kivo
