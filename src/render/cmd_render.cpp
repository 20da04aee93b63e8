// `kivo render`: solves a problem and draws it as the graph window's "Draw" command would, on
// the graph window's surfaces with no window, and writes the full graph and the inside of the
// graphing rectangle as image files, or prints the graph to a PDF file. The colours and an
// opened picture are set as the colours window and "&Open Graph" would. Needs no display:
// QtGui runs on the offscreen platform.
#include "cli/batch_commands.h"

#include "base/file_output.h"
#include "base/number_format.h"
#include "base/problem_state.h"
#include "base/shown_text.h"
#include "cli/solve_options.h"
#include "cli/sweep.h"
#include "expr/parser.h"
#include "graph/function_commands.h"
#include "graph/graph_colors.h"
#include "graph/graph_commands.h"
#include "graph/graph_images.h"
#include "graph/graph_run_view.h"
#include "graph/graph_screen.h"
#include "graph/graph_view.h"
#include "graph/image_files.h"
#include "graph/phase_drawing.h"
#include "graph/portrait_drawings.h"
#include "graph/scene_drawings.h"
#include "problem/problem_edits.h"
#include "problem/problem_file.h"
#include "problem/vocabulary.h"
#include "render/frame_names.h"
#include "render/offscreen_application.h"
#include "solver/formula_failure.h"
#include "solver/messages.h"
#include "solver/run.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace kivo {

