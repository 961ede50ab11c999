/*
 * Turns a refused game log into words for the user. Reason hands the encoded file name to the
 * version 3, 2 and 1 readers in that order: a reader that accepts the file gives an empty reason,
 * the first refusal other than OtherLayout is described, and when every reader reports OtherLayout
 * the file is called no game log. Describe maps each refusal kind to a sentence, adding a byte
 * position where the kind has one. Message puts the headline on the first line and the file name
 * with the reason on the second.
 */
#include "LogRefusal.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <memory>

#include "MahjongLogReaderVer1.h"
#include "MahjongLogReaderVer2.h"
#include "MahjongLogReaderVer3.h"

namespace {

using ERefusal = CMahjongLogReader::ERefusal;

}  // namespace

QString CLogRefusal::Headline() {
    return QStringLiteral("現在サポートされていない形式です");
}

QString CLogRefusal::Reason(const QString& path) {
    // encodeName gives the path in the local 8-bit encoding, which the readers' char-pointer Read
    // takes.
    const std::string name = QFile::encodeName(path).toStdString();
    std::unique_ptr<CMahjongLogReader> readers[] = {std::make_unique<CMahjongLogReaderVer3>(),
                                                    std::make_unique<CMahjongLogReaderVer2>(),
                                                    std::make_unique<CMahjongLogReaderVer1>()};
    for (auto& reader : readers) {
        // A nonzero Read means the reader took the file, so nothing is refused and the result is
        // empty.
        if (reader->Read(name.c_str()) != 0) return {};
        const CMahjongLogReader::SRefusal& refusal = reader->GetRefusal();
        // Each reader meets the same file system, so the first one speaks for all there; past
        // it, the reader that knows the layout says what is wrong inside.
        if (refusal.kind != ERefusal::OtherLayout) return Describe(refusal);
    }
    return Describe({ERefusal::OtherLayout});
}

// Bytes are counted from 1 here, as a person counts them: a file cut after its 100th byte
// "breaks off at byte 100", and the field at offset 1116 is byte 1117.
QString CLogRefusal::Describe(const CMahjongLogReader::SRefusal& refusal) {
    const QString unreadable = QStringLiteral("ファイルを読み込めません");
    const QString damaged = QStringLiteral("ファイルが壊れています");
    switch (refusal.kind) {
        case ERefusal::None:
            return {};
        case ERefusal::NotFound:
            return QStringLiteral("ファイルが見つかりません");
        case ERefusal::NoAccess:
            // Only EACCES and EPERM get the note about permission; any other errno gives the bare
            // message.
            if (refusal.error == EACCES || refusal.error == EPERM)
                return unreadable + QStringLiteral("（読み取りが許可されていません）");
            return unreadable;
        case ERefusal::Directory:
            return unreadable + QStringLiteral("（フォルダです）");
        case ERefusal::NotAFile:
            return unreadable + QStringLiteral("（通常のファイルではありません）");
        case ERefusal::ReadError:
            return unreadable;
        case ERefusal::Empty:
            return QStringLiteral("ゲームログではありません（空のファイルです）");
        case ERefusal::TooLarge:
            return QStringLiteral("ゲームログではありません（大きすぎます）");
        case ERefusal::OtherLayout:
            return QStringLiteral("ゲームログではありません");
        case ERefusal::Unsupported:
            return QStringLiteral("このプログラムが知らない版のゲームログです");
        case ERefusal::CutShort:
            return damaged + QStringLiteral("（%1バイト目で途切れています）").arg(refusal.offset);
        case ERefusal::BadField:
            // For a checksum refusal the range runs from offset + 1 to needed, with needed used as
            // it stands: offset 0 and needed 64 name bytes 1 to 64.
            return damaged + QStringLiteral("（%1バイト目の値が正しくありません）").arg(refusal.offset + 1);
        case ERefusal::Checksum:
            return damaged + QStringLiteral("（%1～%2バイト目のどこかが書き換わっています）")
                                 .arg(refusal.offset + 1)
                                 .arg(refusal.needed);
    }
    // Reached only for a kind value outside the enumerators the switch names.
    return unreadable;
}

QString CLogRefusal::Message(const QString& path, const QString& reason) {
    QString name = QFileInfo(path).fileName();
    // fileName is empty when the path ends in a separator; the whole path is shown then.
    if (name.isEmpty()) name = path;
    // For path "/logs/a.log" this gives the headline, CR LF, then "a.log：" followed by the reason.
    return QStringLiteral("%1\r\n%2：%3").arg(Headline(), name, reason);
}
