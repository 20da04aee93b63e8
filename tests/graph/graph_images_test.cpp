/*
 * Checks the ways a graph leaves the window as a picture and comes back: saved and opened, copied
 * and pasted, printed onto an image or into a PDF. Tests on the fixture begin with coloured lines
 * already drawn, so a lost or altered picture shows up as a pixel difference. Input files are
 * built in memory, many damaged on purpose, and go through the temporary folder to OpenGraph or
 * directly to DecodeGraphImage. A picture that is turned down must leave the surfaces as they were
 * and must not run the clear callback, which the clears counter reveals. Two tests run the
 * external programs mkfifo and pdftoppm.
 */
#include "graph/graph_images.h"

#include "graph/graph_screen.h"
#include "graph/qt_color.h"

#include "common/recording_clock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <array>
#include <cmath>
#include <cstdio> // before jpeglib.h
#include <cstdlib>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <memory>
#include <unistd.h>
#include <vector>
#include <zlib.h>

namespace kivo {
namespace {

using test::CountingPump;

// The graph window of a one-equation problem on a 1440 x 900 screen (a 776 x 466 rectangle),
// cleared, with a few lines in several colours so that every picture has something to lose.
class GraphImagesTest : public ::testing::Test {
protected:
    std::unique_ptr<ProblemState> state = std::make_unique<ProblemState>();
    ProblemState& s = *state;
    CountingPump pump;
    GraphScreen screen{s, &pump};
    // The folder is removed with the fixture, so files written by one test cannot be found by
    // another.
    QTemporaryDir dir;
    int clears = 0;

    // The order matters: ScreenSetup clears the rectangle, so the lines are drawn after it, and
    // SaveTheGraph comes last so that the composed copies include them.
    void SetUp() override {
        s.Choice = '1';
        s.M = 1;
        First(s, 1440, 900);
        screen.Second();
        screen.ScreenSetup();
        drawLines();
        screen.SaveTheGraph();
    }

    void drawLines() {
        const Color colours[] = {colors::Red, colors::Green, colors::Purple, colors::Lime};
        // The lines run from (10, 5) to (700, 450) for i = 0 and from (130, 5) to (610, 390) for i
        // = 3, so they stay inside the 776 x 466 rectangle.
        for (int i = 0; i < 4; ++i) {
            screen.Image1().SetPenColor(colours[i]);
            screen.Line(10 + 40 * i, 5, 700 - 30 * i, 450 - 20 * i);
        }
    }

