#pragma once

#include "base/array1.h"
#include "base/problem_state.h"

#include <cstdint>

/// What the 3-D view draws, apart from the drawing itself: the trajectory's coordinates
/// read from the solution table, their bounds, the number of rows handed to the view, the
/// zoom scale and the rotation angles. No OpenGL here, so that all of it is tested plainly.
namespace kivo {

/// The entries of each coordinate array, one per row of the solution table.
inline constexpr int kTrajectoryLength = kRows;

using TrajectoryArray = Array1<double, kTrajectoryLength>;

/// The three coordinates of the drawn trajectory and their bounds. TX holds X2, TY holds X3
/// and TZ holds X1 of each row; the arrays keep their contents between uses, so entries past
/// the rows last read hold zeros or an earlier, longer trajectory.
struct Trajectory3D {
    TrajectoryArray TX{}, TY{}, TZ{};
    double TMinX = 0, TMaxX = 0, TMinY = 0, TMaxY = 0, TMinZ = 0, TMaxZ = 0;

    /// Reads rows 1..last of the table into TX, TY, TZ and computes each bound over all
    /// kTrajectoryLength entries (not only the rows read). With last <= 2 nothing changes
    /// and false is returned; a last past the table reads the table's rows only.
    /// `changed` tells whether any entry or bound differs from before.
    bool Load(const XArray& x, int last, bool* changed = nullptr);
};

/// The rows the "Draw in 3D" command hands to the view (the state's Last): the lines of the
/// solution list less one (so the final computed point is not drawn), but never a row past
/// those the last integration wrote into the table (with the backward option the list also
/// holds the backward lines, which the table no longer has), and never past the table.
std::int32_t RowsFor3D(const ProblemState& s);

/// The scale of the "Zoom" spin box's value v: v for v >= 1, 1/|v| for v <= -2, 0.8 for 0
/// and 0.6 for -1.
double ZoomScale(int v);

/// A rotation angle in whole degrees: start - pointer, rounded half to even, reduced by
/// the remainder of division by 360 with the sign of the dividend (-400 gives -40).
int RotationAngle(int start, double pointer);

/// 1.1 times a bound, in extended precision, rounded to a single float: where an axis ends
/// and where its name sits.
float AxisEnd(double bound);

} // namespace kivo