namespace {

constexpr const char* kUsage =
    "usage: kivo render [FILE.kivo] [the options of kivo solve] [--screen WxH]\n"
    "                   [--min-x F] [--max-x F] [--min-y F] [--max-y F]\n"
    "                   [--horizontal t|x1..x5] [--vertical x1..x5] [--title TEXT]\n"
    "                   [--hlabel TEXT] [--vlabel TEXT] [--vline F]\n"
    "                   [--color WHAT=COLOR]... [--open IMAGE] [--draw WHAT]...\n"
    "                   [--full FILE] [--inside FILE] [--print FILE.pdf] [--values FILE]\n"
    "                   [--save-problem FILE] [--zoom X,Y,FACTOR]... [--zoom-to-fit]...\n"
    "                   [--frames NAME=FROM:TO:N]\n"
    "\n"
    "Lays the graph window out, sets the colours, opens the picture, carries out the\n"
    "drawings given with --draw as the graph window's commands would, with no pause, then\n"
    "writes the pictures. With FILE.kivo the problem, its view, its colours and its vertical\n"
    "line come from that problem file, as the graph window opens it; the options change\n"
    "them.\n"
    "  --color WHAT=COLOR\n"
    "                 a colour set as the colours window sets it, in the order given:\n"
    "                 WHAT is draw, axes, ticks, font, background or equilibria (the\n"
    "                 marks of equilibria); COLOR is blue, green,\n"
    "                 purple, red, lime, white or #RRGGBB. draw=NAME is the window's\n"
    "                 palette button, which also turns the background back to white for\n"
    "                 what is drawn later; draw=#RRGGBB is \"Others\"\n"
    "  --open IMAGE   opens a BMP, JPEG or PNG picture stretched over the graphing\n"
    "                 rectangle, as \"Open Graph\" does, before the drawings\n"
    "  --draw WHAT    a drawing, carried out in the order given on the same graph:\n"
    "                 solution (the Draw command: solves the problem as kivo solve does,\n"
    "                 see kivo solve --help, and draws it); field (the Direction Field\n"
    "                 command: one or two equations); samples (the Samples command: one\n"
    "                 equation); y (Draw of the Y(t) menu: Y over the domain, set with\n"
    "                 --y) or z (Draw Z(t): its periods, set with --z1 --z2 --period\n"
    "                 --cut), both with t on the horizontal axis and not for pursuit\n"
    "                 curves; nullclines (the curves X1' = 0 and X2' = 0 with their\n"
    "                 legend: two equations); equilibria (every equilibrium in the window\n"
    "                 marked, a filled dot stable, an open dot unstable, a cross a saddle,\n"
    "                 a dot in a ring a centre, a square degenerate: two to five\n"
    "                 equations, marked with two); separatrices (the four branches of each\n"
    "                 saddle in the window, stable and unstable in two colours with a\n"
    "                 legend: two equations); portrait (orbits from an 8 x 8 grid of\n"
    "                 starts, each with an arrow: two equations); nullclines, equilibria,\n"
    "                 separatrices and portrait hold t where the last drawn run left it,\n"
    "                 else at 0 (as the graph window does);\n"
    "                 without --draw, one solution\n"
    "  --screen WxH   the screen the graph window is laid out for (default 1920x1080;\n"
    "                 the window is 0.9 of its width and 0.8 of its height)\n"
    "  --min-x --max-x --min-y --max-y\n"
    "                 the axis ranges, corrected as the axes dialog does (an inverted range\n"
    "                 gets max = min + 1; with one equation the domain ends at max t unless\n"
    "                 --end is given)\n"
    "  --horizontal   what the horizontal axis shows: t or x1..xM (two or more equations)\n"
    "  --vertical     what the vertical axis shows: x1..xM (two or more equations)\n"
    "  --title        the graph title (its first 50 characters)\n"
    "  --hlabel --vlabel\n"
    "                 the horizontal and the vertical axis label\n"
    "  --vline F      draw the vertical line at x = F\n"
    "  --full FILE    write the full graph with labels, ticks and numbers\n"
    "  --inside FILE  write the inside of the graphing rectangle\n"
    "  --print FILE.pdf\n"
    "                 print the full graph as \"Print Graph\" does, as vectors on one A4\n"
    "                 portrait page of a PDF file at 300 dots per inch (margins of 10 points)\n"
    "  --values FILE  write the list of the last drawing that fills one, as the list\n"
    "                 window's Save does: the solution list after solution, the function\n"
    "                 list (t and Y) after y; one line each, no header\n"
    "  --save-problem FILE\n"
    "                 also save the problem and view the options describe as a problem file\n"
    "  --zoom X,Y,FACTOR\n"
    "                 after the drawings, zoom by FACTOR about the point (X, Y), which stays\n"
    "                 where it is on the graph, as the mouse wheel does about the point under\n"
    "                 the pointer (FACTOR 1.25 is one notch; below 1 zooms out): from -5..5,\n"
    "                 --zoom 1,1,4 gives -0.5..2. The graph is drawn again at the new ranges:\n"
    "                 runs are mapped anew, fields, samples and nullclines computed anew\n"
    "  --zoom-to-fit  after the drawings, the ranges that hold every run drawn, with a\n"
    "                 margin of 5% (as \"Zoom to Fit\" of the View menu)\n"
    "                 --zoom and --zoom-to-fit are applied in the order given\n"
    "  --frames NAME=FROM:TO:N\n"
    "                 a series of pictures, one for each value FROM + i*(TO-FROM)/(N-1),\n"
    "                 i = 0..N-1 (N = 1: FROM alone; at most 10000), of NAME, a parameter\n"
    "                 a..f: each drawn as --param NAME=VALUE given after the other options\n"
    "                 draws it. --full and --inside then name the pictures with one %d or\n"
    "                 %0Nd (N from 1 to 9; %% for a percent sign), the frame's number,\n"
    "                 counted from 1: --full 'frame-%03d.png' writes frame-001.png,\n"
    "                 frame-002.png ..., which ffmpeg -i frame-%03d.png makes a video of.\n"
    "                 A run that fails for a value is drawn as far as it got and said\n"
    "                 under a line naming the frame; all frames are written, or none.\n"
    "                 Not with --print, --values, --out or --save-problem\n"
    "FILE ends in .bmp .BMP .png .PNG .jpg .JPG .jpeg or .JPEG (JPEG at quality 100), or in\n"
    ".svg .SVG .pdf or .PDF: the graph as vectors, lines as paths and texts as text, sharp at\n"
    "any size (SVG of one unit a pixel, PDF of one page of one point a pixel; an opened\n"
    "picture stays a picture in it). IMAGE is a BMP, JPEG or PNG picture.\n"
    "The axis values are read first, then the options of kivo solve.\n"
    "Exit status: 0 done, 2 an equation, Y or Z cannot be evaluated (the other\n"
    "drawings are still made and the files written), 4 values out of range (with\n"
    "--frames: of the first frame that fails),\n"
    "64 wrong usage, 65 a FILE or IMAGE of another type or a FILE.kivo that is not a problem\n"
    "file (nothing written), 66 IMAGE or FILE.kivo cannot be read (nothing written), 74 a\n"
    "file cannot be written.\n";

int usageError(const std::string& why) {
    return UsageError("kivo render", why, kUsage);
}

/// What `kivo render` works on: the graph and where messages go.
struct RenderContext {
    GraphScreen& screen;
    MessageSink& messages;
};

/// A drawing of `--draw`: the name given, the graph command it carries out (which reports
/// its outcome and gives the exit status), and the value list it fills (none: null).
struct RenderDrawing {
    const char* name;
    int (*draw)(RenderContext& context);
    const char* modes; ///< the modes whose graph window offers the command; null: every mode
    std::vector<std::string> ProblemState::*list;
    bool needsTAcross; ///< a function of t: drawn only with t on the horizontal axis
};

/// Why a drawing is refused in a mode its graph window does not offer it in.
std::string modesRefusal(const char* modes) {
    const std::string m = modes;
    if (m == "1") return " needs one equation";
    if (m == "12") return " needs one or two equations";
    if (m == "2") return " needs two equations";
    if (m == "23") return " needs two to five equations";
    return " does not apply to pursuit curves";
}

int drawSolution(RenderContext& context) {
    GraphRunView view(context.screen);
    DrawSolution(context.screen, view);
    return ReportRunOutcome(context.screen.state(), context.messages);
}

int drawY(RenderContext& context) {
    GraphRunView view(context.screen);
    if (DrawY(context.screen, view) != FunctionDrawing::FormulaError) return kExitOk;
    context.messages.ShowMessage(kFunctionErrorMessage);
    return kExitSyntax;
}

int drawZ(RenderContext& context) {
    GraphRunView view(context.screen);
    // A failing piece has shown its message.
    return DrawZ(context.screen, view) == FunctionDrawing::FormulaError ? kExitSyntax : kExitOk;
}

/// The outcome of the last solution stands: the field and the samples look at no evaluation
/// error, so they leave none behind for the exit status either.
template <typename Command> void keepingRunOutcome(ProblemState& s, Command command) {
    const bool funcError = s.FuncError, mathError = s.MathError, tokenError = s.TokenError;
    command();
    s.FuncError = funcError;
    s.MathError = mathError;
    s.TokenError = tokenError;
}

int drawField(RenderContext& context) {
    keepingRunOutcome(context.screen.state(), [&] { DrawDirectionField(context.screen); });
    return kExitOk;
}

int drawSamples(RenderContext& context) {
    keepingRunOutcome(context.screen.state(), [&] { DrawSamples(context.screen); });
    return kExitOk;
}

int drawNullclines(RenderContext& context) {
    const Nullclines n = NullclinesCommand(context.screen);
    if (n.notPlane) context.messages.ShowMessage(kNullclinesNeedAPlaneMessage);
    if (!n.syntaxError) return kExitOk;
    context.messages.ShowMessage(EquationErrorText(context.screen.state()));
    return kExitSyntax;
}

int drawEquilibria(RenderContext& context) {
    const AllEquilibria all = AllEquilibriaCommand(context.screen);
    if (all.notApplicable) {
        context.messages.ShowMessage(kNoEquilibriaForPursuitMessage);
    } else if (all.search.syntaxError) {
        context.messages.ShowMessage(EquationErrorText(context.screen.state()));
        return kExitSyntax;
    } else {
        if (all.search.continuum) context.messages.ShowMessage(kContinuumNote);
        if (all.search.found.empty())
            context.messages.ShowMessage(kNoEquilibriumStatus);
        else if (!all.marked)
            context.messages.ShowMessage(kEquilibriaNotMarkedMessage);
    }
    return kExitOk;
}

int drawSeparatrices(RenderContext& context) {
    const Separatrices sep = SeparatricesCommand(context.screen);
    if (sep.notPlane) context.messages.ShowMessage(kPortraitNeedsAPlaneMessage);
    if (sep.syntaxError) {
        context.messages.ShowMessage(EquationErrorText(context.screen.state()));
        return kExitSyntax;
    }
    if (!sep.notPlane && sep.saddles.empty()) context.messages.ShowMessage(kNoSaddleStatus);
    return kExitOk;
}

int drawPortrait(RenderContext& context) {
    const PhasePortrait p = PortraitCommand(context.screen);
    if (p.notPlane) context.messages.ShowMessage(kPortraitNeedsAPlaneMessage);
    if (!p.syntaxError) return kExitOk;
    context.messages.ShowMessage(EquationErrorText(context.screen.state()));
    return kExitSyntax;
}

constexpr RenderDrawing kDrawings[] = {
    {"solution", drawSolution, nullptr, &ProblemState::SolutionList, false},
    {"field", drawField, "12", nullptr, false},
    {"samples", drawSamples, "1", nullptr, false},
    {"y", drawY, "123", &ProblemState::FunctionList, true},
    {"z", drawZ, "123", nullptr, true},
    {"nullclines", drawNullclines, "2", nullptr, false},
    {"equilibria", drawEquilibria, "23", nullptr, false},
    {"separatrices", drawSeparatrices, "2", nullptr, false},
    {"portrait", drawPortrait, "2", nullptr, false},
};

const RenderDrawing* findDrawing(const std::string& name) {
    for (const RenderDrawing& d : kDrawings)
        if (name == d.name) return &d;
    return nullptr;
}

/// The plotted variables as the settings window sets them: only with two to five equations;
/// the one-equation mode always plots X1 against t, the pursuit mode its own plane.
std::string applyAxisVariables(ProblemState& s, const std::optional<std::string>& horizontal,
                               const std::optional<std::string>& vertical) {
    if (!horizontal && !vertical) return {};
    const int hor = horizontal ? ParseAxisVariable(*horizontal) : s.HorAns;
    const int ver = vertical ? ParseAxisVariable(*vertical) : s.VerAns;
    if (s.Choice == '4') return "--horizontal and --vertical do not apply to pursuit curves";
    if (!PlottedVariablesOf(s.Choice).Allows(hor, ver, s.M) && s.Choice == '1')
        return "one equation is drawn as x1 against t: --horizontal t --vertical x1";
    if (hor < 0 || hor > s.M) return "--horizontal must be t or one of x1..x" + std::to_string(s.M);
    if (ver < 1 || ver > s.M) return "--vertical must be one of x1..x" + std::to_string(s.M);
    s.HorAns = hor;
    s.VerAns = ver;
    return {};
}

/// A view change of --zoom or --zoom-to-fit.
struct ZoomOption {
    bool fit = false;
    double x = 0, y = 0, factor = 1;
    std::string text; ///< as given, for messages
};

/// "1,-0.5,1.25" into the point and the factor (a factor above 0).
bool parseZoom(const std::string& text, ZoomOption& zoom) {
    double values[3];
    const char* p = text.c_str();
    for (int i = 0; i < 3; ++i) {
        char* end = nullptr;
        errno = 0;
        values[i] = std::strtod(p, &end);
        if (end == p || errno == ERANGE || !std::isfinite(values[i])) return false;
        p = end;
        if (i < 2 && *p++ != ',') return false;
    }
    if (*p != '\0' || !(values[2] > 0)) return false;
    zoom.x = values[0];
    zoom.y = values[1];
    zoom.factor = values[2];
    zoom.text = "--zoom " + text;
    return true;
}

/// Takes --zoom X,Y,FACTOR and --zoom-to-fit out of the arguments, keeping their order.
/// Returns an empty text, or why one is wrong.
std::string takeZoomOptions(int argc, char** argv, std::vector<char*>& rest,
                            std::vector<ZoomOption>& zooms) {
    for (int i = 0; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--zoom-to-fit") {
            zooms.push_back(ZoomOption{true, 0, 0, 1, arg});
            continue;
        }
        if (arg == "--zoom" || arg.starts_with("--zoom=")) {
            std::string value;
            if (arg != "--zoom")
                value = arg.substr(7);
            else if (i + 1 < argc)
                value = argv[++i];
            else
                return "--zoom needs X,Y,FACTOR";
            ZoomOption zoom;
            if (!parseZoom(value, zoom))
                return "--zoom needs X,Y,FACTOR, three numbers, FACTOR above 0, not " + value;
            zooms.push_back(zoom);
            continue;
        }
        rest.push_back(argv[i]);
    }
    return {};
}

