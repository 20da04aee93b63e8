#pragma once

#include "analysis/plane_flow.h"

#include <vector>

/// A phase portrait of a system of two equations: orbits forward and backward from a grid of
/// starting points over the window, spaced so that they do not crowd.
namespace kivo {

struct PortraitOptions {
    /// The grid of starting points: columns across, rows up, each start in the middle of its
    /// cell of the window.
    int columns = 8, rows = 8;
    /// The graph's size in pixels, and how near (pixels) a start may come to an orbit already
    /// traced before it is skipped.
    int pixelsX = 640, pixelsY = 480;
    double spacing = 6;
};

struct PortraitOrbit {
    /// The orbit in time order: the backward part, the start, the forward part.
    std::vector<PlanePoint> points;
    /// The starting point, and the direction of motion there (X1', X2').
    PlanePoint start{}, direction{};
};

struct PhasePortrait {
    std::vector<PortraitOrbit> orbits;
    /// Starts left out: near an orbit already traced, or where the rates fail or vanish.
    int skipped = 0;
    bool notPlane = false;
    bool syntaxError = false;
    bool cancelled = false;
};

/// "Phase Portrait": from each start of the grid (row by row from the bottom left) that is not
/// within `spacing` pixels of an orbit already traced, the orbit forward and backward in time,
/// each until it leaves the window, comes to rest at an equilibrium, closes on itself, has run
/// beside orbits traced before it for about a tenth of the window (crowding onto an attractor)
/// or has gone 10 window sizes. PhaseSystem::keepGoing is asked after each step: Cancel Draw stops
/// it with the orbits traced so far.
PhasePortrait ComputePortrait(PhaseSystem& sys, const PhaseWindow& w, const PortraitOptions& o);

} // namespace kivo
