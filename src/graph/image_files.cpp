#include "graph/image_files.h"

#include "base/file_output.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <cerrno>
#include <csetjmp>
#include <cstdint>
#include <cstdio> // before jpeglib.h, which uses FILE and size_t
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <jerror.h>
#include <jpeglib.h>
#include <png.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace kivo {

namespace {

// libjpeg ends the process on an error unless told otherwise: this manager jumps back to
// the caller with the message instead.
struct JpegErrorManager {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void jpegErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<JpegErrorManager*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

void jpegOutputMessage(j_common_ptr) {} // no messages on standard error

// A warning means damaged data (corrupt entropy codes, stray bytes, data that ends early):
// the file is refused instead of being shown with grey or garbage where data is missing.
// Only the remarks that leave every pixel sound are passed over.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level != -1) return; // trace messages
    const int code = cinfo->err->msg_code;
    if (code == JWRN_JFIF_MAJOR || code == JWRN_ADOBE_XFORM) {
        cinfo->err->num_warnings++;
        return;
    }
    jpegErrorExit(cinfo);
}

void setUpErrors(JpegErrorManager& err) {
    jpeg_std_error(&err.pub);
    err.pub.error_exit = jpegErrorExit;
    err.pub.output_message = jpegOutputMessage;
    err.pub.emit_message = jpegEmitMessage;
    err.message[0] = '\0';
}

// Everything a setjmp-guarded function touches after setjmp lives in these jobs, reached
// through a reference, so its state is well defined after a jump back.
struct EncodeJob {
    jpeg_compress_struct cinfo;
    JpegErrorManager err;
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    const QImage* rgb = nullptr;
};

bool runEncode(EncodeJob& job) {
    job.cinfo.err = &job.err.pub;
    setUpErrors(job.err);
    if (setjmp(job.err.jump)) {
        jpeg_destroy_compress(&job.cinfo);
        return false;
    }
    jpeg_create_compress(&job.cinfo);
    jpeg_mem_dest(&job.cinfo, &job.buffer, &job.size);
    job.cinfo.image_width = static_cast<JDIMENSION>(job.rgb->width());
    job.cinfo.image_height = static_cast<JDIMENSION>(job.rgb->height());
    job.cinfo.input_components = 3;
    job.cinfo.in_color_space = JCS_RGB;
    jpeg_set_defaults(&job.cinfo);
    jpeg_set_quality(&job.cinfo, 100, TRUE);
    // The graph is line art: full-resolution colour (4:4:4) keeps a thin coloured line
    // sharp, where the default 4:2:0 smears it over its neighbours.
    for (int c = 0; c < job.cinfo.num_components; ++c) {
        job.cinfo.comp_info[c].h_samp_factor = 1;
        job.cinfo.comp_info[c].v_samp_factor = 1;
    }
    jpeg_start_compress(&job.cinfo, TRUE);
    while (job.cinfo.next_scanline < job.cinfo.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(job.rgb->constScanLine(static_cast<int>(job.cinfo.next_scanline)));
        jpeg_write_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_compress(&job.cinfo);
    jpeg_destroy_compress(&job.cinfo);
    return true;
}

constexpr unsigned long long kMaxDecodedPixels = kMaxPicturePixels;

std::string tooLargeMessage(unsigned long long width, unsigned long long height) {
    return "The picture is " + std::to_string(width) + " x " + std::to_string(height) +
           " pixels: too large to open (at most 64 megapixels).";
}

std::string damagedMessage(const char* type, const std::string& detail) {
    std::string message = std::string("The file is damaged or is not a ") + type + " picture";
    return detail.empty() ? message + "." : message + " (" + detail + ").";
}

/// One row of CMYK pixels as RGB: each colour is its ink's complement darkened by the black.
/// Adobe's programs, which write nearly every CMYK JPEG, store the inks inverted (255: none).
void cmykToRgb(const unsigned char* cmyk, unsigned char* rgb, int width, bool inverted) {
    for (int x = 0; x < width; ++x, cmyk += 4, rgb += 3) {
        const int k = inverted ? cmyk[3] : 255 - cmyk[3];
        for (int c = 0; c < 3; ++c) {
            const int light = inverted ? cmyk[c] : 255 - cmyk[c];
            rgb[c] = static_cast<unsigned char>((light * k + 127) / 255);
        }
    }
}

struct DecodeJob {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::vector<unsigned char> pixels;
    std::vector<unsigned char> cmykRow; // one row of CMYK, turned into RGB in `pixels`
    int width = 0, height = 0;
    bool tooLarge = false;
};

bool runDecode(DecodeJob& job) {
    job.cinfo.err = &job.err.pub;
    setUpErrors(job.err);
    if (setjmp(job.err.jump)) {
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    jpeg_create_decompress(&job.cinfo);
    jpeg_mem_src(&job.cinfo, job.data, static_cast<unsigned long>(job.size));
    jpeg_read_header(&job.cinfo, TRUE);
    // Judged from the header, before the decoder allocates anything for the picture.
    if (static_cast<unsigned long long>(job.cinfo.image_width) * job.cinfo.image_height >
        kMaxDecodedPixels) {
        job.tooLarge = true;
        job.width = static_cast<int>(job.cinfo.image_width);
        job.height = static_cast<int>(job.cinfo.image_height);
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    // Printers' CMYK (and its YCCK form) is read as CMYK and turned into RGB below.
    const bool cmyk =
        job.cinfo.jpeg_color_space == JCS_CMYK || job.cinfo.jpeg_color_space == JCS_YCCK;
    job.cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&job.cinfo);
    const unsigned long long pixels =
        static_cast<unsigned long long>(job.cinfo.output_width) * job.cinfo.output_height;
    const int components = cmyk ? 4 : 3;
    if (job.cinfo.output_components != components || pixels == 0) {
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    job.width = static_cast<int>(job.cinfo.output_width);
    job.height = static_cast<int>(job.cinfo.output_height);
    job.pixels.resize(static_cast<std::size_t>(pixels) * 3);
    job.cmykRow.resize(cmyk ? static_cast<std::size_t>(job.width) * 4 : 0);
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        unsigned char* rgb =
            job.pixels.data() + static_cast<std::size_t>(job.cinfo.output_scanline) *
                                    static_cast<std::size_t>(job.width) * 3;
        JSAMPROW row = cmyk ? job.cmykRow.data() : rgb;
        jpeg_read_scanlines(&job.cinfo, &row, 1);
        if (cmyk) cmykToRgb(job.cmykRow.data(), rgb, job.width, job.cinfo.saw_Adobe_marker);
    }
    jpeg_finish_decompress(&job.cinfo);
    jpeg_destroy_decompress(&job.cinfo);
    return true;
}

/// Reads a whole file of at most kMaxPictureFileBytes into `bytes`: what follows is left
/// unread, and `bytes` then holds one byte more than the limit. Returns 0 or the errno.
int readWholeFile(const std::string& fileName, QByteArray& bytes) {
    // Not waiting for a writer, should the name have become a pipe since it was looked at.
    const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return errno;
    int err = 0;
    char buffer[65536];
    while (bytes.size() <= kMaxPictureFileBytes) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        bytes.append(buffer, n);
    }
    close(fd);
    return err;
}

std::string fileTooLargeMessage(long long bytes) {
    return "The file is " + std::to_string(bytes) + " bytes: too large to open (at most 64 MB).";
}

std::string extensionOf(const std::string& fileName) {
    const auto dot = fileName.rfind('.');
    return dot == std::string::npos ? std::string() : fileName.substr(dot);
}

} // namespace

ImageFileType GraphFileType(const std::string& fileName) {
    const std::string ext = extensionOf(fileName);
    if (ext == ".bmp" || ext == ".BMP") return ImageFileType::Bmp;
    if (ext == ".jpg" || ext == ".JPG" || ext == ".jpeg" || ext == ".JPEG")
        return ImageFileType::Jpeg;
    if (ext == ".png" || ext == ".PNG") return ImageFileType::Png;
    if (ext == ".svg" || ext == ".SVG") return ImageFileType::Svg;
    if (ext == ".pdf" || ext == ".PDF") return ImageFileType::Pdf;
    return ImageFileType::Unsupported;
}

std::string GraphFileName(const std::string& fileName) {
    // Kept as typed: "inside.BMP" is written as inside.BMP.
    return fileName;
}

bool EncodeJpeg(const QImage& picture, std::string* bytes, std::string* error) {
    if (picture.isNull()) {
        *error = "Empty picture";
        return false;
    }
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
    EncodeJob job;
    job.rgb = &rgb;
    const bool ok = runEncode(job);
    if (ok)
        bytes->assign(reinterpret_cast<const char*>(job.buffer), job.size);
    else
        *error = job.err.message;
    std::free(job.buffer);
    return ok;
}

bool DecodeJpeg(const unsigned char* data, std::size_t size, QImage* picture, std::string* error) {
    if (data == nullptr || size == 0) {
        *error = "The file is empty.";
        return false;
    }
    DecodeJob job;
    job.data = data;
    job.size = size;
    if (!runDecode(job)) {
        if (job.tooLarge)
            *error = tooLargeMessage(static_cast<unsigned long long>(job.width),
                                     static_cast<unsigned long long>(job.height));
        else
            *error = damagedMessage("JPEG", job.err.message);
        return false;
    }
    QImage rgb(job.pixels.data(), job.width, job.height, job.width * 3, QImage::Format_RGB888);
    *picture = rgb.convertToFormat(QImage::Format_RGB32); // a deep copy: job.pixels goes away
    return true;
}

namespace {

void appendPngBytes(png_structp png, png_bytep data, png_size_t size) {
    static_cast<std::string*>(png_get_io_ptr(png))
        ->append(reinterpret_cast<const char*>(data), size);
}

void flushNothing(png_structp) {}

// libpng's errors end the encoding (it falls back to Qt's writer); nothing goes to standard
// error.
[[noreturn]] void pngWriteError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

void pngWriteWarning(png_structp, png_const_charp) {}

// As for JPEG, what the setjmp-guarded function touches after setjmp lives in the job.
struct PngEncodeJob {
    png_structp png = nullptr;
    png_infop info = nullptr;
    const QImage* picture = nullptr;
    std::string bytes;
};

bool runPngEncode(PngEncodeJob& job) {
    if (setjmp(png_jmpbuf(job.png))) return false;
    png_set_write_fn(job.png, &job.bytes, appendPngBytes, flushNothing);
    const QImage& picture = *job.picture;
    const auto height = static_cast<png_uint_32>(picture.height());
    png_set_IHDR(job.png, job.info, static_cast<png_uint_32>(picture.width()), height, 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE,
                 PNG_FILTER_TYPE_BASE);
    if (picture.dotsPerMeterX() > 0 && picture.dotsPerMeterY() > 0)
        png_set_pHYs(job.png, job.info, static_cast<png_uint_32>(picture.dotsPerMeterX()),
                     static_cast<png_uint_32>(picture.dotsPerMeterY()), PNG_RESOLUTION_METER);
    png_set_filter(job.png, PNG_FILTER_TYPE_BASE, PNG_FILTER_PAETH);
    png_set_compression_level(job.png, kPngCompressionLevel);
    png_write_info(job.png, job.info);
    // A pixel is the word 0xffRRGGBB: bytes B, G, R, ff in memory on a little-endian machine.
    if (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
        png_set_bgr(job.png);
        png_set_filler(job.png, 0, PNG_FILLER_AFTER);
    } else {
        png_set_filler(job.png, 0, PNG_FILLER_BEFORE);
    }
    for (png_uint_32 y = 0; y < height; ++y)
        png_write_row(job.png, picture.constScanLine(static_cast<int>(y)));
    png_write_end(job.png, job.info);
    return true;
}

/// A 32-bit RGB picture (every picture of a graph) as an 8-bit RGB PNG file with its
/// resolution, as Qt's writer makes it, but with every row filtered by the Paeth predictor
/// instead of the best of the five filters tried for each row: on a graph (large areas of
/// one colour, thin lines, text) the file is as small, and made in far less time. False for
/// another kind of picture, or when libpng fails.
bool encodeOpaquePng(const QImage& picture, std::string* bytes) {
    if (picture.isNull() || picture.format() != QImage::Format_RGB32) return false;
    PngEncodeJob job;
    job.picture = &picture;
    job.png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngWriteError, pngWriteWarning);
    if (job.png) job.info = png_create_info_struct(job.png);
    const bool encoded = job.info && runPngEncode(job);
    png_destroy_write_struct(&job.png, job.info ? &job.info : nullptr);
    if (encoded) *bytes = std::move(job.bytes);
    return encoded;
}

} // namespace