/// A colour of `--color`: what it sets, and the palette entry (1..6) or the colour itself.
struct ColorOption {
    std::string what;
    int palette = 0; ///< 0: `color` is a #RRGGBB colour
    Color color = 0;
};

/// "axes=red", "draw=#FF8000" into its parts. Returns an empty text, or why it is wrong.
std::string parseColorOption(const std::string& text, ColorOption& option) {
    const auto eq = text.find('=');
    const std::string what = eq == std::string::npos ? text : text.substr(0, eq);
    std::string value = eq == std::string::npos ? std::string() : text.substr(eq + 1);
    if (what != "draw" && what != "axes" && what != "ticks" && what != "font" &&
        what != "background" && what != "equilibria")
        return "--color needs WHAT=COLOR, WHAT one of draw, axes, ticks, font, background, "
               "equilibria: " +
               text;
    option.what = what;
    for (char& c : value)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (const int entry = PaletteEntryOfName(value)) {
        option.palette = entry;
        option.color = PaletteColor(entry);
        return {};
    }
    if (const std::optional<Color> rgb = ParseHexColor(value)) {
        option.color = *rgb;
        return {};
    }
    return "--color needs a COLOR of blue, green, purple, red, lime, white or #RRGGBB: " + text;
}

/// The colour as the colours window would set it.
void applyColor(GraphScreen& screen, const ColorOption& option) {
    const Color color = option.color;
    const ColorPicker picked = [color](Color) { return std::optional<Color>(color); };
    if (option.what == "draw" && option.palette != 0)
        ChoosePaletteColor(screen, option.palette);
    else if (option.what == "draw")
        ChangeDrawColor(screen, picked);
    else if (option.what == "axes")
        ChangeAxesColor(screen, picked);
    else if (option.what == "ticks")
        ChangeTickColor(screen, picked);
    else if (option.what == "font")
        ChangeFontColor(screen, picked);
    else if (option.what == "equilibria")
        ChangeEquilibriumColor(screen, picked);
    else
        ChangeBackgroundColor(screen, picked); // the drawings that follow draw the solution
}

