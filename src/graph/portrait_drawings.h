#pragma once

#include "analysis/limit_cycle.h"
#include "analysis/phase_portrait.h"
#include "analysis/separatrices.h"
#include "base/color.h"
#include "graph/graph_scene.h"

#include <functional>
#include <memory>
#include <vector>

/// Separatrices, phase portraits and limit cycles drawn on the graph, each recorded in the
/// scene, and the three commands of the "Analysis" menu that the graph window and
/// `kivo render` share.
namespace kivo {

class GraphScreen;

/// The colours of the stable and the unstable branches of separatrices: teal and orange, apart
/// from the blue of solutions and the red and green of nullclines.
inline constexpr Color kSeparatrixColors[2] = {colors::Teal, 0x000080FF};
/// The legend's names of the two kinds of branch.
inline constexpr const char* kSeparatrixNames[2] = {"stable", "unstable"};
/// Separatrices or a portrait were asked for where the graph is no phase plane of two
/// equations.
inline constexpr const char* kPortraitNeedsAPlaneMessage =
    "Separatrices, portraits and limit cycles\nonly apply to two equations\nwith x1 and x2 on "
    "the axes.";
/// "Separatrices" found no saddle in the window.
inline constexpr const char* kNoSaddleStatus = "No saddle in view";
/// The length of a portrait's direction arrow, in pixels.
inline constexpr int kArrowLength = 7;

/// The branches on Image1, stable and unstable each in its colour, with their legend in the
/// top or bottom right corner: the stable ones 4 pixels wide under the unstable ones 2 wide,
/// so that a connection that is both (a homoclinic loop) shows both colours. The canvas
/// settings of Image1 are left as they were.
void DrawSeparatrices(GraphScreen& screen, const Separatrices& s);
/// The portrait's orbits on Image1 in DColor (pen width 1), each with an arrowhead at its
/// start pointing the way of the motion.
void DrawPortrait(GraphScreen& screen, const std::vector<PortraitOrbit>& orbits);
/// The colour of a limit cycle found.
inline constexpr Color kCycleColor = colors::Purple;
/// One turn of a limit cycle on Image1 in kCycleColor, pen width 3.
void DrawCycle(GraphScreen& screen, const std::vector<PlanePoint>& orbit);

/// The separatrices computed anew for the window each time they are drawn.
class SeparatricesDrawing : public SceneDrawing {
public:
    explicit SeparatricesDrawing(const ProblemState& s);
    void Draw(GraphScreen& screen) const override;

private:
    std::unique_ptr<ProblemState> m_problem;
};

/// Orbits (of a portrait, or a limit cycle) kept in world coordinates and mapped anew.
class OrbitsDrawing : public SceneDrawing {
public:
    explicit OrbitsDrawing(std::vector<PortraitOrbit> orbits) : m_orbits(std::move(orbits)) {}
    explicit OrbitsDrawing(std::vector<PlanePoint> cycle) : m_cycle(std::move(cycle)) {}
    void Draw(GraphScreen& screen) const override;

private:
    std::vector<PortraitOrbit> m_orbits;
    std::vector<PlanePoint> m_cycle;
};

/// Long commands ask this between steps; false stops them (Cancel Draw).
using KeepGoingFn = std::function<bool()>;

/// The "Separatrices" command: the equilibria in the window, then the four branches of each
/// saddle drawn with their legend, then the graph composed. Nothing is drawn when the graph
/// is not the plane of X1 and X2 of two equations (notPlane; also in the pursuit mode), an
/// equation cannot be read, or it was cancelled.
Separatrices SeparatricesCommand(GraphScreen& screen, const KeepGoingFn& keepGoing = {});

/// The "Phase Portrait" command: orbits from a grid of starts over the window (8 x 8), a
/// start within 6 pixels of an orbit already drawn skipped; the orbits traced are drawn and
/// recorded also when it is cancelled.
PhasePortrait PortraitCommand(GraphScreen& screen, const KeepGoingFn& keepGoing = {});

/// The "Find Limit Cycle" command from a world point of the graph: on success the cycle is
/// drawn; the graph is composed.
LimitCycle LimitCycleCommand(GraphScreen& screen, double x, double y,
                             const KeepGoingFn& keepGoing = {});

} // namespace kivo
