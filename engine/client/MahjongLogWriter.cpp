/*
 * Builds and writes a current-layout log. The caller fills the header with BuildHeader and the
 * sections with SetMembers and the Set methods, then calls Write. Write creates a temporary file
 * beside the target and calls WriteTo, which derives the section sizes and the checksum from the
 * plain sections, encodes the header and enciphers each non-empty section with the header's key.
 * Write then flushes the file and renames it over the target. A key is generated at construction
 * and a new one is generated by each BuildHeader.
 */
#include "MahjongLogWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "CmnCrypt.h"
#include "WbnEngineDirs.h"

namespace {

// The field is zero-filled and at most size - 1 bytes are copied, so the text is NUL-terminated. A
// null source leaves it empty.
void CopyText(char* dst, const char* src, int size) {
    std::memset(dst, 0, static_cast<size_t>(size));
    if (src == nullptr) return;
    std::strncpy(dst, src, static_cast<size_t>(size - 1));
}

// Writes all n bytes, resuming after interruptions and short writes.
bool WriteAll(int fd, const uint8_t* p, size_t n) {
    while (n > 0) {
        const ssize_t done = ::write(fd, p, n);
        if (done < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write of zero bytes counts as a failure, so the loop cannot spin without progress.
        if (done == 0) return false;
        p += done;
        n -= static_cast<size_t>(done);
    }
    return true;
}

// A name without separators and not a dot entry makes the joined path name a file directly inside
// faceDir.
bool IsPlainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos;
}

// Together with the process id, this gives every temporary name in the process its own suffix,
// even when writers run concurrently.
std::atomic<unsigned> g_tempCounter{0};

}  // namespace

CMahjongLogWriter::CMahjongLogWriter() {
    m_header.cipherVersion = CmnCrypt_GetVersion();
    CmnCrypt_KeyGenerate(m_header.key);
}

// The sizes and the checksum are left for WriteTo to derive from the sections.
void CMahjongLogWriter::BuildHeader(const char* title, const char* remark, const ZELCMN_TIME& start,
                                    const ZELCMN_TIME& end, int rulePreset, int timePreset) {
    m_header.version = MJLOG_VERSION;
    CopyText(m_header.title, title, MJLOG_TITLE_SIZE);
    CopyText(m_header.remark, remark, MJLOG_REMARK_SIZE);
    m_header.startTime = start;
    m_header.endTime = end;
    m_header.ruleKind = rulePreset;
    m_header.timeKind = timePreset;
    m_header.memberSize = MJLOG_MEMBER_SIZE;
    m_header.faceSize = MJLOG_FACE_SIZE;
    m_header.cipherVersion = CmnCrypt_GetVersion();
    CmnCrypt_KeyGenerate(m_header.key);
    m_header.checksum = 0;
}

bool CMahjongLogWriter::SetMembers(int count, const stWBNSVC_TAKUMEMBER_DETAIL* records,
                                   const char* faceDir) {
    // A null record array is accepted only with a count of 0.
    if (count < 0 || count > 0xFFFF || (count > 0 && records == nullptr)) return false;
    std::vector<uint8_t> members(static_cast<size_t>(count) * MJLOG_MEMBER_SIZE);
    std::vector<uint8_t> faces(static_cast<size_t>(count) * MJLOG_FACE_SIZE);
    for (int i = 0; i < count; ++i) {
        CPlayerInfo::ConvertDetailHtoN(
            &records[i], members.data() + static_cast<size_t>(i) * MJLOG_MEMBER_SIZE, MJLOG_MEMBER_SIZE);
        // A picture that cannot be read stays all zero; it does not fail the call.
        ReadFacePicture(faceDir, records[i], faces.data() + static_cast<size_t>(i) * MJLOG_FACE_SIZE);
    }
    CCmnData m;
    CCmnData f;
    // Both sections are built in locals first, so a failed copy leaves the previous members and
    // faces in place.
    if (count > 0 && (!m.Set(members.data(), static_cast<int>(members.size())) ||
                      !f.Set(faces.data(), static_cast<int>(faces.size()))))
        return false;
    // With a count of 0, both sections become empty.
    m_section[MJLOG_SECTION_MEMBERS] = m;
    m_section[MJLOG_SECTION_FACES] = f;
    m_header.memberCount = count;
    m_header.memberSize = MJLOG_MEMBER_SIZE;
    m_header.faceSize = MJLOG_FACE_SIZE;
    return true;
}

