#include "window/help1_dlg.h"
#include "graph/qt_color.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace kivo {

namespace {

const char* const kHelpText = R"(KIVO

Kivo solves systems of one to five first-order ordinary differential
equations and draws their solutions. The solutions are approximated by
the classical fourth-order Runge-Kutta method with a fixed step size.

A differential equation of higher order is first rewritten as a system
of first-order equations. For example, the damped oscillator

    x'' + 0.5 x' + 4 x = sin(t)

becomes, with x1 = x and x2 = x',

    x1' = x2
    x2' = -4*x1 - 0.5*x2 + sin(t)

so you choose "Solve Two First Order D. E.'s" and type  x2  for X1'
and  -4*x1-0.5*x2+sin(t)  for X2'.

1. ENTERING YOUR DIFFERENTIAL EQUATIONS

t is the independent variable; x1, x2, x3, x4 and x5 are the dependent
variables. Type only the right-hand side of each equation: for
x1' = t*x1 type  t*x1 .

Up to six parameters a, b, c, d, e and f may appear in the equations;
give them values with Edit > Parameters. The letter p is reserved for
pi (3.14159...) and EXP(1) gives e (2.71828...). Letter case does not
matter. Every number field of every dialog also accepts a formula,
such as 2*p or sqrt(2).

The operators are + (add), - (subtract), * (multiply) and / (divide).
There is no implicit multiplication: write 2*a, not 2a.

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
- Axes > Change Axes: the viewing window. Axes > Label Axes names
  the axes.
- Edit > Parameters: the values of a, b, c, d, e and f.
- Edit > Stepsize: a smaller step gives more accurate values, and
  more of them.
- File > List Solution values: the computed values as a table that
  can be printed, copied and saved.
- Edit > Copy Graph: copies the graph to the clipboard.
- Y(t): edit, draw and list your function Y(t).

Drawing with the mouse: press the RIGHT mouse button on the graph, move
to the point you want as the initial point and release the button. The
solution through that point is drawn. The status field beside the graph
shows the coordinates under the pointer.

Notes on Y(t): Y(t) is any formula in t. Draw it with Y(t) > Draw, list
its values with Y(t) > List Function Values, and use it inside an
equation as y(t).

Notes on Z(t): Z(t) is periodic. It is Z1 on [0, Cut] and Z2 on
[Cut, Period], repeated every Period (counted from the start of the
domain). For a half-sine wave take Z1 = sin(p*t), Z2 = 0, Cut = 1 and
Period = 2: a positive sine arch, then a rest, again and again. A Z2
meant to start at the cut is written in terms of (t-Cut). Use Z inside
an equation as z(t), for example x1' = -x1 + z(t).

OPENING GRAPHS
File > Open Graph loads a BMP, JPEG or PNG picture and stretches it over
the graphing rectangle, so that you can draw on top of an earlier graph.

SAVING GRAPHS
File > Save Graph > Save Full Graph saves the graph with its title, axis
labels, tick numbers, equations and parameters. Save Only Inside
Rectangle saves just the graphing rectangle. End the file name with
.bmp, .jpg, .jpeg or .png to choose the format.

SCREENSHOTS ON LINUX
In GNOME or KDE press the Print Screen key (Shift+Print Screen to
choose an area, Alt+Print Screen for one window); the picture goes to
your Pictures folder or to the clipboard. Tools such as
gnome-screenshot or spectacle do the same.

TWO EQUATIONS
The graph shows X2 against X1 (the phase plane). Initial Conds. asks for
X1 and X2; a right-button drag chooses both at once. Settings chooses
which variables are drawn on the axes, for example t and X1.

THREE TO FIVE EQUATIONS
Choose how many equations you have, then enter them. Settings chooses
the variables on the horizontal axis (t or X1 ... X5) and on the
vertical axis. With exactly three equations, View3D > Draw in 3D shows
the trajectory as a curve in space that you can turn and zoom.
)";

} // namespace

QString Help1Dlg::HelpText() {
    return QString::fromUtf8(kHelpText);
}

Help1Dlg::Help1Dlg(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(QStringLiteral("Help1Dlg"));
    setWindowTitle(QStringLiteral("KivoHelp"));
    // Its designed size; smaller where the screen has no room beside the graph.
    setMinimumSize(kMinimumWidth, kMinimumHeight);
    resize(kWidth, kHeight);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(colors::SkyBlue));
    setPalette(pal);

    m_text = new QPlainTextEdit(this);
    m_text->setObjectName(QStringLiteral("FHelp1"));
    m_text->setGeometry(16, 8, 440, 326);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette tp = m_text->palette();
    tp.setColor(QPalette::Base, ToQColor(colors::Cream));
    tp.setColor(QPalette::Text, ToQColor(colors::Navy));
    m_text->setPalette(tp);
    QFont f(QStringLiteral("Arial"));
    f.setStyleHint(QFont::SansSerif);
    f.setPixelSize(15);
    m_text->setFont(f);
    m_text->setPlainText(HelpText());

    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("CloseBtn"));
    m_close->setGeometry(168, 352, 93, 22);
    connect(m_close, &QPushButton::clicked, this, &Help1Dlg::CloseBtnClick);
}

void Help1Dlg::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The designed margins at any size: the text to 12 pixels from the right edge, the
    // button 31 pixels above the bottom.
    m_text->setGeometry(16, 8, width() - 28, height() - 79);
    m_close->move((width() - m_close->width()) / 2 - 19, height() - 53);
}

void Help1Dlg::CloseBtnClick() {
    close();
}

} // namespace kivo
