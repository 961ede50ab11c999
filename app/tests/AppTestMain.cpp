// The test program's main: a QApplication on the offscreen platform, with the settings, the
// data directory and the runtime directory in a private temporary folder so that no test ever
// sees or changes the user's own.
#include "Wbn3App.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv) {
    // The offscreen platform, with its options when they are given (a screen of another size).
    if (!qEnvironmentVariable("QT_QPA_PLATFORM").startsWith(QLatin1String("offscreen")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    if (!home.isValid()) return 1;
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "WBN_HOME"}) {
        const QByteArray dir = (home.path() + QLatin1Char('/') + QLatin1String(name)).toLocal8Bit();
        qputenv(name, dir);
    }
    qputenv("XDG_RUNTIME_DIR", (home.path() + QStringLiteral("/runtime")).toLocal8Bit());
    QDir().mkpath(home.path() + QStringLiteral("/runtime"));
    QFile::setPermissions(home.path() + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    CWbn3App::SetupApplication();
    return RUN_ALL_TESTS();
}
