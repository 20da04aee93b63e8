#pragma once

#include "tables/list_headers.h"

#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;

namespace kivo {

/// Where a list is printed: pages of a height, text of one height, a new page on demand.
/// The printer is one; tests record the layout on another.
class PrintCanvas {
public:
    virtual ~PrintCanvas() = default;
    /// The height of a page in the canvas's pixels.
    virtual int PageHeight() const = 0;
    /// The height of a line of text ("M") in the canvas's pixels.
    virtual int TextHeight() const = 0;
    /// Text with its top left corner at (x, y).
    virtual void TextOut(int x, int y, const QString& text) = 0;
    /// Ends the page and starts the next one.
    virtual void NewPage() = 0;
};

/// Lays a value list out on pages: from (10, 10), the header and the rule under it (when
/// there is a header), then one line per text height. A line that would not fit whole on
/// the page goes first on a new page, where the lines start one text height below 10 (later
/// pages have no header).
void PrintList(PrintCanvas& canvas, const std::optional<PrintedHeader>& header,
               const QStringList& lines);

/// The face of the lists, in the window and on paper: the columns line up only in a
/// fixed-pitch face.
QString ListFontFamily();

/// Prints a list on the printer in the list face at 10 points, black. The print document is
/// ended also when printing fails part-way. Returns an empty text, or why nothing could be
/// printed.
QString PrintListOn(QPrinter& printer, const std::optional<PrintedHeader>& header,
                    const QStringList& lines);

} // namespace kivo
