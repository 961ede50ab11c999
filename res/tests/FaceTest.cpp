#include "GuiEnvironment.h"
#include "WbnRes.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <set>
#include <string>
#include <vector>

using ResTest::Canvas;
using ResTest::SameImage;
using ResTest::TouchedPixels;

namespace {

std::vector<int> AllFaces() {
    std::vector<int> faces;
    for (int face = 1; face <= 66; ++face)
        faces.push_back(face);
    faces.push_back(99);
    faces.push_back(128);
    return faces;
}

// The face drawn at 2, 2 on a canvas with a margin all round.
QImage Face(int face, bool frame) {
    QImage canvas = Canvas(68, 84);
    QPainter painter(&canvas);
    WbnResDrawFace(&painter, face, 2, 2, frame);
    return canvas;
}

TEST(Faces, FillExactlySixtyFourByEighty) {
    for (const int face : AllFaces()) {
        const QImage canvas = Face(face, false);
        EXPECT_EQ(64 * 80, TouchedPixels(canvas.copy(2, 2, 64, 80))) << face;
        EXPECT_EQ(64 * 80, TouchedPixels(canvas)) << face << " drew outside its 64 x 80";
    }
}

TEST(Faces, FrameIsDrawnOnTheEdgeOnly) {
    const QImage plain = Face(23, false);
    const QImage framed = Face(23, true);
    EXPECT_EQ(TouchedPixels(plain), TouchedPixels(framed));
    const QRgb edge = framed.pixel(2, 40);
    EXPECT_EQ(edge, framed.pixel(65, 40));
    EXPECT_EQ(edge, framed.pixel(30, 2));
    EXPECT_EQ(edge, framed.pixel(30, 81));
    EXPECT_LT(qGray(edge), 80);
    EXPECT_TRUE(SameImage(plain.copy(3, 3, 62, 78), framed.copy(3, 3, 62, 78)));
}

TEST(Faces, EveryFaceIsItsOwn) {
    const std::vector<int> faces = AllFaces();
    std::vector<QImage> images;
    for (const int face : faces)
        images.push_back(Face(face, false));
    for (size_t a = 0; a < faces.size(); ++a) {
        for (size_t b = a + 1; b < faces.size(); ++b) {
            EXPECT_FALSE(SameImage(images[a], images[b])) << faces[a] << " and " << faces[b];
        }
    }
    // The same face twice is the same picture: players recognise each other by it.
    EXPECT_TRUE(SameImage(images[22], Face(23, false)));
}

TEST(Faces, UnknownFacesDrawNothingAndHaveNoFile) {
    for (const int face : {-1, 0, 67, 98, 100, 127, 129, 255, INT_MAX}) {
        EXPECT_EQ(0, TouchedPixels(Face(face, true))) << face;
        EXPECT_STREQ("", WbnResFaceFileName(face)) << face;
        unsigned char buffer[8] = {};
        EXPECT_EQ(0, WbnResFaceBitmap(face, nullptr, 0)) << face;
        EXPECT_EQ(0, WbnResFaceBitmap(face, buffer, sizeof(buffer))) << face;
    }
    WbnResDrawFace(nullptr, 1, 0, 0, true);
}

// The file name goes into the 16-byte face file field of a member record, with its zero.
TEST(Faces, FileNamesAreDistinctBitmapNamesThatFitTheRecord) {
    std::set<std::string> names;
    for (const int face : AllFaces()) {
        const std::string name = WbnResFaceFileName(face);
        EXPECT_LE(name.size(), 15u) << face;
        EXPECT_TRUE(name.size() > 4 && name.substr(name.size() - 4) == ".bmp") << name;
        EXPECT_EQ(std::string::npos, name.find_first_of("/\\")) << name;
        names.insert(name);
    }
    EXPECT_EQ(AllFaces().size(), names.size());
}

// The engine copies the first 6118 bytes of a face file into game logs; the picture made for
// that file is a complete bitmap of exactly that size showing the same face.
TEST(Faces, BitmapFileHoldsTheFace) {
    EXPECT_EQ(6118, WbnResFaceBitmap(61, nullptr, 0));
    std::vector<unsigned char> small(6117);
    EXPECT_EQ(0, WbnResFaceBitmap(61, small.data(), static_cast<int>(small.size())));

    QByteArray file(6118, '\0');
    ASSERT_EQ(6118, WbnResFaceBitmap(61, file.data(), static_cast<int>(file.size())));
    EXPECT_EQ('B', file[0]);
    EXPECT_EQ('M', file[1]);
    int32_t declared = 0;
    std::memcpy(&declared, file.constData() + 2, 4);
    EXPECT_EQ(6118, declared);

    const QImage loaded = QImage::fromData(file, "BMP");
    ASSERT_FALSE(loaded.isNull());
    ASSERT_EQ(QSize(64, 80), loaded.size());
    const QImage drawn = Face(61, false).copy(2, 2, 64, 80);
    // Reduced to 236 colours the picture changes a little, but stays the same face: the mean
    // difference per channel is small, while a different face is far away.
    const auto distance = [](const QImage& a, const QImage& b) {
        double sum = 0;
        for (int y = 0; y < 80; ++y) {
            for (int x = 0; x < 64; ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                       std::abs(qBlue(p) - qBlue(q));
            }
        }
        return sum / (64 * 80 * 3);
    };
    EXPECT_LT(distance(loaded, drawn), 20);
    EXPECT_GT(distance(Face(60, false).copy(2, 2, 64, 80), drawn), 20);
}

}  // namespace
