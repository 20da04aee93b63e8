/*
 * Keeps the page layout apart from the device: PrintList works out positions and page breaks
 * against a PrintCanvas, and PrinterCanvas turns them into painter calls. PrintListOn starts the
 * painter, sets the font and then runs the layout.
 */
#include "tables/list_printing.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPrinter>

namespace kivo {

void PrintList(PrintCanvas& canvas, const std::optional<PrintedHeader>& header,
               const QStringList& lines) {
    constexpr int kLeft = 10;
    constexpr int kTop = 10;
    const int h = canvas.TextHeight();
    int y = kTop;
    if (header) {
        canvas.TextOut(kLeft, y, QString::fromStdString(header->header));
        y += h;
        canvas.TextOut(kLeft, y, QString::fromStdString(header->rule));
    }
    for (const QString& line : lines) {
        // With a text height of 20 and a page height of 100, the header is at 10, the rule at 30
        // and lines at 50 and 70. The next would start at 90 and end at 110, so it goes to 30 on a
        // new page.
        y += h;
        // A line that would reach past the page's end starts the next page (unless it is
        // the first line of a page already: a page too short for one line still gets one).
        if (y + h > canvas.PageHeight() && y > kTop + h) {
            canvas.NewPage();
            y = kTop + h;
        }
        canvas.TextOut(kLeft, y, line);
    }
}

QString ListFontFamily() {
    return QStringLiteral("DejaVu Sans Mono");
}

namespace {

class PrinterCanvas : public PrintCanvas {
public:
    PrinterCanvas(QPrinter& printer, QPainter& painter) : m_printer(printer), m_painter(painter) {}
    int PageHeight() const override { return m_printer.height(); }
    int TextHeight() const override { return m_painter.fontMetrics().height(); }
    void TextOut(int x, int y, const QString& text) override {
        // drawText places the baseline at y, so the ascent is added to make y the top of the text.
        m_painter.drawText(x, y + m_painter.fontMetrics().ascent(), text);
    }
    void NewPage() override { m_printer.newPage(); }

private:
    QPrinter& m_printer;
    QPainter& m_painter;
};

} // namespace

QString PrintListOn(QPrinter& printer, const std::optional<PrintedHeader>& header,
                    const QStringList& lines) {
    QPainter painter;
    if (!painter.begin(&printer)) {
        const QString file = printer.outputFileName();
        return file.isEmpty() ? QStringLiteral("The printer could not be started.")
                              : QStringLiteral("Could not print to %1.").arg(file);
    }
    QFont font(ListFontFamily());
    font.setStyleHint(QFont::Monospace);
    font.setPointSize(10);
    // Must come before PrintList, which takes its line height from the painter's current font.
    painter.setFont(font);
    painter.setPen(Qt::black);
    PrinterCanvas canvas(printer, painter);
    PrintList(canvas, header, lines);
    painter.end();
    return {};
}

} // namespace kivo
