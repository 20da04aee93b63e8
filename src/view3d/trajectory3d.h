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

/// The placing of the trajectory in the drawing area beyond the zoom box's scale: its centre
/// (model coordinates, TX TY TZ) put at the middle of the view, moved there by (shiftX,
/// shiftY) in eye space, and the view turned by a left-button drag (degrees about the
/// screen's vertical axis, then about its horizontal one). All zero: the view as it is.
struct Placing3D {
    double centreX = 0, centreY = 0, centreZ = 0;
    double shiftX = 0, shiftY = 0;
    double yaw = 0, pitch = 0;
};

/// What "Fit" sets: the scale and placing that make rows 1..last of the trajectory fill the
/// drawing area of width x height pixels, centred, as the view sees them (a 60 degree
/// perspective from 10 units in front, turned by the placing's yaw and pitch, which it
/// keeps): the farthest point reaches kFit3DMargin of the way to the nearer edge. No rows, or
/// none a number: scale 1 and the placing unchanged but its centre and shift; rows all at one
/// point: scale 1, centred on it.
struct Fit3D {
    double scale = 1;
    Placing3D placing;
};
inline constexpr double kFit3DMargin = 0.92;
Fit3D FitTrajectory(const Trajectory3D& t, int last, int width, int height, Placing3D turn);

/// Where the view puts a model point (TX, TY, TZ coordinates): normalised device coordinates
/// -1 .. 1 across the drawing area (x to the right, y upwards), for the scale and placing
/// given; false when it lies behind the near plane.
bool ProjectPoint(double x, double y, double z, double scale, const Placing3D& placing,
                  double aspect, double& ndcX, double& ndcY);

/// 1.1 times a bound, in extended precision, rounded to a single float: where an axis ends
/// and where its name sits.
float AxisEnd(double bound);

} // namespace kivo
