/*
 * Decodes the second layout's header and passes it to the shared old-body reader with byte-framed
 * records. When the header does not decode, the first four bytes decide which refusal to report:
 * another layout, a header cut short, or an unknown version.
 */
#include "MahjongLogReaderVer2.h"

#include <cstring>

#include "MahjongLogOldForm.h"

int CMahjongLogReaderVer2::ReadMemory(const void* data, int len) {
    Reset();
    SMjOldHeader head;
    if (!MJ_DecodeOldHeader2(data, len, &head)) {
        // The header decoder refuses only another layout, a short header or another version.
        static constexpr uint8_t kMagic[4] = {0xE1, 0xE1, 0xE1, 0xE1};
        static constexpr uint8_t kShape1[4] = {0x00, 0x00, 0x02, 0x00};
        const auto* in = static_cast<const uint8_t*>(data);
        // Fewer than four bytes cannot show any layout's opening.
        if (in == nullptr || len < 4) return Refuse(ERefusal::OtherLayout);
        // The oldest layout's shape carrying this layout's number is taken as a file too short for
        // that shape's header.
        if (std::memcmp(in, kShape1, 4) == 0) return Refuse(ERefusal::CutShort, len, MJOLD_HEADER1_SIZE);
        if (std::memcmp(in, kMagic, 4) != 0) return Refuse(ERefusal::OtherLayout);
        // Once the magic matches, a header that is long enough can only have failed on its
        // version, at offset 4.
        if (len < MJOLD_HEADER2_SIZE) return Refuse(ERefusal::CutShort, len, MJOLD_HEADER2_SIZE);
        return Refuse(ERefusal::Unsupported, 4);
    }
    return ReadOldBody(head, MJOLD_RECORDS2, static_cast<const uint8_t*>(data), len) == 0 ? 0 : 1;
}
