#pragma once

#include "CmnData.h"
#include "CmnFile.h"

// A file opened for binary reading.
class CCmnIFile : public CCmnFile {
public:
    CCmnIFile() = default;
    ~CCmnIFile() override = default;

    using CCmnFile::Open;
    // Opens path with mode "rb"; true when open.
    bool Open(const char* path) override;

    // Reads up to n bytes into out; the number read (0 at the end, without a file or out).
    unsigned Read(void* out, unsigned n);
    // Empties out, then appends the rest of the file in pieces of 4096 bytes until the end or
    // until an append fails. Returns out's size (0 for a null out).
    int Read(CCmnData* out);
    // Positions at offset bytes from the start of the file; false for a negative offset.
    bool Seek(int offset);
};
