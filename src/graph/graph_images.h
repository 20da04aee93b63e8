#pragma once

#include "graph/drawing_surface.h"
#include "graph/image_files.h"

#include <QImage>
#include <functional>
#include <string>

class QPaintDevice;
class QPageLayout;

namespace kivo {

class GraphScreen;

// The commands that move the graph between the graph window and the outside: image files,
// the clipboard and the printer. Each is the whole command minus its dialog, so the graph
// window and `kivo render` run the same code; the window adds the dialogs, the clipboard and
// the message boxes around it.

/// The message when the clipboard holds no picture to paste.
inline constexpr const char* kNotABitmapMessage = "Sorry..not a bitmap";

/// The picture a save command writes: the full graph LMap or the inside of the rectangle PicMap.
enum class GraphPicture { Full, Inside };

/// Encodes the picture of the last composition as the file of the name's type: BMP, JPEG and
/// PNG from its pixels (EncodeGraphImage), SVG and PDF as vectors drawn again from the scene
/// (GraphDocument). Writes nothing: `bytes` are ready to be written under the result's
/// fileName when the status is Saved.
SaveResult EncodeGraph(const GraphScreen& screen, GraphPicture which, const std::string& fileName,
                       std::string* bytes);

/// Writes the picture of the last composition (the caller composes before it asks for the
/// name) under the name, by its extension (EncodeGraph), as every file of Kivo is written
/// (WriteWholeFile); services events once it is written.
SaveResult SaveGraph(GraphScreen& screen, GraphPicture which, const std::string& fileName);

/// What opening or pasting a picture did.
struct PlaceResult {
    /// As ReadResult's: Refused for a name of another type, WrongType for a file holding a
    /// picture of another type than its name says.
    enum Status { Placed, Refused, Missing, WrongType, Failed, NotABitmap };
    Status status = Failed;
    std::string message; ///< for the message box, empty when placed
};

/// Draws the picture stretched over the whole graphing rectangle (Image1), without keeping its
/// aspect ratio; transparent parts are white.
void StretchOverGraph(GraphScreen& screen, const QImage& picture);

/// "&Open Graph" once a file is chosen: reads it (ReadGraphImage); when that gives a picture,
/// clears the graph with `clearScreen` (the window's screen set-up; GraphScreen::ScreenSetup
/// when empty), stretches the picture over the rectangle, covering the axes just drawn, and
/// composes. When the file gives no picture, the graph is left as it was and the message says
/// why.
PlaceResult OpenGraph(GraphScreen& screen, const std::string& fileName,
                      const std::function<void()>& clearScreen = {});

/// "&Paste Graph" with the clipboard's picture (a null picture when it holds none): the same
/// as opening a file that gave this picture; no picture gives "Sorry..not a bitmap" and leaves
/// the graph as it was.
PlaceResult PasteGraph(GraphScreen& screen, const QImage& clipboardPicture,
                       const std::function<void()>& clearScreen = {});

/// "C&opy Graph": composes and gives the picture of the graphing rectangle (without title,
/// labels, equations or outer ticks) for the clipboard.
QImage CopyGraph(GraphScreen& screen);
/// The same picture of the graphing rectangle as an SVG document, put beside it on the
/// clipboard as image/svg+xml.
QByteArray CopyGraphSvg(const GraphScreen& screen);

/// Where "P&rint Graph" puts a picture of the given height/width ratio on a page `pageWidth`
/// printer pixels wide: left 40, top 30, right R = 40 + round(0.8 * pageWidth), bottom
/// round(R * ratio), rounding halves to even. The height follows from R, not from the width.
Rect PrintRect(int pageWidth, double ratio);

/// "P&rint Graph" once the printer is chosen: one print document on the device (a printer, a
/// PDF writer, or any paint device for tests) with the full graph of the last composition
/// drawn as vectors (GraphVectors) into PrintRect of the device's width. Returns an empty text, or
/// why the document could not be made.
std::string PrintGraph(GraphScreen& screen, QPaintDevice& page);

/// PrintGraph onto one page of a PDF document of the page layout and resolution (dots per inch),
/// kept in memory so that the caller can write the file whole. Returns an empty text, or why.
std::string PrintGraphToPdf(GraphScreen& screen, const QPageLayout& layout, int resolution,
                            QByteArray* pdf);

} // namespace kivo