bool CMahjongLogWriter::SetBlock(int section, const void* data, int size) {
    // A size of 0 empties the section.
    if (size < 0 || (size > 0 && data == nullptr)) return false;
    CCmnData block;
    if (size > 0 && !block.Set(data, size)) return false;
    m_section[section] = block;
    return true;
}

bool CMahjongLogWriter::SetPackets(const void* data, int size) {
    return SetBlock(MJLOG_SECTION_PACKETS, data, size);
}

bool CMahjongLogWriter::SetWalls(const void* data, int size) {
    return SetBlock(MJLOG_SECTION_WALLS, data, size);
}

bool CMahjongLogWriter::SetSpare(const void* data, int size) {
    return SetBlock(MJLOG_SECTION_SPARE, data, size);
}

void CMahjongLogWriter::ReadFacePicture(const char* faceDir, const stWBNSVC_TAKUMEMBER_DETAIL& member,
                                        uint8_t out[MJLOG_FACE_SIZE]) {
    std::memset(out, 0, MJLOG_FACE_SIZE);
    if (faceDir == nullptr) return;
    // strnlen bounds the name in case faceFile fills its array without a terminator.
    std::string name(member.faceFile, strnlen(member.faceFile, sizeof member.faceFile));
    // An empty file name falls back to the name for the face number.
    if (name.empty()) name = WbnEngineFaceFileName(member.faceNo);
    if (!IsPlainFileName(name)) return;
    const std::string path = std::string(faceDir) + "/" + name;
    // Only regular files: a device or a pipe of that name must not stall the game's end.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat st {};
    // A short file fills only its own bytes; the rest of the picture stays zero.
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        size_t got = 0;
        while (got < static_cast<size_t>(MJLOG_FACE_SIZE)) {
            const ssize_t n = ::read(fd, out + got, MJLOG_FACE_SIZE - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += static_cast<size_t>(n);
        }
    }
    ::close(fd);
}

// The header is always derived from the current sections, so sizes and the checksum cannot go
// stale between Set calls.
bool CMahjongLogWriter::WriteTo(int fd) {
    m_header.memberSize = MJLOG_MEMBER_SIZE;
    m_header.faceSize = MJLOG_FACE_SIZE;
    m_header.packetsSize = m_section[MJLOG_SECTION_PACKETS].Size();
    m_header.wallsSize = m_section[MJLOG_SECTION_WALLS].Size();
    m_header.spareSize = m_section[MJLOG_SECTION_SPARE].Size();
    ResetChecksum();
    // The checksum covers the plain sections in index order, as the readers recompute it.
    for (const CCmnData& s : m_section)
        AddChecksum(s.Data(), s.Size());
    m_header.checksum = m_checksum;
    EncodeHeader(m_header, m_headerImage);
    if (!WriteAll(fd, m_headerImage, MJLOG_HEADER_SIZE)) return false;
    for (const CCmnData& s : m_section) {
        // Empty sections take no bytes, matching the reader, which skips sections of size 0.
        if (s.Size() <= 0) continue;
        // Enciphering into a separate buffer keeps the sections plain, so WriteTo can be called
        // again.
        std::vector<uint8_t> cipher(static_cast<size_t>(s.Size()));
        if (!CmnCrypt_Encrypt(m_header.key, s.Data(), cipher.data(), s.Size())) return false;
        if (!WriteAll(fd, cipher.data(), cipher.size())) return false;
    }
    return true;
}

bool CMahjongLogWriter::Write(const char* path) {
    if (path == nullptr || *path == '\0') return false;
    // The temporary file lives in the final file's directory so that the rename stays inside
    // one file system and replaces the final name in one step.
    const std::string temp = std::string(path) + ".tmp-" + std::to_string(::getpid()) + "-" +
                             std::to_string(g_tempCounter.fetch_add(1));
    // O_EXCL makes the call fail rather than open a file that already has this name.
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = WriteTo(fd);
    // The data is flushed to disk before the rename replaces the final name.
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), path) != 0) ok = false;
    // On any failure, the temporary file is removed and the file at path is left as it was.
    if (!ok) ::unlink(temp.c_str());
    return ok;
}