SaveResult EncodeGraphImage(const QImage& picture, const std::string& fileName,
                            std::string* bytes) {
    SaveResult result;
    const ImageFileType type = GraphFileType(fileName);
    if (type == ImageFileType::Unsupported || IsVectorType(type)) {
        result.status = SaveResult::Refused;
        result.message = kSaveRefusedMessage;
        return result;
    }
    result.fileName = GraphFileName(fileName);
    if (type == ImageFileType::Jpeg) {
        if (!EncodeJpeg(picture, bytes, &result.message)) return result;
    } else {
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        if (type == ImageFileType::Png && encodeOpaquePng(picture, bytes)) {
            result.status = SaveResult::Saved;
            return result;
        }
        QImageWriter writer(&buffer, type == ImageFileType::Bmp ? "BMP" : "PNG");
        if (picture.isNull() || !writer.write(picture)) {
            result.message = "Cannot encode the picture";
            return result;
        }
        bytes->assign(encoded.constData(), static_cast<std::size_t>(encoded.size()));
    }
    result.status = SaveResult::Saved;
    return result;
}

SaveResult SaveGraphImage(const QImage& picture, const std::string& fileName) {
    std::string bytes;
    SaveResult result = EncodeGraphImage(picture, fileName, &bytes);
    if (result.status != SaveResult::Saved) return result;
    if (const int err = WriteWholeFile(result.fileName, bytes); err != 0) {
        result.status = SaveResult::Failed;
        result.message = std::strerror(err);
    }
    return result;
}

