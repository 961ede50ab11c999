/*
 * Registers one global test environment that builds a QGuiApplication before the first test and
 * deletes it after the last, and provides the pixel helpers: Canvas fills an image with the
 * sentinel, and TouchedPixels counts what a drawing changed.
 */
#include "GuiEnvironment.h"

#include <QGuiApplication>

#include <gtest/gtest.h>

namespace {

class CGuiEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // Only set when unset, so tests run without a display but keep a platform chosen outside.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        m_app = new QGuiApplication(m_argc, m_argv);
    }
    // Destroying the application also stops the sound worker, which the tests thereby cover.
    void TearDown() override {
        delete m_app;
        m_app = nullptr;
    }

private:
    // QGuiApplication keeps references to argc and argv, so both live as long as the application.
    int m_argc = 1;
    char m_name[16] = "WbnResTests";
    char* m_argv[2] = {m_name, nullptr};
    QGuiApplication* m_app = nullptr;
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new CGuiEnvironment);

}  // namespace

namespace ResTest {

QImage Canvas(int width, int height) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(kSentinel);
    return image;
}

int TouchedPixels(const QImage& canvas) {
    const QRgb sentinel = kSentinel.rgba();
    int touched = 0;
    for (int y = 0; y < canvas.height(); ++y) {
        // Reading rows as QRgb relies on the 32-bit format Canvas creates.
        const auto* line = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
        for (int x = 0; x < canvas.width(); ++x)
            touched += line[x] != sentinel;
    }
    return touched;
}

bool SameImage(const QImage& a, const QImage& b) {
    return a.size() == b.size() && a.convertToFormat(QImage::Format_ARGB32_Premultiplied) ==
                                       b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

}  // namespace ResTest
