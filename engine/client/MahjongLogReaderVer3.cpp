#include "MahjongLogReaderVer3.h"

#include <cstring>

#include "CmnCrypt.h"

int CMahjongLogReaderVer3::ReadMemory(const void* data, int len) {
    Reset();
    SMahjongLogHeader h;
    if (!DecodeHeader(data, len, &h)) return 0;
    if (h.version != MJLOG_VERSION || h.cipherVersion != CmnCrypt_GetVersion()) return 0;
    const int count = h.memberCount;
    if (count > 0 && (h.memberSize != MJLOG_MEMBER_SIZE || h.faceSize != MJLOG_FACE_SIZE)) return 0;
    if (h.packetsSize < 0 || h.wallsSize < 0 || h.spareSize < 0) return 0;

    // Every size is checked against the bytes present before anything is allocated; 64-bit
    // arithmetic keeps the sum from wrapping.
    const int64_t sizes[MJLOG_SECTION_COUNT] = {static_cast<int64_t>(count) * MJLOG_MEMBER_SIZE,
                                                static_cast<int64_t>(count) * MJLOG_FACE_SIZE, h.packetsSize,
                                                h.wallsSize, h.spareSize};
    int64_t need = MJLOG_HEADER_SIZE;
    for (const int64_t s : sizes)
        need += s;
    if (need > len) return 0;

    const auto* in = static_cast<const uint8_t*>(data);
    int64_t offset = MJLOG_HEADER_SIZE;
    ResetChecksum();
    for (int i = 0; i < MJLOG_SECTION_COUNT; ++i) {
        const int size = static_cast<int>(sizes[i]);
        if (size <= 0) continue;
        CCmnData& section = m_section[i];
        if (!section.Set(in + offset, size) ||
            !CmnCrypt_Decrypt(h.key, section.Data(), section.Data(), size)) {
            Reset();
            return 0;
        }
        AddChecksum(section.Data(), size);
        offset += size;
    }
    if (m_checksum != h.checksum) {
        Reset();
        return 0;
    }

    m_members.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        CPlayerInfo::ConvertDetailNtoH(m_section[MJLOG_SECTION_MEMBERS].Data(i * MJLOG_MEMBER_SIZE),
                                       MJLOG_MEMBER_SIZE, &m_members[static_cast<size_t>(i)]);
    m_header = h;
    std::memcpy(m_headerImage, in, MJLOG_HEADER_SIZE);
    return 1;
}
