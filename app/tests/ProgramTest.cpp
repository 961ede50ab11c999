// The program as a user starts it: screenshot runs, a second copy, a bad command line.
#include "InstanceLock.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// finished stays false when the run outlived its timeout. exitCode is -1 until the process has
// been waited for.
struct SRun {
    int exitCode = -1;
    bool finished = false;
    QString output;
    QString errors;
};

// Runs the built program at the path given by WBN3_PROGRAM and waits up to two minutes. On timeout
// it kills the process and waits again, so the exit code and both output streams, decoded as
// UTF-8, can still be read.
SRun RunProgram(const QStringList& arguments, const QProcessEnvironment& environment) {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(WBN3_PROGRAM), arguments);
    SRun run;
    run.finished = process.waitForFinished(120000);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(10000);
    }
    run.exitCode = process.exitCode();
    run.output = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

class ProgramTest : public ::testing::Test {
protected:
    // Every configuration, data and home variable points into the temporary directory, and the
    // platform is offscreen, so a run never touches the user's real settings or needs a display.
    // The runtime directory is made owner-only, as XDG_RUNTIME_DIR requires.
    void SetUp() override {
        ASSERT_TRUE(m_home.isValid());
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "WBN_HOME"})
            m_environment.insert(QString::fromLatin1(name), m_home.filePath(QString::fromLatin1(name)));
        m_runtime = m_home.filePath(QStringLiteral("runtime"));
        QDir().mkpath(m_runtime);
        QFile::setPermissions(m_runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    }
    // This is where a run would save its settings under the redirected config home. The tests
    // check that it is absent.
    QString SettingsFile() const {
        return m_home.filePath(QStringLiteral("XDG_CONFIG_HOME/Ombrix/Wbn3.ini"));
    }

    QTemporaryDir m_home;
    QString m_runtime;
    QProcessEnvironment m_environment;
};

// Each case captures one page in one layout after 200 ms and checks the picture against that
// layout's frame size, for example layout 2 giving 718x715 and layout 3 giving 785x548.
TEST_F(ProgramTest, ScreenshotsHaveTheLayoutSize) {
    struct SCase {
        const char* page;
        const char* layout;
        QSize size;
    };
    const SCase cases[] = {
        {"0", "0", {1000, 700}}, {"4", "3", {785, 548}}, {"5", "2", {718, 715}}, {"5", "3", {785, 548}}};
    for (const SCase& c : cases) {
        const QString picture = m_home.filePath(
            QStringLiteral("shot-%1-%2.png").arg(QLatin1String(c.page), QLatin1String(c.layout)));
        const SRun run =
            RunProgram({QStringLiteral("--screenshot"), picture, QStringLiteral("--screenshot-after"),
                        QStringLiteral("200"), QStringLiteral("--page"), QString::fromLatin1(c.page),
                        QStringLiteral("--layout"), QString::fromLatin1(c.layout)},
                       m_environment);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const QImage image(picture);
        EXPECT_EQ(image.size(), c.size) << "page " << c.page << " layout " << c.layout;
    }
    EXPECT_FALSE(QFile::exists(SettingsFile())) << "a screenshot run leaves the settings alone";
}

// The test holds the instance lock in the same runtime directory that the child process uses. The
// child must exit with code 3 without writing settings, and the first holder's lock and lock file
// must survive.
TEST_F(ProgramTest, SecondCopyStopsWithAMessageAndTouchesNothing) {
    CInstanceLock first(m_runtime);
    ASSERT_TRUE(first.TryLock());
    const SRun run = RunProgram({}, m_environment);
    ASSERT_TRUE(run.finished) << "the second copy must not start";
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("プログラムの二重起動はできません")))
        << run.errors.toStdString();
    EXPECT_FALSE(QFile::exists(SettingsFile()));
    EXPECT_TRUE(first.IsLocked());
    EXPECT_TRUE(QFile::exists(first.GetPath()));
}

// Page 9 is rejected with exit code 2 and a usage text naming the bad option.
TEST_F(ProgramTest, BadCommandLineIsExplained) {
    const SRun run = RunProgram({QStringLiteral("--page"), QStringLiteral("9")}, m_environment);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("--page"))) << run.errors.toStdString();
    EXPECT_TRUE(run.errors.contains(QStringLiteral("Usage:")));
}

// Without the platform and display variables, a normal start exits with code 1 and points to a
// virtual display tool. A screenshot run with no delay still succeeds and writes the picture.
TEST_F(ProgramTest, WithoutADisplayOnlyScreenshotsRun) {
    QProcessEnvironment environment = m_environment;
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    const SRun refused = RunProgram({}, environment);
    ASSERT_TRUE(refused.finished);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(refused.errors.contains(QStringLiteral("xvfb-run"))) << refused.errors.toStdString();

    const QString picture = m_home.filePath(QStringLiteral("headless.png"));
    const SRun shot = RunProgram(
        {QStringLiteral("--screenshot"), picture, QStringLiteral("--screenshot-after"), QStringLiteral("0")},
        environment);
    ASSERT_TRUE(shot.finished);
    EXPECT_EQ(shot.exitCode, 0) << shot.errors.toStdString();
    EXPECT_TRUE(QFile::exists(picture));
}

}  // namespace
