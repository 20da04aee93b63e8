/*
 * Saves small made-up pictures to disk and reads them back, checking pixels, file names, status
 * codes and messages. SaveGraphImage and ReadGraphImage are driven through real files, and the
 * save result's own file name is often what is read next, so the two must agree on it. EncodeJpeg
 * and DecodeJpeg are also called directly on bytes in memory, to feed the decoder damaged data.
 * Tests on the fixture work in a temporary folder of their own, and listing that folder afterwards
 * shows whether a failed or refused save left something behind.
 */
#include "graph/image_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kivo {
namespace {

// A picture of flat 16 x 16 blocks (whole JPEG blocks, so quality 100 keeps them nearly
// exact) with a few single pixels for the lossless formats.
QImage samplePicture() {
    // The format matters as well as the pixels: QImage's == fails when formats differ, so the
    // lossless test also relies on the reader returning Format_RGB32.
    QImage image(64, 48, QImage::Format_RGB32);
    const QColor blocks[] = {Qt::white, Qt::blue, Qt::red, QColor(0, 128, 0), QColor(255, 0, 255)};
    // The colour index is the block column plus the block row. It runs from 0 to 5, so the modulo
    // is needed: pixel (50, 40) is in column 3, row 2, and 5 % 5 gives white again.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixelColor(x, y, blocks[(x / 16 + y / 16) % 5]);
    return image;
}

// Compares the inside of each 16 x 16 block: the decoder smooths colour across block edges.
int maxChannelDifference(const QImage& a, const QImage& b) {
    int worst = 0;
    // The bounds come from a alone, so b must be at least as large. The JPEG test asserts equal
    // sizes before calling this.
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            // Drops a border two pixels wide, leaving columns and rows 2 to 13, the inner 12 x 12
            // pixels of a block.
            if (x % 16 < 2 || x % 16 > 13 || y % 16 < 2 || y % 16 > 13) continue;
            const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
            worst = std::max({worst, std::abs(p.red() - q.red()), std::abs(p.green() - q.green()),
                              std::abs(p.blue() - q.blue())});
        }
    return worst;
}

class ImageFilesTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so the folder starts empty and is
    // removed with its contents when the test ends.
    QTemporaryDir dir;
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    // Hidden entries and folders are listed too, so a leftover temporary file with a leading dot
    // would also make the comparisons fail.
    QStringList entries() const {
        return QDir(dir.path())
            .entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }
};

TEST(GraphFileType, ExtensionsAreComparedExactly) {
    // Only all-lower or all-upper extensions count, and only the part after the last dot of the
    // file name itself: "x.tar.png" is a PNG, while the dot in "dir.png/graph" belongs to the
    // folder and gives no type.
    struct Case {
        const char* name;
        ImageFileType type;
    } cases[] = {
        {"g.bmp", ImageFileType::Bmp},
        {"g.BMP", ImageFileType::Bmp},
        {"g.jpg", ImageFileType::Jpeg},
        {"g.JPG", ImageFileType::Jpeg},
        {"g.jpeg", ImageFileType::Jpeg},
        {"g.JPEG", ImageFileType::Jpeg},
        {"g.png", ImageFileType::Png},
        {"g.PNG", ImageFileType::Png},
        {"g.Jpg", ImageFileType::Unsupported},
        {"g.Png", ImageFileType::Unsupported},
        {"graph", ImageFileType::Unsupported},
        {"g.gif", ImageFileType::Unsupported},
        {"a.png.txt", ImageFileType::Unsupported},
        {"dir.png/graph", ImageFileType::Unsupported},
        {"x.tar.png", ImageFileType::Png},
        {"g.svg", ImageFileType::Svg},
        {"g.SVG", ImageFileType::Svg},
        {"g.pdf", ImageFileType::Pdf},
        {"g.PDF", ImageFileType::Pdf},
        {"g.Svg", ImageFileType::Unsupported},
        {"g.pdF", ImageFileType::Unsupported},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GraphFileType(c.name), c.type) << c.name;
}

