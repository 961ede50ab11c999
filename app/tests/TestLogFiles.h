#pragma once

// Game logs for the tests: a real one, played once per program by computer players on a seeded
// server, and the broken files a person may hand the replay.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>

#include "MahjongServer.h"
#include "Rule.h"
#include "ZELTGM_ServerCtrl.h"

namespace testlogs {

// Writes the log of a whole seeded game to path; false when the game or the file failed.
inline bool WriteGameLog(const QString& path, uint32_t seed = 3) {
    CMahjongServer server;
    server.SetSeed(seed);
    server.SetComputerPause(false);
    server.SetLogFile(QFile::encodeName(path).toStdString(),
                      QFile::encodeName(QFileInfo(path).absolutePath()).toStdString());
    SRule rule{};
    SetPredefinedRule(&rule, 2, 2);
    {
        CZELTGM_ServerCtrl ctrl(&server);
        ctrl.SetSpeed(0, 0, 0);
        ctrl.SetTimeout(0, 0, 0);
        if (!ctrl.StartUnattended(&rule, sizeof rule)) return false;
    }
    return QFile::exists(path);
}

// The bytes of one real game's log, played once for the whole program; empty when that failed.
inline const QByteArray& GameLogBytes() {
    static const QByteArray bytes = [] {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("game.wlg"));
        QFile file(path);
        if (!dir.isValid() || !WriteGameLog(path) || !file.open(QIODevice::ReadOnly)) return QByteArray();
        return file.readAll();
    }();
    return bytes;
}

inline bool WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

}  // namespace testlogs
