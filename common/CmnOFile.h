#pragma once

#include "CmnFile.h"

// A file created or truncated for binary writing.
class CCmnOFile : public CCmnFile {
public:
    CCmnOFile() = default;
    ~CCmnOFile() override = default;

    using CCmnFile::Open;
    // Opens path with mode "wb"; true when open.
    bool Open(const char* path) override;

    // True when all n bytes were written; false for a null p or a negative n.
    bool Write(const void* p, int n);
    // Writes n bytes of s (n = 0: the whole zero-terminated string); no line end is added.
    // False for a null s.
    bool WriteString(const char* s, int n = 0);
};
