/*
 * Loads a log file into memory with POSIX calls and hands the image to the layout's ReadMemory.
 * Also holds the member and face accessors, the refusal bookkeeping, and the body reader shared by
 * the two older layouts. That body reader rebuilds members from the old header, translates the old
 * record stream into current packets, and fills the sections, checksum and header image as the
 * current layout would hold them. Each failure path goes through Refuse, which clears what was
 * read and returns 0.
 */
#include "MahjongLogReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "MahjongLogOldForm.h"
#include "MahjongLogOldTranslator.h"

int CMahjongLogReader::Read(const char* path) {
    // Both the parsed state and the previous file image are dropped first, so a refused path
    // leaves nothing of an earlier file behind.
    Reset();
    m_file.Clear();
    if (path == nullptr || *path == '\0') return Refuse(ERefusal::NotFound);
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        // ENOENT and ENOTDIR mean nothing is there. Any other errno, such as EACCES, becomes
        // NoAccess with the errno kept.
        const bool missing = error == ENOENT || error == ENOTDIR;
        return Refuse(missing ? ERefusal::NotFound : ERefusal::NoAccess, -1, -1, error);
    }
    struct stat st {};
    // Only regular files of a sane size; the size decides the one allocation made here.
    ERefusal refusal = ERefusal::None;
    int error = 0;
    // The checks run on the opened descriptor, so they apply to the file that is actually read.
    if (::fstat(fd, &st) != 0) {
        error = errno;
        refusal = ERefusal::ReadError;
    } else if (S_ISDIR(st.st_mode)) {
        refusal = ERefusal::Directory;
    } else if (!S_ISREG(st.st_mode)) {
        refusal = ERefusal::NotAFile;
    } else if (st.st_size <= 0) {
        refusal = ERefusal::Empty;
    } else if (st.st_size > kMaxFileSize) {
        refusal = ERefusal::TooLarge;
    }
    if (refusal != ERefusal::None) {
        ::close(fd);
        return Refuse(refusal, -1, -1, error);
    }
    // The cast fits in int because the size was just bounded by kMaxFileSize.
    const int size = static_cast<int>(st.st_size);
    bool ok = m_file.Alloc(size) != nullptr;
    if (!ok) error = ENOMEM;
    int got = 0;
    // An interrupted read is retried. An error or end of file stops the loop, so got can end below
    // size.
    while (ok && got < size) {
        const ssize_t n = ::read(fd, m_file.GetBuffer(got), static_cast<size_t>(size - got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        got += static_cast<int>(n);
    }
    ::close(fd);
    // A file that shrank while it was read is taken as far as it went.
    if (!ok || got <= 0 || !m_file.Set(m_file.GetBuffer(), got)) {
        // got 0 with no errno means the file was empty by the time it was read. Otherwise the
        // errno is reported, or ENOMEM when the buffer could not be allocated or kept.
        m_file.Clear();
        if (ok && got <= 0 && error == 0) return Refuse(ERefusal::Empty);
        return Refuse(ERefusal::ReadError, -1, -1, error != 0 ? error : ENOMEM);
    }
    // ReadMemory parses the reader's own copy, which stays in m_file.
    return ReadMemory(m_file.Data(), m_file.Size());
}

// The member is copied out, so the caller's record does not depend on the reader's lifetime.
bool CMahjongLogReader::GetMember(int i, stWBNSVC_TAKUMEMBER_DETAIL* out) const {
    if (out == nullptr || i < 0 || i >= GetMemberCount()) return false;
    *out = m_members[static_cast<size_t>(i)];
    return true;
}

const uint8_t* CMahjongLogReader::GetFace(int i) const {
    if (i < 0 || i >= GetMemberCount()) return nullptr;
    const CCmnData& faces = m_section[MJLOG_SECTION_FACES];
    // The 64-bit product cannot overflow. A face is returned only when its whole picture is
    // present; for example, i = 3 needs 4 * MJLOG_FACE_SIZE bytes.
    if (static_cast<int64_t>(i + 1) * MJLOG_FACE_SIZE > faces.Size()) return nullptr;
    return faces.Data(i * MJLOG_FACE_SIZE);
}

void CMahjongLogReader::Reset() {
    ClearLog();
    m_members.clear();
    m_refusal = SRefusal{};
}

// Reset runs first, so sections filled before the failure are not left visible next to the
// refusal.
int CMahjongLogReader::Refuse(ERefusal kind, int64_t offset, int64_t needed, int error) {
    Reset();
    m_refusal = SRefusal{kind, offset, needed, error};
    return 0;
}

// Fills the same members, sections, checksum and header a current-layout file would give.
int CMahjongLogReader::ReadOldBody(const SMjOldHeader& head, int records, const uint8_t* data, int len) {
    const int headerSize = MJ_OldHeaderSize(head.form);
    // The record stream begins after the header and the MJOLD_MEMBERS face pictures.
    const int64_t streamStart = static_cast<int64_t>(headerSize) + MJOLD_MEMBERS * MJLOG_FACE_SIZE;
    // A header size of 0 means the form is not one this reader lays out.
    if (data == nullptr || headerSize == 0) return Refuse(ERefusal::OtherLayout);
    if (len < streamStart) return Refuse(ERefusal::CutShort, len, streamStart);
    // The stream size follows the version, or the magic and the version in layout 2.
    if (head.streamSize < 0) return Refuse(ERefusal::BadField, head.form == MJOLD_FORM_LAYOUT2 ? 8 : 4);
    const int start = static_cast<int>(streamStart);
    // The stream is clipped to the bytes present. For example, a stream size of 5000 with 3000
    // bytes after start gives 3000.
    const int stream = std::min(head.streamSize, len - start);

    // Members are rebuilt from the names and ranks of the header; the picture is the logged one.
    m_members.assign(MJOLD_MEMBERS, stWBNSVC_TAKUMEMBER_DETAIL{});
    // Each member starts zeroed; only names, ranks, the face number and the face set come from the
    // old header.
    for (int i = 0; i < MJOLD_MEMBERS; ++i) {
        stWBNSVC_TAKUMEMBER_DETAIL& m = m_members[static_cast<size_t>(i)];
        std::memset(&m, 0, sizeof m);
        std::memcpy(m.handleName, head.names[i], sizeof m.handleName);
        std::memcpy(m.rankName, head.ranks[i], sizeof m.rankName);
        m.faceNo = 99;
        m.faceSet = head.memberByte[i];
    }
    if (!m_section[MJLOG_SECTION_FACES].Set(data + headerSize, MJOLD_MEMBERS * MJLOG_FACE_SIZE))
        return Refuse(ERefusal::ReadError, -1, -1, ENOMEM);

    CMahjongLogOldTranslator translator;
    std::vector<uint8_t> packets;
    const uint8_t* p = data + start;
    int left = stream;
    for (;;) {
        const int kind = MJ_OldRecordKind(records, p, left);
        const int size = MJ_OldRecordSize(records, kind);
        // An unknown kind, a record cut short or too few bytes for a head end the stream.
        if (kind < 0 || size == 0 || size > left) break;
        SMjOldRecord rec;
        // A record that does not decode ends the stream like a short one; later stream bytes are
        // not translated.
        if (!MJ_DecodeOldRecord(records, p, size, &rec)) break;
        // A single translator covers the whole stream, so round, rule and substitute state carry
        // from record to record.
        translator.Translate(rec, &packets);
        p += size;
        left -= size;
    }
    // The walls begin after the whole clipped stream, not after the last decoded record, so
    // undecodable stream bytes fall into neither section.
    const int wallsStart = start + stream;
    // With no packets, the packets section stays empty and its size in the header is 0.
    if ((!packets.empty() &&
         !m_section[MJLOG_SECTION_PACKETS].Set(packets.data(), static_cast<int>(packets.size()))) ||
        (len > wallsStart && !m_section[MJLOG_SECTION_WALLS].Set(data + wallsStart, len - wallsStart)))
        return Refuse(ERefusal::ReadError, -1, -1, ENOMEM);

    // The plain members in their network form, as the current layout keeps them.
    uint8_t net[MJLOG_MEMBER_SIZE];
    // Members are added in network form, as the current layout stores that section.
    for (const auto& m : m_members) {
        CPlayerInfo::ConvertDetailHtoN(&m, net, MJLOG_MEMBER_SIZE);
        if (!m_section[MJLOG_SECTION_MEMBERS].Add(net, MJLOG_MEMBER_SIZE))
            return Refuse(ERefusal::ReadError, -1, -1, ENOMEM);
    }
    // The sum covers every section in index order, the same order the writer uses, so the rebuilt
    // header agrees with its sections.
    ResetChecksum();
    for (int i = 0; i < MJLOG_SECTION_COUNT; ++i)
        AddChecksum(m_section[i].Data(), m_section[i].Size());
    m_header.version = head.version;
    std::memcpy(m_header.title, head.title, sizeof m_header.title);
    std::memcpy(m_header.remark, head.remark, sizeof m_header.remark);
    m_header.startTime = head.startTime;
    m_header.endTime = head.endTime;
    // These come from the last game start the translator made; with none made, they are 0.
    m_header.ruleKind = translator.GetRule().ruleKind;
    m_header.timeKind = translator.GetRule().timeKind;
    m_header.memberSize = MJLOG_MEMBER_SIZE;
    m_header.memberCount = MJOLD_MEMBERS;
    m_header.faceSize = MJLOG_FACE_SIZE;
    m_header.packetsSize = m_section[MJLOG_SECTION_PACKETS].Size();
    m_header.wallsSize = m_section[MJLOG_SECTION_WALLS].Size();
    m_header.checksum = m_checksum;
    // The header image is encoded from the filled header, as though it had been read from a
    // current-layout file.
    EncodeHeader(m_header, m_headerImage);
    return 1;
}
