// Fuzz target of the reader of game-log layout 1 (see MahjongLogFuzz.h).
#include "MahjongLogFuzz.h"
#include "MahjongLogReaderVer1.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMahjongLogReaderVer1 reader;
    mjlogfuzz::Check(reader, data, size);
    return 0;
}