namespace {

const char* typeName(ImageFileType type) {
    switch (type) {
    case ImageFileType::Bmp:
        return "BMP";
    case ImageFileType::Jpeg:
        return "JPEG";
    case ImageFileType::Png:
        return "PNG";
    default:
        return "";
    }
}

/// The kind of picture the first bytes announce, or null when they announce none Kivo knows.
const char* sniffType(const QByteArray& bytes) {
    static const struct {
        QByteArrayView magic;
        const char* type;
    } kMagic[] = {
        {QByteArrayView("BM", 2), "BMP"},
        {QByteArrayView("\xFF\xD8\xFF", 3), "JPEG"},
        {QByteArrayView("\x89PNG\r\n\x1A\n", 8), "PNG"},
        {QByteArrayView("GIF87a", 6), "GIF"},
        {QByteArrayView("GIF89a", 6), "GIF"},
        {QByteArrayView("II*\0", 4), "TIFF"},
        {QByteArrayView("MM\0*", 4), "TIFF"},
    };
    for (const auto& m : kMagic)
        if (bytes.startsWith(m.magic)) return m.type;
    return nullptr;
}

std::uint32_t littleEndian(const QByteArray& bytes, qsizetype at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

/// What makes a BMP file unusable before it is decoded: a picture too large, or pixel rows
/// that the file does not hold (Qt's reader would fill them with whatever memory held).
/// Empty when the header gives no reason to refuse.
std::string bmpProblem(const QByteArray& bytes) {
    constexpr qsizetype kFileHeader = 14;
    if (bytes.size() < kFileHeader + 12) return "The file is truncated: it ends in its header.";
    const std::uint32_t pixelsAt = littleEndian(bytes, 10, 4);
    const std::uint32_t headerSize = littleEndian(bytes, 14, 4);
    long long width = 0, height = 0;
    std::uint32_t bitCount = 0, compression = 0;
    if (headerSize == 12) { // the old OS/2 header: 16-bit sizes
        width = littleEndian(bytes, 18, 2);
        height = littleEndian(bytes, 20, 2);
        bitCount = littleEndian(bytes, 24, 2);
    } else if (headerSize >= 40) {
        if (bytes.size() < kFileHeader + 40) return "The file is truncated: it ends in its header.";
        width = static_cast<std::int32_t>(littleEndian(bytes, 18, 4));
        height = static_cast<std::int32_t>(littleEndian(bytes, 22, 4));
        bitCount = littleEndian(bytes, 28, 2);
        compression = littleEndian(bytes, 30, 4);
    } else {
        return {}; // Qt's reader refuses it
    }
    width = std::llabs(width);
    height = std::llabs(height); // a negative height stores the rows top down
    if (static_cast<unsigned long long>(width) * static_cast<unsigned long long>(height) >
        kMaxDecodedPixels)
        return tooLargeMessage(static_cast<unsigned long long>(width),
                               static_cast<unsigned long long>(height));
    // Uncompressed rows (plain, or with bit-field masks) have a known size, padded to 4 bytes.
    constexpr std::uint32_t kRgb = 0, kBitFields = 3, kAlphaBitFields = 6;
    if (compression == kRgb || compression == kBitFields || compression == kAlphaBitFields) {
        const long long rowBytes = (width * bitCount + 31) / 32 * 4;
        if (static_cast<long long>(pixelsAt) + rowBytes * height > bytes.size())
            return "The file is truncated: it ends before the picture does.";
    }
    return {};
}

/// A PNG through libpng's simplified reader, which says what is wrong in its message and never
/// on standard error (Qt's reader lets libpng print "libpng error: ..." there).
bool decodePng(const QByteArray& bytes, QImage* picture, std::string* error) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    auto damaged = [&] {
        *error = damagedMessage("PNG", image.message);
        png_image_free(&image);
        *picture = QImage();
        return false;
    };
    if (!png_image_begin_read_from_memory(&image, bytes.constData(),
                                          static_cast<std::size_t>(bytes.size())))
        return damaged();
    // Judged from the header, before anything is allocated for the picture.
    if (static_cast<unsigned long long>(image.width) * image.height > kMaxDecodedPixels) {
        *error = tooLargeMessage(image.width, image.height);
        png_image_free(&image);
        return false;
    }
    // The byte order of QImage's ARGB32 (straight alpha, as PNG's) in memory.
    image.format = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? PNG_FORMAT_BGRA : PNG_FORMAT_ARGB;
    QImage read(static_cast<int>(image.width), static_cast<int>(image.height),
                QImage::Format_ARGB32);
    if (read.isNull()) {
        *error = tooLargeMessage(image.width, image.height);
        png_image_free(&image);
        return false;
    }
    if (!png_image_finish_read(&image, nullptr, read.bits(),
                               static_cast<png_int_32>(read.bytesPerLine()), nullptr))
        return damaged();
    *picture = std::move(read);
    return true;
}

/// A BMP through Qt's reader, after the checks Qt does not make.
bool decodeBmp(const QByteArray& bytes, QImage* picture, std::string* error) {
    if (std::string why = bmpProblem(bytes); !why.empty()) {
        *error = why;
        return false;
    }
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAutoDetectImageFormat(false);
    const QSize size = reader.size();
    if (size.isValid() && static_cast<unsigned long long>(size.width()) *
                                  static_cast<unsigned long long>(size.height()) >
                              kMaxDecodedPixels) {
        *error = tooLargeMessage(static_cast<unsigned long long>(size.width()),
                                 static_cast<unsigned long long>(size.height()));
        return false;
    }
    // Qt's own limit (256 MB) would refuse pictures that Kivo's limit lets through.
    reader.setAllocationLimit(static_cast<int>(kMaxDecodedPixels * 4 / (1024 * 1024) + 1));
    if (!reader.read(picture)) {
        *error = damagedMessage("BMP", reader.errorString().toStdString());
        *picture = QImage();
        return false;
    }
    return true;
}

} // namespace

