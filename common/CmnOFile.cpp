/*
 * Writes raw bytes to a file that CCmnFile opens in mode "wb".
 */
#include "CmnOFile.h"

#include <cstring>

bool CCmnOFile::Open(const char* path) {
    return OpenMode(path, "wb");
}

bool CCmnOFile::Write(const void* p, int n) {
    if (!m_file || !p || n < 0) return false;
    return std::fwrite(p, 1, static_cast<size_t>(n), m_file) == static_cast<size_t>(n);
}

bool CCmnOFile::WriteString(const char* s, int n) {
    if (!s) return false;
    // n of 0 means the whole string: "abc" writes 3 bytes and no terminator; a negative n fails in
    // Write.
    if (n == 0) n = static_cast<int>(std::strlen(s));
    return Write(s, n);
}
