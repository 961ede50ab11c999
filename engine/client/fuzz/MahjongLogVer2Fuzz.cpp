// Fuzz target of the reader of game-log layout 2 (see MahjongLogFuzz.h).
#include "MahjongLogFuzz.h"
#include "MahjongLogReaderVer2.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMahjongLogReaderVer2 reader;
    mjlogfuzz::Check(reader, data, size);
    return 0;
}
