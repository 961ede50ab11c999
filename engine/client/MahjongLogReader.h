#pragma once

#include <cstdint>
#include <vector>

#include "MahjongLog.h"
#include "PlayerInfo.h"

struct SMjOldHeader;

// Base of the log readers, one per file layout. Read loads the file and hands its bytes to
// ReadMemory, which the layouts implement; afterwards every reader holds the same thing, whatever
// the layout: the header in host form, the members in host form and sections 2-5 as plain bytes
// in the current form.
//
// Every size in a file is untrusted: readers check it against the bytes that are really there
// before they allocate or read anything, and refuse what does not fit.
class CMahjongLogReader : public CMahjongLog {
public:
    // Files larger than this are refused unread: no real game log comes near it.
    static constexpr int64_t kMaxFileSize = 64 * 1024 * 1024;

    CMahjongLogReader() = default;
    ~CMahjongLogReader() override = default;

    // Why the last Read or ReadMemory refused its input, for telling the person who chose the
    // file. It is only a report: what Read accepts or refuses does not depend on it.
    enum class ERefusal {
        None,         // accepted, or nothing read yet
        NotFound,     // no file at the path
        NoAccess,     // the file is there but cannot be opened (error: errno)
        Directory,    // the path names a directory
        NotAFile,     // a device, pipe or other special file
        Empty,        // a file of 0 bytes
        TooLarge,     // larger than kMaxFileSize
        ReadError,    // reading or keeping the bytes failed (error: errno)
        OtherLayout,  // the file does not begin as this reader's layout does
        Unsupported,  // this layout, in a version or cipher this program does not know (offset)
        CutShort,     // the file ends at offset while the layout needs `needed` bytes
        BadField,     // the header field at offset holds an impossible value
        Checksum      // the sections from offset up to `needed` do not match the checksum
    };
    struct SRefusal {
        ERefusal kind = ERefusal::None;
        int64_t offset = -1;
        int64_t needed = -1;
        int error = 0;
    };

    // Reads the file at path: non-zero when it was of this reader's layout and was read whole.
    virtual int Read(const char* path);
    // The same from a file image of len bytes.
    virtual int ReadMemory(const void* data, int len) = 0;

    const SRefusal& GetRefusal() const { return m_refusal; }

    int GetMemberCount() const { return static_cast<int>(m_members.size()); }
    int GetMemberSize() const { return m_header.memberSize; }
    // Member i in host form; false for an index out of range.
    bool GetMember(int i, stWBNSVC_TAKUMEMBER_DETAIL* out) const;
    // Face picture i (6118 bytes); null for an index out of range.
    const uint8_t* GetFace(int i) const;
    // Sections 3 (packets) and 4 (walls) as plain bytes; null when empty.
    const uint8_t* GetPackets() const { return m_section[MJLOG_SECTION_PACKETS].Data(); }
    int GetPacketsSize() const { return m_section[MJLOG_SECTION_PACKETS].Size(); }
    const uint8_t* GetWalls() const { return m_section[MJLOG_SECTION_WALLS].Data(); }
    int GetWallsSize() const { return m_section[MJLOG_SECTION_WALLS].Size(); }

protected:
    // Forgets everything read before, the last refusal included.
    void Reset();
    // Forgets everything read, records why the input was refused and returns 0, the reader's
    // answer for it.
    int Refuse(ERefusal kind, int64_t offset = -1, int64_t needed = -1, int error = 0);

    // The body shared by both older layouts, after their header: four face pictures, the old
    // record stream (framed by `records`, translated into current packets) and the walls (every
    // byte after the stream). The stream is taken up to its last whole record; a stream size
    // past the end of the file counts as a file cut short. Non-zero on success; a refusal is
    // recorded.
    int ReadOldBody(const SMjOldHeader& head, int records, const uint8_t* data, int len);

    // The file image of the last Read.
    CCmnData m_file;
    std::vector<stWBNSVC_TAKUMEMBER_DETAIL> m_members;
    SRefusal m_refusal;
};
