#pragma once

#include "tables/value_list.h"

namespace kivo {

/// "Function Values": the function list, one line per listed point of the last Y(t) drawing.
class FuncList : public ValueList {
    Q_OBJECT
public:
    explicit FuncList(ProblemState& s, QWidget* parent = nullptr);

    /// "List Function Values" after composing: shows the window at its size and sets its
    /// header.
    void ShowList();

    std::optional<PrintedHeader> PrintedHeading() const override;

protected:
    QString SavedCaption(const QString& fileName) const override;
};

} // namespace kivo
