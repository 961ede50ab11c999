#include "MahjongLogReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

int CMahjongLogReader::Read(const char* path) {
    Reset();
    m_file.Clear();
    if (path == nullptr) return 0;
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return 0;
    struct stat st {};
    // Only regular files of a sane size; the size decides the one allocation made here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0 || st.st_size > kMaxFileSize) {
        ::close(fd);
        return 0;
    }
    const int size = static_cast<int>(st.st_size);
    bool ok = m_file.Alloc(size) != nullptr;
    int got = 0;
    while (ok && got < size) {
        const ssize_t n = ::read(fd, m_file.GetBuffer(got), static_cast<size_t>(size - got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        got += static_cast<int>(n);
    }
    ::close(fd);
    // A file that shrank while it was read is taken as far as it went.
    if (!ok || got <= 0 || !m_file.Set(m_file.GetBuffer(), got)) {
        m_file.Clear();
        return 0;
    }
    return ReadMemory(m_file.Data(), m_file.Size());
}

bool CMahjongLogReader::GetMember(int i, stWBNSVC_TAKUMEMBER_DETAIL* out) const {
    if (out == nullptr || i < 0 || i >= GetMemberCount()) return false;
    *out = m_members[static_cast<size_t>(i)];
    return true;
}

const uint8_t* CMahjongLogReader::GetFace(int i) const {
    if (i < 0 || i >= GetMemberCount()) return nullptr;
    const CCmnData& faces = m_section[MJLOG_SECTION_FACES];
    if (static_cast<int64_t>(i + 1) * MJLOG_FACE_SIZE > faces.Size()) return nullptr;
    return faces.Data(i * MJLOG_FACE_SIZE);
}

void CMahjongLogReader::Reset() {
    ClearLog();
    m_members.clear();
}
