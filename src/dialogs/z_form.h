#pragma once

#include "dialogs/kivo_dialog.h"
#include "graph/drawing_surface.h"

namespace kivo {

struct ProblemState;

/// "Editor For Z(t)..with  2 Samples": the editor of the periodic function Z(t), not modal.
/// Two sample sketches explain the roles of Cut and Period; the fields hold the pieces Z1
/// and Z2, the period and the cut. OK stores them (a period <= 0 or a cut outside
/// 0 .. period is refused and the old value kept); Cancel and Escape only hide the window.
class ZForm : public KivoDialog {
    Q_OBJECT
public:
    explicit ZForm(ProblemState& s, QWidget* parent = nullptr);

    static constexpr int kWidth = 517;
    static constexpr int kHeight = 332;

    /// Fills the fields from the problem, focuses the Z1 field with its text selected,
    /// shows the window (not modal) and draws the two samples.
    void ChangeZ();

    QLabel* leftPicture() const { return m_pictures[0]; }
    QLabel* rightPicture() const { return m_pictures[1]; }
    QFrame* panel() const { return m_panel; }
    QLabel* note() const { return m_note; }
    QLineEdit* z1Edit() const { return m_z1; }
    QLineEdit* z2Edit() const { return m_z2; }
    QLineEdit* periodEdit() const { return m_period; }
    QLineEdit* cutEdit() const { return m_cut; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    void OKBtnClick();
    void CancelBtnClick();

private:
    void DrawSamples();

    ProblemState& m_s;
    DrawingSurface m_samples[2];
    QLabel* m_pictures[2] = {};
    QFrame* m_panel = nullptr;
    QLabel* m_note = nullptr;
    QLineEdit* m_z1 = nullptr;
    QLineEdit* m_z2 = nullptr;
    QLineEdit* m_period = nullptr;
    QLineEdit* m_cut = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace kivo
