#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "SvcStatus.h"

// The limits of the texts the service stores, and their Shift-JIS form in records. Every limit
// is the size of the zero-terminated record field the text travels in, less its terminator,
// measured in Shift-JIS (code page 932) bytes: a double-byte character takes two.
class CSvcText {
public:
    static constexpr int kIdMax = 11;        // the 12-byte id of a saved user and a launch file
    static constexpr int kHandleMax = 23;    // the 24-byte handle name of the member records
    static constexpr int kPasswordMax = 23;  // the 24-byte saved password
    static constexpr int kCommentMax = 127;  // the 128-byte profile comment and second text
    static constexpr int kRankTextMax = 9;   // the 12-byte rank text and the 10-byte class text
    static constexpr int kHostMax = 39;      // the 40-byte host text of a server address
    static constexpr int kFaceFileMax = 15;  // the 16-byte face file name

    // A log-in id (UTF-8): 1 to kIdMax bytes in Shift-JIS, no white space or control characters.
    static SSvcStatus CheckId(std::string_view id);
    // A handle name (UTF-8): 1 to kHandleMax bytes in Shift-JIS, no control characters, no white
    // space at either end.
    static SSvcStatus CheckHandle(std::string_view handle);
    // A free text (UTF-8) of at most maxBytes bytes in Shift-JIS; multiLine allows CR, LF and
    // TAB, any other control character is refused. what names the field in the message.
    static SSvcStatus CheckText(std::string_view text, int maxBytes, bool multiLine, const char* what);
    // A password as a client sends it (Shift-JIS bytes): 1 to kPasswordMax bytes, no zero byte.
    static SSvcStatus CheckPassword(std::string_view sjis);
    // A host name or address: 1 to kHostMax printable ASCII bytes without spaces.
    static SSvcStatus CheckHost(std::string_view host);

    // The one UTF-8 spelling of a text that clients can send: the text converted to Shift-JIS
    // and back. Some characters have several UTF-8 forms that Shift-JIS joins (a wave dash
    // U+301C and a full-width tilde U+FF5E are both 0x8160), and an id or a handle must be
    // the same whichever way it arrives. A text that does not convert is returned as it is.
    static std::string Canonical(std::string_view utf8);

    // Writes the Shift-JIS form of a UTF-8 text into a zero-terminated record field of
    // fieldSize bytes, zero-filled, cut at a character boundary when it does not fit. A text
    // that does not convert leaves the field empty.
    static void ToField(std::string_view utf8, char* field, size_t fieldSize);
    // The UTF-8 form of a zero-terminated Shift-JIS field of at most fieldSize bytes; false
    // when it does not convert.
    static bool FromField(const char* field, size_t fieldSize, std::string* utf8);
};
