// The test program's main: a QApplication on the offscreen platform, so the client's waits can
// keep window events flowing and post to test windows.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QApplication>
#include <QTemporaryDir>

#include "WbnSvcClt.h"
#include "WbnSvcCltIF.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    QApplication application(argc, argv);
    // The process-wide client keeps its saved users in a file of this run, never in the
    // settings of the user running the tests; what it writes at its close finds nothing new.
    QTemporaryDir settings;
    // The own face picture is written to the data directory: this run's, too.
    setenv("WBN_HOME", settings.path().toLocal8Bit().constData(), 1);
    WbnSvcClt_GetIF().User().SetStore(settings.filePath(QStringLiteral("Wbn3.ini")));
    WbnSvcClt_GetIF().User().LoadUsers();
    const int result = RUN_ALL_TESTS();
    WbnSvcClt_GetIF().User().SaveOnClose();
    WbnSvcClt_GetIF().User().SetStore(settings.filePath(QStringLiteral("gone/Wbn3.ini")));
    return result;
}
