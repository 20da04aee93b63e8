#pragma once

#include "tables/value_list.h"

namespace kivo {

/// "Solution Values": the solution list, one line per computed point of the last run.
class SolnVals : public ValueList {
    Q_OBJECT
public:
    explicit SolnVals(ProblemState& s, QWidget* parent = nullptr);

    /// "&List Solution values" after composing: sizes the window for the mode and M (wider
    /// for three to five equations), shows it and sets its header.
    void ShowList();

    std::optional<PrintedHeader> PrintedHeading() const override;

protected:
    QString SavedCaption(const QString& fileName) const override;
};

} // namespace kivo
