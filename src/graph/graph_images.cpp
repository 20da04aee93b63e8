#include "graph/graph_images.h"

#include "base/number_format.h"
#include "graph/graph_screen.h"
#include "graph/scene_drawings.h"

#include <QBuffer>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

namespace kivo {

namespace {

PlaceResult placePicture(GraphScreen& screen, const QImage& picture,
                         const std::function<void()>& clearScreen) {
    if (clearScreen)
        clearScreen();
    else
        screen.ScreenSetup();
    const SceneStart before = BeforeDrawing(screen);
    StretchOverGraph(screen, picture);
    screen.scene().Append(std::make_unique<PictureDrawing>(picture), before);
    screen.SaveTheGraph();
    PlaceResult result;
    result.status = PlaceResult::Placed;
    return result;
}

} // namespace

SaveResult SaveGraph(GraphScreen& screen, GraphPicture which, const std::string& fileName) {
    const DrawingSurface& surface = which == GraphPicture::Full ? screen.LMap() : screen.PicMap();
    const SaveResult result = SaveGraphImage(surface.image(), fileName);
    if (result.status == SaveResult::Saved) screen.ProcessEvents();
    return result;
}

void StretchOverGraph(GraphScreen& screen, const QImage& picture) {
    DrawingSurface& image = screen.Image1();
    image.StretchDraw(Rect{0, 0, image.Width(), image.Height()}, OpaquePicture(picture));
    screen.RequestRepaint();
}

PlaceResult OpenGraph(GraphScreen& screen, const std::string& fileName,
                      const std::function<void()>& clearScreen) {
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
    screen.SaveTheGraph();
    return screen.Image1().image();
}

Rect PrintRect(int pageWidth, double ratio) {
    const int right = 40 + RoundEven32(0.8 * pageWidth);
    return Rect{40, 30, right, RoundEven32(right * ratio)};
}

std::string PrintGraph(GraphScreen& screen, QPaintDevice& page) {
    const QImage& full = screen.LMap().image();
    if (full.isNull()) return "There is no graph to print.";
    const double ratio = static_cast<double>(full.height()) / full.width();
    QPainter painter;
    if (!painter.begin(&page)) return "The printer could not start the document.";
    // Pixels stay pixels: no smoothing, and no lossy JPEG where the device is a PDF, so thin
    // coloured lines keep their colour on paper.
    painter.setRenderHint(QPainter::LosslessImageRendering);
    painter.drawImage(PrintRect(page.width(), ratio).toQRect(), full);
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
    writer.setResolution(resolution);
    writer.setPageLayout(layout);
    return PrintGraph(screen, writer);
}

} // namespace kivo