TEST_F(ImageFilesTest, PngAndBmpRoundTripPixelForPixel) {
    const QImage picture = samplePicture();
    for (const char* name : {"g.png", "g.PNG", "g.bmp"}) {
        SCOPED_TRACE(name);
        const SaveResult saved = SaveGraphImage(picture, path(name));
        ASSERT_EQ(saved.status, SaveResult::Saved) << saved.message;
        // Reading uses the name the save reported, so a wrong saved.fileName fails here even if
        // the picture itself was written correctly.
        const ReadResult read = ReadGraphImage(saved.fileName);
        ASSERT_EQ(read.status, ReadResult::Read) << read.message;
        EXPECT_EQ(read.picture, picture);
    }
}

TEST_F(ImageFilesTest, UpperCaseBmpKeepsItsNameAsTyped) {
    const SaveResult saved = SaveGraphImage(samplePicture(), path("graph.BMP"));
    ASSERT_EQ(saved.status, SaveResult::Saved);
    EXPECT_EQ(saved.fileName, path("graph.BMP"));
    EXPECT_EQ(entries(), QStringList{"graph.BMP"});
    QFile f(QString::fromStdString(saved.fileName));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // A bitmap file begins with the bytes "BM", so this checks the contents and not just the
    // extension.
    EXPECT_EQ(f.read(2), QByteArray("BM"));
}

TEST_F(ImageFilesTest, JpegIsWrittenAtQuality100) {
    const QImage picture = samplePicture();
    for (const char* name : {"g.jpg", "g.JPG", "g.jpeg", "g.JPEG"}) {
        SCOPED_TRACE(name);
        const SaveResult saved = SaveGraphImage(picture, path(name));
        ASSERT_EQ(saved.status, SaveResult::Saved) << saved.message;
        EXPECT_EQ(saved.fileName, path(name));
        QFile f(QString::fromStdString(saved.fileName));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        ASSERT_TRUE(bytes.startsWith("\xFF\xD8"));
        // Every quantization table holds only ones (8-bit tables: marker FFDB, length, id).
        int tables = 0;
        // A segment can hold several tables, and there can be several segments, so both are
        // walked.
        for (qsizetype at = bytes.indexOf("\xFF\xDB"); at >= 0;
             at = bytes.indexOf("\xFF\xDB", at + 2)) {
            // The length is big-endian and counts its own two bytes. The casts keep a byte such as
            // 0x84 from being sign-extended where char is signed.
            const int length = (static_cast<unsigned char>(bytes[at + 2]) << 8) |
                               static_cast<unsigned char>(bytes[at + 3]);
            // A table takes 65 bytes, one for precision and id and 64 values. A length of 67 gives
            // (67 - 2) / 65 = 1 table, and 132 gives 2, the second starting at at + 69.
            for (int t = 0; t < (length - 2) / 65; ++t) {
                const qsizetype base = at + 4 + t * 65;
                EXPECT_EQ(static_cast<unsigned char>(bytes[base]) >> 4, 0); // 8-bit precision
                for (int i = 1; i <= 64; ++i)
                    EXPECT_EQ(static_cast<unsigned char>(bytes[base + i]), 1);
                ++tables;
            }
        }
        // Without this count the checks above would pass unnoticed if no table had been found.
        EXPECT_GE(tables, 2);
        // No chroma subsampling: the frame header (SOF0) gives every component the sampling
        // factors 1 x 1 (0x11).
        const qsizetype sof = bytes.indexOf("\xFF\xC0");
        ASSERT_GE(sof, 0);
        // From the marker: 2 bytes of marker, 2 of length, 1 of precision, 2 of height and 2 of
        // width put the component count at offset 9. Three bytes per component follow (id,
        // sampling, table), so the sampling bytes are at 11, 14 and 17.
        ASSERT_EQ(static_cast<unsigned char>(bytes[sof + 9]), 3); // components
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(static_cast<unsigned char>(bytes[sof + 11 + 3 * c]), 0x11) << c;

        const ReadResult read = ReadGraphImage(saved.fileName);
        ASSERT_EQ(read.status, ReadResult::Read) << read.message;
        ASSERT_EQ(read.picture.size(), picture.size());
        EXPECT_EQ(read.picture.format(), QImage::Format_RGB32);
        // Even with quantization steps of one, colour conversion and rounding lose a little, so a
        // difference of up to 8 per channel is accepted instead of equality.
        EXPECT_LE(maxChannelDifference(read.picture, picture), 8);
    }
}

