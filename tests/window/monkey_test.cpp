// A seeded monkey on the desktop program. Thousands of random actions as a restless user
// would make them: every enabled command of the graph window's menu bar (found at run time,
// so commands added later are covered too), answers to every dialog (OK, Cancel, Escape,
// Return, random text in its fields, files in a temporary folder), right-drags and pointer
// moves on the graph, slider moves, mode changes in the main menu, the other windows' own
// controls, a restart of the program now and then; and, while a run draws, the actions that
// stay open then (Cancel Draw, the slider, help, the calculator, closing the window).
//
// It fails on a crash or a sanitizer report (the process ends), on a window that stops
// answering (a watchdog ends the process and prints the seed and the last actions), and on
// a window left where a user is stuck: a modal window that neither Escape nor Cancel closes,
// a run that Cancel Draw does not end, the Cancel Draw button left showing after a run.
//
// The window's clock is the test's (pauses are counted, not slept), so a seed replays the
// same actions: KIVO_MONKEY_SEED=N replays run N (a new seed is drawn otherwise, and always
// printed). KIVO_MONKEY_STEPS (default 2000) and KIVO_MONKEY_SECONDS (default 60) bound the
// run; KIVO_MONKEY_TRACE=1 prints every action. Everything the program writes goes to a
// temporary folder that is also HOME and the working folder.

#include "app/app_windows.h"
#include "app/main_menu.h"
#include "base/problem_state.h"
#include "base/services.h"
#include "widgets/image_view.h"
#include "window/kivo_scrn1.h"

#include "common/open_gl_driver.h"

#include <QAbstractButton>
#include <QAbstractPrintDialog>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStandardPaths>
#include <QSurfaceFormat>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <dlfcn.h>
#include <functional>
#include <link.h>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define KIVO_MONKEY_SANITIZER_CALLBACK 1
#endif

using namespace kivo;

namespace {

std::int64_t envNumber(const char* name, std::int64_t fallback) {
    bool ok = false;
    const qlonglong v = qEnvironmentVariable(name).toLongLong(&ok);
    return ok ? v : fallback;
}

/// The last actions, for the report of a failure; every action when tracing.
class Trace {
public:
    explicit Trace(bool echo) : m_echo(echo) {}

    void add(const QString& line) {
        const std::string text = line.toStdString();
        if (m_echo) {
            std::fprintf(stderr, "%s\n", text.c_str());
            std::fflush(stderr);
        }
        std::lock_guard lock(m_mutex);
        m_lines.push_back(text);
        if (m_lines.size() > kKept) m_lines.pop_front();
    }

