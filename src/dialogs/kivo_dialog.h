#pragma once

#include <QDialog>
#include <QLineEdit>

#include <functional>
#include <vector>

class QColor;
class QFrame;
class QLabel;
class QPushButton;
class QString;

namespace kivo {

/// A line edit that selects its whole text whenever it gets the focus, so that typing
/// replaces the shown value (also when the focus comes from a mouse click).
class SelectAllEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit SelectAllEdit(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
};

/// Base of Kivo's modal dialogs: fixed client size, cream background, a window font given
/// by its pixel height, centred on the screen whenever it is shown. Escape and closing the
/// window end it with Cancel (QDialog's reject).
class KivoDialog : public QDialog {
    Q_OBJECT
public:
    KivoDialog(QWidget* parent, int clientWidth, int clientHeight, int fontPixels);

    /// Changes the fixed client size; the change stays for later uses.
    void SetClientSize(int width, int height);

    /// Whether each showing centres the dialog on the screen (the default). A command that
    /// places the dialog itself turns this off.
    void setCentreOnShow(bool centre) { m_centreOnShow = centre; }

    /// A field that OK refuses, with the sentence that says why.
    struct Refusal {
        QLineEdit* field = nullptr;
        QString why;
    };
    using OkCheck = std::function<std::vector<Refusal>()>;
    /// Until the dialog ends, OK first asks `check`: when it refuses fields they are marked,
    /// named in a message box, and the dialog stays open with the first of them focused.
    void setOkCheck(OkCheck check) { m_okCheck = std::move(check); }
    /// Whether a field is marked as refused (until its text is edited or the dialog ends).
    static bool IsMarkedRefused(const QLineEdit* field);
    /// The text of the message of the last refusal.
    const QString& lastRefusal() const { return m_lastRefusal; }

    void accept() override;
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

    /// A label at (x, y) in `color`; sized to its text unless a size is given. A font
    /// height of 0 keeps the window font.
    QLabel* addLabel(const QString& text, int x, int y, const QColor& color, int fontPixels = 0,
                     int width = -1, int height = -1);
    SelectAllEdit* addEdit(int x, int y, int width, int height = 22);
    /// A framed bevel (drawn under the controls created after it).
    QFrame* addBevel(int x, int y, int width, int height);
    /// OK is the default button (Return confirms) and accepts; Cancel rejects.
    QPushButton* addOkButton(int x, int y, int width, int height = 22);
    QPushButton* addCancelButton(int x, int y, int width, int height = 22);
    /// A push button that Return never triggers (only OK does).
    QPushButton* addButton(const QString& text, int x, int y, int width, int height = 22);

private:
    void markRefused(QLineEdit* field, bool refused);

    bool m_centreOnShow = true;
    OkCheck m_okCheck;
    QString m_lastRefusal;
};

} // namespace kivo
