/*
 * Moves whole graph pictures in and out: encoding and saving, opening and pasting, copying, and
 * printing. Incoming pictures, from a file or the clipboard, are checked first and then share one
 * path that clears the screen, stretches the picture over the graph and records it in the scene.
 * Outgoing ones are either pixels from the composed surfaces or a vector document built from the
 * screen. Saving and printing do not compose, so the caller has to do that after the last drawing.
 */
#include "graph/graph_images.h"

#include "base/file_output.h"
#include "base/number_format.h"
#include "graph/graph_screen.h"
#include "graph/graph_vectors.h"
#include "graph/scene_drawings.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QTransform>
#include <cstring>

namespace kivo {

namespace {

PlaceResult placePicture(GraphScreen& screen, const QImage& picture,
                         const std::function<void()>& clearScreen) {
    // A caller's clearScreen replaces ScreenSetup rather than adding to it, so it must do the
    // whole clearing. It runs before the SceneStart is taken, which makes the picture the first
    // thing drawn after the clearing.
    if (clearScreen)
        clearScreen();
    else
        screen.ScreenSetup();
    const SceneStart before = BeforeDrawing(screen);
    StretchOverGraph(screen, picture);
    // The scene gets the picture as it was supplied, not the pixels stretched onto Image1.
    screen.scene().Append(std::make_unique<PictureDrawing>(picture), before);
    screen.SaveTheGraph();
    PlaceResult result;
    result.status = PlaceResult::Placed;
    return result;
}

} // namespace

SaveResult EncodeGraph(const GraphScreen& screen, GraphPicture which, const std::string& fileName,
                       std::string* bytes) {
    const ImageFileType type = GraphFileType(fileName);
    // Bitmap types encode a surface that is already composed; vector types never read its pixels
    // and go through GraphDocument instead.
    if (!IsVectorType(type)) {
        const DrawingSurface& surface =
            which == GraphPicture::Full ? screen.LMap() : screen.PicMap();
        return EncodeGraphImage(surface.image(), fileName, bytes);
    }
    SaveResult result;
    result.fileName = GraphFileName(fileName);
    const QByteArray document = GraphDocument(screen, which, type);
    if (document.isEmpty()) {
        result.message = "Cannot encode the picture";
        return result;
    }
    bytes->assign(document.constData(), static_cast<std::size_t>(document.size()));
    result.status = SaveResult::Saved;
    return result;
}

SaveResult SaveGraph(GraphScreen& screen, GraphPicture which, const std::string& fileName) {
    std::string bytes;
    // Encoding finishes in memory before the file is touched, so a picture that cannot be encoded
    // leaves an existing file as it was.
    SaveResult result = EncodeGraph(screen, which, fileName, &bytes);
    if (result.status != SaveResult::Saved) return result;
    if (const int err = WriteWholeFile(result.fileName, bytes); err != 0) {
        result.status = SaveResult::Failed;
        result.message = std::strerror(err);
        return result;
    }
    screen.ProcessEvents();
    return result;
}

void StretchOverGraph(GraphScreen& screen, const QImage& picture) {
    DrawingSurface& image = screen.Image1();
    // The picture fills the whole rectangle, and its proportions are not kept.
    image.StretchDraw(Rect{0, 0, image.Width(), image.Height()}, OpaquePicture(picture));
    screen.RequestRepaint();
}

PlaceResult OpenGraph(GraphScreen& screen, const std::string& fileName,
                      const std::function<void()>& clearScreen) {
    // Reading comes before any clearing, so a file that cannot be read leaves the current graph in
    // place.
    ReadResult read = ReadGraphImage(fileName);
    if (read.status != ReadResult::Read) {
        PlaceResult result;
        result.message = read.message;
        switch (read.status) {
        case ReadResult::Refused:
            result.status = PlaceResult::Refused;
            break;
        case ReadResult::Missing:
            result.status = PlaceResult::Missing;
            break;
        case ReadResult::WrongType:
            result.status = PlaceResult::WrongType;
            break;
        default:
            result.status = PlaceResult::Failed;
            break;
        }
        return result;
    }
    return placePicture(screen, read.picture, clearScreen);
}

PlaceResult PasteGraph(GraphScreen& screen, const QImage& clipboardPicture,
                       const std::function<void()>& clearScreen) {
    if (clipboardPicture.isNull()) {
        PlaceResult result;
        result.status = PlaceResult::NotABitmap;
        result.message = kNotABitmapMessage;
        return result;
    }
    return placePicture(screen, clipboardPicture, clearScreen);
}

QImage CopyGraph(GraphScreen& screen) {
    // Composes first, yet returns Image1, the graphing rectangle alone, rather than the full graph
    // with its labels.
    screen.SaveTheGraph();
    return screen.Image1().image();
}

QByteArray CopyGraphSvg(const GraphScreen& screen) {
    return GraphDocument(screen, GraphPicture::Inside, ImageFileType::Svg);
}

Rect PrintRect(int pageWidth, double ratio) {
    const int right = 40 + RoundEven32(0.8 * pageWidth);
    return Rect{40, 30, right, RoundEven32(right * ratio)};
}

std::string PrintGraph(GraphScreen& screen, QPaintDevice& page) {
    const std::shared_ptr<const VectorDrawing> full =
        screen.LMap().image().isNull() ? nullptr : GraphVectors(screen, GraphPicture::Full);
    // Refusing an empty size here also keeps the division for the ratio from having a zero width.
    if (!full || full->size().isEmpty()) return "There is no graph to print.";
    const QSize size = full->size();
    const double ratio = static_cast<double>(size.height()) / size.width();
    QPainter painter;
    if (!painter.begin(&page)) return "The printer could not start the document.";
    const Rect r = PrintRect(page.width(), ratio);
    // The drawing is scaled first and moved second, so the margins are not scaled. The two axes
    // have separate factors because the rectangle need not have exactly the drawing's proportions.
    full->Paint(painter, QTransform::fromScale(static_cast<double>(r.Width()) / size.width(),
                                               static_cast<double>(r.Height()) / size.height()) *
                             QTransform::fromTranslate(r.Left, r.Top));
    // The painter is ended explicitly so that a failure to finish can be reported; its destructor
    // would end it silently.
    if (!painter.end()) return "The printer could not finish the document.";
    return {};
}

std::string PrintGraphToPdf(GraphScreen& screen, const QPageLayout& layout, int resolution,
                            QByteArray* pdf) {
    pdf->clear();
    QBuffer buffer(pdf);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setCreator(QStringLiteral("Kivo"));
    writer.setTitle(QString::fromStdString(screen.state().Title));
    // Resolution and layout must be set before PrintGraph, which takes the page width in device
    // pixels from the writer.
    writer.setResolution(resolution);
    writer.setPageLayout(layout);
    return PrintGraph(screen, writer);
}

} // namespace kivo
