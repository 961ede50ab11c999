#pragma once

#include "MahjongLogReader.h"

// Reader of the second layout: a 1372-byte header (magic E1 E1 E1 E1, big-endian version
// 0x0002xxxx), or a 1368-byte header of the oldest layout's shape whose first number is
// 0x00020000; then four face pictures, a stream of old game records framed by byte kinds, and
// the walls. The records are translated into current packets (see MahjongLogOldForm.h); the
// stream is taken up to its last whole record.
class CMahjongLogReaderVer2 : public CMahjongLogReader {
public:
    CMahjongLogReaderVer2() = default;
    ~CMahjongLogReaderVer2() override = default;

    int ReadMemory(const void* data, int len) override;
};
