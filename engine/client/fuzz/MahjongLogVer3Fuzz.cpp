// Fuzz target of the reader of game-log layout 3 (see MahjongLogFuzz.h).
#include "MahjongLogFuzz.h"
#include "MahjongLogReaderVer3.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMahjongLogReaderVer3 reader;
    mjlogfuzz::Check(reader, data, size);
    return 0;
}
