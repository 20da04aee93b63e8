// The graph window's commands that move the graph to and from the outside: image files, the
// clipboard, the printer, and the colours window. Each runs the graph layer's command
// (graph/graph_images.h, graph/graph_colors.h) and adds only the dialogs, the clipboard and
// the message boxes.
#include "window/kivo_scrn1.h"

#include "appearance/color_form.h"
#include "base/file_output.h"
#include "base/problem_state.h"
#include "base/shown_text.h"
#include "graph/graph_commands.h"
#include "graph/graph_images.h"
#include "solver/messages.h"
#include "widgets/dialog_completion.h"
#include "widgets/image_view.h"

#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>

#include <cstring>
#include <string_view>

namespace kivo {

namespace {

/// The save dialog's filters: Kivo's own formats first (the default; the vector documents SVG
/// and PDF with the pictures), then the picture formats a desktop knows.
const char* const kSaveFilters[] = {
    "Graph picture or vector file (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG *.png *.PNG *.svg *.SVG "
    "*.pdf *.PDF)",
    "Graphic (*.bmp *.xpm *.png *.pbm *.pgm *.ppm *.ico *.icns *.cur *.jpeg *.jpg *.jpe *.jfif "
    "*.tif *.tiff *.gif)",
    "Pixmap (*.xpm)",
    "Portable Network Graphic (*.png)",
    "Portable PixMap (*.pbm *.pgm *.ppm)",
    "Icon (*.ico)",
    "Mac OS X Icon (*.icns)",
    "Cursor (*.cur)",
    "Joint Picture Expert Group (*.jpeg *.jpg *.jpe *.jfif)",
    "Tagged Image File Format (*.tif *.tiff)",
    "Graphics Interchange Format (*.gif)",
    "All files (*)",
};

const char* const kOpenFilters[] = {
    "Graph pictures (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG *.png *.PNG)",
    "All files (*)",
};

QStringList filterList(const char* const* filters, std::size_t count) {
    QStringList list;
    for (std::size_t i = 0; i < count; ++i)
        list << QString::fromUtf8(filters[i]);
    return list;
}

/// The one file chosen in a file dialog, as the bytes of its name; empty when cancelled.
std::string chosenFile(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return QFile::encodeName(dialog.selectedFiles().constFirst()).toStdString();
}

std::string fileNameOf(const std::string& path) {
    return QFileInfo(QFile::decodeName(QByteArray::fromStdString(path))).fileName().toStdString();
}

/// Writes a printed PDF document as every file Kivo writes: whole, the old file staying until
/// the new one is complete. Returns an empty text, or why it could not be written.
std::string writePdf(const std::string& fileName, const QByteArray& pdf) {
    const int err = WriteWholeFile(fileName, std::string_view(pdf.constData(), pdf.size()));
    if (err == 0) return {};
    return "Cannot print to " + fileNameOf(fileName) + ":\n" + std::strerror(err);
}

} // namespace

QFileDialog* KivoScrn1::OpenPictureDialog1() {
    if (m_openPictureDialog) return m_openPictureDialog;
    m_openPictureDialog = new QFileDialog(this, QStringLiteral("Open Graph"));
    m_openPictureDialog->setObjectName(QStringLiteral("OpenPictureDialog1"));
    m_openPictureDialog->setOption(QFileDialog::DontUseNativeDialog);
    m_openPictureDialog->setAcceptMode(QFileDialog::AcceptOpen);
    // A name typed that is no file reaches the command, which says "File does not exist.".
    m_openPictureDialog->setFileMode(QFileDialog::AnyFile);
    m_openPictureDialog->setNameFilters(filterList(kOpenFilters, std::size(kOpenFilters)));
    CloseCompletionWithDialog(m_openPictureDialog);
    return m_openPictureDialog;
}

QFileDialog* KivoScrn1::SavePictureDialog1() {
    if (m_savePictureDialog) return m_savePictureDialog;
    m_savePictureDialog = new QFileDialog(this, QStringLiteral("Save Graph as"));
    m_savePictureDialog->setObjectName(QStringLiteral("SavePictureDialog1"));
    m_savePictureDialog->setOptions(QFileDialog::DontUseNativeDialog |
                                    QFileDialog::DontConfirmOverwrite);
    m_savePictureDialog->setAcceptMode(QFileDialog::AcceptSave);
    m_savePictureDialog->setFileMode(QFileDialog::AnyFile);
    m_savePictureDialog->setNameFilters(filterList(kSaveFilters, std::size(kSaveFilters)));
    m_savePictureDialog->setDefaultSuffix(QString()); // no extension is added
    CloseCompletionWithDialog(m_savePictureDialog);
    return m_savePictureDialog;
}

QPrinter* KivoScrn1::printer() {
    if (!m_printer) m_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return m_printer.get();
}

void KivoScrn1::setColorForm(ColorForm* form) {
    m_colorForm = form;
    if (!form) return;
    // No colour command may rebuild the graph under a running drawing.
    connect(this, &KivoScrn1::drawingChanged, form,
            [form](bool drawing) { form->setEnabled(!drawing); });
    form->setGraphChanged([this] {
        syncImageWidgets();
        repaintAll();
    });
    form->setFontColorChanged([this] {
        styleTitlePanel();
        styleHorizontalLabelPanel();
    });
    form->setBackgroundChanged([this] {
        // Only the open problem is drawn again.
        if (!isVisible()) return;
        styleHorizontalLabelPanel();
        m_image1->unsetCursor();
        unsetCursor();
        Draw2BtnClick();
    });
}

// ---------------------------------------------------------------------------------------
// Image files

void KivoScrn1::OpenGraph1Click() {
    const std::string name = chosenFile(*OpenPictureDialog1());
    if (name.empty()) return;
    const PlaceResult r = OpenGraph(m_screen, name, [this] { ClearKivoScrn1Click(); });
    syncImageWidgets();
    repaintAll();
    if (r.status == PlaceResult::Failed || r.status == PlaceResult::WrongType)
        m_messages->ShowMessage("Cannot open " + ShownText(fileNameOf(name)) + ":\n" + r.message);
    else if (r.status != PlaceResult::Placed)
        m_messages->ShowMessage(r.message);
}

void KivoScrn1::IncludeAxisLabels1Click() {
    saveGraph(GraphPicture::Full);
}

void KivoScrn1::Onlyinsiderectangle1() {
    saveGraph(GraphPicture::Inside);
}

void KivoScrn1::saveGraph(GraphPicture which) {
    ComposeGraph(m_screen);
    const std::string name = chosenFile(*SavePictureDialog1());
    if (name.empty()) {
        m_screen.ProcessEvents();
        return;
    }
    const SaveResult r = SaveGraph(m_screen, which, name);
    if (r.status == SaveResult::Refused)
        m_messages->ShowMessage(r.message);
    else if (r.status == SaveResult::Failed)
        m_messages->ShowMessage("Cannot save " + fileNameOf(name) + ":\n" + r.message);
}

// ---------------------------------------------------------------------------------------
// Printer

void KivoScrn1::PrintGraph1Click() {
    ComposeGraph(m_screen);
    QPrinter& printer = *this->printer();
    bool confirmed = false;
    {
        QPrintDialog dialog(&printer, this);
        dialog.setObjectName(QStringLiteral("PrintDialog1"));
        confirmed = dialog.exec() == QDialog::Accepted;
    }
    std::string error;
    if (confirmed) {
        m_statusBar->hide();
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            // Printed to a file: made in memory and written whole.
            QByteArray pdf;
            error = PrintGraphToPdf(m_screen, printer.pageLayout(), printer.resolution(), &pdf);
            if (error.empty())
                error = writePdf(QFile::encodeName(printer.outputFileName()).toStdString(), pdf);
        } else {
            error = PrintGraph(m_screen, printer);
        }
    }
    m_statusBar->show();
    if (!error.empty()) m_messages->ShowMessage(error);
}

// ---------------------------------------------------------------------------------------
// Clipboard

void KivoScrn1::CopyGraph1Click() {
    // The picture, and beside it the same graph as vectors for the programs that take them.
    auto* both = new QMimeData;
    both->setImageData(CopyGraph(m_screen));
    const QByteArray svg = CopyGraphSvg(m_screen);
    if (!svg.isEmpty()) both->setData(QStringLiteral("image/svg+xml"), svg);
    QGuiApplication::clipboard()->setMimeData(both);
}

void KivoScrn1::PasteGraph1Click() {
    const PlaceResult r = PasteGraph(m_screen, QGuiApplication::clipboard()->image(),
                                     [this] { ClearKivoScrn1Click(); });
    syncImageWidgets();
    repaintAll();
    if (r.status != PlaceResult::Placed) m_messages->ShowMessage(r.message);
}

// ---------------------------------------------------------------------------------------
// Colours

void KivoScrn1::Colors1Click() {
    ComposeGraph(m_screen);
    if (!m_colorForm) return;
    // Placed clear of the graph when shown (ownedWindows()); while shown, where it is put.
    m_colorForm->show();
    m_colorForm->raise();
    m_colorForm->activateWindow();
}

} // namespace kivo