    std::string tail() const {
        std::lock_guard lock(m_mutex);
        std::string out;
        for (const std::string& l : m_lines)
            out += "  " + l + "\n";
        return out;
    }

private:
    static constexpr std::size_t kKept = 60;
    bool m_echo;
    mutable std::mutex m_mutex;
    std::deque<std::string> m_lines;
};

/// Ends the process when the window has stopped answering: no action for `limitMs`.
class Watchdog {
public:
    Watchdog(int limitMs, std::function<std::string()> report)
        : m_limitMs(limitMs), m_report(std::move(report)), m_thread([this] { watch(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(m_mutex);
            m_done = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void beat() { m_last.store(nowMs()); }

private:
    static std::int64_t nowMs() {
        using namespace std::chrono;
        return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
    }
    void watch() {
        std::unique_lock lock(m_mutex);
        while (!m_wake.wait_for(lock, std::chrono::milliseconds(250), [this] { return m_done; })) {
            if (nowMs() - m_last.load() <= m_limitMs) continue;
            std::fprintf(stderr, "\nFAIL: the program stopped answering (no action for %d s).\n%s",
                         m_limitMs / 1000, m_report().c_str());
            std::fflush(stderr);
            std::abort();
        }
    }

    int m_limitMs;
    std::function<std::string()> m_report;
    std::atomic<std::int64_t> m_last{nowMs()};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_done = false;
    std::thread m_thread;
};

/// The window's clock: pauses move a counted clock on instead of sleeping, and the event
/// pump lets the monkey act while a drawing runs before it hands on to the window's pump.
struct MonkeyPause : Pause {
    std::int64_t now = 0;
    void Delay(int ms) override { now += ms; }
};

struct MonkeyPump : EventPump {
    EventPump* next = nullptr;
    std::function<void()> whileDrawing;
    void ProcessEvents() override {
        if (whileDrawing) whileDrawing();
        if (next) next->ProcessEvents();
    }
};

/// What a dying process prints after the sanitizer's report or the signal: the seed and the
/// last actions.
std::function<std::string()> g_lastWords;

void sayLastWords() {
    if (!g_lastWords) return;
    const std::string text = "\n" + g_lastWords();
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

extern "C" void onFatalSignal(int signal) {
    sayLastWords();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

/// Keeps every library loaded now in memory until the process ends. The OpenGL driver is
/// unloaded when the display closes, before the leak checker looks: the checker could then
/// no longer name it, and the driver's own allocations would escape their suppression.
void pinLoadedLibraries() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void*) {
            if (info->dlpi_name && info->dlpi_name[0])
                dlopen(info->dlpi_name, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

QString describe(const QObject* o) {
    if (!o) return QStringLiteral("(none)");
    QString text = QString::fromLatin1(o->metaObject()->className());
    if (!o->objectName().isEmpty()) text += QLatin1Char(' ') + o->objectName();
    if (o->isWidgetType()) {
        const auto* w = static_cast<const QWidget*>(o);
        if (w->isWindow() && !w->windowTitle().isEmpty())
            text += QStringLiteral(" \"%1\"").arg(w->windowTitle().trimmed());
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            text += QStringLiteral(" \"%1\"").arg(b->text());
    }
    return text;
}

QString shortText(const QString& text) {
    QString t = text.left(40);
    t.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
    t.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
    return QLatin1Char('"') + t +
           (text.size() > 40 ? QStringLiteral("...\"") : QStringLiteral("\"")) +
           (text.size() > 40 ? QStringLiteral(" (%1 characters)").arg(text.size()) : QString());
}

QString buttonText(const QAbstractButton* b) {
    return b->text().remove(QLatin1Char('&')).trimmed();
}

bool usable(const QWidget* w) {
    return w && w->isVisible() && w->isEnabled();
}

} // namespace

class MonkeyTest : public QObject {
    Q_OBJECT

public:
    explicit MonkeyTest(const QString& folder) : m_folder(folder) {}

private slots:
    void initTestCase();
    void cleanupTestCase();
    void randomActionsLeaveTheProgramAnswering();

private:
    // The program under test, made again on each restart.
    std::unique_ptr<ProblemState> m_state;
    std::unique_ptr<AppWindows> m_app;
    MonkeyPause m_pause;
    MonkeyPump m_pump;
    std::int64_t m_runClockReads = 0;
    bool m_restartWanted = false;

    // The monkey.
    std::uint64_t m_seed = 0;
    std::mt19937_64 m_rng;
    std::int64_t m_steps = 0;
    std::int64_t m_done = 0;
    std::unique_ptr<Trace> m_trace;
    std::unique_ptr<Watchdog> m_watchdog;
    QStringList m_problems;
    QString m_folder;
    int m_savedFiles = 0;

    // The run being drawn.
    bool m_inRunAction = false;
    int m_runPumps = 0;
    bool m_runCapped = false;

    // Modal windows, answered when they show.
    class Answerer;
    std::unique_ptr<Answerer> m_answerer;

    ProblemState& s() { return *m_state; }
    KivoScrn1& graph() { return m_app->KivoScrn1Window(); }
    MainMenu& mainMenu() { return m_app->Main(); }

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(m_rng) < p; }
    template <typename T> T& pickOf(QList<T>& list) { return list[pick(int(list.size()))]; }
    /// An index chosen with the given weights.
    int weighted(std::initializer_list<int> weights) {
        int total = 0;
        for (int w : weights)
            total += w;
        int r = pick(total), i = 0;
        for (int w : weights) {
            if (r < w) return i;
            r -= w;
            ++i;
        }
        return i - 1;
    }

    void note(const QString& what) { m_trace->add(QStringLiteral("#%1 %2").arg(m_done).arg(what)); }
    /// One action of the monkey: counted, traced, and a sign of life for the watchdog.
    void act(const QString& what) {
        ++m_done;
        m_watchdog->beat();
        note(what);
    }
    void problem(const QString& what) {
        m_problems << QStringLiteral("%1 (at action %2)").arg(what).arg(m_done);
        note(QStringLiteral("PROBLEM: ") + what);
    }
    std::string report() const {
        return "monkey seed " + std::to_string(m_seed) +
               " (KIVO_MONKEY_SEED=" + std::to_string(m_seed) +
               " replays it); the last actions:\n" + m_trace->tail();
    }

    void startProgram();
    void stopProgram();
    void settle();
    void checkAnswering();

    // Actions
    void topLevelAction();
    void duringDrawing();
    void menuCommand();
    void menuThroughTheMouse();
    void drawCommand();
    void rightDrag();
    void pointerOnGraph();
    void moveSlider();
    void chooseMode();
    void closeGraph();
    void pokeWindow(bool drawing);
    void keyOnGraph();
    void cancelDraw();
    void closePopups();

    QList<QAction*> reachableCommands();
    QPoint pointIn(const QWidget* w);

    // Dialog fields and files.
    QString randomText();
    void fillFields(QWidget* dialog);
    QString fileFor(QFileDialog& dialog);
};

// ---------------------------------------------------------------------------------------
// Modal windows

/// Answers each modal window when it shows: from a zero timer inside its own event loop, so
/// the answer comes in the same order on every replay. A window still open after an answer
/// is answered again; after a few tries only Escape, Cancel and the window's close button
/// are used, and a window that none of them closes is a problem.
class MonkeyTest::Answerer : public QObject {
public:
    explicit Answerer(MonkeyTest& m) : m_m(m) { qApp->installEventFilter(this); }
    ~Answerer() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() != QEvent::Show || !o->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(o);
        if (!w->isWindow() || !w->isModal()) return false;
        const int generation = ++m_generation[w];
        QPointer<QWidget> p(w);
        QTimer::singleShot(0, w, [this, p, generation] { answer(p, generation, 0); });
        return false;
    }

private:
    static constexpr int kFreeTries = 6;
    static constexpr int kTries = 12;

    void again(const QPointer<QWidget>& p, int generation, int tries) {
        if (p)
            QTimer::singleShot(0, p,
                               [this, p, generation, tries] { answer(p, generation, tries); });
    }

    void answer(QPointer<QWidget> p, int generation, int tries) {
        if (!p || !p->isVisible() || m_generation.value(p) != generation) return;
        // Another modal window above this one is answered first.
        if (QApplication::activeModalWidget() != p) {
            again(p, generation, tries);
            return;
        }
        QWidget* w = p;
        if (tries >= kTries) {
            m_m.problem(QStringLiteral("%1 did not close on Escape, Cancel nor its close button")
                            .arg(describe(w)));
            if (auto* d = qobject_cast<QDialog*>(w)) d->done(QDialog::Rejected);
            w->close();
            return;
        }
        if (tries >= kFreeTries) {
            closeIt(w, tries - kFreeTries);
        } else if (auto* box = qobject_cast<QMessageBox*>(w)) {
            answerMessage(*box);
        } else if (auto* files = qobject_cast<QFileDialog*>(w)) {
            answerFiles(*files);
        } else if (qobject_cast<QAbstractPrintDialog*>(w) || qobject_cast<QPageSetupDialog*>(w) ||
                   QString::fromLatin1(w->metaObject()->className())
                       .contains(QLatin1String("Print"))) {
            // Printing would reach a printer or a file outside the test's folder.
            closeIt(w, m_m.pick(2));
        } else if (auto* d = qobject_cast<QDialog*>(w)) {
            answerDialog(*d);
        } else {
            closeIt(w, m_m.pick(2));
        }
        again(p, generation, tries + 1);
    }

    /// Closes as a user would: 0 Escape, 1 the Cancel button, 2 (or 1 without a Cancel
    /// button) the window's close button.
    void closeIt(QWidget* w, int how) {
        if (how == 0) {
            m_m.act(QStringLiteral("Escape on %1").arg(describe(w)));
            QTest::keyClick(target(w), Qt::Key_Escape);
        } else if (QAbstractButton* cancel = rejectButton(w); how == 1 && cancel) {
            m_m.act(QStringLiteral("Cancel on %1").arg(describe(w)));
            QTest::mouseClick(cancel, Qt::LeftButton);
        } else {
            m_m.act(QStringLiteral("close %1").arg(describe(w)));
            w->close();
        }
    }

    static QWidget* target(QWidget* w) {
        QWidget* f = w->focusWidget();
        return f && f->isVisible() ? f : w;
    }

    static QList<QAbstractButton*> buttons(QWidget* w) {
        QList<QAbstractButton*> out;
        for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
            if (usable(b) && b->window() == w) out << b;
        return out;
    }

    static bool isAccept(QAbstractButton* b) {
        if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget())) {
            const auto role = box->buttonRole(b);
            return role == QDialogButtonBox::AcceptRole || role == QDialogButtonBox::YesRole;
        }
        if (auto* p = qobject_cast<QPushButton*>(b); p && p->isDefault()) return true;
        const QString t = buttonText(b);
        return t == QLatin1String("OK") || t == QLatin1String("Ok") || t == QLatin1String("Yes");
    }

    static bool isReject(QAbstractButton* b) {
        if (auto* box = qobject_cast<QDialogButtonBox*>(b->parentWidget())) {
            const auto role = box->buttonRole(b);
            return role == QDialogButtonBox::RejectRole || role == QDialogButtonBox::NoRole;
        }
        const QString t = buttonText(b);
        return t == QLatin1String("Cancel") || t == QLatin1String("No");
    }

    static QAbstractButton* acceptButton(QWidget* w) {
        for (QAbstractButton* b : buttons(w))
            if (isAccept(b)) return b;
        return nullptr;
    }

    static QAbstractButton* rejectButton(QWidget* w) {
        for (QAbstractButton* b : buttons(w))
            if (isReject(b)) return b;
        return nullptr;
    }

    void answerMessage(QMessageBox& box) {
        const QList<QAbstractButton*> choices = box.buttons();
        switch (m_m.pick(4)) {
        case 0:
            closeIt(&box, 0);
            return;
        case 1:
            m_m.act(QStringLiteral("Return on %1").arg(describe(&box)));
            QTest::keyClick(&box, Qt::Key_Return);
            return;
        default:
            if (choices.isEmpty()) {
                closeIt(&box, 0);
                return;
            }
            QAbstractButton* b = choices[m_m.pick(int(choices.size()))];
            m_m.act(QStringLiteral("%1 on %2").arg(buttonText(b), describe(&box)));
            QTest::mouseClick(b, Qt::LeftButton);
        }
    }

    void answerFiles(QFileDialog& dialog) {
        if (m_m.chance(0.35)) {
            closeIt(&dialog, m_m.pick(2));
            return;
        }
        const QString file = m_m.fileFor(dialog);
        m_m.act(QStringLiteral("file %1 in %2").arg(QFileInfo(file).fileName(), describe(&dialog)));
        dialog.selectFile(file);
        // As the dialog's own Save or Open button does.
        static_cast<QDialog&>(dialog).accept();
    }

    void answerDialog(QDialog& dialog) {
        if (m_m.chance(0.7)) m_m.fillFields(&dialog);
        if (!dialog.isVisible()) return;
        switch (m_m.weighted({45, 15, 15, 10, 5, 10})) {
        case 0:
            if (QAbstractButton* ok = acceptButton(&dialog)) {
                m_m.act(QStringLiteral("OK on %1").arg(describe(&dialog)));
                QTest::mouseClick(ok, Qt::LeftButton);
                return;
            }
            [[fallthrough]]; // no OK to press (yet): Return
        case 3:
            m_m.act(QStringLiteral("Return on %1").arg(describe(&dialog)));
            QTest::keyClick(target(&dialog), Qt::Key_Return);
            return;
        case 1:
            closeIt(&dialog, 1);
            return;
        case 2:
            closeIt(&dialog, 0);
            return;
        case 4:
            m_m.act(QStringLiteral("close %1").arg(describe(&dialog)));
            dialog.close();
            return;
        default: {
            QList<QAbstractButton*> all = buttons(&dialog);
            if (all.isEmpty()) return;
            QAbstractButton* b = all[m_m.pick(int(all.size()))];
            m_m.act(QStringLiteral("button %1 on %2").arg(describe(b), describe(&dialog)));
            QTest::mouseClick(b, Qt::LeftButton);
        }
        }
    }

    MonkeyTest& m_m;
    QHash<QWidget*, int> m_generation;
};

// ---------------------------------------------------------------------------------------
// Texts, fields and files

QString MonkeyTest::randomText() {
    static const char* const numbers[] = {
        "0",   "1",      "-1",   "2",   "0.5",   "10",     "-5",    "100", "1E3", "0.01",
        "3.5", "-0.25",  "1E-9", "2*p", "1E300", "-1E300", "1E999", "20",  "5",   "0.1",
        "-0",  "1E-300", "7",    "-10", ".5",    "3.",     "0.001", "50",  "-3",  "1.5"};
    static const char* const pieces[] = {"x1",   "x2",   "x3",   "x4",  "x5",    "t",    "a",
                                         "b",    "p",    "2",    "0.5", "y(t)",  "z(t)", "u(t-1)",
                                         "sin(", "cos(", "exp(", "ln(", "sqrt(", "abs(", "fac("};
    static const char* const operators[] = {"+", "-", "*", "/", "^"};
    switch (weighted({30, 25, 10, 8, 5, 5, 4})) {
    case 0:
        return QString::fromLatin1(numbers[pick(int(std::size(numbers)))]);
    case 1: { // a formula, not always well formed
        QString text;
        const int n = 1 + pick(5);
        int open = 0;
        for (int i = 0; i < n; ++i) {
            const QString piece = QString::fromLatin1(pieces[pick(int(std::size(pieces)))]);
            text += piece;
            if (piece.endsWith(QLatin1Char('('))) {
                ++open;
                text += QString::fromLatin1(pieces[pick(10)]);
            }
            if (open > 0 && chance(0.5)) {
                text += QLatin1Char(')');
                --open;
            }
            if (i + 1 < n) {
                const char* op = operators[pick(int(std::size(operators)))];
                text += QString::fromLatin1(op);
                // Small counted powers only: a huge one costs seconds by design.
                if (op[0] == '^') text += QString::number(pick(4));
                if (op[0] == '^' && i + 2 < n) text += QString::fromLatin1(operators[pick(4)]);
            }
        }
        if (chance(0.8)) text += QString(open, QLatin1Char(')'));
        return text;
    }
    case 2: { // printable garbage
        QString text;
        const int n = pick(16);
        for (int i = 0; i < n; ++i)
            text += QChar(32 + pick(95));
        return text;
    }
    case 3:
        return QString();
    case 4:
        return QString::fromUtf8(chance(0.5) ? "\xc3\xa9t\xc3\xa9 \xe2\x88\x9e \xe4\xb8\xad"
                                             : "\xe2\x80\xae x1 \xf0\x9f\x98\x80");
    case 5: { // long
        QString text;
        const int n = 20 + pick(80);
        for (int i = 0; i < n; ++i)
            text += chance(0.5) ? QStringLiteral("x1+") : QStringLiteral("1");
        return text + QLatin1Char('1');
    }
    default:
        return chance(0.5) ? QStringLiteral("   ") : QStringLiteral("\t1\t");
    }
}

void MonkeyTest::fillFields(QWidget* dialog) {
    for (QLineEdit* e : dialog->findChildren<QLineEdit*>()) {
        if (!usable(e) || e->isReadOnly() || e->window() != dialog || !chance(0.5)) continue;
        // A spin box's own line edit is filled through the spin box.
        if (qobject_cast<QAbstractSpinBox*>(e->parentWidget())) continue;
        const QString text = randomText();
        note(QStringLiteral("  %1 into %2").arg(shortText(text), describe(e)));
        // Typed key by key where QTest has the keys (ASCII), else pasted whole.
        const bool typeable =
            std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 127; });
        if (typeable && text.size() < 20 && chance(0.2)) {
            e->setFocus();
            e->selectAll();
            QTest::keyClicks(e, text);
        } else {
            e->setText(text);
        }
    }
    for (QAbstractSpinBox* b : dialog->findChildren<QAbstractSpinBox*>()) {
        if (!usable(b) || b->window() != dialog || !chance(0.5)) continue;
        note(QStringLiteral("  step %1").arg(describe(b)));
        if (auto* spin = qobject_cast<QSpinBox*>(b))
            spin->setValue(
                spin->minimum() +
                pick(int(std::min<qint64>(1000, qint64(spin->maximum()) - spin->minimum())) + 1));
        else
            b->stepBy(pick(21) - 10);
    }
    for (QComboBox* c : dialog->findChildren<QComboBox*>()) {
        if (!usable(c) || c->window() != dialog || c->count() == 0 || !chance(0.5)) continue;
        note(QStringLiteral("  choose in %1").arg(describe(c)));
        c->setCurrentIndex(pick(c->count()));
    }
    for (QCheckBox* c : dialog->findChildren<QCheckBox*>()) {
        if (!usable(c) || c->window() != dialog || !chance(0.3)) continue;
        note(QStringLiteral("  toggle %1").arg(describe(c)));
        QTest::mouseClick(c, Qt::LeftButton);
    }
    for (QPlainTextEdit* e : dialog->findChildren<QPlainTextEdit*>()) {
        if (!usable(e) || e->isReadOnly() || e->window() != dialog || !chance(0.5)) continue;
        const QString text = randomText();
        note(QStringLiteral("  %1 into %2").arg(shortText(text), describe(e)));
        e->setPlainText(text);
    }
    for (QTextEdit* e : dialog->findChildren<QTextEdit*>()) {
        if (!usable(e) || e->isReadOnly() || e->window() != dialog || !chance(0.5)) continue;
        const QString text = randomText();
        note(QStringLiteral("  %1 into %2").arg(shortText(text), describe(e)));
        e->setPlainText(text);
    }
}

