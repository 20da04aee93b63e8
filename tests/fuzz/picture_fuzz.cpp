// libFuzzer target for the pictures "&Open Graph" and `kivo render --open` read: the checks
// made before decoding (type, size, announced pixels) and the decoders (libjpeg, Qt's PNG and
// BMP readers). The first byte of an input chooses the type its name would give ('b' BMP,
// 'j' JPEG, 'p' PNG, others by their value), the rest are the file's bytes. Whatever they
// are, reading ends with a whole picture within the limits, or with a message and no picture.

#include "graph/image_files.h"

#include <QByteArray>
#include <QImage>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

using namespace kivo;

ImageFileType typeOf(std::uint8_t first) {
    switch (first) {
    case 'b':
        return ImageFileType::Bmp;
    case 'j':
        return ImageFileType::Jpeg;
    case 'p':
        return ImageFileType::Png;
    default: {
        static const ImageFileType types[] = {ImageFileType::Bmp, ImageFileType::Jpeg,
                                              ImageFileType::Png};
        return types[first % 3];
    }
    }
}

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    const ReadResult r = DecodeGraphImage(bytes, typeOf(data[0]));
    if (r.status == ReadResult::Read) {
        if (r.picture.isNull()) fail("read, but no picture");
        if (r.picture.format() != QImage::Format_RGB32) fail("read, but not 32-bit RGB");
        if (static_cast<unsigned long long>(r.picture.width()) *
                static_cast<unsigned long long>(r.picture.height()) >
            kMaxPicturePixels)
            fail("a picture larger than the limit");
        if (!r.message.empty()) fail("read, with a message");
    } else {
        if (!r.picture.isNull()) fail("not read, but a picture");
        if (r.message.empty()) fail("not read, and no message");
    }
    return 0;
}