bool endsWithPdf(const std::string& name) {
    return name.size() > 4 && (name.compare(name.size() - 4, 4, ".pdf") == 0 ||
                               name.compare(name.size() - 4, 4, ".PDF") == 0);
}

int cantWrite(const FileError& e) {
    return CantWrite("kivo render", e);
}

/// What the options ask of `kivo render`, read once for every picture it draws.
struct RenderRequest {
    SolveOptions o;
    std::map<std::string, std::optional<std::string>> extra;
    std::vector<const RenderDrawing*> drawings;
    std::vector<ColorOption> colors;
    std::vector<ZoomOption> zooms;
    int screenWidth = 1920, screenHeight = 1080;
    std::optional<std::string> full, inside, print, open, values;
    std::vector<std::string> ProblemState::*valueList = nullptr; ///< the list --values writes
};

/// The graph drawn once: the exit status, and whether the outputs are ready, then with their
/// bytes in the order of the outputs (pictures, --print, --out, --values, --save-problem).
struct RenderedGraph {
    int status = kExitOk;
    bool drawn = false;
    std::vector<std::string> contents;
};

/// Opens the problem, lays the graph window out, sets its colours and opens its picture, then
/// calls `openOutputs` and carries out the drawings and zooms. A failure before the drawings
/// (said on standard error) ends the command: `drawn` is false then.
RenderedGraph drawGraph(const RenderRequest& r, const SolveOptions& o, MessageSink& sink,
                        const std::function<FileError()>& openOutputs) {
    RenderedGraph result;
    auto state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    s.Messages = &sink;
    auto fail = [&result](int status) {
        result.status = status;
        return result;
    };

    if (const int status =
            OpenBatchProblem(s, o, r.screenWidth, r.screenHeight, "kivo render", kUsage);
        status != kExitOk)
        return fail(status);
    std::string why;
    auto option = [&r](const char* name) { return r.extra.at(name); };
    if (why = ApplyAxisOptions(s, r.extra); !why.empty()) return fail(usageError(why));
    if (why = applyAxisVariables(s, option("--horizontal"), option("--vertical")); !why.empty())
        return fail(usageError(why));
    if (why = ApplySolveOptions(s, o); !why.empty()) return fail(usageError(why));
    for (const RenderDrawing* d : r.drawings)
        if (d->modes && !std::strchr(d->modes, s.Choice))
            return fail(usageError(std::string("--draw ") + d->name + modesRefusal(d->modes)));
    // Y(t) and Z(t) are drawn against t, as their menus refuse otherwise; refused before
    // anything is drawn or written.
    for (const RenderDrawing* d : r.drawings)
        if (d->needsTAcross && s.HorAns != 0)
            return fail(usageError(std::string(kHorizontalAxisMustBeTMessage) + " for --draw " +
                                   d->name + ": give --horizontal t"));
    if (const std::optional<std::string> title = option("--title")) {
        SetTitle(s, *title);
        if (s.Title.size() < title->size())
            sink.ShowMessage("--title cut to its first " + std::to_string(TitleLetters(s.Title)) +
                             " characters");
    }
    if (const std::optional<std::string> label = option("--hlabel")) s.HorStr = *label;
    if (const std::optional<std::string> label = option("--vlabel")) s.VertStr = *label;
    const std::optional<std::string> vline = option("--vline");
    // The problem file's vertical line is drawn as opening the file draws it, before the
    // drawings; --vline's after them.
    const bool fileLine = s.VertLine && !vline;
    if (vline) {
        if (!ReadableOption(s, "--vline", *vline, why)) return fail(usageError(why));
        ApplyVerticalLine(s, *vline);
        s.VertLine = true;
    }

    // The graph window as showing it lays it out, its colours and the picture opened in it
    // (a picture that cannot be read ends the command before any output is opened).
    GraphScreen screen(s);
    // A graph that is only printed is printed from its drawings: no pixel of it is needed.
    if (r.print && !r.full && !r.inside) screen.DrawOnlyVectors();
    ShowProblem(screen);
    if (fileLine) DrawVerticalLine(screen);
    for (const ColorOption& color : r.colors)
        applyColor(screen, color);
    if (r.open) {
        const PlaceResult opened = OpenGraph(screen, *r.open);
        if (opened.status != PlaceResult::Placed) {
            std::fprintf(stderr, "kivo render: %s: %s\n", ShownText(*r.open).c_str(),
                         opened.message.c_str());
            // A picture of another type than the name says is refused as a name of another
            // type is; one that cannot be read is not there for the command.
            const bool otherType =
                opened.status == PlaceResult::Refused || opened.status == PlaceResult::WrongType;
            return fail(otherType ? kExitBadFileType : kExitNoInput);
        }
    }
    if (const FileError e = openOutputs()) return fail(cantWrite(e));
    // The problem as the options describe it, with the colours they set: opened again it
    // gives the same picture.
    std::string problem = o.saveProblem ? ProblemFileText(s) : std::string();
    // The problem as saved before the drawings, to be saved with the view the zooms end at.
    const std::unique_ptr<ProblemState> unzoomed =
        o.saveProblem && !r.zooms.empty() ? ProblemSnapshot(s) : nullptr;

    // The drawings with no pause; a drawing that holds t finds it where the window would (a
    // fresh problem's t until a run has moved it).
    s.DrawSpeed = 0;
    RenderContext context{screen, sink};
    int status = kExitOk; // the first drawing that fails gives the exit status
    for (const RenderDrawing* d : r.drawings)
        if (const int drawn = d->draw(context); status == kExitOk) status = drawn;
    ComposeGraph(screen);
    if (vline) DrawVerticalLine(screen);
    // The views, as the graph window's wheel and View menu change them.
    for (const ZoomOption& z : r.zooms) {
        const ViewChange change =
            z.fit ? ZoomToFit(screen) : ZoomAbout(screen, z.x, z.y, z.factor, z.factor);
        if (change == ViewChange::Unusable)
            sink.ShowMessage(z.text + ": " + kViewLimitMessage + "; the view stays");
        else if (change == ViewChange::Unchanged && z.fit && screen.scene().RunPoints().empty())
            sink.ShowMessage(z.text + ": no run to fit; the view stays");
    }
    if (unzoomed) {
        GraphView::Of(s).ApplyTo(*unzoomed);
        unzoomed->Typed.MinX = s.Typed.MinX;
        unzoomed->Typed.MaxX = s.Typed.MaxX;
        unzoomed->Typed.MinY = s.Typed.MinY;
        unzoomed->Typed.MaxY = s.Typed.MaxY;
        problem = ProblemFileText(*unzoomed);
    }

    std::vector<std::string>& contents = result.contents;
    struct Picture {
        const std::optional<std::string>& name;
        GraphPicture which;
    };
    for (const Picture& p :
         {Picture{r.full, GraphPicture::Full}, {r.inside, GraphPicture::Inside}}) {
        if (!p.name) continue;
        const SaveResult encoded = EncodeGraph(screen, p.which, *p.name, &contents.emplace_back());
        if (encoded.status != SaveResult::Saved) {
            std::fprintf(stderr, "kivo render: %s: %s\n", p.name->c_str(), encoded.message.c_str());
            return fail(kExitCantWrite);
        }
    }
    if (r.print) {
        // One A4 portrait page with the margins Qt's printers give a PDF by default.
        const QPageLayout page(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                               QMarginsF(10, 10, 10, 10), QPageLayout::Point);
        QByteArray pdf;
        if (const std::string failed = PrintGraphToPdf(screen, page, 300, &pdf); !failed.empty()) {
            std::fprintf(stderr, "kivo render: %s: %s\n", r.print->c_str(), failed.c_str());
            return fail(kExitCantWrite);
        }
        contents.push_back(pdf.toStdString());
    }
    if (o.out) contents.push_back(SolutionOutput(s, o));
    if (r.values) contents.push_back(ValueListText(s.*r.valueList));
    if (o.saveProblem) contents.push_back(problem);
    result.status = status;
    result.drawn = true;
    return result;
}

