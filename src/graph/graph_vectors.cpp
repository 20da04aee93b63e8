/*
 * Writes a graph as SVG or PDF bytes by drawing its scene a second time on a private screen that
 * keeps shapes. GraphDocument chains the steps: it filters the type, takes the shapes from
 * GraphVectors and passes them to SvgDocument or PdfDocument. Both writers paint through a
 * QPainter into a memory buffer, and an empty array means that no document was made.
 */
#include "graph/graph_vectors.h"

#include "graph/graph_screen.h"
#include "graph/graph_view.h"

#include <QBuffer>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSvgGenerator>

namespace kivo {

std::shared_ptr<const VectorDrawing> GraphVectors(const GraphScreen& screen, GraphPicture which) {
    // A screen of its own, laid out as the one shown, on a copy of the problem: the drawings
    // drawn again change neither the pictures shown nor the problem, and say nothing.
    ProblemState copy(screen.state());
    copy.Messages = nullptr;
    GraphScreen again(copy);
    // Set before anything is drawn, since only what is drawn from here on is kept as vectors.
    again.DrawOnlyVectors();
    again.Second();
    // The drawings come from the shown screen's scene, while the ranges and colours are those of
    // the copy.
    DrawSceneOn(again, screen.scene());
    const DrawingSurface& picture = which == GraphPicture::Full ? again.LMap() : again.PicMap();
    if (picture.image().isNull()) return nullptr;
    return picture.Vectors();
}

QByteArray SvgDocument(const VectorDrawing& drawing, const std::string& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator svg;
    svg.setOutputDevice(&buffer);
    svg.setSize(drawing.size());
    svg.setViewBox(QRect(QPoint(), drawing.size()));
    svg.setResolution(96);
    svg.setTitle(QString::fromStdString(title));
    svg.setDescription(QStringLiteral("Drawn by Kivo"));
    QPainter painter;
    if (!painter.begin(&svg)) return {};
    drawing.Paint(painter);
    // The SVG text reaches the buffer when the painter ends, so the bytes are returned only after
    // that succeeded.
    if (!painter.end()) return {};
    return bytes;
}

QByteArray PdfDocument(const VectorDrawing& drawing, const std::string& title) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter pdf(&buffer);
    pdf.setCreator(QStringLiteral("Kivo"));
    pdf.setTitle(QString::fromStdString(title));
    pdf.setResolution(72); // a device pixel is a point: the picture's pixel
    // ExactMatch keeps Qt from snapping to a nearby standard size: a 600 x 400 drawing gets a 600
    // x 400 point page.
    const QPageSize size(drawing.size(), QString(), QPageSize::ExactMatch);
    pdf.setPageLayout(
        QPageLayout(size, QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    QPainter painter;
    if (!painter.begin(&pdf)) return {};
    drawing.Paint(painter);
    if (!painter.end()) return {};
    return bytes;
}

QByteArray GraphDocument(const GraphScreen& screen, GraphPicture which, ImageFileType type) {
    if (type != ImageFileType::Svg && type != ImageFileType::Pdf) return {};
    const std::shared_ptr<const VectorDrawing> vectors = GraphVectors(screen, which);
    if (!vectors || vectors->size().isEmpty()) return {};
    const std::string& title = screen.state().Title;
    return type == ImageFileType::Svg ? SvgDocument(*vectors, title) : PdfDocument(*vectors, title);
}

} // namespace kivo
