#pragma once

#include <QByteArray>

// One chat line as the room keeps it: 128 bytes of Shift-JIS text fields, each zero-terminated.
//   0  20  time of arrival, "YYYY/MM/DD hh:mm:ss"
//  20  24  sender's name (at most 20 bytes); empty for a system line
//  44  84  text (at most 80 bytes)
struct stChatLine {
    static constexpr int SIZE = 128;
    static constexpr int TIME_SIZE = 20;
    static constexpr int NAME_SIZE = 24;
    static constexpr int TEXT_SIZE = 84;
    static constexpr int NAME_LIMIT = 20;
    static constexpr int TEXT_LIMIT = 80;

    char szTime[TIME_SIZE];
    char szName[NAME_SIZE];
    char szText[TEXT_SIZE];

    // Fills the line with the current local time, name and text (Shift-JIS, zero-terminated;
    // null means empty). Name and text are cut at 20 and 80 bytes; a double-byte character
    // that would be split by the cut is left out whole, so the field never ends in half a
    // character.
    void Set(const char* name, const char* text);
    // As Set, with a given time text (at most 19 bytes).
    void Set(const char* time, const char* name, const char* text);

    // The 128-byte image of the line.
    QByteArray Encode() const;
    // Reads a 128-byte image; false, leaving the line as it was, when fewer bytes are given.
    // Each field is terminated within its size whatever the image holds.
    bool Decode(const char* data, int size);

    // The number of bytes of s (at most max) that can be taken without splitting a double-byte
    // character; 0 for null.
    static int CutLength(const char* s, int max);
};

static_assert(sizeof(stChatLine) == stChatLine::SIZE, "the chat line is a 128-byte record");