    std::string path(const QString& name) const { return dir.filePath(name).toStdString(); }
    // A failed ASSERT_TRUE returns from this helper but not from the test that called it. The file
    // is closed when f goes out of scope, so the bytes are on disk by the time the caller opens
    // it.
    void writeFile(const QString& name, const QByteArray& bytes) const {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Writes into memory through Qt, so a test can damage the bytes before they reach a file. The
    // JPEG inputs are made with EncodeJpeg instead.
    QByteArray encoded(const QImage& picture, const char* format) const {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, format);
        return bytes;
    }
    // The callback really clears the rectangle as well as counting, so a call made for a refused
    // picture would show both in clears and in the pixels. It holds this, so it must not outlive
    // the fixture.
    std::function<void()> countingClear() {
        return [this] {
            ++clears;
            screen.ScreenSetup();
        };
    }
};

// A picture whose every pixel has its own colour, telling where each pixel came from.
QImage coordinatePicture(int width, int height) {
    // Red carries x and green carries y, and both are 8-bit channels, so colours stay unique up to
    // 256 x 256 pixels. Blue is fixed at 77, which exposes pixels that were mixed or came from
    // elsewhere.
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(x, y, 77));
    return picture;
}

// ---------------------------------------------------------------------------------------
// Saving

TEST_F(GraphImagesTest, SavedFilesFollowTheExtensionExactly) {
    // The extension is matched by its exact spelling: JPG passes but the mixed Jpg is refused. The
    // leading bytes of the file are compared too, because a right name alone would not show that
    // the right format was written.
    struct Case {
        const char* name;
        GraphPicture which;
        SaveResult::Status status;
        const char* written; // the file on disk, or null for none
        QByteArray magic;
    } cases[] = {
        {"graph.JPG", GraphPicture::Full, SaveResult::Saved, "graph.JPG", "\xFF\xD8\xFF"},
        {"g.jpeg", GraphPicture::Inside, SaveResult::Saved, "g.jpeg", "\xFF\xD8\xFF"},
        {"g.PNG", GraphPicture::Full, SaveResult::Saved, "g.PNG", "\x89PNG"},
        {"g.BMP", GraphPicture::Inside, SaveResult::Saved, "g.BMP", "BM"},
        {"graph.Jpg", GraphPicture::Full, SaveResult::Refused, nullptr, {}},
        {"graph", GraphPicture::Full, SaveResult::Refused, nullptr, {}},
        {"graph.gif", GraphPicture::Inside, SaveResult::Refused, nullptr, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Listing the folder before and after shows that a refusal leaves no file behind, not even
        // an empty one, and that a success adds exactly one.
        const QStringList before = QDir(dir.path()).entryList(QDir::Files);
        const SaveResult r = SaveGraph(screen, c.which, path(c.name));
        EXPECT_EQ(r.status, c.status) << r.message;
        const QStringList after = QDir(dir.path()).entryList(QDir::Files);
        if (c.written == nullptr) {
            EXPECT_EQ(r.message, "Sorry, can only save to Bitmaps\nJPEGs or PNGs ");
            EXPECT_EQ(after, before);
            continue;
        }
        QFile f(dir.filePath(c.written));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().startsWith(c.magic));
        EXPECT_EQ(after.size(), before.size() + 1);
    }
}

TEST_F(GraphImagesTest, TheFullGraphAndTheInsideHaveTheirSizes) {
    ASSERT_EQ(SaveGraph(screen, GraphPicture::Full, path("full.png")).status, SaveResult::Saved);
    ASSERT_EQ(SaveGraph(screen, GraphPicture::Inside, path("inside.png")).status,
              SaveResult::Saved);
    // The full graph is larger than the inside by its margins: 906 - 776 = 130 pixels across and
    // 626 - 466 = 160 down.
    EXPECT_EQ(QImage(dir.filePath("full.png")).size(), QSize(906, 626));
    EXPECT_EQ(QImage(dir.filePath("inside.png")).size(), QSize(776, 466));
    // PNG loses nothing, so the file can be compared with the surface pixel for pixel.
    EXPECT_EQ(QImage(dir.filePath("full.png")), screen.LMap().image());
}

TEST_F(GraphImagesTest, TheInsideSavedAndOpenedAgainIsTheSamePixelForPixel) {
    const QImage drawn = screen.Image1().image();
    // JPEG is left out because its lossy coding would not bring back identical pixels.
    for (const char* name : {"inside.bmp", "inside.png", "inside.PNG"}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(SaveGraph(screen, GraphPicture::Inside, path(name)).status, SaveResult::Saved);
        // The graph is wiped, and the next line confirms it, because otherwise an OpenGraph that
        // did nothing would pass.
        screen.ScreenSetup();
        ASSERT_NE(screen.Image1().image(), drawn);
        const PlaceResult opened = OpenGraph(screen, path(name), countingClear());
        ASSERT_EQ(opened.status, PlaceResult::Placed) << opened.message;
        EXPECT_EQ(screen.Image1().image(), drawn);
        // Opening composes: the copies show the picture too.
        EXPECT_EQ(screen.PicMap().image(), drawn);
    }
    EXPECT_EQ(clears, 3);
}

TEST_F(GraphImagesTest, ASmallPictureIsStretchedOverTheWholeRectangle) {
    // 100 x 50 over 776 x 466: every rectangle pixel shows the source pixel under its centre
    // (give or take the one nearest at a boundary), and every source pixel shows.
    writeFile("small.png", encoded(coordinatePicture(100, 50), "PNG"));
    const PlaceResult opened = OpenGraph(screen, path("small.png"));
    ASSERT_EQ(opened.status, PlaceResult::Placed) << opened.message;
    const QImage& shown = screen.Image1().image();
    ASSERT_EQ(shown.size(), QSize(776, 466));
    // Marks the source pixels that turned up. The distance check alone would not notice a stretch
    // that skipped some columns or rows.
    std::vector<bool> seen(100 * 50, false);
    int wrong = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QRgb p = shown.pixel(x, y);
            const int sx = qRed(p), sy = qGreen(p);
            // Maps the centre of a shown pixel back into the source. For x = 0 this gives 0.5 *
            // 100 / 776 = 0.06, and source column 0 has its centre at 0.5, well within the
            // tolerance of 1. One source column spreads over 7.76 shown ones.
            const double cx = (x + 0.5) * 100 / 776, cy = (y + 0.5) * 50 / 466;
            if (qBlue(p) != 77 || std::abs(sx + 0.5 - cx) > 1 || std::abs(sy + 0.5 - cy) > 1)
                ++wrong;
            else
                seen[sy * 100 + sx] = true;
        }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
    EXPECT_EQ(shown.pixel(0, 0), qRgb(0, 0, 77));
    EXPECT_EQ(shown.pixel(775, 465), qRgb(99, 49, 77));
}

