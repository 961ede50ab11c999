#include "MahjongLogReaderVer2.h"

#include "MahjongLogOldForm.h"

int CMahjongLogReaderVer2::ReadMemory(const void* data, int len) {
    Reset();
    SMjOldHeader head;
    if (!MJ_DecodeOldHeader2(data, len, &head)) return 0;
    if (ReadOldBody(head, MJOLD_RECORDS2, static_cast<const uint8_t*>(data), len) == 0) {
        Reset();
        return 0;
    }
    return 1;
}
