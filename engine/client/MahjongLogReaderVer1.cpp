#include "MahjongLogReaderVer1.h"

#include "MahjongLogOldForm.h"

int CMahjongLogReaderVer1::ReadMemory(const void* data, int len) {
    Reset();
    SMjOldHeader head;
    if (!MJ_DecodeOldHeader1(data, len, &head)) {
        // A file that begins with this layout's version is only too short for its header.
        const auto* in = static_cast<const uint8_t*>(data);
        const bool layout = in != nullptr && len >= 4 && in[2] == 1 && in[3] == 0;
        if (layout) return Refuse(ERefusal::CutShort, len, MJOLD_HEADER1_SIZE);
        return Refuse(ERefusal::OtherLayout);
    }
    return ReadOldBody(head, MJOLD_RECORDS1, static_cast<const uint8_t*>(data), len) == 0 ? 0 : 1;
}
