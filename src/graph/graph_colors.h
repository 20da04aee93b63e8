#pragma once

#include "base/problem_state.h"

#include <functional>
#include <optional>

namespace kivo {

class GraphScreen;

// The colour commands of the colours window on the state and the graph's surfaces, shared by
// the window and `kivo render`. The window adds its widget work around them (panels in the
// new font colour, its own repaint, closing when the picker closes).

/// The captions of the six drawing-colour buttons, entry 1..6 of the palette (DrawColor).
inline constexpr const char* kPaletteCaptions[6] = {"Blue", "Green", "Purple",
                                                    "Red",  "Lime",  "White (Erase)"};

/// A colour picker preset with the current colour: the colour chosen, or none when cancelled.
using ColorPicker = std::function<std::optional<Color>(Color current)>;

/// A drawing-colour button, k = 1..6: Colors (which also turns PColor and BColor back to
/// white, without repainting the graph), then DColor = DrawColor[k]; NewColor tells whether
/// DColor changed. Composes.
void ChoosePaletteColor(GraphScreen& screen, int k);

/// "Others": DColor from the picker; composes.
void ChangeDrawColor(GraphScreen& screen, const ColorPicker& pick);
/// "TickMarks": ColorTick from the picker; redraws the ticks, services events, composes.
void ChangeTickColor(GraphScreen& screen, const ColorPicker& pick);
/// "Axes Color": ColorAxes from the picker; redraws ticks and axes, services events, composes.
void ChangeAxesColor(GraphScreen& screen, const ColorPicker& pick);
/// "FontColor": ColorFont from the picker; the window canvas's font takes it, ticks and axes
/// and the vertical-label strip are drawn again, and the graph is composed.
void ChangeFontColor(GraphScreen& screen, const ColorPicker& pick);

/// "Equilibria": ColorEquilibria from the picker; the marks of equilibria on the graph are
/// drawn again in it, and the graph composed.
void ChangeEquilibriumColor(GraphScreen& screen, const ColorPicker& pick);

/// "BackGround": DrawSpeed is 0 while the picker runs. When the picked BColor differs from the
/// one before, the graph is rebuilt on it and every drawing of its scene drawn again on it (a
/// picture opened or pasted over the rectangle, the old background, goes with what it
/// covered), the graph is composed, and `redrawSolution` runs (the window's solve-and-draw
/// command, which draws the current solution on the new background). DrawSpeed ends as 3 in
/// every case. Returns whether BColor changed.
bool ChangeBackgroundColor(GraphScreen& screen, const ColorPicker& pick,
                           const std::function<void()>& redrawSolution = {});

/// The graphing rectangle rebuilt for a new background: a new picture filled with BColor, the
/// window canvas's pen DColor and font ColorFont, the vertical-label strip drawn again, then
/// ticks and axes.
void SaveToGraph(GraphScreen& screen);

/// Every colour command sets NewColor to whether it changed the colour it sets: the picked
/// colour replaces `field` (a cancelled picker leaves it). Returns NewColor.
bool StoreColor(ProblemState& s, Color& field, std::optional<Color> picked);

} // namespace kivo
