#pragma once

#include "analysis/analysis_messages.h"
#include "analysis/equilibria.h"
#include "analysis/nullclines.h"
#include "base/problem_state.h"

#include <functional>
#include <optional>
#include <string>

/// Phase-plane analysis drawn on the graph: nullclines with their legend and the marks of
/// equilibria, and the three commands of the "Analysis" menu that the graph window and
/// `kivo render` share.
namespace kivo {

class GraphScreen;

/// The colours of the curves X1' = 0 and X2' = 0.
inline constexpr Color kNullclineColors[2] = {colors::Red, colors::Green};
/// The legend's names of the two curves.
inline constexpr const char* kNullclineNames[2] = {"X1' = 0", "X2' = 0"};

/// How an equilibrium is marked: a filled dot when stable, an open dot when unstable, a
/// cross for a saddle, a dot in a ring for a centre, an open square when degenerate.
enum class EquilibriumMark { Filled, Open, Cross, Ring, Square };
EquilibriumMark MarkOf(EquilibriumType type);

/// Radius of a mark in pixels: a mark is 2 * kMarkRadius + 1 pixels across (13), its pen 2
/// wide, and a white halo of kMarkHalo pixels around it.
inline constexpr int kMarkRadius = 6;
inline constexpr int kMarkHalo = 2;

/// The nullclines on Image1, each curve in its colour with pen width 2, and their legend along
/// the top or the bottom edge where it hides the least of them (the top right corner when
/// nothing is in the way). The canvas settings of Image1 are left as they were.
void DrawNullclines(GraphScreen& screen, const Nullclines& n);
/// The mark of an equilibrium of the phase plane on Image1, in ColorEquilibria with a white
/// halo, centred on the pixel of its two shown variables.
void DrawEquilibriumMark(GraphScreen& screen, const Equilibrium& e, const PhaseWindow& w);
/// The marks of equilibria of the graph's scene drawn again over whatever was drawn after
/// them (nullclines, axes, curves): the marks stay on top. Composing the graph does this.
void DrawMarksOnTop(GraphScreen& screen);

/// Long commands ask this between rows of work; false stops them (Cancel Draw).
using KeepGoing = std::function<bool()>;

/// The "Nullclines" command: both nullclines of the two-equation system in the window (t held
/// at its current value) drawn with their legend, then the graph composed. Draws nothing when
/// the graph is not the plane of X1 and X2 (notPlane; also in the pursuit mode) or an equation
/// cannot be read (syntaxError).
Nullclines NullclinesCommand(GraphScreen& screen, const KeepGoing& keepGoing = {});

/// What "Find Equilibrium" found from a point.
struct FoundEquilibrium {
    std::optional<Equilibrium> equilibrium;
    NewtonOutcome outcome = NewtonOutcome::NoConvergence;
    bool marked = false;        ///< the mark was drawn (two equations in their phase plane)
    bool notApplicable = false; ///< the pursuit mode: nothing was searched
};

/// The "Find Equilibrium" command for a world point of the graph: Newton's method from there
/// (the shown variables at the point, the others at their initial values), the result marked
/// when the graph is a phase plane of two equations, then the graph composed.
FoundEquilibrium FindEquilibriumCommand(GraphScreen& screen, double x, double y);

/// The "All Equilibria" command: every equilibrium in the window, each marked when the graph
/// is a phase plane of two equations (with three to five equations they are only listed),
/// then the graph composed.
struct AllEquilibria {
    EquilibriumSearch search;
    bool marked = false;
    bool notApplicable = false; ///< the pursuit mode: nothing was searched
};
AllEquilibria AllEquilibriaCommand(GraphScreen& screen, const KeepGoing& keepGoing = {});

} // namespace kivo
