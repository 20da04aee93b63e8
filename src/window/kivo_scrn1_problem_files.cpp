// The graph window's problem files: "Open Problem..." and "Save Problem..." in its File menu.
#include "window/kivo_scrn1.h"

#include "base/file_output.h"
#include "base/problem_state.h"
#include "problem/problem_file.h"
#include "solver/run_control.h"
#include "widgets/dialog_completion.h"
#include "widgets/screen_size.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace kivo {

namespace {

// Moves the problem between the program's state and a file the user picks, and asks before unsaved
// changes are lost. The text that ProblemFileText makes of the state is both what gets written and
// the measure of change: m_keptProblem holds it as last opened, saved or given up, and
// ProblemChanged compares the present text with it. The menu's open command passes MayLeaveProblem
// first, which may itself run a save; OpenProblemFile does not ask.
const QString kProblemFilter = QStringLiteral("Kivo problems (*.kivo);;All files (*)");

/// A file chosen in Qt's own file dialog (the same on every desktop, and one a test can
/// answer); empty when cancelled.
QString chooseFile(QWidget* parent, bool save, const QString& folder) {
    QFileDialog dlg(parent, save ? QStringLiteral("Save Problem") : QStringLiteral("Open Problem"),
                    folder, kProblemFilter);
    dlg.setObjectName(save ? QStringLiteral("SaveProblemDialog")
                           : QStringLiteral("OpenProblemDialog"));
    dlg.setOption(QFileDialog::DontUseNativeDialog);
    CloseCompletionWithDialog(&dlg);
    if (save) {
        dlg.setAcceptMode(QFileDialog::AcceptSave);
        dlg.setFileMode(QFileDialog::AnyFile);
        // Qt adds this to a typed name without a suffix: "orbit" comes back as "orbit.kivo".
        dlg.setDefaultSuffix(QStringLiteral("kivo"));
    } else {
        dlg.setAcceptMode(QFileDialog::AcceptOpen);
        dlg.setFileMode(QFileDialog::ExistingFile);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().constFirst();
}

} // namespace

bool KivoScrn1::OpenProblemFile(const std::string& path) {
    // A new problem resets the graph; never under a drawing run.
    if (RunGoing(m_s)) return false;
    const QSize screen = ScreenSize();
    // The qualified name reaches the free function; a plain OpenProblemFile here would find this
    // member instead.
    const ProblemFileOutcome outcome =
        kivo::OpenProblemFile(m_s, path, screen.width(), screen.height());
    if (!outcome.opened) {
        m_messages->ShowMessage(outcome.error);
        return false;
    }
    OpenProblem();
    showOpenedProblem();
    refreshParameterPanel();
    // Comes after the steps above, so that anything they alter in the state belongs to the opened
    // problem and does not count as a change.
    keepProblem();
    if (!outcome.remarks.empty()) {
        std::string text = "The problem was opened. Kivo said:";
        for (const std::string& remark : outcome.remarks)
            text += "\n" + remark;
        m_messages->ShowMessage(text);
    }
    return true;
}

void KivoScrn1::OpenProblem1Click() {
    if (!MayLeaveProblem()) return;
    const QString path = chooseFile(this, false, m_problemFolder);
    if (path.isEmpty()) return;
    m_problemFolder = QFileInfo(path).absolutePath();
    OpenProblemFile(QFile::encodeName(path).toStdString());
}

void KivoScrn1::SaveProblem1Click() {
    saveProblem();
}

bool KivoScrn1::saveProblem() {
    const QString path = chooseFile(this, true, m_problemFolder);
    if (path.isEmpty()) return false;
    m_problemFolder = QFileInfo(path).absolutePath();
    const std::string name = QFile::encodeName(path).toStdString();
    const std::string text = ProblemFileText(m_s);
    // Zero means written. After an error m_keptProblem stays as it was, so the problem still
    // counts as changed.
    if (const int err = WriteWholeFile(name, text); err != 0) {
        m_messages->ShowMessage(FileError{name, err}.Text());
        return false;
    }
    m_keptProblem = text;
    return true;
}

void KivoScrn1::keepProblem() {
    m_keptProblem = ProblemFileText(m_s);
}

bool KivoScrn1::ProblemChanged() const {
    // A window that is not visible reports no change, so nothing is asked for it.
    return isVisible() && ProblemFileText(m_s) != m_keptProblem;
}

bool KivoScrn1::MayLeaveProblem() {
    if (!ProblemChanged()) return true;
    // Cancel is the starting value, so a box closed without Save or Discard keeps the problem
    // open.
    SaveAnswer answer = SaveAnswer::Cancel;
    if (m_askToSave) {
        answer = m_askToSave();
    } else {
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Kivo"),
                        QStringLiteral("Save changes to the problem?"),
                        QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
        box.setDefaultButton(QMessageBox::Save);
        switch (box.exec()) {
        case QMessageBox::Save:
            answer = SaveAnswer::Save;
            break;
        case QMessageBox::Discard:
            answer = SaveAnswer::Discard;
            break;
        default:
            break;
        }
    }
    switch (answer) {
    case SaveAnswer::Save:
        // A cancelled file dialog or a failed write gives false, and the caller then stays with
        // the problem.
        return saveProblem();
    case SaveAnswer::Discard:
        keepProblem(); // the changes are given up: not asked again on the way out
        return true;
    case SaveAnswer::Cancel:
        break;
    }
    return false;
}

} // namespace kivo
