#pragma once

#include <cstdint>
#include <string>

#include "MahjongLog.h"
#include "PlayerInfo.h"

// Writes a game log once the game is over: build the header, hand over the members (their face
// pictures are read from the face folder), the packet stream and the walls, then Write.
//
// The sections are kept plain until Write, which enciphers copies of them under the file's key.
// Write never leaves a half-written file under the final name: it writes a temporary file next
// to it and renames it over the final name only when every byte is out.
class CMahjongLogWriter : public CMahjongLog {
public:
    CMahjongLogWriter();
    ~CMahjongLogWriter() override = default;

    // Header: texts (Shift-JIS, cut to 63 and 1023 bytes; null = empty), the game's start and
    // end time in host form, the rule and time presets. A fresh key is made for the file.
    void BuildHeader(const char* title, const char* remark, const ZELCMN_TIME& start, const ZELCMN_TIME& end,
                     int rulePreset, int timePreset);
    // Members in host form and their face pictures from faceDir (see ReadFacePicture). False,
    // changing nothing, for a count outside 0..65535 or null records with a positive count.
    bool SetMembers(int count, const stWBNSVC_TAKUMEMBER_DETAIL* records, const char* faceDir);
    // The packet stream, the wall block and the spare section, copied. False, changing nothing,
    // for a negative size or null data with a positive size.
    bool SetPackets(const void* data, int size);
    bool SetWalls(const void* data, int size);
    bool SetSpare(const void* data, int size);

    // Writes the file, replacing any file of that name. False when the temporary file cannot be
    // made or written or cannot take the final name; the temporary file is then removed and an
    // existing file of the final name is left as it was.
    bool Write(const char* path);

    // The face picture of a member: the first 6118 bytes of the member's own face file (bytes
    // 40-55 of the record), or of the standard face file of its face number when that name is
    // empty, in faceDir; zeros where the file is missing or shorter. Only plain file names are
    // looked up: a name holding a path separator or naming "." or ".." reads nothing, so a
    // record from elsewhere cannot pull an arbitrary file into the log.
    static void ReadFacePicture(const char* faceDir, const stWBNSVC_TAKUMEMBER_DETAIL& member,
                                uint8_t out[MJLOG_FACE_SIZE]);

private:
    bool SetBlock(int section, const void* data, int size);
    bool WriteTo(int fd);
};
