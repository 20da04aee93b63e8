/*
 * Holds the program's help text and the window that shows it in a read-only, word-wrapped field
 * above a Close button. The constructor builds both widgets at the positions they have at the
 * designed size, and resizeEvent places them again from the current width and height, so the two
 * sets of numbers have to agree. The text is a constant, put into the field once during
 * construction. Closing only hides the window, so its owner can show the same object again.
 */
#include "window/help1_dlg.h"
#include "graph/qt_color.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace kivo {

namespace {

// One line per paragraph: the window wraps them to its width. Lines that begin with blanks
// (formulas, tables) are kept as they are.
const char* const kHelpText = R"HELP(KIVO

Kivo solves systems of one to five first-order ordinary differential equations and draws their solutions. By default the solutions are approximated by the classical fourth-order Runge-Kutta method with a fixed step size; Edit > Method... offers an adaptive and a stiff method too (see METHODS below).

A differential equation of higher order is first rewritten as a system of first-order equations. For example, the damped oscillator

    x'' + 0.5 x' + 4 x = sin(t)

becomes, with x1 = x and x2 = x',

    x1' = x2
    x2' = -4*x1 - 0.5*x2 + sin(t)

so you choose "Solve Two First Order D. E.'s" and type x2 for X1' and -4*x1-0.5*x2+sin(t) for X2'.

1. ENTERING YOUR DIFFERENTIAL EQUATIONS

t is the independent variable; x1, x2, x3, x4 and x5 are the dependent variables. Type only the right-hand side of each equation: for x1' = t*x1 type t*x1 .

Up to six parameters a, b, c, d, e and f may appear in the equations; give them values with Edit > Parameters. The letter p is reserved for pi (3.14159...) and EXP(1) gives e (2.71828...). Letter case does not matter. Every number field of every dialog also accepts a formula, such as 2*p or sqrt(2).

The operators are + (add), - (subtract), * (multiply) and / (divide). There is no implicit multiplication: write 2*a, not 2a. A formula is read up to its 254th character (after each inner minus sign is spelt out); the status field says so when you enter a longer one.

Built-in functions:
    x^y  -  x to the power y
    Abs(x)  -  absolute value
    Sin(x), Cos(x), Tan(x)  -  sine, cosine, tangent (radians)
    ASin(x), ACos(x), ATan(x)  -  their inverses
    Exp(x)  -  e to the power x
    Ln(x)  -  natural logarithm
    Log(x)  -  logarithm to base 10
    Sqr(x)  -  x squared
    Sqrt(x)  -  square root
    Round(x)  -  nearest integer (halves go to the even one)
    Trunc(x), Int(x)  -  integer part
    U(x)  -  unit step: 1 when x > 0, else 0
    Fac(x)  -  factorial
    Y(t)  -  your function Y(t) (menu Y(t) > Edit)
    Z(t)  -  your periodic function Z(t) (menu Z(t) > Edit Z(t))

More examples:
    x1' = a*x1*(1-x1/b)    (logistic growth)
    x1' = -x2 , x2' = x1    (a circle in the X1-X2 plane)
    x1' = sin(t)*exp(-0.1*t)
    x1' = 2*U(t-1) - x1    (switched on at t = 1)

When a run cannot evaluate an equation, the equation dialog comes back with "ERROR...Check your Equations" and, under it, the reason: which equation, and either the syntax error with the text read so far or the math error (division by zero, ln of a non-positive number ...) with t and X1 ... XM where it happened.

A value that a dialog cannot read is not taken: the field is marked in red, a message names it and says why, and the dialog stays open so that you can correct it (or press Cancel to keep the old values). A domain that ends before its start is refused the same way. A value that Kivo corrects (a domain cut to at most 10000 steps, a step size of 0 made 0.1, a title cut to 50 characters, an empty axis range opened by 1) is named in the status field beside the graph.

2. OPTIONS FROM THE MAIN MENU

For one equation:
- Equations > Enter Equations: type the right-hand side of X1'.
- Edit > Domain: the interval of t to solve over.
- Initial Conds.: the value of X1 at the start of the domain.
- Draw: solves and draws the solution.
- Cancel Draw: stops a drawing in progress.
- Draw Speed: the slider sets how fast curves are drawn.
- Samples: draws a family of sample solutions.
- Direction Field: draws short slope marks over the graph.
- Axes > Change Axes: the viewing window. Axes > Label Axes names the axes.
- Edit > Parameters: the values of a, b, c, d, e and f.
- Edit > Stepsize: a smaller step gives more accurate values, and more of them.
- File > List Solution values: the computed values as a table that can be printed, copied and saved.
- Edit > Copy Graph: copies the graph to the clipboard.
- Y(t): edit, draw and list your function Y(t).

Drawing with the mouse: press the RIGHT mouse button on the graph, move to the point you want as the initial point and release the button. The solution through that point is drawn. The status field beside the graph shows the coordinates under the pointer.

Notes on Y(t): Y(t) is any formula in t. Draw it with Y(t) > Draw, list its values with Y(t) > List Function Values, and use it inside an equation as y(t).

Notes on Z(t): Z(t) is periodic. It is Z1 on [0, Cut] and Z2 on [Cut, Period], repeated every Period (counted from the start of the domain). For a half-sine wave take Z1 = sin(p*t), Z2 = 0, Cut = 1 and Period = 2: a positive sine arch, then a rest, again and again. A Z2 meant to start at the cut is written in terms of (t-Cut). Use Z inside an equation as z(t), for example x1' = -x1 + z(t).

TWO EQUATIONS
The graph shows X2 against X1 (the phase plane). Initial Conds. asks for X1 and X2; a right-button drag chooses both at once. Settings chooses which variables are drawn on the axes, for example t and X1.

THREE TO FIVE EQUATIONS
Choose how many equations you have, then enter them. Settings chooses the variables on the horizontal axis (t or X1 ... X5) and on the vertical axis. With exactly three equations, View3D > Draw in 3D shows the trajectory as a curve in space (see THE 3-D VIEW).

PURSUIT CURVES
X1 and X2 are the pursued point, whose path you enter as X1' and X2'; X3 and X4 are the pursuer, which always heads for it. Speed Ratio sets how fast the pursuer goes compared with the pursued point. In the list of values the columns say which is which.

PROBLEM FILES
File > Save Problem... (Ctrl+S) writes the problem and its view to a problem file (.kivo): the mode, the equations, the initial values, the domain, the step, the parameters, Y(t) and Z(t), the axes, the title and labels, the colours and the method. File > Open Problem... (Ctrl+O) opens one again in its mode; press Draw to draw it. A problem file is plain text that any editor can change, and "kivo FILE.kivo" starts Kivo with it open. When you leave a problem that you changed (another mode, another problem, Exit), Kivo asks "Save changes to the problem?".

ANALYSIS
With two to five equations the Analysis menu looks at the system with t held at its current value. Nullclines (two equations, X1 and X2 on the axes) draws the curves X1' = 0 in red and X2' = 0 in green. Find Equilibrium waits for a click on the graph and looks for an equilibrium from there with Newton's method; All Equilibria finds every equilibrium in the window. Each is marked on the graph (a filled dot when stable, an open dot when unstable, a cross for a saddle, a dot in a ring for a centre, a square when degenerate) and listed in a small window with its coordinates, Jacobian, eigenvalues and type. Cancel Draw stops a search.

THE 3-D VIEW
With exactly three equations, View3D > Draw in 3D shows the last run's trajectory in the space of X2 (red axis, to the right), X3 (green, up) and X1 (blue, towards you). The Zoom box scales it (1 ... 20 by that factor, 0 and -1 to 0.8 and 0.6, -2 ... -20 to 1/2 ... 1/20) and shows the unturned view again. Hold the right mouse button on the picture and move the pointer to turn it: across turns it about the horizontal axis, up and down about the vertical axis.

LISTS OF VALUES
File > List Solution values and Y(t) > List Function Values show one line per computed point. The list window prints them (Print), copies or cuts a selection (Edit), and saves the lines as a text file (SaveAs, then Save); its caption names the file saved. A new problem starts with no file name.

OPENING GRAPHS
File > Open Graph loads a BMP, JPEG or PNG picture and stretches it over the graphing rectangle, so that you can draw on top of an earlier graph. Edit > Paste Graph does the same with a picture on the clipboard.

SAVING GRAPHS
File > Save Graph > Save Full Graph saves the graph with its title, axis labels, tick numbers, equations and parameters. Save Only Inside Rectangle saves just the graphing rectangle. End the file name with .bmp, .jpg, .jpeg or .png (or the same in capitals) to choose the format; the file keeps the name as you typed it. File > Print Graph prints the full graph.

COLOURS
Edit > Colors opens the colours window beside the graph. The six buttons choose the drawing colour, each shown on a swatch of its colour; "White (Erase)" draws in the background colour. Others picks any drawing colour; Axes Color, TickMarks, FontColor and BackGround pick the colours of the axes, the tick marks, the texts and the background. A new background draws the graph again on it. The window stays open for the next choice until you press Close.

ZOOM AND PAN
On the graph the mouse wheel zooms about the pointer (with Ctrl only across, with Shift only up and down); Shift and a left-button drag zoom to a rectangle; a middle-button drag moves the view, and so do the arrow keys once the graph has been clicked. The View menu has Zoom In (Ctrl++), Zoom Out (Ctrl+-), Zoom to Fit (every run in sight), Back (Alt+Left) and Axes as Set. What is on the graph is drawn again for the new view; runs are not solved again.

METHODS
Edit > Method... chooses how a run integrates. "Runge-Kutta 4, fixed step" (the default) takes one step of the step size per point. "Adaptive (Dormand-Prince 5(4))" takes as many steps as its tolerances need: good for smooth problems such as the Lorenz system or orbits. "Stiff (Rosenbrock 4)" is for stiff systems, where one part of the solution relaxes far faster than the rest, such as chemical reactions. Every method gives one point per step size, so lists and drawings look the same; after a run the dialog shows how many steps the method took. Pursuit curves keep the fixed step.

WINDOWS
The windows that the graph window opens (colours, lists, Help, the Z editor, the 3-D view, the equilibria) stay in front of it, open where they leave the graph, the slider and Cancel Draw in sight, and close when you leave the problem (Exit or another mode).

BATCH COMMANDS
Kivo also works from a terminal, without a window:
    kivo eval FORMULA...  -  the value of each formula
    kivo solve  -  solves a problem and prints or saves its values
    kivo equilibria  -  the equilibria of a problem
    kivo render  -  draws a problem into picture files
    kivo sweep  -  draws a problem for a range of a parameter
"kivo --help" names them, and "kivo COMMAND --help" gives each one's options. A problem file made with Save Problem... can be given to solve, equilibria, render and sweep.

SCREENSHOTS ON LINUX
In GNOME or KDE press the Print Screen key (Shift+Print Screen to choose an area, Alt+Print Screen for one window); the picture goes to your Pictures folder or to the clipboard. Tools such as gnome-screenshot or spectacle do the same.
)HELP";

} // namespace

