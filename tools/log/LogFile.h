#pragma once

#include <string>

#include "LogContent.h"

class CMahjongLogReader;

// A .wlg file on disk, read through the engine's readers of the three layouts (current first).
class CLogFile {
public:
    enum EResult {
        LOAD_OK = 0,
        LOAD_MISSING = 1,     // the file does not exist or cannot be opened
        LOAD_UNREADABLE = 2,  // no reader accepts it
    };

    // Reads path with every reader; content comes from the first that accepts it (layouts 3,
    // 2, 1 in that order), and accepted counts how many did.
    static int Load(const std::string& path, SLogContent* content, int* accepted, std::string* error);

    // The content a reader holds after a successful read; layout names the reader's layout.
    static void FromReader(const CMahjongLogReader& reader, int layout, SLogContent* content);
};
