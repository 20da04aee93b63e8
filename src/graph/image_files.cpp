#include "graph/image_files.h"

#include "app/file_output.h"

#include <QBuffer>
#include <cerrno>
#include <csetjmp>
#include <cstdio> // before jpeglib.h, which uses FILE and size_t
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <jerror.h>
#include <jpeglib.h>
#include <sys/stat.h>
#include <unistd.h>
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

// A warning that the data ended early means a truncated file: it is refused instead of being
// shown padded with grey. Other warnings (stray bytes between markers) leave the picture
// usable and are passed over.
void jpegEmitMessage(j_common_ptr cinfo, int level) {
    if (level == -1 && cinfo->err->msg_code == JWRN_JPEG_EOF) jpegErrorExit(cinfo);
    if (level == -1) cinfo->err->num_warnings++;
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

// Pictures larger than this are refused rather than tried: a forged header could ask for
// gigabytes.
constexpr unsigned long long kMaxDecodedPixels = 200ULL * 1000 * 1000;

struct DecodeJob {
    jpeg_decompress_struct cinfo;
    JpegErrorManager err;
    const unsigned char* data = nullptr;
    std::size_t size = 0;
    std::vector<unsigned char> pixels;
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
    job.cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&job.cinfo);
    const unsigned long long pixels =
        static_cast<unsigned long long>(job.cinfo.output_width) * job.cinfo.output_height;
    if (job.cinfo.output_components != 3 || pixels == 0 || pixels > kMaxDecodedPixels) {
        job.tooLarge = pixels > kMaxDecodedPixels;
        jpeg_destroy_decompress(&job.cinfo);
        return false;
    }
    job.width = static_cast<int>(job.cinfo.output_width);
    job.height = static_cast<int>(job.cinfo.output_height);
    job.pixels.resize(static_cast<std::size_t>(pixels) * 3);
    while (job.cinfo.output_scanline < job.cinfo.output_height) {
        JSAMPROW row = job.pixels.data() + static_cast<std::size_t>(job.cinfo.output_scanline) *
                                               static_cast<std::size_t>(job.width) * 3;
        jpeg_read_scanlines(&job.cinfo, &row, 1);
    }
    jpeg_finish_decompress(&job.cinfo);
    jpeg_destroy_decompress(&job.cinfo);
    return true;
}

/// Reads a whole file into `bytes`. Returns 0 or the errno of the failure.
int readWholeFile(const std::string& fileName, QByteArray& bytes) {
    const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = 0;
    char buffer[65536];
    for (;;) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) err = errno;
        if (n <= 0) break;
        bytes.append(buffer, n);
    }
    close(fd);
    return err;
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
    return ImageFileType::Unsupported;
}

std::string GraphFileName(const std::string& fileName) {
    if (GraphFileType(fileName) != ImageFileType::Bmp) return fileName;
    return fileName.substr(0, fileName.rfind('.')) + ".bmp";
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
        *error = "Empty JPEG file";
        return false;
    }
    DecodeJob job;
    job.data = data;
    job.size = size;
    if (!runDecode(job)) {
        if (job.tooLarge)
            *error = "JPEG image too large";
        else
            *error = job.err.message[0] != '\0' ? job.err.message : "Unsupported JPEG image";
        return false;
    }
    QImage rgb(job.pixels.data(), job.width, job.height, job.width * 3, QImage::Format_RGB888);
    *picture = rgb.convertToFormat(QImage::Format_RGB32); // a deep copy: job.pixels goes away
    return true;
}

SaveResult EncodeGraphImage(const QImage& picture, const std::string& fileName,
                            std::string* bytes) {
    SaveResult result;
    const ImageFileType type = GraphFileType(fileName);
    if (type == ImageFileType::Unsupported) {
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
        const char* format = type == ImageFileType::Bmp ? "BMP" : "PNG";
        if (picture.isNull() || !picture.save(&buffer, format)) {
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

ReadResult ReadGraphImage(const std::string& fileName) {
    ReadResult result;
    // The name is used as the bytes it is, never converted.
    struct stat st {};
    if (stat(fileName.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        result.status = ReadResult::Missing;
        result.message = kFileMissingMessage;
        return result;
    }
    const ImageFileType type = GraphFileType(fileName);
    if (type == ImageFileType::Unsupported) {
        result.status = ReadResult::Refused;
        result.message = kOpenRefusedMessage;
        return result;
    }
    QByteArray bytes;
    if (const int err = readWholeFile(fileName, bytes); err != 0) {
        result.message = std::strerror(err);
        return result;
    }
    QImage picture;
    if (type == ImageFileType::Jpeg) {
        std::string error;
        if (!DecodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                        static_cast<std::size_t>(bytes.size()), &picture, &error)) {
            result.message = error;
            return result;
        }
    } else if (!picture.loadFromData(bytes, type == ImageFileType::Bmp ? "BMP" : "PNG")) {
        result.message = "Cannot read the picture " + fileName;
        return result;
    }
    result.picture = picture.convertToFormat(QImage::Format_RGB32);
    result.status = ReadResult::Read;
    return result;
}

} // namespace kivo
