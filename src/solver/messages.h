#pragma once

/// The texts the numerical engine's users show after a run, shared by the graph window and
/// the batch commands. A text of several lines has them separated by '\n'.
namespace kivo {

/// Shown when a step changed some variable by 100 or more (TolError).
inline constexpr const char* kValuesOutOfRangeLines[3] = {
    "Values out of Range", "Graphing Terminated..", "Decrease StepSize or Domain"};
inline constexpr const char* kValuesOutOfRangeMessage =
    "Values out of Range\nGraphing Terminated..\nDecrease StepSize or Domain";

/// The prompt of the equation entry after a formula error (FuncError).
inline constexpr const char* kEquationErrorMessage = "ERROR...Check your Equations";

/// Shown when a run needed more steps than the solution table has rows for and was cut.
inline constexpr const char* kRunCutMessage =
    "The run was cut at 10000 points\nIncrease StepSize or Decrease Domain";

/// Shown when the direction field is asked for in the two-equation mode with other axes than
/// X1 across and X2 up.
inline constexpr const char* kDirectionFieldMessage =
    "Direction Fields only apply to\nAutonomous systems with\nx1 as horizontal axis and\n"
    "x2 as vertical axis.";

/// Shown when Y(t) or Z(t) is to be drawn while the horizontal axis shows a variable.
inline constexpr const char* kHorizontalAxisMustBeTMessage = "The Horizontal axis must be t";

/// The prompt of the Y(t) editor after the formula of Y could not be read.
inline constexpr const char* kFunctionErrorMessage = "ERROR...Check your Function";

/// Shown when a piece of Z(t) cannot be evaluated while Z is drawn.
inline constexpr const char* kZErrorMessage = "ERROR..check Zn(t)";

} // namespace kivo