QImage OpaquePicture(const QImage& picture) {
    if (picture.isNull() || !picture.hasAlphaChannel())
        return picture.convertToFormat(QImage::Format_RGB32);
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white);
    QPainter painter(&opaque);
    painter.drawImage(0, 0, picture);
    return opaque;
}

ReadResult ReadGraphImage(const std::string& fileName) {
    ReadResult result;
    // The name is used as the bytes it is, never converted.
    struct stat st {};
    const int statError = stat(fileName.c_str(), &st) == 0 ? 0 : errno;
    if (statError == ENOENT || statError == ENOTDIR) {
        result.status = ReadResult::Missing;
        result.message = kFileMissingMessage;
        return result;
    }
    const ImageFileType type = GraphFileType(fileName);
    if (type == ImageFileType::Unsupported || IsVectorType(type)) {
        result.status = ReadResult::Refused;
        result.message = kOpenRefusedMessage;
        return result;
    }
    if (statError != 0) {
        result.message = std::strerror(statError);
        return result;
    }
    // A folder, a pipe or a device holds no picture, and reading a pipe could wait for ever.
    if (!S_ISREG(st.st_mode)) {
        result.message = "It is not a file but a folder, a pipe or a device.";
        return result;
    }
    if (st.st_size > kMaxPictureFileBytes) {
        result.message = fileTooLargeMessage(static_cast<long long>(st.st_size));
        return result;
    }
    QByteArray bytes;
    if (const int err = readWholeFile(fileName, bytes); err != 0) {
        result.message = std::strerror(err);
        return result;
    }
    if (bytes.size() > kMaxPictureFileBytes) { // it grew since
        result.message = fileTooLargeMessage(bytes.size());
        return result;
    }
    return DecodeGraphImage(bytes, type);
}