QString MonkeyTest::fileFor(QFileDialog& dialog) {
    const QDir dir(m_folder);
    if (dialog.acceptMode() == QFileDialog::AcceptOpen) {
        // A file that exists (what the monkey saved, or a damaged one), or one that does not.
        const QStringList files = dir.entryList(QDir::Files);
        if (!files.isEmpty() && chance(0.8)) return dir.filePath(files[pick(int(files.size()))]);
        return dir.filePath(QStringLiteral("missing.png"));
    }
    static const char* const suffixes[] = {".png", ".bmp", ".jpg", ".jpeg", ".PNG", ".txt",
                                           ".lst", ".gif", "",     ".BMP",  ".dat"};
    if (chance(0.2)) {
        // Over a file written before.
        const QStringList files = dir.entryList(QDir::Files);
        if (!files.isEmpty()) return dir.filePath(files[pick(int(files.size()))]);
    }
    return dir.filePath(QStringLiteral("saved-%1%2")
                            .arg(++m_savedFiles)
                            .arg(QString::fromLatin1(suffixes[pick(int(std::size(suffixes)))])));
}

// ---------------------------------------------------------------------------------------
// The program

void MonkeyTest::startProgram() {
    m_state = std::make_unique<ProblemState>();
    m_app = std::make_unique<AppWindows>(*m_state);
    m_pump.next = &graph().windowPump();
    graph().setClock(&m_pump, &m_pause);
    graph().setFrameClock([this] { return m_pause.now; });
    // While a run computes, a millisecond passes at each look at the clock.
    graph().setRunClock([this] {
        return std::chrono::steady_clock::time_point(std::chrono::milliseconds(++m_runClockReads));
    });
    // Nothing outside the test is started or opened.
    graph().setProcessStarter([this](const QString& program) {
        note(QStringLiteral("  (the calculator %1 would start)").arg(program));
        return chance(0.5) ? QString() : QStringLiteral("The calculator could not be started.");
    });
    graph().setUrlOpener([this](const QString& url) {
        note(QStringLiteral("  (%1 would open)").arg(url));
        return chance(0.5);
    });
    // "Save changes to the problem?" is answered at random; Save goes on to the file dialog.
    graph().setSaveQuestion([this] {
        static const char* const names[] = {"Save", "Discard", "Cancel"};
        const int answer = pick(3);
        note(QStringLiteral("  (Save changes to the problem? %1)")
                 .arg(QString::fromLatin1(names[answer])));
        return static_cast<KivoScrn1::SaveAnswer>(answer);
    });
    connect(&graph(), &KivoScrn1::drawingChanged, this, [this](bool drawing) {
        if (drawing) {
            m_runPumps = 0;
            m_runCapped = false;
        }
    });
    // Quit ends the program: the monkey starts it again, afresh.
    connect(&mainMenu(), &MainMenu::closed, this, [this] { m_restartWanted = true; });
    m_app->Start();
}