/// The messages of one frame, under a line naming the frame (shown before its first message).
class FrameSink : public MessageSink {
public:
    explicit FrameSink(std::string heading) : m_heading(std::move(heading)) {}
    void ShowMessage(const std::string& text) override {
        if (!m_heading.empty()) std::fprintf(stderr, "kivo render: %s:\n", m_heading.c_str());
        m_heading.clear();
        m_sink.ShowMessage(text);
    }

private:
    std::string m_heading;
    StderrSink m_sink;
};

/// The most frames one command writes: each with its two pictures, all known to the signal
/// handler that removes the temporary files of an interrupted command.
constexpr std::int64_t kMaxFrames = 10000;
static_assert(2 * kMaxFrames <= kMaxCleanedTemporaries);

/// The name patterns of --full and --inside given with --frames, in that order. Returns an
/// empty text, or why they cannot name the frames.
std::string framePatterns(const RenderRequest& r, const SweepAxis& axis,
                          std::vector<FramePattern>& patterns) {
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& [option, name] :
         {std::pair{"--full", r.full}, std::pair{"--inside", r.inside}}) {
        if (!name) continue;
        std::string why;
        const std::optional<FramePattern> pattern = ParseFramePattern(*name, why);
        if (!pattern) return std::string(option) + ": " + why;
        patterns.push_back(*pattern);
        named.emplace_back(option, pattern->NameOf(kFirstFrameNumber));
    }
    if (patterns.empty()) return "--frames writes the pictures of --full or --inside";
    // Two patterns that give one name for two frames would lose one of them.
    if (patterns.size() == 2) {
        std::set<std::string> names;
        for (std::int64_t i = 0; i < axis.count; ++i)
            names.insert(patterns[0].NameOf(kFirstFrameNumber + i));
        for (std::int64_t i = 0; i < axis.count; ++i)
            if (const std::string name = patterns[1].NameOf(kFirstFrameNumber + i);
                names.count(name))
                return "--full and --inside name the same file: " + ShownText(name);
    }
    return SameOutputTwice(named);
}