ReadResult DecodeGraphImage(const QByteArray& bytes, ImageFileType type) {
    ReadResult result;
    if (type == ImageFileType::Unsupported || IsVectorType(type)) {
        result.status = ReadResult::Refused;
        result.message = kOpenRefusedMessage;
        return result;
    }
    if (bytes.isEmpty()) {
        result.message = "The file is empty.";
        return result;
    }
    if (bytes.size() > kMaxPictureFileBytes) {
        result.message = fileTooLargeMessage(bytes.size());
        return result;
    }
    const char* expected = typeName(type);
    const char* found = sniffType(bytes);
    if (found != nullptr && std::strcmp(found, expected) != 0) {
        result.status = ReadResult::WrongType;
        result.message = std::string("The file holds a ") + found + " picture, not a " + expected +
                         " as its name says.";
        return result;
    }
    QImage picture;
    std::string error;
    const bool read = type == ImageFileType::Jpeg
                          ? DecodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                       static_cast<std::size_t>(bytes.size()), &picture, &error)
                      : type == ImageFileType::Png ? decodePng(bytes, &picture, &error)
                                                   : decodeBmp(bytes, &picture, &error);
    if (!read) {
        result.message = error;
        return result;
    }
    result.picture = OpaquePicture(picture);
    result.status = ReadResult::Read;
    return result;
}

} // namespace kivo
