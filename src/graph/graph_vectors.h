#pragma once

#include "graph/graph_images.h"
#include "graph/vector_drawing.h"

#include <QByteArray>
#include <memory>
#include <string>

namespace kivo {

class GraphScreen;

// The graph as vectors: the drawings of its scene drawn again, at the view shown, on
// surfaces that keep shapes instead of pixels, then written as SVG or PDF or drawn on a
// printer. The screen shown is not touched, and the pixels of its pictures stay the same.

/// The full graph (as LMap) or the inside of the graphing rectangle (as PicMap) as vectors, as
/// SaveTheGraph composes it at the screen's view from the screen's scene. An opened or pasted
/// picture in it stays a picture.
std::shared_ptr<const VectorDrawing> GraphVectors(const GraphScreen& screen, GraphPicture which);

/// A vector drawing as an SVG document written by Qt SVG: one user unit a pixel, shown at its
/// pixel size (96 to the inch); `title` is the document's title.
QByteArray SvgDocument(const VectorDrawing& drawing, const std::string& title);
/// A vector drawing as a PDF document of one page of its size, one point a pixel.
QByteArray PdfDocument(const VectorDrawing& drawing, const std::string& title);

/// The picture of the graph as the document of the type (Svg or Pdf); empty when the graph
/// has no picture or the type is not a vector type.
QByteArray GraphDocument(const GraphScreen& screen, GraphPicture which, ImageFileType type);

} // namespace kivo