void MonkeyTest::stopProgram() {
    m_app.reset();
    m_state.reset();
}

void MonkeyTest::settle() {
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void MonkeyTest::closePopups() {
    while (QWidget* popup = QApplication::activePopupWidget()) {
        note(QStringLiteral("  close %1").arg(describe(popup)));
        popup->close();
        QCoreApplication::processEvents();
    }
}

void MonkeyTest::checkAnswering() {
    if (QWidget* modal = QApplication::activeModalWidget()) {
        problem(QStringLiteral("%1 stayed open after the action").arg(describe(modal)));
        if (auto* d = qobject_cast<QDialog*>(modal)) d->done(QDialog::Rejected);
        modal->close();
    }
    if (!m_app) return;
    if (s().Drawing) {
        problem(QStringLiteral("a run was still marked as drawing after the action"));
        s().Drawing = false;
    }
    if (graph().DrawBtn()->isVisible())
        problem(QStringLiteral("Cancel Draw still showed after the action"));
    if (graph().isVisible() && !graph().Draw2Btn()->isEnabled())
        problem(QStringLiteral("Draw stayed disabled after the action"));
    for (int i = 1; i <= 5; ++i)
        if (!mainMenu().choiceButton(i)->isEnabled())
            problem(QStringLiteral("the main menu's choice %1 stayed disabled").arg(i));
}

QPoint MonkeyTest::pointIn(const QWidget* w) {
    // Mostly inside, sometimes on the edges and a little outside.
    const int x = chance(0.1) ? (chance(0.5) ? -1 - pick(5) : w->width() + pick(5))
                              : pick(std::max(1, w->width()));
    const int y = chance(0.1) ? (chance(0.5) ? -1 - pick(5) : w->height() + pick(5))
                              : pick(std::max(1, w->height()));
    return {x, y};
}

QList<QAction*> MonkeyTest::reachableCommands() {
    QList<QAction*> out;
    std::function<void(const QList<QAction*>&)> collect = [&](const QList<QAction*>& actions) {
        for (QAction* a : actions) {
            if (a->isSeparator() || !a->isVisible() || !a->isEnabled()) continue;
            if (QMenu* m = a->menu())
                collect(m->actions());
            else
                out << a;
        }
    };
    collect(graph().menuBar()->actions());
    return out;
}

// ---------------------------------------------------------------------------------------
// Actions

void MonkeyTest::topLevelAction() {
    if (m_restartWanted) {
        m_restartWanted = false;
        act(QStringLiteral("start the program again"));
        stopProgram();
        startProgram();
        return;
    }
    const bool graphShown = graph().isVisible();
    if (!graphShown) {
        switch (weighted({85, 10, 5})) {
        case 0:
            chooseMode();
            return;
        case 1:
            pokeWindow(false);
            return;
        default:
            act(QStringLiteral("Quit"));
            QTest::mouseClick(mainMenu().choiceButton(5), Qt::LeftButton);
            return;
        }
    }
    switch (weighted({45, 5, 10, 8, 3, 5, 5, 1, 6, 2, 1})) {
    case 0:
        menuCommand();
        break;
    case 1:
        menuThroughTheMouse();
        break;
    case 2:
        drawCommand();
        break;
    case 3:
        rightDrag();
        break;
    case 4:
        pointerOnGraph();
        break;
    case 5:
        moveSlider();
        break;
    case 6:
        chooseMode();
        break;
    case 7:
        closeGraph();
        break;
    case 8:
        pokeWindow(false);
        break;
    case 9:
        keyOnGraph();
        break;
    default:
        act(QStringLiteral("Quit"));
        QTest::mouseClick(mainMenu().choiceButton(5), Qt::LeftButton);
        break;
    }
}

void MonkeyTest::duringDrawing() {
    if (m_inRunAction || !m_app || !s().Drawing) return;
    m_inRunAction = true;
    ++m_runPumps;
    // A run longer than this is cancelled, so that the whole monkey stays within its time;
    // one that goes on after its cancel has a Cancel Draw that does not work.
    constexpr int kLongRun = 400;
    if (m_runPumps > kLongRun && !m_runCapped) {
        m_runCapped = true;
        if (s().Drawing) cancelDraw();
    } else if (m_runPumps > 3 * kLongRun && m_runCapped) {
        problem(QStringLiteral("Cancel Draw did not end the run"));
        s().Drawing = false;
        m_runPumps = 0;
    } else if (m_done < m_steps && chance(0.08)) {
        switch (weighted({3, 4, 4, 2, 1, 1, 2, 1, 1})) {
        case 0:
            cancelDraw();
            break;
        case 1:
            menuCommand();
            break;
        case 2:
            moveSlider();
            break;
        case 3:
            rightDrag();
            break;
        case 4:
            pointerOnGraph();
            break;
        case 5:
            chooseMode();
            break;
        case 6:
            pokeWindow(true);
            break;
        case 7:
            closeGraph();
            break;
        default:
            drawCommand();
            break;
        }
        closePopups();
    }
    m_inRunAction = false;
}

void MonkeyTest::cancelDraw() {
    // Pressed again before the run has noticed, the button would set the run going again.
    QPushButton* cancel = graph().DrawBtn();
    if (!usable(cancel) || !s().Drawing) return;
    act(QStringLiteral("Cancel Draw"));
    QTest::mouseClick(cancel, Qt::LeftButton);
}

void MonkeyTest::menuCommand() {
    QList<QAction*> commands = reachableCommands();
    if (commands.isEmpty()) return;
    QAction* a = pickOf(commands);
    act(QStringLiteral("command %1 \"%2\"").arg(a->objectName(), a->text()));
    a->trigger();
}

void MonkeyTest::menuThroughTheMouse() {
    QMenuBar* bar = graph().menuBar();
    QList<QAction*> tops;
    for (QAction* a : bar->actions())
        if (a->isVisible() && a->isEnabled() && !a->isSeparator()) tops << a;
    if (tops.isEmpty()) return;
    QAction* top = pickOf(tops);
    const QRect r = bar->actionGeometry(top);
    if (r.isEmpty()) return;
    act(QStringLiteral("click the menu bar on \"%1\"").arg(top->text()));
    QTest::mouseClick(bar, Qt::LeftButton, {}, r.center());
    // Down the menus that opened: an item is clicked, or the menu is left with Escape.
    for (int depth = 0; depth < 3; ++depth) {
        QCoreApplication::processEvents();
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) return;
        QList<QAction*> items;
        for (QAction* a : menu->actions())
            if (a->isVisible() && !a->isSeparator()) items << a;
        if (items.isEmpty() || chance(0.15)) {
            act(QStringLiteral("Escape on the menu \"%1\"").arg(menu->title()));
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        QAction* item = pickOf(items);
        act(QStringLiteral("click the menu item \"%1\"%2")
                .arg(item->text(), item->isEnabled() ? QString() : QStringLiteral(" (disabled)")));
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }
}

void MonkeyTest::drawCommand() {
    if (chance(0.8)) {
        if (!usable(graph().Draw2Btn())) return;
        act(QStringLiteral("Draw"));
        QTest::mouseClick(graph().Draw2Btn(), Qt::LeftButton);
    } else {
        act(QStringLiteral("Return on the graph window"));
        QTest::keyClick(&graph(), Qt::Key_Return);
    }
}

void MonkeyTest::rightDrag() {
    QWidget* image = graph().Image1();
    if (!image->isVisible()) return;
    const QPoint from = pointIn(image), to = pointIn(image);
    act(QStringLiteral("right-drag on the graph from (%1, %2) to (%3, %4)")
            .arg(from.x())
            .arg(from.y())
            .arg(to.x())
            .arg(to.y()));
    QTest::mousePress(image, Qt::RightButton, {}, from);
    QTest::mouseMove(image, (from + to) / 2);
    QTest::mouseMove(image, to);
    QTest::mouseRelease(image, Qt::RightButton, {}, to);
}

void MonkeyTest::pointerOnGraph() {
    QWidget* image = graph().Image1();
    if (!image->isVisible()) return;
    const QPoint at = pointIn(image);
    if (chance(0.5)) {
        act(QStringLiteral("pointer over the graph at (%1, %2)").arg(at.x()).arg(at.y()));
        QTest::mouseMove(image, at);
    } else {
        act(QStringLiteral("left click on the graph at (%1, %2)").arg(at.x()).arg(at.y()));
        QTest::mouseClick(image, Qt::LeftButton, {}, at);
    }
}

void MonkeyTest::moveSlider() {
    QSlider* slider = graph().TrackBar1();
    if (!usable(slider)) return;
    if (chance(0.6)) {
        const int v = pick(4);
        act(QStringLiteral("slider to %1").arg(v));
        slider->setValue(v);
    } else {
        const bool right = chance(0.5);
        act(QStringLiteral("%1 on the slider")
                .arg(right ? QLatin1String("Right") : QLatin1String("Left")));
        QTest::keyClick(slider, right ? Qt::Key_Right : Qt::Key_Left);
    }
}

void MonkeyTest::chooseMode() {
    const int choice = 1 + pick(4);
    QPushButton* button = mainMenu().choiceButton(choice);
    act(QStringLiteral("main menu choice %1%2")
            .arg(choice)
            .arg(usable(button) ? QString() : QStringLiteral(" (closed)")));
    QTest::mouseClick(button, Qt::LeftButton);
}

void MonkeyTest::closeGraph() {
    act(QStringLiteral("close the graph window"));
    graph().close();
}

void MonkeyTest::keyOnGraph() {
    static const Qt::Key keys[] = {Qt::Key_Return, Qt::Key_Escape, Qt::Key_Space, Qt::Key_Tab,
                                   Qt::Key_Left,   Qt::Key_Right,  Qt::Key_A,     Qt::Key_1};
    const Qt::Key key = keys[pick(int(std::size(keys)))];
    // The window's own focus, not the display's: the same on every replay.
    QWidget* to = graph().focusWidget() ? graph().focusWidget() : &graph();
    act(QStringLiteral("key %1 on %2").arg(QKeySequence(key).toString(), describe(to)));
    QTest::keyClick(to, key);
}

void MonkeyTest::pokeWindow(bool drawing) {
    // The other windows that are open (settings, help, the 3-D view, the main menu), and
    // their own controls.
    QList<QWidget*> windows;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && !w->isModal() && w != &graph() && !(w->windowFlags() & Qt::Popup) &&
            w->windowType() != Qt::ToolTip)
            windows << w;
    if (windows.isEmpty()) return;
    QWidget* w = pickOf(windows);
    QList<QWidget*> controls;
    for (QWidget* c : w->findChildren<QWidget*>()) {
        if (!usable(c) || c->window() != w) continue;
        if (qobject_cast<QAbstractButton*>(c) || qobject_cast<QLineEdit*>(c) ||
            qobject_cast<QAbstractSpinBox*>(c) || qobject_cast<QAbstractSlider*>(c) ||
            c->inherits("QOpenGLWidget"))
            controls << c;
    }
    // The main menu's choices are made by chooseMode and Quit; while drawing they are closed.
    if (w == &mainMenu() && !drawing) {
        chooseMode();
        return;
    }
    if (controls.isEmpty()) {
        act(QStringLiteral("Escape on %1").arg(describe(w)));
        QTest::keyClick(w, Qt::Key_Escape);
        return;
    }
    QWidget* c = pickOf(controls);
    if (auto* b = qobject_cast<QAbstractButton*>(c)) {
        act(QStringLiteral("click %1 in %2").arg(describe(b), describe(w)));
        QTest::mouseClick(b, Qt::LeftButton);
    } else if (auto* e = qobject_cast<QLineEdit*>(c)) {
        act(QStringLiteral("click into %1 in %2").arg(describe(e), describe(w)));
        QTest::mouseClick(e, Qt::LeftButton);
        if (!e->isReadOnly() && chance(0.5)) {
            const QString text = randomText();
            note(QStringLiteral("  type %1").arg(shortText(text)));
            if (e->isVisible()) e->setText(text);
            if (e->isVisible()) QTest::keyClick(e, Qt::Key_Return);
        }
    } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(c)) {
        const int by = pick(9) - 4;
        act(QStringLiteral("step %1 by %2 in %3").arg(describe(spin)).arg(by).arg(describe(w)));
        spin->stepBy(by);
    } else if (auto* slider = qobject_cast<QAbstractSlider*>(c)) {
        act(QStringLiteral("move %1 in %2").arg(describe(slider), describe(w)));
        slider->setValue(slider->minimum() + pick(slider->maximum() - slider->minimum() + 1));
    } else {
        const QPoint from = pointIn(c), to = pointIn(c);
        act(QStringLiteral("right-drag on %1 in %2").arg(describe(c), describe(w)));
        QTest::mousePress(c, Qt::RightButton, {}, from);
        QTest::mouseMove(c, to);
        QTest::mouseRelease(c, Qt::RightButton, {}, to);
    }
}

