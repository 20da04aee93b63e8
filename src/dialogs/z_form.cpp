/*
 * Builds the window that edits the two pieces of Z(t), with its period and cut, beneath two sample
 * pictures. The constructor lays the window out with empty fields; ChangeZ fills them from the
 * ProblemState, shows the window and draws the samples. OK hands the four texts to ApplyZPieces,
 * Cancel hands over nothing, and both end in hide(), so one object serves repeated openings. The
 * form keeps a reference to the ProblemState, which must outlive it.
 */
#include "dialogs/z_form.h"

#include "base/number_format.h"
#include "base/problem_state.h"
#include "graph/function_commands.h"
#include "graph/qt_color.h"
#include "problem/problem_edits.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>

#include <optional>
#include <string>

namespace kivo {

namespace {

constexpr int kCaptionPixels = 13;
constexpr int kNotePixels = 12;

} // namespace

ZForm::ZForm(ProblemState& s, QWidget* parent) : KivoDialog(parent, kWidth, kHeight, 14), m_s(s) {
    setObjectName(QStringLiteral("ZForm"));
    setWindowTitle(QStringLiteral("Editor For Z(t)..with  2 Samples"));
    setModal(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, ToQColor(colors::Grey)); // silver
    setPalette(pal);

    const int pictureLefts[2] = {24, 272};
    for (int i = 0; i < 2; ++i) {
        auto* picture = new QLabel(this);
        picture->setObjectName(QStringLiteral("Image%1").arg(i + 1));
        picture->setGeometry(pictureLefts[i], 8, kSampleWidth, kSampleHeight);
        m_pictures[i] = picture;
    }

    // The samples' captions, in blue under their pictures.
    struct Caption {
        const char* text;
        int x, y;
    };
    // These texts are fixed while the pictures come from DrawZSamples, so a change to a sample
    // there needs its caption changed here.
    const Caption captions[] = {{"Z1(t) = t/2", 24, 102}, {"Z2(t) = 2", 24, 122},
                                {"Cut=5", 124, 102},      {"Period = 8", 124, 122},
                                {"Z1(t) = -2", 272, 102}, {"Z2(t) = (t-2)/3", 272, 122},
                                {"Cut = 2", 392, 102},    {"Period = 8", 392, 122}};
    for (const Caption& c : captions)
        addLabel(QString::fromLatin1(c.text), c.x, c.y, ToQColor(colors::Blue), kCaptionPixels);

    m_note = addLabel(QStringLiteral("NOTE:  Z2(t) must be written as a function of (t-Cut),  "
                                     "like  Z2(t) = (t-2)/3  above"),
                      24, 152, Qt::black, kNotePixels);
    m_note->setObjectName(QStringLiteral("Note"));

    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setGeometry(8, 176, 489, 89);
    m_panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
    struct Field {
        // A reference to the member pointer, so that the loop below can store each new edit
        // straight into m_z1 .. m_cut.
        QLineEdit*& edit;
        const char* objectName;
        const char* label;
        int labelX, x, y, width;
    };
    const Field fields[] = {{m_z1, "Edit1", "Z1(t) =", 0, 54, 14, 161},
                            {m_z2, "Edit2", "Z2(t) =", 0, 54, 46, 161},
                            {m_period, "Edit3", "Period = ", 236, 302, 14, 89},
                            {m_cut, "Edit4", "Cut = ", 236, 302, 46, 89}};
    for (const Field& f : fields) {
        auto* label = new QLabel(QString::fromLatin1(f.label), m_panel);
        // The label ends 2 pixels before its field: for the period 302 - 236 - 2 = 64 wide.
        label->setGeometry(f.labelX, f.y, f.x - f.labelX - 2, 22);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* edit = new SelectAllEdit(m_panel);
        edit->setObjectName(QString::fromLatin1(f.objectName));
        edit->setGeometry(f.x, f.y, f.width, 22);
        f.edit = edit;
    }

    m_ok = addButton(QStringLiteral("OK"), 112, 272, 75, 22);
    m_ok->setObjectName(QStringLiteral("OKBtn"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &ZForm::OKBtnClick);
    m_cancel = addButton(QStringLiteral("Cancel"), 224, 272, 75, 22);
    m_cancel->setObjectName(QStringLiteral("CancelBtn"));
    connect(m_cancel, &QPushButton::clicked, this, &ZForm::CancelBtnClick);
    // Escape and closing the window hide it as Cancel does (QDialog's reject).
}

// Refills the fields at each opening, which discards any text left over from an earlier Cancel.
void ZForm::ChangeZ() {
    m_z1->setText(QString::fromStdString(m_s.Z1Str));
    m_z2->setText(QString::fromStdString(m_s.Z2Str));
    m_period->setText(QString::fromStdString(FixedWD(m_s.Period, 8, 5)));
    m_cut->setText(QString::fromStdString(FixedWD(m_s.Cut, 8, 5)));
    show();
    raise();
    activateWindow();
    m_z1->setFocus();
    m_z1->selectAll();
    DrawSamples();
}

// The labels show pixmaps made from the surfaces' images, so drawing on m_samples alone would not
// change what is seen.
void ZForm::DrawSamples() {
    DrawZSamples(m_samples[0], m_samples[1]);
    for (int i = 0; i < 2; ++i)
        m_pictures[i]->setPixmap(QPixmap::fromImage(m_samples[i].image()));
}

// The numbers go over as typed text, unread. The window hides whatever ApplyZPieces does with
// them, so a value it refused shows up only as the old one at the next ChangeZ.
void ZForm::OKBtnClick() {
    const std::string z1 = m_z1->text().toStdString();
    const std::string z2 = m_z2->text().toStdString();
    const std::string period = m_period->text().toStdString();
    const std::string cut = m_cut->text().toStdString();
    ApplyZPieces(m_s, z1, z2, period, cut);
    hide();
}

// The ProblemState is untouched, and the typed text stays in the hidden fields until ChangeZ
// overwrites it.
void ZForm::CancelBtnClick() {
    hide();
}

} // namespace kivo
