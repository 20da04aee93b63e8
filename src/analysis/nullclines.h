#pragma once

#include "analysis/phase_system.h"

#include <utility>
#include <vector>

/// Nullclines of a system of two equations: the curves where X1' = 0 and where X2' = 0, in the
/// phase plane the graph shows.
namespace kivo {

/// Cells of the sampling grid along each axis.
inline constexpr int kNullclineCells = 200;

/// A piece of a nullcline in world coordinates: x along the horizontal axis, y up.
struct WorldSegment {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

struct Nullclines {
    /// curves[0] is X1' = 0, curves[1] is X2' = 0.
    std::vector<WorldSegment> curves[2];
    /// Pieces of cells left out: cells where a formula fails at every corner, the smallest
    /// pieces of a refined cell where it still fails, and cells where a zero meets a pole or
    /// a jump.
    long long skippedCells = 0;
    /// The system is not two equations shown as a phase plane (X1 and X2 on the axes).
    bool notPlane = false;
    /// An equation cannot be read: nothing was drawn.
    bool syntaxError = false;
    /// Stopped (PhaseSystem::keepGoing) before the end.
    bool cancelled = false;
};

/// A nullcline's segments joined end to end into polylines: segments of neighbouring cells
/// share the crossing on their common edge exactly. Each chain is a list of (x, y) points.
std::vector<std::vector<std::pair<double, double>>>
JoinSegments(const std::vector<WorldSegment>& segments);

/// Marching squares over a grid of cells x cells of the window: the rates are sampled at the
/// corners, each sign change on a cell edge is refined by bisection along that edge, and each
/// cell joins its crossings by segments (a cell with four crossings is split by the sign at
/// its centre). A sign change is a zero only where the values at the end of the bisection are
/// small compared with those halfway through it: across a pole or a jump (1/X1, INT(X1),
/// X1/ABS(X1)) the sign changes but the rate does not come near zero, and nothing is drawn.
/// A cell where a formula fails at some corners, on an edge or at its centre is split in four,
/// again where a piece still fails, and only the smallest failing pieces are left out (and
/// cells where it fails at all four corners).
Nullclines ComputeNullclines(PhaseSystem& sys, const PhaseWindow& w, int cells = kNullclineCells);

} // namespace kivo
