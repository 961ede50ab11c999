// The reasons a person reads when a game log cannot be replayed.
#include "LogRefusal.h"
#include "TestLogFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Each kind of bad file, made from one real log where it needs one; bytes are counted from 1.
TEST(LogRefusal, ReasonNamesWhatIsWrong) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QByteArray log = testlogs::GameLogBytes();
    ASSERT_GT(log.size(), 20000);
    const qsizetype half = log.size() / 2;
    QByteArray flipped = log;
    flipped[log.size() - 10] = static_cast<char>(flipped[log.size() - 10] ^ 0x01);
    QByteArray version = log;
    version[7] = 0x02;
    QByteArray memberSize = log;
    memberSize[1117] = 0x01;  // 0x0101 where 360 (0x0168) belongs

    struct SCase {
        const char* name;
        QByteArray bytes;  // written to the file unless it is a special case below
        QString reason;
    };
    const SCase cases[] = {
        {"game.wlg", log, QString()},
        {"half.wlg", log.left(half),
         QStringLiteral("ファイルが壊れています（%1バイト目で途切れています）").arg(half)},
        {"header.wlg", log.left(1000),
         QStringLiteral("ファイルが壊れています（1000バイト目で途切れています）")},
        {"flipped.wlg", flipped,
         QStringLiteral("ファイルが壊れています（1161～%1バイト目のどこかが書き換わっています）")
             .arg(log.size())},
        {"field.wlg", memberSize,
         QStringLiteral("ファイルが壊れています（1117バイト目の値が正しくありません）")},
        {"version.wlg", version, QStringLiteral("このプログラムが知らない版のゲームログです")},
        {"text.wlg", QByteArray("a text file renamed to .wlg\n").repeated(100),
         QStringLiteral("ゲームログではありません")},
        {"empty.wlg", QByteArray(), QStringLiteral("ゲームログではありません（空のファイルです）")},
    };
    for (const SCase& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(testlogs::WriteBytes(path, c.bytes)) << c.name;
        EXPECT_EQ(CLogRefusal::Reason(path), c.reason) << c.name;
    }

    // What the file system says.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.wlg")));
    EXPECT_EQ(CLogRefusal::Reason(dir.filePath(QStringLiteral("folder.wlg"))),
              QStringLiteral("ファイルを読み込めません（フォルダです）"));
    EXPECT_EQ(CLogRefusal::Reason(dir.filePath(QStringLiteral("missing.wlg"))),
              QStringLiteral("ファイルが見つかりません"));
    EXPECT_EQ(CLogRefusal::Reason(dir.filePath(QStringLiteral("game.wlg/inside.wlg"))),
              QStringLiteral("ファイルが見つかりません"));
    EXPECT_EQ(CLogRefusal::Reason(QString()), QStringLiteral("ファイルが見つかりません"));
    EXPECT_EQ(CLogRefusal::Reason(QStringLiteral("/dev/null")),
              QStringLiteral("ファイルを読み込めません（通常のファイルではありません）"));
    // Permission bits stop every user but root.
    const QString locked = dir.filePath(QStringLiteral("locked.wlg"));
    ASSERT_TRUE(testlogs::WriteBytes(locked, log));
    QFile::setPermissions(locked, QFile::Permissions());
    QFile probe(locked);
    if (!probe.open(QIODevice::ReadOnly)) {
        EXPECT_EQ(CLogRefusal::Reason(locked),
                  QStringLiteral("ファイルを読み込めません（読み取りが許可されていません）"));
    }
}

// The message keeps the program's headline and adds the file's name and the reason below it.
TEST(LogRefusal, MessageKeepsTheHeadlineAndNamesTheFile) {
    EXPECT_EQ(
        CLogRefusal::Message(QStringLiteral("/data/logs/ALN20240101-001.wlg"),
                             QStringLiteral("ファイルが見つかりません")),
        QStringLiteral("現在サポートされていない形式です\r\nALN20240101-001.wlg：ファイルが見つかりません"));
    EXPECT_EQ(
        CLogRefusal::Message(QStringLiteral("/data/logs/"),
                             QStringLiteral("ファイルを読み込めません（フォルダです）")),
        QStringLiteral(
            "現在サポートされていない形式です\r\n/data/logs/：ファイルを読み込めません（フォルダです）"));
}

}  // namespace
