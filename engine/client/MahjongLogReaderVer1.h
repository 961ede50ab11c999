#pragma once

#include "MahjongLogReader.h"

// Reader of the oldest layout: a 1368-byte header (host-order version 0x0001xxxx, no magic),
// four face pictures, a stream of old game records framed by 32-bit kinds, then the walls. The
// records are translated into current packets (see MahjongLogOldForm.h); the stream is taken up
// to its last whole record.
class CMahjongLogReaderVer1 : public CMahjongLogReader {
public:
    CMahjongLogReaderVer1() = default;
    ~CMahjongLogReaderVer1() override = default;

    int ReadMemory(const void* data, int len) override;
};
