#pragma once

#include <QWidget>

class QPlainTextEdit;
class QPushButton;

namespace kivo {

/// "KivoHelp": a text window that explains how to use Kivo. Not modal; it may be resized.
class Help1Dlg : public QWidget {
    Q_OBJECT
public:
    explicit Help1Dlg(QWidget* parent = nullptr);

    /// The designed size, and the least it is made where the screen has no room for it.
    static constexpr int kWidth = 468, kHeight = 405;
    static constexpr int kMinimumWidth = 320, kMinimumHeight = 240;

    QPlainTextEdit* FHelp1() const { return m_text; }
    QPushButton* CloseBtn() const { return m_close; }

    /// The help text shown in the window.
    static QString HelpText();

public slots:
    void CloseBtnClick();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPlainTextEdit* m_text;
    QPushButton* m_close;
};

} // namespace kivo
