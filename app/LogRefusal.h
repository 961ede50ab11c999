#pragma once

#include <QString>

#include "MahjongLogReader.h"

// Why a game log cannot be replayed, in words for the person who chose it. The readers of the
// three layouts are asked in the replay's order; what the file system says comes first, then the
// first reader that knows the file's layout gives its reason, and a file that none of them knows
// is not a game log.
class CLogRefusal {
public:
    // The headline the program has always shown for a log it cannot replay.
    static QString Headline();
    // The reason the file at path is refused, e.g. "ファイルが見つかりません"; empty when a
    // reader accepts it.
    static QString Reason(const QString& path);
    // The words for one reader's refusal; empty for none.
    static QString Describe(const CMahjongLogReader::SRefusal& refusal);
    // The text of the message box: the headline, then the file's name and the reason.
    static QString Message(const QString& path, const QString& reason);
};