// Static, so the text can be had without creating a window. Each call decodes the literal afresh
// and returns a string of its own; the constructor calls it once.
QString Help1Dlg::HelpText() {
    // The literal is read as UTF-8, so a character outside ASCII added to the text needs this file
    // to be saved in that encoding.
    return QString::fromUtf8(kHelpText);
}

// Qt::Window makes this a top-level window even when it has a parent; without the flag it would be
// embedded in the parent's area. The parent still owns it and deletes it. The text field and the
// button are in turn children of this window, which is why no destructor is needed.
Help1Dlg::Help1Dlg(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Help1Dlg"));
    setWindowTitle(QStringLiteral("KivoHelp"));
    // Its designed size; smaller where the screen has no room beside the graph.
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    // This happens while the window is hidden, and Qt holds back the resize event of a hidden
    // widget until just before it is shown. That matters because resizeEvent uses m_text and
    // m_close without a test, and neither pointer is set yet at this line.
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    // The palette is copied, one role is changed and the copy is set back, so the other roles keep
    // their values. The text field covers most of the window, so this colour shows as the margins
    // and the strip around the button.
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(colors::SkyBlue));
    setPalette(pal);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("FHelp1"));
    // These are the values resizeEvent gives at 468 x 405: 468 - 28 = 440 wide and 405 - 79 = 326
    // high. Change them together with the formulas there.
    m_text->setGeometry(16, 8, 440, 326);
    m_text->setReadOnly(true);
    // Lines wrap at the window's width, at word boundaries: no sideways scrolling.
    m_text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    // A word longer than a whole line is broken inside the word as a last resort. With the
    // horizontal scroll bar switched off below, its end could otherwise not be scrolled into view.
    m_text->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the wrapping width the same whether or not the text fits
    // the height, so lines do not rewrap when the window is made taller or shorter.
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A text field paints its background with the Base role and its letters with Text, not with
    // the Window role set above, so it needs colours of its own.
    QPalette tp = m_text->palette();
    tp.setColor(QPalette::Base, ToQColor(colors::Cream));
    tp.setColor(QPalette::Text, ToQColor(colors::Navy));
    m_text->setPalette(tp);
    QFont f(QStringLiteral("Arial"));
    // Where Arial is not installed, the hint makes Qt look for another sans-serif face.
    f.setStyleHint(QFont::SansSerif);
    // The size is in pixels, like the geometry in this class, so the text keeps its proportion to
    // the window whatever the font resolution of the display is.
    f.setPixelSize(15);
    m_text->setFont(f);
    // Each newline in the text starts a new paragraph, and leading blanks are kept, so the
    // indented formulas survive the wrapping.
    m_text->setPlainText(HelpText());

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("CloseBtn"));
    // Also what resizeEvent yields at the designed size: (468 - 93) / 2 - 19 = 187 - 19 = 168
    // across, with the half dropped by integer division, and 405 - 53 = 352 down.
    m_close->setGeometry(168, 352, 93, 22);
    connect(m_close, &QPushButton::clicked, this, &Help1Dlg::CloseBtnClick);
}

// Places both widgets by hand, as no layout object manages them; a widget added to this window
// needs its own line here to follow a resize. The sizes subtracted stay well below the minimum set
// in the constructor: at 320 x 240 the text field is still 292 x 161 and the button sits at (94,
// 187).
void Help1Dlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The designed margins at any size: the text to 12 pixels from the right edge, the
    // button 31 pixels above the bottom.
    m_text->setGeometry(16, 8, width() - 28, height() - 79);
    // The button keeps its size and only moves. It stands 19 pixels left of the centre, as in the
    // design. The text field ends 71 pixels above the bottom and the button starts at 53, which
    // leaves a gap of 18 between them at any height.
    m_close->move((width() - m_close->width()) / 2 - 19, height() - 53);
}

// A public slot, so other code can close the window the same way the button does.
void Help1Dlg::CloseBtnClick() {
    // Goes through the same close event as the title bar's close button. Qt::WA_DeleteOnClose is
    // not set here, so the window is hidden and not destroyed, and KivoScrn1::KivoHelp1Click can
    // show it again through the pointer it keeps.
    close();
}

} // namespace kivo
