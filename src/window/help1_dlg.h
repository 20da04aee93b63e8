#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace kivo {

/// "KivoHelp": a fixed text window that explains how to use Kivo. Not modal.
class Help1Dlg : public QWidget {
    Q_OBJECT
public:
    explicit Help1Dlg(QWidget* parent = nullptr);

    QPlainTextEdit* FHelp1() const { return m_text; }
    QPushButton* CloseBtn() const { return m_close; }

    /// The help text shown in the window.
    static QString HelpText();

public slots:
    void CloseBtnClick();

private:
    QPlainTextEdit* m_text;
    QPushButton* m_close;
};

} // namespace kivo
