/*
 * Fills the shared list window's hooks for the function list: scroll bars that stay on, and a
 * header and print heading that are the same in every mode.
 */
#include "tables/func_list.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace kivo {

FuncList::FuncList(ProblemState& s, QWidget* parent)
    : ValueList(s, ValueListDesign{"FuncList", "Function Values", 394, 186}, parent) {
    Values()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Values()->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

void FuncList::ShowList() {
    showWindow();
    Label1()->setText(QString::fromStdString(FunctionWindowHeader()));
}

std::optional<PrintedHeader> FuncList::PrintedHeading() const {
    return FunctionPrintedHeader();
}

QString FuncList::SavedCaption(const QString& fileName) const {
    // SaveAs1Click puts this in the title bar.
    return QStringLiteral(" Function Values  ") + fileName;
}

} // namespace kivo