TEST_F(ImageFilesTest, ThinColouredLinesStaySharpInAJpeg) {
    // One-pixel lines of the palette on white: with the colour at full resolution each line
    // keeps its colour and its neighbours stay white.
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QColor lines[] = {Qt::red, Qt::blue, QColor(0, 128, 0), QColor(128, 0, 128)};
    // The lines stand at x = 9, 22, 35 and 48, which fall on columns 1, 6, 3 and 0 of the 8-pixel
    // JPEG blocks, so the result does not hang on one lucky position.
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 64; ++y)
            picture.setPixelColor(9 + 13 * i, y, lines[i]);
    ASSERT_EQ(SaveGraphImage(picture, path("lines.jpg")).status, SaveResult::Saved);
    const ReadResult read = ReadGraphImage(path("lines.jpg"));
    ASSERT_EQ(read.status, ReadResult::Read) << read.message;
    auto distance = [](const QColor& a, const QColor& b) {
        return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                         std::abs(a.blue() - b.blue())});
    };
    int worst = 0;
    for (int i = 0; i < 4; ++i)
        for (int y = 0; y < 64; ++y) {
            const int x = 9 + 13 * i;
            worst = std::max(worst, distance(read.picture.pixelColor(x, y), lines[i]));
            // White is checked two pixels away on either side, not right beside the line. The
            // columns used run from 7 to 50, inside the 64-pixel width.
            worst = std::max(worst, distance(read.picture.pixelColor(x - 2, y), Qt::white));
            worst = std::max(worst, distance(read.picture.pixelColor(x + 2, y), Qt::white));
        }
    EXPECT_LE(worst, 24);
}

TEST_F(ImageFilesTest, OtherExtensionsAreRefusedAndWriteNothing) {
    for (const char* name : {"graph.Jpg", "graph", "graph.gif", "graph.jp"}) {
        SCOPED_TRACE(name);
        const SaveResult saved = SaveGraphImage(samplePicture(), path(name));
        EXPECT_EQ(saved.status, SaveResult::Refused);
        // The text is compared exactly, including the line break and the trailing space.
        EXPECT_EQ(saved.message, "Sorry, can only save to Bitmaps\nJPEGs or PNGs ");
    }
    EXPECT_TRUE(entries().isEmpty());
}

