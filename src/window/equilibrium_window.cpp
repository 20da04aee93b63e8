/*
 * Turns the results of an equilibrium or limit-cycle search into plain text and shows it in one
 * small window that is used again for the next result. Each Show method picks a caption, a heading
 * and a text and hands them to present, which replaces the previous ones. ListReport builds on
 * Report, so a single equilibrium and a list of them read alike. Rounding residue is blanked in
 * the text only: the results come in by const reference and are not changed.
 */
#include "window/equilibrium_window.h"

#include "analysis/analysis_messages.h"
#include "graph/qt_color.h"

#include <QFontDatabase>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace kivo {

namespace {

constexpr int kDigits = 10;

/// Parts smaller than this fraction of the largest entry are the rounding of the central
/// differences, not information: they are shown as 0.
constexpr double kNoise = 1e-10;

// Two passes come before the text: the cut for noise needs the largest entry, and the padding
// needs the widest cell. m must not exceed the size of j, which is indexed without a check.
std::string jacobianTable(const Jacobian& j, int m) {
    double largest = 0;
    for (int r = 0; r < m; ++r)
        for (int c = 0; c < m; ++c)
            largest = std::max(
                largest, std::fabs(j[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)]));
    std::vector<std::vector<std::string>> cells(static_cast<std::size_t>(m));
    std::size_t width = 1;
    for (int r = 0; r < m; ++r) {
        for (int c = 0; c < m; ++c) {
            double v = j[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
            // With 4 as the largest entry, 3e-10 is shown as 0 and 5e-10 is kept. For an all-zero
            // matrix the test is 0 <= 0 and still holds.
            if (std::fabs(v) <= kNoise * largest) v = 0;
            cells[static_cast<std::size_t>(r)].push_back(SignificantText(v, kDigits));
            width = std::max(width, cells[static_cast<std::size_t>(r)].back().size());
        }
    }
    std::string text;
    // Cells are right-aligned to one width for the whole table: with "1" and "-0.5" the width is
    // 4, so "1" gets five blanks and "-0.5" two. The columns line up only in a fixed-width font,
    // which the constructor gives the memo.
    for (const auto& row : cells) {
        text += ' ';
        for (const auto& cell : row)
            text += std::string(width + 2 - cell.size(), ' ') + cell;
        text += '\n';
    }
    return text;
}

// Real and imaginary parts are tested separately against the largest modulus of the whole set, so
// 1e-12 + 2i becomes 0 + 2i.
std::vector<std::complex<double>> cleaned(std::vector<std::complex<double>> values) {
    double largest = 0;
    for (const auto& v : values)
        largest = std::max(largest, std::abs(v));
    for (auto& v : values) {
        const double re = std::fabs(v.real()) <= kNoise * largest ? 0.0 : v.real();
        const double im = std::fabs(v.imag()) <= kNoise * largest ? 0.0 : v.imag();
        v = {re, im};
    }
    return values;
}

} // namespace

EquilibriumWindow::EquilibriumWindow(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("EquilibriumWindow"));
    setWindowTitle(QStringLiteral("Equilibrium"));
    resize(440, 340);

    m_label1 = new QLabel(this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    m_label1->setGeometry(12, 8, 416, 24);
    QPalette pal = m_label1->palette();
    pal.setColor(QPalette::WindowText, ToQColor(colors::Navy));
    m_label1->setPalette(pal);

    m_memo1 = new QPlainTextEdit(this);
    m_memo1->setObjectName(QStringLiteral("Memo1"));
    m_memo1->setGeometry(12, 36, 416, 256);
    m_memo1->setReadOnly(true);
    m_memo1->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));

    m_closeBtn = new QPushButton(QStringLiteral("Close"), this);
    m_closeBtn->setObjectName(QStringLiteral("CloseBtn"));
    m_closeBtn->setGeometry(340, 302, 88, 28);
    // Hiding keeps the window and its text alive, so present can show it again.
    connect(m_closeBtn, &QPushButton::clicked, this, &QWidget::hide);
}

std::string EquilibriumWindow::Report(const Equilibrium& e) {
    std::string text;
    for (int i = 0; i < e.m; ++i)
        text += "X" + std::to_string(i + 1) + " = " +
                ShortestText(e.x[static_cast<std::size_t>(i)]) + "\n";
    text += "\nJacobian\n";
    text += jacobianTable(e.jacobian, e.m);
    text += "\nEigenvalues  " + EigenvaluesText(cleaned(e.linear.eigenvalues), kDigits) + "\n";
    text += "Type  " + e.TypeName() + "\n";
    return text;
}

std::string EquilibriumWindow::ListReport(const EquilibriumSearch& search) {
    std::string text;
    const std::size_t n = search.found.size();
    for (std::size_t k = 0; k < n; ++k) {
        if (k > 0) text += "\n";
        text += "Equilibrium " + std::to_string(k + 1) + " of " + std::to_string(n) + "\n";
        text += Report(search.found[k]);
    }
    // An empty search may still carry the continuum note, so the two tests are independent.
    if (n == 0) text += std::string(kNoEquilibriumStatus) + "\n";
    if (search.continuum) text += "\n" + std::string(kContinuumNote) + "\n";
    return text;
}

void EquilibriumWindow::present(const QString& caption, const QString& heading,
                                const std::string& text) {
    setWindowTitle(caption);
    m_label1->setText(heading);
    m_memo1->setPlainText(QString::fromStdString(text));
    show();
    raise();
}

void EquilibriumWindow::ShowEquilibrium(const Equilibrium& e) {
    present(QStringLiteral("Equilibrium"), QString::fromStdString(e.TypeName()), Report(e));
}

void EquilibriumWindow::ShowEquilibria(const EquilibriumSearch& search) {
    const std::size_t n = search.found.size();
    // Zero takes the plural form too: "0 equilibria in view".
    const QString heading = n == 1 ? QStringLiteral("1 equilibrium in view")
                                   : QStringLiteral("%1 equilibria in view").arg(n);
    present(QStringLiteral("Equilibria in View"), heading, ListReport(search));
}

void EquilibriumWindow::ShowLimitCycle(const LimitCycle& c) {
    const QString heading = c.outcome == CycleOutcome::Found
                                ? QStringLiteral("A %1 limit cycle")
                                      .arg(QString::fromLatin1(StabilityName(c.stability)))
                                : QStringLiteral("No limit cycle");
    present(QStringLiteral("Limit Cycle"), heading, CycleReport(c));
}

} // namespace kivo