TEST_F(GraphImagesTest, TransparentPartsOfAPictureOpenWhite) {
    QImage picture(20, 10, QImage::Format_ARGB32);
    // The left ten columns become opaque red and the right ten stay transparent. Stretched to 776
    // wide, shown column 100 falls in source column 2 and column 700 in source column 18, one in
    // each half.
    picture.fill(Qt::transparent);
    for (int x = 0; x < 10; ++x)
        for (int y = 0; y < 10; ++y)
            picture.setPixel(x, y, qRgba(255, 0, 0, 255));
    writeFile("clear.png", encoded(picture, "PNG"));
    ASSERT_EQ(OpenGraph(screen, path("clear.png")).status, PlaceResult::Placed);
    EXPECT_EQ(screen.Image1().Pixel(100, 200), colors::Red);
    EXPECT_EQ(screen.Image1().Pixel(700, 200), colors::White);
}

// ---------------------------------------------------------------------------------------
// Files that give no picture

// A PNG file whose header announces the size (its checksum right), with a token of pixel data.
QByteArray pngHeaderOnly(quint32 width, quint32 height) {
    // Builds one PNG chunk: the length of the data, the type, the data, then a checksum, with both
    // numbers written high byte first. The length leaves out the type, while the checksum covers
    // type and data together.
    auto chunk = [](const QByteArray& type, const QByteArray& data) {
        QByteArray out;
        const quint32 length = static_cast<quint32>(data.size());
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(static_cast<char>((length >> shift) & 0xFF));
        const QByteArray body = type + data;
        out += body;
        const auto crc = static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef*>(body.constData()), body.size()));
        for (int shift = 24; shift >= 0; shift -= 8)
            out.append(static_cast<char>((crc >> shift) & 0xFF));
        return out;
    };
    QByteArray ihdr;
    for (quint32 v : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8)
            ihdr.append(static_cast<char>((v >> shift) & 0xFF));
    // The explicit length keeps the zero bytes, which would otherwise end the string. With the two
    // four-byte sizes this makes the 13 bytes an IHDR chunk must have.
    ihdr.append("\x08\x02\x00\x00\x00", 5); // 8-bit RGB, no interlace
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) +
           chunk("IDAT", QByteArray("\x78\x9C\x03\x00", 4)) + chunk("IEND", {});
}

// Overwrites four existing bytes, so the array must reach at least to at + 4. The value 100000, or
// 0x000186A0, is stored as A0 86 01 00. Shifting the unsigned form keeps a negative value well
// defined.
void putLittleEndian(QByteArray& bytes, int at, qint32 value) {
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<char>((static_cast<quint32>(value) >> (8 * i)) & 0xFF);
}