TEST_F(ImageFilesTest, AnExistingFileIsReplaced) {
    QFile old(dir.filePath("g.png"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();
    ASSERT_EQ(SaveGraphImage(samplePicture(), path("g.png")).status, SaveResult::Saved);
    EXPECT_EQ(ReadGraphImage(path("g.png")).picture, samplePicture());
    // Exactly one entry may remain, so a temporary or backup file left by the replacement would
    // fail the test.
    EXPECT_EQ(entries(), QStringList{"g.png"});
}

TEST_F(ImageFilesTest, AFailedWriteLeavesNoFileBehind) {
    // A folder that does not exist, and a name that is taken by a folder.
    const SaveResult missing = SaveGraphImage(samplePicture(), path("nowhere/g.jpg"));
    EXPECT_EQ(missing.status, SaveResult::Failed);
    EXPECT_FALSE(missing.message.empty());

    ASSERT_TRUE(QDir(dir.path()).mkdir("taken.png"));
    const SaveResult taken = SaveGraphImage(samplePicture(), path("taken.png"));
    EXPECT_EQ(taken.status, SaveResult::Failed);
    EXPECT_FALSE(taken.message.empty());
    // Only the folder made above is listed, which also shows that the first save did not create
    // "nowhere".
    EXPECT_EQ(entries(), QStringList{"taken.png"});
    EXPECT_TRUE(QFileInfo(dir.filePath("taken.png")).isDir());
}

TEST_F(ImageFilesTest, FileNamesAreBytes) {
    // Names that are not UTF-8 (and one that is) are written and read back as given.
    const std::string folder = QFile::encodeName(dir.path()).toStdString() + "/";
    for (const std::string name : {"bad\xff\xfe.png", "\xe9t\xe9.jpg", "caf\xc3\xa9.bmp"}) {
        SCOPED_TRACE(name);
        const SaveResult saved = SaveGraphImage(samplePicture(), folder + name);
        ASSERT_EQ(saved.status, SaveResult::Saved) << saved.message;
        EXPECT_EQ(saved.fileName, folder + name);
        struct stat st {};
        // The system call looks the name up byte for byte, independently of Qt's own decoding of
        // file names.
        EXPECT_EQ(stat((folder + name).c_str(), &st), 0);
        EXPECT_EQ(ReadGraphImage(folder + name).status, ReadResult::Read);
        // Removing the file under its exact name lets the final check expect an empty folder,
        // where a copy saved under a converted name would still show up.
        EXPECT_EQ(unlink((folder + name).c_str()), 0);
    }
    EXPECT_TRUE(entries().isEmpty()) << entries().join(' ').toStdString();
}

TEST_F(ImageFilesTest, BadJpegDataIsAnErrorNeverAnExit) {
    std::string good;
    std::string error;
    ASSERT_TRUE(EncodeJpeg(samplePicture(), &good, &error)) << error;

    struct Case {
        const char* what;
        std::string bytes;
    };
    std::string hugeHeader = good;
    // The frame header (SOF0: FFC0, length, precision, height, width): claim 60000 x 60000.
    const auto sof = hugeHeader.find("\xFF\xC0");
    // Stops here if the marker is missing, since the offsets below would otherwise be added to
    // npos.
    ASSERT_NE(sof, std::string::npos);
    // 60000 is 0xEA60, high byte first: 0xEA goes to offsets 5 and 7, 0x60 to 6 and 8. The
    // compressed data still describes 64 x 48 pixels, while a picture of the claimed size would
    // need about 14 GB at four bytes a pixel.
    hugeHeader[sof + 5] = hugeHeader[sof + 7] = static_cast<char>(0xEA);
    hugeHeader[sof + 6] = hugeHeader[sof + 8] = static_cast<char>(0x60);
    std::string corrupt = good;
    // Starts at 2 to keep the opening FFD8, so the data still begins like a JPEG and fails only at
    // what follows.
    for (std::size_t i = 2; i < 40 && i < corrupt.size(); ++i)
        corrupt[i] = static_cast<char>(0x5A);
    const Case cases[] = {
        {"truncated", good.substr(0, good.size() / 2)},
        {"header only", good.substr(0, 20)},
        {"not a jpeg", std::string(300, 'x')},
        {"corrupt markers", corrupt},
        {"huge dimensions", hugeHeader},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh for each case, so a message left by an earlier one cannot satisfy the checks. A
        // failed decode must leave the picture null.
        QImage picture;
        std::string message;
        EXPECT_FALSE(DecodeJpeg(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                c.bytes.size(), &picture, &message));
        EXPECT_FALSE(message.empty());
        EXPECT_TRUE(picture.isNull());
    }
    QImage picture;
    // Empty input with a null pointer has to be reported as an ordinary failure too.
    EXPECT_FALSE(DecodeJpeg(nullptr, 0, &picture, &error));

    // Through the file reader as well.
    QFile f(dir.filePath("cut.jpg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(good.data(), static_cast<qint64>(good.size() / 2));
    // Closing flushes the buffered bytes, so the reader sees the whole half-file.
    f.close();
    const ReadResult read = ReadGraphImage(path("cut.jpg"));
    EXPECT_EQ(read.status, ReadResult::Failed);
    EXPECT_FALSE(read.message.empty());
}

TEST_F(ImageFilesTest, ReadingRefusesMissingFilesAndOtherTypes) {
    // The extension is a supported one, so the absent file is the only reason for the result. The
    // cases below separate the other two outcomes: an existing file of another type is Refused,
    // and a supported name with unreadable contents is Failed.
    const ReadResult missing = ReadGraphImage(path("none.png"));
    EXPECT_EQ(missing.status, ReadResult::Missing);
    EXPECT_EQ(missing.message, "File does not exist.");

    QFile gif(dir.filePath("g.gif"));
    ASSERT_TRUE(gif.open(QIODevice::WriteOnly));
    gif.write("GIF89a");
    gif.close();
    const ReadResult refused = ReadGraphImage(path("g.gif"));
    EXPECT_EQ(refused.status, ReadResult::Refused);
    EXPECT_EQ(refused.message, "Sorry, only Bitmaps, JPEGs\nor PNGs can be opened");

    QFile bad(dir.filePath("bad.png"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write("not a png");
    bad.close();
    EXPECT_EQ(ReadGraphImage(path("bad.png")).status, ReadResult::Failed);
}

} // namespace
} // namespace kivo
