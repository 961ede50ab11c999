/*
 * Binary reading on a stream opened with mode "rb", either in sized chunks or as the whole
 * remaining file.
 */
#include "CmnIFile.h"

bool CCmnIFile::Open(const char* path) {
    return OpenMode(path, "rb");
}

unsigned CCmnIFile::Read(void* out, unsigned n) {
    if (!m_file || !out || n == 0) return 0;
    return static_cast<unsigned>(std::fread(out, 1, n, m_file));
}

int CCmnIFile::Read(CCmnData* out) {
    if (!out) return 0;
    out->Clear();
    if (!m_file) return 0;
    unsigned char piece[4096];
    for (;;) {
        const size_t got = std::fread(piece, 1, sizeof piece, m_file);
        if (got == 0 || !out->Add(piece, static_cast<int>(got))) break;
        // A short piece means fread reached the end or hit an error, so the loop stops without
        // another call.
        if (got < sizeof piece) break;
    }
    return out->Size();
}

bool CCmnIFile::Seek(int offset) {
    if (!m_file || offset < 0) return false;
    return std::fseek(m_file, offset, SEEK_SET) == 0;
}
