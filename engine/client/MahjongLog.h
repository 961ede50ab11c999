#pragma once

#include <cstdint>

#include "CmnData.h"
#include "ZelCmnTime.h"

// A game log (".wlg"): a 1160-byte header followed by five sections, each enciphered as one
// block under a key kept in the header:
//   1 members      count x 360 bytes, the member details in their network form
//   2 faces        count x 6118 bytes, the members' face pictures
//   3 packets      every framework packet the server sent, headers included
//   4 walls        136 bytes per hand, the whole wall in dealing order
//   5 spare        empty in files this system writes
// The header's checksum is the wrapping sum of the little-endian 32-bit words of the plain
// sections (whole words only, section by section).
//
// Header layout (numbers big-endian unless noted):
//   0 magic E2 E2 E2 E2         4 version 0x00030001      8 title (64)      72 remark (1024)
//   1096 start time (net form)  1104 end time (net form)  1112 rule preset (2)
//   1114 time preset (2)        1116 member size (2)      1118 member count (2)
//   1120 face size (4)          1124 packets size (4)     1128 walls size (4)
//   1132 spare size (4)         1136 cipher version (host order, 4)   1140 key (16)
//   1156 checksum (4)

inline constexpr int MJLOG_HEADER_SIZE = 1160;
inline constexpr uint32_t MJLOG_VERSION = 0x00030001;
inline constexpr int MJLOG_TITLE_SIZE = 64;
inline constexpr int MJLOG_REMARK_SIZE = 1024;
inline constexpr int MJLOG_MEMBER_SIZE = 360;
inline constexpr int MJLOG_FACE_SIZE = 6118;
inline constexpr int MJLOG_WALL_SIZE = 136;
inline constexpr int MJLOG_KEY_SIZE = 16;
inline constexpr int MJLOG_SECTION_COUNT = 5;

// Sections by index.
enum EMjLogSection {
    MJLOG_SECTION_MEMBERS = 0,
    MJLOG_SECTION_FACES = 1,
    MJLOG_SECTION_PACKETS = 2,
    MJLOG_SECTION_WALLS = 3,
    MJLOG_SECTION_SPARE = 4
};

// The header in host form: times with a host-order year, texts zero-terminated (Shift-JIS).
struct SMahjongLogHeader {
    uint32_t version = MJLOG_VERSION;
    char title[MJLOG_TITLE_SIZE]{};
    char remark[MJLOG_REMARK_SIZE]{};
    ZELCMN_TIME startTime{};
    ZELCMN_TIME endTime{};
    int32_t ruleKind = 0;
    int32_t timeKind = 0;
    int32_t memberSize = 0;
    int32_t memberCount = 0;
    int32_t faceSize = 0;
    // Sizes as stored; the signed view matters: a negative one is refused by the reader.
    int32_t packetsSize = 0;
    int32_t wallsSize = 0;
    int32_t spareSize = 0;
    int32_t cipherVersion = 0;
    uint8_t key[MJLOG_KEY_SIZE]{};
    uint32_t checksum = 0;
};

// What every log holds in memory: the header (as an image and in host form), the five sections
// as plain bytes, and the running checksum.
class CMahjongLog {
public:
    CMahjongLog() = default;
    virtual ~CMahjongLog() = default;
    CMahjongLog(const CMahjongLog&) = delete;
    CMahjongLog& operator=(const CMahjongLog&) = delete;

    // The one encoder and decoder of the 1160-byte header. Decoding checks the magic bytes only
    // (false, *out untouched, when they differ or fewer than 1160 bytes are given); the caller
    // judges the rest. Texts are cut so that they stay zero-terminated.
    static void EncodeHeader(const SMahjongLogHeader& head, uint8_t out[MJLOG_HEADER_SIZE]);
    static bool DecodeHeader(const void* data, int len, SMahjongLogHeader* out);

    // The wrapping sum of the whole little-endian 32-bit words of len bytes (a tail of 1-3
    // bytes adds nothing).
    static uint32_t Checksum(const void* data, int len);

    const SMahjongLogHeader& GetHeader() const { return m_header; }
    const uint8_t* GetHeaderImage() const { return m_headerImage; }
    // Section i (EMjLogSection) as plain bytes; an empty block for an index out of range.
    const CCmnData& GetSection(int i) const;

    int GetRuleKind() const { return m_header.ruleKind; }
    int GetTimeKind() const { return m_header.timeKind; }
    const ZELCMN_TIME& GetStartTime() const { return m_header.startTime; }
    const ZELCMN_TIME& GetEndTime() const { return m_header.endTime; }
    const char* GetTitle() const { return m_header.title; }
    const char* GetRemark() const { return m_header.remark; }

protected:
    void ResetChecksum() { m_checksum = 0; }
    void AddChecksum(const void* data, int len) { m_checksum += Checksum(data, len); }
    // Empties every section and resets the header to its defaults.
    void ClearLog();

    SMahjongLogHeader m_header;
    uint8_t m_headerImage[MJLOG_HEADER_SIZE]{};
    CCmnData m_section[MJLOG_SECTION_COUNT];
    uint32_t m_checksum = 0;
};
