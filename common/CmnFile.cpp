#include "CmnFile.h"

#include <sys/stat.h>
#include <sys/types.h>

namespace {

// The longest joined path, as the directory-and-name open has always allowed.
constexpr int kMaxPath = 259;

}  // namespace

CCmnFile::~CCmnFile() {
    Close();
}

bool CCmnFile::Open(const char* dir, const char* name) {
    // Like every open, a refused one still closes the previous file.
    Close();
    if (!dir || !name) return false;
    char path[kMaxPath + 1];
    const int len = std::snprintf(path, sizeof path, "%s/%s", dir, name);
    if (len < 0 || len > kMaxPath) return false;
    return Open(path);
}

void CCmnFile::Close() {
    if (!m_file) return;
    std::fclose(m_file);
    m_file = nullptr;
}

bool CCmnFile::IsExistent(const char* path) {
    struct stat st {};
    return path && *path && ::stat(path, &st) == 0;
}

bool CCmnFile::MakeDir(const char* path) {
    if (!path || !*path) return false;
    return IsExistent(path) || ::mkdir(path, 0755) == 0;
}

bool CCmnFile::OpenMode(const char* path, const char* mode) {
    Close();
    if (!path || !*path) return false;
    m_file = std::fopen(path, mode);
    return m_file != nullptr;
}