// Feeds one table of bad inputs to OpenGraph and demands the same of each: the expected status and
// message, no clear, and both surfaces unchanged. The inputs derive from one small picture,
// encoded soundly in three formats and then damaged in a particular way.
TEST_F(GraphImagesTest, AFileThatGivesNoPictureLeavesTheGraphAsItWas) {
    const QImage sample = coordinatePicture(64, 48);
    const QByteArray png = encoded(sample, "PNG");
    const QByteArray bmp = encoded(sample, "BMP");
    std::string jpegText, error;
    ASSERT_TRUE(EncodeJpeg(sample, &jpegText, &error)) << error;
    const QByteArray jpeg(jpegText.data(), static_cast<qsizetype>(jpegText.size()));

    QByteArray corruptPng = png;
    // Starting 8 bytes after the IDAT name position skips the name and the first four data bytes,
    // and stopping 20 bytes early spares the closing IEND chunk. The file thus keeps its structure
    // and fails over its contents.
    for (qsizetype i = corruptPng.indexOf("IDAT") + 8; i < corruptPng.size() - 20; i += 3)
        corruptPng[i] = static_cast<char>(corruptPng[i] ^ 0x55);
    QByteArray corruptJpeg = jpeg;
    // Starts at 2 to keep FF D8, the marker that opens a JPEG, so the file still looks like one
    // and fails over what follows.
    for (int i = 2; i < 40; ++i)
        corruptJpeg[i] = 0x5A;
    QByteArray corruptBmp = bmp;
    corruptBmp[28] = 7; // seven bits per pixel
    // These are just the two headers of a BMP, 14 and 40 bytes, with no pixels after them. Width
    // and height are then overwritten at offsets 18 and 22, so the announced size has to be judged
    // from the header.
    QByteArray hugeBmp = bmp.left(54);
    putLittleEndian(hugeBmp, 18, 100000);
    putLittleEndian(hugeBmp, 22, 100000);
    QByteArray hugeJpeg = jpeg; // the frame header claims 60000 x 60000, JPEG's limit is 65535
    const qsizetype sof = hugeJpeg.indexOf("\xFF\xC0");
    // The positions below are counted from this marker, so a search that found nothing must stop
    // the test before bytes are written.
    ASSERT_GE(sof, 0);
    // In a JPEG frame header the height follows 5 bytes after the start of the marker and the
    // width 7 bytes after, high byte first. 0xEA60 is 60000, which the format allows, so the
    // refusal must come from the pixel count.
    hugeJpeg[sof + 5] = hugeJpeg[sof + 7] = static_cast<char>(0xEA);
    hugeJpeg[sof + 6] = hugeJpeg[sof + 8] = static_cast<char>(0x60);
    // 14142 x 14142 announced by a few hundred bytes: the headers and a little data.
    QByteArray forgedJpeg = jpeg.left(jpeg.indexOf("\xFF\xDA") + 40);
    // 0x373E is 14142, and 14142 x 14142 is about 200 million pixels, well above the limit of 64
    // megapixels.
    forgedJpeg[sof + 5] = forgedJpeg[sof + 7] = static_cast<char>(0x37);
    forgedJpeg[sof + 6] = forgedJpeg[sof + 8] = static_cast<char>(0x3E);
    QByteArray strayJpeg = jpeg; // stray bytes before the start of the picture's data
    const qsizetype sos = strayJpeg.indexOf("\xFF\xDA");
    ASSERT_GT(sos, 0);
    // libjpeg reports stray bytes as a warning and carries on decoding. This case, like the one
    // named ended.jpg, requires that such a warning counts as failure.
    strayJpeg.insert(sos, QByteArray("\x01\x02\x03", 3));

    struct Case {
        const char* name;
        // Null and empty differ here: QByteArray() is null and writes no file, while
        // QByteArray("") is not null and writes a file of zero bytes. The first gives Missing, the
        // second Failed.
        QByteArray bytes; // null: no file
        PlaceResult::Status status;
        const char* message; // the whole message, or a part of it
    };
    // The size limit is tested right at its edge by over.png: 8192 x 8192 is 67108864 pixels,
    // exactly 64 megapixels, and 8193 x 8192 is one column more.
    const Case cases[] = {
        {"missing.png", QByteArray(), PlaceResult::Missing, "File does not exist."},
        {"picture.gif", QByteArray("GIF89a\x01\x00\x01\x00", 10), PlaceResult::Refused,
         "Sorry, only Bitmaps, JPEGs\nor PNGs can be opened"},
        {"graph.Jpg", jpeg, PlaceResult::Refused,
         "Sorry, only Bitmaps, JPEGs\nor PNGs can be opened"},
        {"empty.png", QByteArray(""), PlaceResult::Failed, "The file is empty."},
        {"empty.jpg", QByteArray(""), PlaceResult::Failed, "The file is empty."},
        {"empty.bmp", QByteArray(""), PlaceResult::Failed, "The file is empty."},
        {"cut.png", png.left(png.size() / 2), PlaceResult::Failed, "not a PNG picture"},
        {"cut.jpg", jpeg.left(jpeg.size() / 2), PlaceResult::Failed, "not a JPEG picture"},
        {"cut.bmp", bmp.left(bmp.size() / 2), PlaceResult::Failed, "truncated"},
        {"header.bmp", bmp.left(20), PlaceResult::Failed, "truncated"},
        {"corrupt.png", corruptPng, PlaceResult::Failed, "not a PNG picture"},
        {"corrupt.jpg", corruptJpeg, PlaceResult::Failed, "not a JPEG picture"},
        {"corrupt.bmp", corruptBmp, PlaceResult::Failed, "not a BMP picture"},
        {"huge.png", pngHeaderOnly(100000, 100000), PlaceResult::Failed,
         "The picture is 100000 x 100000 pixels: too large to open (at most 64 megapixels)."},
        {"huge.bmp", hugeBmp, PlaceResult::Failed,
         "The picture is 100000 x 100000 pixels: too large to open (at most 64 megapixels)."},
        {"huge.jpg", hugeJpeg, PlaceResult::Failed,
         "The picture is 60000 x 60000 pixels: too large to open (at most 64 megapixels)."},
        {"forged.jpg", forgedJpeg, PlaceResult::Failed,
         "The picture is 14142 x 14142 pixels: too large to open (at most 64 megapixels)."},
        {"over.png", pngHeaderOnly(8193, 8192), PlaceResult::Failed,
         "The picture is 8193 x 8192 pixels: too large to open (at most 64 megapixels)."},
        {"ended.jpg", jpeg.left(jpeg.size() / 2) + QByteArray("\xFF\xD9", 2), PlaceResult::Failed,
         "not a JPEG picture (Corrupt JPEG data: premature end of data segment)."},
        {"stray.jpg", strayJpeg, PlaceResult::Failed,
         "(Corrupt JPEG data: 3 extraneous bytes before marker 0xda)."},
        {"png.jpg", png, PlaceResult::WrongType,
         "The file holds a PNG picture, not a JPEG as its name says."},
        {"jpeg.png", jpeg, PlaceResult::WrongType,
         "The file holds a JPEG picture, not a PNG as its name says."},
        {"png.bmp", png, PlaceResult::WrongType,
         "The file holds a PNG picture, not a BMP as its name says."},
        {"text.png", QByteArray(500, 'x'), PlaceResult::Failed, "not a PNG picture"},
    };
    // Copies taken once, before the loop. Since no case may change the graph, they hold for the
    // whole table, and clears is likewise not reset between cases.
    const QImage image1 = screen.Image1().image();
    const QImage lMap = screen.LMap().image();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.isNull()) writeFile(c.name, c.bytes);
        const PlaceResult r = OpenGraph(screen, path(c.name), countingClear());
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.message.find(c.message), std::string::npos) << r.message;
        EXPECT_EQ(clears, 0);
        EXPECT_EQ(screen.Image1().image(), image1);
        EXPECT_EQ(screen.LMap().image(), lMap);
    }
    // The same files whole open well: the cases above fail for what was done to them.
    for (const auto& [name, bytes] :
         {std::pair{"whole.png", png}, std::pair{"whole.bmp", bmp}, std::pair{"whole.jpg", jpeg}}) {
        writeFile(name, bytes);
        EXPECT_EQ(OpenGraph(screen, path(name)).status, PlaceResult::Placed) << name;
    }
}

