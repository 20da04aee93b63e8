#pragma once

#include "tables/list_headers.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QPrinter;

namespace kivo {

struct ProblemState;
class MessageSink;

/// What a value-list window is made of: its name, caption and place at start.
struct ValueListDesign {
    const char* objectName;
    const char* caption;
    int left, top;
};

/// A value-list window: the header label, the list's lines in a text area, and the menu bar
/// "&Print", "&Edit" ("C&ut", "&Copy"), "SaveAs", "Save", "E&xit". Created once at start,
/// hidden; "Exit" hides it again and the list keeps its text. The solution list (SolnVals)
/// and the function list (FuncList) are the two kinds.
class ValueList : public QMainWindow {
    Q_OBJECT
public:
    ValueList(ProblemState& s, const ValueListDesign& design, QWidget* parent = nullptr);
    ~ValueList() override;

    /// The designed size of the window's client area and of its parts.
    static constexpr int kWidth = 293;
    static constexpr int kHeight = 343;
    static constexpr int kAreaLeft = 16, kAreaTop = 35, kAreaSize = 247;
    static constexpr int kLabelLeft = 10, kLabelTop = 10, kLabelWidth = 247, kLabelHeight = 16;

    /// The list's lines, filled in one go (a list of 10000 lines shows at once).
    void SetLines(const std::vector<std::string>& lines);
    /// The lines of the text area as they stand (the user may have cut some).
    QStringList Lines() const;
    /// The number of lines of the text area.
    int LineCount() const;
    /// The text Save writes: every line followed by a line feed.
    QByteArray SavedText() const;

    /// The file name last chosen in Save As (empty until then).
    const QString& NFileName() const { return m_fileName; }
    /// The list belongs to a problem that was left: no file name, the designed caption.
    void ForgetFile();

    /// The window brought to the front by "Exit".
    void setGraphWindow(QWidget* graph) { m_graph = graph; }
    /// Test seams: the Save As question (given the last name; an empty answer cancels),
    /// the print dialog (false cancels) and where failures are shown.
    void setFileChooser(std::function<QString(const QString&)> chooser) {
        m_chooseFile = std::move(chooser);
    }
    void setPrintDialog(std::function<bool(QPrinter&)> dialog) {
        m_printDialog = std::move(dialog);
    }
    void setMessages(MessageSink* messages) { m_messages = messages; }

    // Components
    QLabel* Label1() const { return m_label1; }
    QPlainTextEdit* Values() const { return m_values; }
    QAction* Print1() const { return m_print1; }
    QMenu* Edit1() const { return m_edit1; }
    QAction* Cut1() const { return m_cut1; }
    QAction* Copy1() const { return m_copy1; }
    QAction* SaveAs1() const { return m_saveAs1; }
    QAction* Save1() const { return m_save1; }
    QAction* Exit1() const { return m_exit1; }

    /// The printed header above the lines (none for a pursuit solution list).
    virtual std::optional<PrintedHeader> PrintedHeading() const = 0;
    /// Prints the list on a printer that is ready (no dialog); returns an empty text or why
    /// nothing could be printed.
    QString PrintTo(QPrinter& printer) const;

public slots:
    void Print1Click();
    void Cut1Click();
    void Copy1Click();
    void SaveAs1Click();
    void Save1Click();
    void Exit1Click();

protected:
    /// The caption after Save As, for the chosen file's name without its folder.
    virtual QString SavedCaption(const QString& fileName) const = 0;

    /// Sets the width of the window's client area, of the text area and of the label; the
    /// text area and the label follow later resizing by the user from these sizes.
    void setWidths(int windowWidth, int areaWidth, int labelWidth);
    /// Chooses the list's type size so that lines of `columns` characters fit the text area
    /// as the program last sized it.
    void FitListFont(int columns);
    /// Shows the window (not modal) and brings it to the front.
    void showWindow();

    ProblemState& m_s;

private:
    void buildMenus();
    void layoutParts();

    QWidget* m_client = nullptr;
    QLabel* m_label1 = nullptr;
    QPlainTextEdit* m_values = nullptr;
    QAction* m_print1 = nullptr;
    QMenu* m_edit1 = nullptr;
    QAction* m_cut1 = nullptr;
    QAction* m_copy1 = nullptr;
    QAction* m_saveAs1 = nullptr;
    QAction* m_save1 = nullptr;
    QAction* m_exit1 = nullptr;

    QString m_fileName;
    QString m_caption; ///< the designed caption
    QWidget* m_graph = nullptr;
    std::function<QString(const QString&)> m_chooseFile;
    std::function<bool(QPrinter&)> m_printDialog;
    std::unique_ptr<MessageSink> m_ownMessages;
    MessageSink* m_messages = nullptr;

    // The sizes last set by the program; the user's resizing adds to them.
    int m_windowWidth = kWidth, m_windowHeight = kHeight;
    int m_areaWidth = kAreaSize, m_areaHeight = kAreaSize;
    int m_labelWidth = kLabelWidth;
};

} // namespace kivo
