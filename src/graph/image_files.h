#pragma once

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <string>

namespace kivo {

/// Graph image file types, chosen by the file name's extension: the pictures (BMP, JPEG,
/// PNG), which a graph is saved as and opened from, and the vector documents (SVG, PDF), which
/// it is only saved as.
enum class ImageFileType { Unsupported, Bmp, Jpeg, Png, Svg, Pdf };

/// True for SVG and PDF.
inline bool IsVectorType(ImageFileType type) {
    return type == ImageFileType::Svg || type == ImageFileType::Pdf;
}

/// The message when a graph is saved under a name of another type (two lines).
inline constexpr const char* kSaveRefusedMessage =
    "Sorry, can only save to Bitmaps\nJPEGs or PNGs ";
/// The message when a file of another type is opened (two lines).
inline constexpr const char* kOpenRefusedMessage =
    "Sorry, only Bitmaps, JPEGs\nor PNGs can be opened";
/// The message when the file to open does not exist.
inline constexpr const char* kFileMissingMessage = "File does not exist.";

/// The type of a graph image file from its extension, the part of the name from its last
/// dot, compared exactly: .bmp .BMP, .jpg .JPG .jpeg .JPEG, .png .PNG, .svg .SVG, .pdf .PDF;
/// anything else (.Jpg, .Svg, no extension) is Unsupported.
ImageFileType GraphFileType(const std::string& fileName);

/// The name a graph image is saved under: the name given, as typed (an upper-case ".BMP"
/// too).
std::string GraphFileName(const std::string& fileName);

/// What saving a graph image did.
struct SaveResult {
    enum Status { Saved, Refused, Failed };
    Status status = Failed;
    std::string fileName; ///< the name written (a BMP gets the extension ".bmp")
    std::string message;  ///< the two-line refusal, or why writing failed
};

/// The zlib level PNG files are written at (zlib's default): a faster one makes a graph's file
/// half as large again.
inline constexpr int kPngCompressionLevel = 6;

/// Saves a picture under the name by its extension: BMP and PNG through Qt's image writers,
/// JPEG through libjpeg at quality 100. Another extension, a vector type among them (a graph is
/// written as vectors from its scene: EncodeGraph), writes nothing and gives the refusal
/// message. The file is written as every file of Kivo is (WriteWholeFile): a failure
/// leaves neither a partial file nor a changed old one, and its message is the system's reason.
/// The name is bytes, used as given.
SaveResult SaveGraphImage(const QImage& picture, const std::string& fileName);

/// Encodes a picture as SaveGraphImage would save it, into `bytes`, and writes nothing: the
/// status is Saved when the bytes are ready to be written under the result's fileName, for a
/// command that writes several files as one change (WriteFiles).
SaveResult EncodeGraphImage(const QImage& picture, const std::string& fileName, std::string* bytes);

/// Encodes a picture as a JPEG at quality 100 (every quantization value 1) with full-resolution
/// colour (4:4:4, no chroma subsampling). Returns false with libjpeg's message in *error when
/// encoding fails.
bool EncodeJpeg(const QImage& picture, std::string* bytes, std::string* error);

/// Decodes a JPEG held in memory into a 32-bit RGB picture. A corrupt or truncated file, or one
/// whose header announces a picture too large to hold in memory, gives false with the reason in
/// *error; the process never ends on a bad file.
bool DecodeJpeg(const unsigned char* data, std::size_t size, QImage* picture, std::string* error);

/// The largest picture file read, and the most pixels a picture may announce: both are
/// judged before the file is read whole or decoded.
inline constexpr long long kMaxPictureFileBytes = 64LL * 1024 * 1024;
inline constexpr unsigned long long kMaxPicturePixels = 64ULL * 1024 * 1024;

/// What reading a graph image gave.
struct ReadResult {
    /// Refused: a name of another type; WrongType: the file holds a picture of another type
    /// than its name says; Failed: the file gives no picture (the message says why).
    enum Status { Read, Refused, Missing, WrongType, Failed };
    Status status = Failed;
    QImage picture; ///< 32-bit RGB pixels
    std::string message;
};

/// Reads a graph image for opening: JPEG through libjpeg, PNG through libpng (whose errors
/// come back as messages, never on standard error), BMP through Qt, chosen by
/// the extension as for saving; another extension (SVG and PDF too) gives the open refusal
/// message, a missing
/// file "File does not exist.". Only a regular file of at most kMaxPictureFileBytes is read
/// (a pipe is never waited for). A file that cannot give a whole picture is Failed with the
/// reason in one sentence: too large, empty, truncated, damaged (libjpeg's warnings of
/// corrupt data included), or announcing more than kMaxPicturePixels; one of another type
/// than its name says is WrongType. No grey or half-read picture is ever returned.
/// Transparent parts come out white; a CMYK JPEG is turned into RGB.
ReadResult ReadGraphImage(const std::string& fileName);

/// The decoding part of ReadGraphImage, for the bytes of a file of the given type.
ReadResult DecodeGraphImage(const QByteArray& bytes, ImageFileType type);

/// The picture with 32-bit RGB pixels; where it is transparent, what white behind it shows.
QImage OpaquePicture(const QImage& picture);

} // namespace kivo
