#pragma once

#include <cstdio>

// Binary file on a C stream: the base of the reading and writing files. Every result is false
// or 0 while no file is open. Not synchronised; one thread uses an object at a time.
class CCmnFile {
public:
    CCmnFile() = default;
    virtual ~CCmnFile();
    CCmnFile(const CCmnFile&) = delete;
    CCmnFile& operator=(const CCmnFile&) = delete;

    // Opens path in the mode of the derived class; an open file is closed first, even when
    // the new one cannot be opened.
    virtual bool Open(const char* path) = 0;
    // Opens dir + '/' + name (paths join with '/' here, not a backslash). The joined path may
    // hold at most 259 characters; a longer one is refused rather than cut, since a cut path
    // would open some other file.
    bool Open(const char* dir, const char* name);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }

    // True when something exists at path (file or directory).
    static bool IsExistent(const char* path);
    // True when path exists or one directory level could be created there (mode 0755; missing
    // parents are not made).
    static bool MakeDir(const char* path);

protected:
    // Closes any open file, then opens path with the stdio mode; true when open.
    bool OpenMode(const char* path, const char* mode);

    FILE* m_file = nullptr;
};