TEST_F(GraphImagesTest, AFolderOrAPipeIsNoPicture) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.png"));
    // The folder's name ends in .png, so the extension does not rule it out; it has to fail when
    // it is read as a file.
    const PlaceResult folder = OpenGraph(screen, path("folder.png"));
    EXPECT_EQ(folder.status, PlaceResult::Failed);
    EXPECT_FALSE(folder.message.empty());
    // Reading a pipe nobody writes to would wait for ever.
    const QString pipe = dir.filePath("pipe.png");
    ASSERT_EQ(QProcess::execute("mkfifo", {pipe}), 0);
    EXPECT_EQ(OpenGraph(screen, pipe.toStdString()).status, PlaceResult::Failed);
}

TEST_F(GraphImagesTest, ALargeFileIsRefusedBeforeItIsRead) {
    // A sparse file of 2 GB: reading it whole would take 2 GB of memory before refusing it.
    QFile sparse(dir.filePath("sparse.png"));
    ASSERT_TRUE(sparse.open(QIODevice::WriteOnly));
    // Setting the length without writing data takes almost no disk space where the file system
    // supports sparse files. The LL suffix is needed because 2147483648 does not fit in a 32-bit
    // int.
    ASSERT_TRUE(sparse.resize(2LL * 1024 * 1024 * 1024));
    sparse.close();
    const ReadResult read = ReadGraphImage(path("sparse.png"));
    EXPECT_EQ(read.status, ReadResult::Failed);
    EXPECT_EQ(read.message, "The file is 2147483648 bytes: too large to open (at most 64 MB).");
    // The same limit applies to bytes already in memory. One byte over 64 * 1024 * 1024 = 67108864
    // is enough to be refused, before the content is looked at as a PNG.
    const ReadResult bytes =
        DecodeGraphImage(QByteArray(kMaxPictureFileBytes + 1, '\0'), ImageFileType::Png);
    EXPECT_EQ(bytes.message, "The file is 67108865 bytes: too large to open (at most 64 MB).");
}

// A flat CMYK (or YCCK) JPEG as Adobe's programs write it: the inks stored inverted (255 for
// none), with Adobe's marker, which libjpeg writes for these colour spaces.
QByteArray cmykJpeg(J_COLOR_SPACE space, const std::array<unsigned char, 4>& stored) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr err{};
    // The standard error handler of libjpeg ends the process on a fatal error, so the calls below
    // need no checks. It must exist before the compressor is created and live as long as it does.
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = 32;
    cinfo.image_height = 16;
    cinfo.input_components = 4;
    // The input space has to be set before jpeg_set_defaults, which reads it. jpeg_set_colorspace
    // then replaces the stored space that the defaults chose, which is how the YCCK variant is
    // made.
    cinfo.in_color_space = JCS_CMYK;
    jpeg_set_defaults(&cinfo);
    jpeg_set_colorspace(&cinfo, space);
    jpeg_set_quality(&cinfo, 100, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<unsigned char> row;
    for (int x = 0; x < 32; ++x)
        row.insert(row.end(), stored.begin(), stored.end());
    // The library advances next_scanline itself. The same row is handed over 16 times, since the
    // picture is flat.
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // The bytes are copied out before the buffer is freed. jpeg_mem_dest allocated that buffer
    // with malloc and leaves it to the caller, even after the compressor is destroyed.
    QByteArray bytes(reinterpret_cast<const char*>(buffer), static_cast<qsizetype>(size));
    std::free(buffer);
    return bytes;
}