// ---------------------------------------------------------------------------------------
// The test

void MonkeyTest::initTestCase() {
    m_seed = static_cast<std::uint64_t>(envNumber(
        "KIVO_MONKEY_SEED", static_cast<std::int64_t>(std::random_device{}() & 0x7fffffff)));
    m_rng.seed(m_seed);
    m_steps = envNumber("KIVO_MONKEY_STEPS", 2000);
    m_trace = std::make_unique<Trace>(envNumber("KIVO_MONKEY_TRACE", 0) != 0);
    std::fprintf(stderr, "monkey seed %llu (KIVO_MONKEY_SEED=%llu replays it)\n",
                 static_cast<unsigned long long>(m_seed), static_cast<unsigned long long>(m_seed));
    std::fflush(stderr);
    m_watchdog = std::make_unique<Watchdog>(30000, [this] { return report(); });
    // A crash or a sanitizer report ends the process: it says the seed and the last actions.
    g_lastWords = [this] { return report(); };
    for (int signal : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL})
        std::signal(signal, onFatalSignal);
#ifdef KIVO_MONKEY_SANITIZER_CALLBACK
    __sanitizer_set_death_callback(sayLastWords);
#endif

    // Damaged and odd files for the commands that open one.
    auto write = [this](const char* name, const QByteArray& bytes) {
        QFile f(QDir(m_folder).filePath(QString::fromLatin1(name)));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    };
    QByteArray noise;
    for (int i = 0; i < 600; ++i)
        noise.append(char(pick(256)));
    write("noise.png", noise);
    write("empty.bmp", {});
    write("text.jpg", "not a picture\n");
    write("list.txt", "   0.000     1.0000\n   0.100     1.1052\n");
    write("cut.png", QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));

    m_pump.whileDrawing = [this] { duringDrawing(); };
    m_answerer = std::make_unique<Answerer>(*this);
    startProgram();
    QVERIFY(QTest::qWaitForWindowExposed(&mainMenu()));
}