/// `--frames NAME=FROM:TO:N`: the graph drawn for each value as `--param NAME=VALUE` given after
/// the other options draws it, each picture written under its pattern's name for the frame's
/// number; every frame is written as one change with the others.
int renderFrames(const RenderRequest& r, const SweepAxis& axis,
                 const std::vector<FramePattern>& patterns) {
    // Each frame's files are opened just before it is drawn and closed once written; all are
    // renamed over their targets when every frame is written.
    OutputSet outputs;
    for (std::int64_t i = 0; i < axis.count; ++i)
        for (const FramePattern& pattern : patterns)
            outputs.Add(pattern.NameOf(kFirstFrameNumber + i));
    const int index = axis.name[0] - 'a' + 1;
    int status = kExitOk; // the first frame that fails gives the exit status
    for (std::int64_t i = 0; i < axis.count; ++i) {
        const std::string value = ValueText(axis.ValueAt(i));
        RenderRequest frame = r;
        frame.o.params.emplace_back(index, value);
        std::size_t k = 0;
        for (std::optional<std::string>* name : {&frame.full, &frame.inside})
            if (*name) *name = patterns[k++].NameOf(kFirstFrameNumber + i);
        const std::size_t first = static_cast<std::size_t>(i) * patterns.size();
        auto openFrame = [&]() -> FileError {
            for (std::size_t j = first; j < first + patterns.size(); ++j)
                if (const int err = outputs[j].Open()) {
                    outputs.Abort();
                    return {outputs[j].Path(), err};
                }
            return {};
        };
        FrameSink sink("frame " + std::to_string(kFirstFrameNumber + i) + ", " + axis.name + " = " +
                       value);
        const RenderedGraph graph = drawGraph(frame, frame.o, sink, openFrame);
        if (!graph.drawn) return graph.status;
        for (std::size_t j = 0; j < patterns.size(); ++j) {
            OutputFile& file = outputs[first + j];
            int err = file.Write(graph.contents[j]);
            if (err == 0) err = file.Finish();
            if (err != 0) {
                outputs.Abort();
                return cantWrite({file.Path(), err});
            }
        }
        if (status == kExitOk) status = graph.status;
    }
    if (const FileError e = outputs.Commit()) return cantWrite(e);
    return status;
}

} // namespace

