#pragma once

#include "MahjongLogReader.h"

// Reader of the current layout (magic E2 E2 E2 E2, version 0x00030001, enciphered sections).
//
// Refused: a short header, another magic, version or cipher version; members whose record or
// picture size is not 360 / 6118; a negative section size; sections that together need more
// bytes than the file holds; a checksum that does not match the deciphered sections. Bytes after
// the last announced section are never looked at. GetRefusal says which of these it was.
class CMahjongLogReaderVer3 : public CMahjongLogReader {
public:
    CMahjongLogReaderVer3() = default;
    ~CMahjongLogReaderVer3() override = default;

    int ReadMemory(const void* data, int len) override;
};