TEST_F(GraphImagesTest, ACmykJpegOpensInItsColours) {
    struct Case {
        J_COLOR_SPACE space;
        std::array<unsigned char, 4> stored; // C, M, Y, K inverted
        QRgb colour;
    };
    // With inverted inks a channel comes out as ink times black over 255: the stored values 255,
    // 255, 255, 127 give 255 * 127 / 255 = 127 in each channel, a mid grey.
    const Case cases[] = {
        {JCS_CMYK, {255, 0, 0, 255}, qRgb(255, 0, 0)},         // magenta and yellow ink: red
        {JCS_CMYK, {0, 255, 255, 255}, qRgb(0, 255, 255)},     // cyan ink
        {JCS_CMYK, {255, 255, 255, 127}, qRgb(127, 127, 127)}, // half black
        {JCS_YCCK, {255, 0, 0, 255}, qRgb(255, 0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.space == JCS_CMYK ? "CMYK" : "YCCK");
        const ReadResult read = DecodeGraphImage(cmykJpeg(c.space, c.stored), ImageFileType::Jpeg);
        ASSERT_EQ(read.status, ReadResult::Read) << read.message;
        ASSERT_EQ(read.picture.size(), QSize(32, 16));
        // A pixel from the middle of the flat picture. The tolerance of 3 below allows for the
        // rounding of JPEG coding, even at quality 100.
        const QRgb p = read.picture.pixel(16, 8);
        EXPECT_LE(std::abs(qRed(p) - qRed(c.colour)), 3) << std::hex << p;
        EXPECT_LE(std::abs(qGreen(p) - qGreen(c.colour)), 3) << std::hex << p;
        EXPECT_LE(std::abs(qBlue(p) - qBlue(c.colour)), 3) << std::hex << p;
    }
    // Cut short, it is refused like any JPEG, and the row of inks goes with the decoder.
    const QByteArray whole = cmykJpeg(JCS_CMYK, {255, 0, 0, 255});
    const ReadResult cut = DecodeGraphImage(whole.left(whole.size() - 60), ImageFileType::Jpeg);
    EXPECT_EQ(cut.status, ReadResult::Failed);
    EXPECT_TRUE(cut.picture.isNull());
}

TEST_F(GraphImagesTest, TheReadersSayNothingOnStandardError) {
    // Kivo says why a file gives no picture; Qt's PNG reader let libpng add "libpng error:
    // ..." on standard error. What the readers write there is caught in a file.
    QByteArray png = encoded(coordinatePicture(64, 48), "PNG");
    QByteArray corrupt = png;
    for (qsizetype i = corrupt.indexOf("IDAT") + 8; i < corrupt.size() - 20; i += 3)
        corrupt[i] = static_cast<char>(corrupt[i] ^ 0x55);
    std::string jpeg, error;
    ASSERT_TRUE(EncodeJpeg(coordinatePicture(64, 48), &jpeg, &error));
    const QByteArray cutJpeg(jpeg.data(), static_cast<qsizetype>(jpeg.size() / 2));
    const std::pair<QByteArray, ImageFileType> files[] = {
        {corrupt, ImageFileType::Png},
        {png.left(png.size() / 2), ImageFileType::Png},
        {QByteArray(500, 'x'), ImageFileType::Png},
        {cutJpeg, ImageFileType::Jpeg},
        {cutJpeg + QByteArray("\xFF\xD9", 2), ImageFileType::Jpeg},
    };
    const std::string caught = path("stderr.txt");
    // Empties what was written earlier to the real standard error, so that it does not end up in
    // the file.
    std::fflush(stderr);
    // Keeps a second descriptor for the real standard error, without which it could not be put
    // back afterwards.
    const int saved = dup(2);
    const int file = open(caught.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(file, 0);
    // Descriptor 2 now leads to the file and keeps it open, so the first descriptor can be closed
    // at once. The check on file comes before this, so a failed open leaves standard error as it
    // was.
    dup2(file, 2);
    close(file);
    // Results are collected here and judged after standard error is back, which keeps the
    // redirected stretch down to the decoding itself.
    std::vector<ReadResult::Status> statuses;
    for (const auto& [bytes, type] : files)
        statuses.push_back(DecodeGraphImage(bytes, type).status);
    // Flushing has to come before the descriptor is put back, or text still buffered would go to
    // the real standard error and be missed.
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    for (const ReadResult::Status status : statuses)
        EXPECT_EQ(status, ReadResult::Failed);
    QFile said(QString::fromStdString(caught));
    ASSERT_TRUE(said.open(QIODevice::ReadOnly));
    EXPECT_EQ(said.readAll().toStdString(), "");
}

// ---------------------------------------------------------------------------------------
// Clipboard

TEST_F(GraphImagesTest, ACopiedGraphPastesBackUnchanged) {
    const QImage copied = CopyGraph(screen);
    EXPECT_EQ(copied.size(), QSize(776, 466));
    EXPECT_EQ(copied, screen.Image1().image());
    // Clears the window so that the paste has something to restore; otherwise the comparison below
    // would pass without it.
    screen.ScreenSetup();
    const PlaceResult pasted = PasteGraph(screen, copied, countingClear());
    ASSERT_EQ(pasted.status, PlaceResult::Placed);
    EXPECT_EQ(clears, 1);
    EXPECT_EQ(screen.Image1().image(), copied);
    EXPECT_EQ(screen.PicMap().image(), copied);
}

TEST_F(GraphImagesTest, PastingWithoutAPictureLeavesTheGraph) {
    const QImage before = screen.Image1().image();
    // A default QImage is null, which stands for a clipboard without a picture. It must be turned
    // down before the clear callback runs, or the user's graph would be lost for nothing.
    const PlaceResult r = PasteGraph(screen, QImage(), countingClear());
    EXPECT_EQ(r.status, PlaceResult::NotABitmap);
    EXPECT_EQ(r.message, "Sorry..not a bitmap");
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(screen.Image1().image(), before);
}

TEST_F(GraphImagesTest, APastedPictureOfAnotherFormatIsStretchedAndMadeOpaque) {
    // Ten source columns over 776 shown ones make each 77.6 wide. Shown column 10 therefore lies
    // in the blue source column 0, and column 400 in the transparent column 5, which has to come
    // out white.
    QImage picture(10, 10, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    for (int y = 0; y < 10; ++y)
        picture.setPixel(0, y, qRgba(0, 0, 255, 255));
    ASSERT_EQ(PasteGraph(screen, picture).status, PlaceResult::Placed);
    EXPECT_EQ(screen.Image1().Pixel(10, 200), colors::Blue);
    EXPECT_EQ(screen.Image1().Pixel(400, 200), colors::White);
}

// ---------------------------------------------------------------------------------------
// Printing

TEST(PrintRect, FollowsThePageWidthAndTheRatio) {
    // The right edge is 40 plus 0.8 of the page width, rounded, and the bottom is that right edge
    // times the ratio, with the top margin of 30 not added. For 1000 and 0.5 this gives 40 + 800 =
    // 840, then 420. Halves round to the even number.
    struct Case {
        int pageWidth;
        double ratio;
        Rect expected;
    } cases[] = {
        {4800, 626.0 / 906.0, Rect{40, 30, 3880, 2681}}, // 3880 * 0.69095 = 2680.9
        {2395, 626.0 / 906.0, Rect{40, 30, 1956, 1351}}, // A4 at 300 dpi inside the margins
        {1000, 0.5, Rect{40, 30, 840, 420}},
        {5, 1.0, Rect{40, 30, 44, 44}},
        {1005, 0.5, Rect{40, 30, 844, 422}},  // 0.8 * 1005 = 804
        {1001, 0.5, Rect{40, 30, 841, 420}},  // 0.8 * 1001 = 800.8; 420.5 rounds to even
        {1004, 0.5, Rect{40, 30, 843, 422}},  // 0.8 * 1004 = 803.2; 421.5 rounds to even
        {1015, 0.25, Rect{40, 30, 852, 213}}, // the bottom from R, not from the width 812
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pageWidth);
        EXPECT_EQ(PrintRect(c.pageWidth, c.ratio), c.expected);
    }
}

// The bounds of the pixels of one colour on a picture (empty when there are none).
QRect boundsOf(const QImage& page, QRgb colour, int tolerance = 0) {
    // Starts as a null rectangle, which the union ignores, so the first match alone sets the
    // bounds, and no match leaves them empty.
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        // Reading the line as QRgb is right just for formats with 32 bits per pixel, so callers
        // must pass such a picture; the PDF test converts its page to RGB32 first.
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x) {
            const QRgb p = line[x];
            if (std::abs(qRed(p) - qRed(colour)) <= tolerance &&
                std::abs(qGreen(p) - qGreen(colour)) <= tolerance &&
                std::abs(qBlue(p) - qBlue(colour)) <= tolerance)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}

/// The bounds of the pixels of a picture that are not the colour.
QRect boundsOfAllBut(const QImage& page, QRgb colour) {
    // The comparison below masks out the top byte, so a difference in alpha alone does not count
    // as another colour.
    QRect bounds;
    for (int y = 0; y < page.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(page.constScanLine(y));
        for (int x = 0; x < page.width(); ++x)
            if ((line[x] & 0xFFFFFFu) != (colour & 0xFFFFFFu)) bounds |= QRect(x, y, 1, 1);
    }
    return bounds;
}

TEST_F(GraphImagesTest, PrintingFillsItsRectangleOnAPage4800PixelsWide) {
    // The full graph, drawn as vectors, covers exactly its rectangle of a green page.
    QImage page(4800, 6000, QImage::Format_RGB32);
    page.fill(Qt::green);
    ASSERT_EQ(PrintGraph(screen, page), "");
    // 3880 * 626 / 906 is 2680.9, so the bottom edge is 2681. The corners of a QRect are
    // inclusive, which is why the last covered pixel is (3879, 2680).
    const int bottom = static_cast<int>(std::lround(3880 * 626.0 / 906.0));
    EXPECT_EQ(boundsOfAllBut(page, qRgb(0, 255, 0)),
              QRect(QPoint(40, 30), QPoint(3879, bottom - 1)));
}

TEST_F(GraphImagesTest, APrintedPdfPageShowsTheGraphInItsRectangle) {
    // The margins of the full graph red: they reach its edges but for its one-pixel outline.
    s.PColor = colors::Red;
    // The graph has to be composed again, or the full graph would still carry the margins in their
    // former colour.
    screen.SaveTheGraph();
    // A4 portrait at 300 dots per inch inside margins of 10 points, as a printer's default.
    const QPageLayout layout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                             QMarginsF(10, 10, 10, 10), QPageLayout::Point);
    QByteArray pdf;
    ASSERT_EQ(PrintGraphToPdf(screen, layout, 300, &pdf), "");
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // DCTDecode is the name PDF gives to JPEG compression, so finding it would mean the graph went
    // in as a lossy picture.
    EXPECT_FALSE(pdf.contains("DCTDecode")); // the graph is not stored as a lossy JPEG
    writeFile("graph.pdf", pdf);

    // pdftoppm draws the page at the printer's resolution: a printer pixel is a pixel.
    const int status =
        QProcess::execute("pdftoppm", {"-r", "300", "-png", "-singlefile",
                                       dir.filePath("graph.pdf"), dir.filePath("page")});
    ASSERT_EQ(status, 0) << "pdftoppm (poppler-utils) is needed to read the printed page";
    const QImage page = QImage(dir.filePath("page.png")).convertToFormat(QImage::Format_RGB32);
    // A4, 595 x 842 points, at 300 dpi.
    ASSERT_NEAR(page.width(), 2480, 1);
    ASSERT_NEAR(page.height(), 3509, 1);

    // PrintRect counts from the corner of the printable area, while the rendered page counts from
    // the corner of the paper, so the left and top of this rectangle are added to each expected
    // edge.
    const QRect paint = layout.paintRectPixels(300);
    const Rect expected = PrintRect(paint.width(), 626.0 / 906.0);
    const QRect found = boundsOf(page, qRgb(255, 0, 0));
    // Edges may fall a pixel either way where the page's margin is not a whole pixel, and
    // lie one graph pixel inside for the outline, but on the left, where the equations'
    // cells cover it.
    const double outline = expected.Width() / 906.0;
    EXPECT_LE(std::abs(found.left() - (paint.left() + expected.Left)), 1);
    EXPECT_LE(std::abs(found.top() - (paint.top() + expected.Top + outline)), 1);
    // QRect::right() is the last covered column, so 1 is added to compare it with the right edge
    // of a Rect, which lies just past that column; the bottom is treated alike.
    EXPECT_LE(std::abs(found.right() + 1 - (paint.left() + expected.Right - outline)), 1);
    EXPECT_LE(std::abs(found.bottom() + 1 - (paint.top() + expected.Bottom - outline)), 1);
    EXPECT_FALSE(pdf.contains("/Subtype /Image")) << "printed as vectors";
    // This corner lies within the page margin, so printing must have left it as blank paper.
    EXPECT_EQ(page.pixel(5, 5), qRgb(255, 255, 255));
}

TEST_F(GraphImagesTest, PrintingWithoutADocumentSaysWhy) {
    // A null image has no pixels to paint on, so printing cannot begin, and the returned text must
    // give a reason instead of being empty, which means success.
    QImage none;
    EXPECT_FALSE(PrintGraph(screen, none).empty());
}

} // namespace
} // namespace kivo
