#pragma once

#include "CmnData.h"
#include "CmnMemory.h"

// Byte string that knows the double-byte Japanese code page (Shift-JIS, code page 932): a
// byte 0x81 or above outside 0xA1-0xDF leads a two-byte character, 0xA1-0xDF are single-byte
// half-width katakana. A zero byte always follows the content, so the data is a valid
// zero-terminated string; the storage grows in steps of 256 bytes and never shrinks.
// Positions are byte offsets. Not synchronised.
class CCmnString {
public:
    CCmnString() = default;
    virtual ~CCmnString() = default;
    CCmnString(const CCmnString&) = delete;
    CCmnString& operator=(const CCmnString&) = delete;

    // Replaces the content with n bytes of s (n <= 0: the whole string). A null s empties the
    // string. False when s is non-null but empty (the string is then empty too) or when the
    // storage cannot grow (the string is then empty).
    bool Set(const char* s, int n = 0);
    // Replaces the content with s; a null or empty s empties the string.
    CCmnString& operator=(const char* s);
    // Appends n bytes of s (n <= 0: the whole string). False when there is nothing to append
    // or the storage cannot grow (the content is then unchanged).
    bool Add(const char* s, int n = 0);
    // Appends s when it is non-empty.
    CCmnString& operator+=(const char* s);

    // The byte at pos while 0 <= pos < length, otherwise an empty string; never null.
    const char* Data(int pos = 0) const;
    // The byte at pos while 0 <= pos < length, else 0.
    char GetChar(int pos) const;
    int Length() const { return m_length; }

    // True when s is non-empty and the content begins with it.
    bool StartIs(const char* s) const;
    // True when s is non-empty, not longer than the content, and the content ends with it.
    bool EndIs(const char* s) const;
    // Compares n bytes of s (n < 1: the whole string) with the content at pos; true when equal
    // and pos + n <= length. False for pos < 0 or a null s.
    bool IsMatch(int pos, const char* s, int n = 0) const;
    // Byte-wise search (it may match inside a double-byte character): the first position
    // >= from where s occurs; -1 when absent or s is null or empty.
    int FindString(const char* s, int from = 0) const;

    // strlen(s); 0 for null.
    static int GetStringLength(const char* s);
    // True for half-width katakana, 0xA1-0xDF.
    static bool IsHanKana(char c);
    // True for the lead byte of a double-byte character: above 0x80 and not half-width katakana.
    static bool IsKanjiTop(char c);
    // Lays s out in lines of exactly width bytes into out: a double-byte character never
    // straddles two lines (a space takes the last byte instead) and the last line is padded
    // with spaces. Returns the number of lines; -1 when width <= 1 or out is null. A null s
    // lays out as an empty text (0 lines). A lead byte with no byte after it is kept as a
    // single byte.
    static int SeparateWinStr(const char* s, CCmnData* out, int width);

private:
    // Writes n bytes of s at offset and the terminating zero; false, changing nothing that
    // the string's length covers, when the storage cannot grow.
    bool Store(const char* s, int n, int offset);

    CCmnMemory m_storage;
    int m_length = 0;
};