void MonkeyTest::cleanupTestCase() {
    g_lastWords = nullptr;
    pinLoadedLibraries();
    m_answerer.reset();
    stopProgram();
    m_watchdog.reset();
}

void MonkeyTest::randomActionsLeaveTheProgramAnswering() {
    const std::int64_t seconds = envNumber("KIVO_MONKEY_SECONDS", 60);
    QElapsedTimer clock;
    clock.start();
    while (m_done < m_steps && clock.elapsed() < seconds * 1000 && m_problems.isEmpty()) {
        topLevelAction();
        closePopups();
        settle();
        checkAnswering();
    }
    std::fprintf(stderr, "monkey seed %llu: %lld actions in %.1f s\n",
                 static_cast<unsigned long long>(m_seed), static_cast<long long>(m_done),
                 clock.elapsed() / 1000.0);
    if (!m_problems.isEmpty()) std::fprintf(stderr, "%s", report().c_str());
    QVERIFY2(m_problems.isEmpty(), qPrintable(m_problems.join(QLatin1Char('\n'))));
}

int main(int argc, char** argv) {
    // Whatever the program writes stays in a temporary folder: it is HOME, the working folder
    // and every standard place.
    QTemporaryDir folder;
    if (!folder.isValid()) return 1;
    const QByteArray path = QFile::encodeName(folder.path());
    for (const char* name :
         {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "TMPDIR"})
        qputenv(name, path);
    if (chdir(path.constData()) != 0) return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // File and print dialogs are Qt's own widgets, which the monkey can answer.
    QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    QSurfaceFormat format = QSurfaceFormat::defaultFormat();
    format.setOption(QSurfaceFormat::DeprecatedFunctions);
    QSurfaceFormat::setDefaultFormat(format);
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    MonkeyTest test(folder.path());
    const int status = QTest::qExec(&test, argc, argv);
    kivo::test::PinOpenGLDriver();
    return status;
}

#include "monkey_test.moc"
