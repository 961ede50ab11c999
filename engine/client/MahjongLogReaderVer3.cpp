/*
 * Reads the current layout from a file image. Header fields are checked first: version, cipher
 * version, member record and picture sizes, and the signs of the section sizes. The total of all
 * sections is then checked against the image length before anything is allocated. Each section is
 * copied, deciphered in place and added to the checksum in index order. The header and its raw
 * image are stored only after the checksum matches and the members are converted to host form.
 */
#include "MahjongLogReaderVer3.h"

#include <cerrno>
#include <cstring>

#include "CmnCrypt.h"

namespace {

// Header offsets named in refusals.
constexpr int kVersionAt = 4;
// Offsets within the encoded header, reported to the user in BadField and Unsupported refusals.
constexpr int kMemberSizeAt = 1116;
constexpr int kFaceSizeAt = 1120;
constexpr int kPacketsSizeAt = 1124;
constexpr int kWallsSizeAt = 1128;
constexpr int kSpareSizeAt = 1132;
constexpr int kCipherVersionAt = 1136;

bool BeginsWithMagic(const void* data, int len) {
    static constexpr uint8_t kMagic[4] = {0xE2, 0xE2, 0xE2, 0xE2};
    return data != nullptr && len >= 4 && std::memcmp(data, kMagic, 4) == 0;
}

}  // namespace

int CMahjongLogReaderVer3::ReadMemory(const void* data, int len) {
    Reset();
    SMahjongLogHeader h;
    if (!DecodeHeader(data, len, &h)) {
        // With the magic in place only the header's length can be wrong.
        if (BeginsWithMagic(data, len)) return Refuse(ERefusal::CutShort, len, MJLOG_HEADER_SIZE);
        return Refuse(ERefusal::OtherLayout);
    }
    if (h.version != MJLOG_VERSION) return Refuse(ERefusal::Unsupported, kVersionAt);
    if (h.cipherVersion != CmnCrypt_GetVersion()) return Refuse(ERefusal::Unsupported, kCipherVersionAt);
    const int count = h.memberCount;
    // Record and picture sizes are checked only when there are members; with a count of 0, any
    // values pass.
    if (count > 0 && h.memberSize != MJLOG_MEMBER_SIZE) return Refuse(ERefusal::BadField, kMemberSizeAt);
    if (count > 0 && h.faceSize != MJLOG_FACE_SIZE) return Refuse(ERefusal::BadField, kFaceSizeAt);
    if (h.packetsSize < 0) return Refuse(ERefusal::BadField, kPacketsSizeAt);
    if (h.wallsSize < 0) return Refuse(ERefusal::BadField, kWallsSizeAt);
    if (h.spareSize < 0) return Refuse(ERefusal::BadField, kSpareSizeAt);

    // Every size is checked against the bytes present before anything is allocated; 64-bit
    // arithmetic keeps the sum from wrapping.
    const int64_t sizes[MJLOG_SECTION_COUNT] = {static_cast<int64_t>(count) * MJLOG_MEMBER_SIZE,
                                                static_cast<int64_t>(count) * MJLOG_FACE_SIZE, h.packetsSize,
                                                h.wallsSize, h.spareSize};
    // For example, four members add 4 * 360 = 1440 and 4 * 6118 = 24472 bytes, and then come the
    // three announced section sizes.
    int64_t need = MJLOG_HEADER_SIZE;
    for (const int64_t s : sizes)
        need += s;
    // Bytes past need are never looked at.
    if (need > len) return Refuse(ERefusal::CutShort, len, need);

    const auto* in = static_cast<const uint8_t*>(data);
    // Sections lie one after another in index order, directly after the header.
    int64_t offset = MJLOG_HEADER_SIZE;
    ResetChecksum();
    for (int i = 0; i < MJLOG_SECTION_COUNT; ++i) {
        const int size = static_cast<int>(sizes[i]);
        // An empty section is skipped; it stays empty and takes no bytes.
        if (size <= 0) continue;
        CCmnData& section = m_section[i];
        // Deciphering works over the copy, so the caller's image is left unchanged.
        if (!section.Set(in + offset, size) || !CmnCrypt_Decrypt(h.key, section.Data(), section.Data(), size))
            return Refuse(ERefusal::ReadError, -1, -1, ENOMEM);
        // The sum is taken over deciphered bytes, matching the writer, which sums its sections
        // before enciphering them.
        AddChecksum(section.Data(), size);
        offset += size;
    }
    // The sum cannot say where the sections differ, only that they do.
    if (m_checksum != h.checksum) return Refuse(ERefusal::Checksum, MJLOG_HEADER_SIZE, need);

    m_members.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        CPlayerInfo::ConvertDetailNtoH(m_section[MJLOG_SECTION_MEMBERS].Data(i * MJLOG_MEMBER_SIZE),
                                       MJLOG_MEMBER_SIZE, &m_members[static_cast<size_t>(i)]);
    // The header is kept only on success, so a refused file never leaves a header behind.
    m_header = h;
    std::memcpy(m_headerImage, in, MJLOG_HEADER_SIZE);
    return 1;
}