int RenderCommand(int allArgc, char** allArgv) {
    RenderRequest r;
    std::vector<char*> args;
    if (const std::string why = takeZoomOptions(allArgc, allArgv, args, r.zooms); !why.empty())
        return usageError(why);
    const int argc = static_cast<int>(args.size());
    args.push_back(nullptr);
    char** argv = args.data();
    SolveOptions& o = r.o;
    bool help = false;
    std::map<std::string, std::optional<std::string>>& extra = r.extra;
    for (const char* name : {"--screen", "--min-x", "--max-x", "--min-y", "--max-y", "--horizontal",
                             "--vertical", "--title", "--hlabel", "--vlabel", "--vline", "--full",
                             "--inside", "--open", "--print", "--values", "--frames"})
        extra[name] = std::nullopt;
    std::map<std::string, std::vector<std::string>> repeated{{"--draw", {}}, {"--color", {}}};
    if (const std::string why = ParseSolveArguments(argc, argv, o, help, &extra, &repeated);
        !why.empty())
        return usageError(why);
    if (help) return WriteStandardOutput("render", kUsage);

    const std::optional<ScreenDimensions> screenGiven =
        extra["--screen"] ? ParseScreenDimensions(*extra["--screen"]) : std::nullopt;
    if (screenGiven) {
        r.screenWidth = screenGiven->width;
        r.screenHeight = screenGiven->height;
    }
    if (extra["--screen"] && !screenGiven)
        return usageError("--screen needs WIDTHxHEIGHT, each 100..8192, not " + *extra["--screen"]);
    for (const std::string& name : repeated["--draw"]) {
        const RenderDrawing* d = findDrawing(name);
        if (!d) return usageError("--draw does not know " + name);
        r.drawings.push_back(d);
    }
    if (r.drawings.empty()) r.drawings.push_back(findDrawing("solution"));
    for (const std::string& text : repeated["--color"]) {
        ColorOption option;
        if (const std::string why = parseColorOption(text, option); !why.empty())
            return usageError(why);
        r.colors.push_back(option);
    }
    const std::optional<std::string>& full = r.full = extra["--full"];
    const std::optional<std::string>& inside = r.inside = extra["--inside"];
    const std::optional<std::string>& print = r.print = extra["--print"];
    const std::optional<std::string>& open = r.open = extra["--open"];
    const std::optional<std::string>& values = r.values = extra["--values"];
    const std::optional<std::string> frames = extra["--frames"];
    if (!full && !inside && !print && !values && !o.saveProblem)
        return usageError(
            "nothing to write: give --full, --inside, --print, --values or --save-problem");
    if ((full && full->empty()) || (inside && inside->empty()) || (print && print->empty()) ||
        (open && open->empty()) || (values && values->empty()))
        return usageError("--full, --inside, --print, --values and --open need a file name");
    // The list --values writes: the one filled by the last drawing that fills one.
    for (const RenderDrawing* d : r.drawings)
        if (d->list) r.valueList = d->list;
    if (values && !r.valueList)
        return usageError("--values needs a drawing that fills a list: solution or y");
    SweepAxis axis;
    std::vector<FramePattern> patterns;
    if (frames) {
        const std::string name = frames->substr(0, frames->find('='));
        if (name.size() != 1 || std::tolower(static_cast<unsigned char>(name[0])) < 'a' ||
            std::tolower(static_cast<unsigned char>(name[0])) > 'f')
            return usageError("--frames varies a parameter a..f, not " + name);
        if (const std::string why = ParseSweepAxis(*frames, axis, "--frames"); !why.empty())
            return usageError(why);
        if (axis.count > kMaxFrames)
            return usageError("--frames writes at most " + std::to_string(kMaxFrames) +
                              " frames: " + *frames);
        if (print || values || o.out || o.saveProblem)
            return usageError("--frames writes the pictures of --full and --inside only, not "
                              "--print, --values, --out or --save-problem");
        if (const std::string why = framePatterns(r, axis, patterns); !why.empty())
            return usageError(why);
    }
    // Refused before anything is computed, so that a wrong name writes nothing at all.
    for (const auto& name : {full, inside}) {
        if (name && GraphFileType(*name) == ImageFileType::Unsupported) {
            std::fprintf(stderr, "%s\n", kSaveRefusedMessage);
            return kExitBadFileType;
        }
    }
    if (open && (GraphFileType(*open) == ImageFileType::Unsupported ||
                 IsVectorType(GraphFileType(*open)))) {
        std::fprintf(stderr, "%s\n", kOpenRefusedMessage);
        return kExitBadFileType;
    }
    if (print && !endsWithPdf(*print)) {
        std::fprintf(stderr, "kivo render: --print writes a PDF file: its name ends in .pdf\n");
        return kExitBadFileType;
    }

    // Drawn with no window whatever the environment asks for: another platform would need a
    // display, and one that cannot start ends the process.
    const OffscreenApplication app("kivo render");
    if (frames) return renderFrames(r, axis, patterns);

    // Every output is opened before anything is drawn and replaced only once all of them are
    // written: a name that cannot be written is said at once, a failed command changes no
    // file, and an interrupted one leaves no temporary file behind.
    std::vector<std::pair<std::string, std::string>> named;
    for (const auto& [option, name] : {std::pair{"--full", full}, std::pair{"--inside", inside}})
        if (name) named.emplace_back(option, GraphFileName(*name));
    for (const auto& [option, name] :
         {std::pair{"--print", print}, std::pair{"--out", o.out}, std::pair{"--values", values},
          std::pair{"--save-problem", o.saveProblem}})
        if (name) named.emplace_back(option, *name);
    if (std::string twice = SameOutputTwice(named); !twice.empty()) return usageError(twice);
    OutputSet outputs;
    for (const auto& name : {full, inside})
        if (name) outputs.Add(GraphFileName(*name));
    if (print) outputs.Add(*print);
    if (o.out) outputs.Add(*o.out);
    if (values) outputs.Add(*values);
    if (o.saveProblem) outputs.Add(*o.saveProblem);

    StderrSink sink;
    const RenderedGraph graph = drawGraph(r, o, sink, [&outputs] { return outputs.Open(); });
    if (!graph.drawn) return graph.status;
    if (const FileError e = outputs.Write({graph.contents.begin(), graph.contents.end()}))
        return cantWrite(e);
    if (const FileError e = outputs.Commit()) return cantWrite(e);
    return graph.status;
}

} // namespace kivo
