/*
 * Implements the text normal form for host and wire fields. SvcMsg_TextLength measures it, and the
 * set, put and take functions copy that many bytes and zero-fill the rest of the destination.
 */
#include "SvcMsgText.h"

#include <algorithm>
#include <cstring>

#include "CmnString.h"

size_t SvcMsg_TextLength(const char* text, size_t textSize, size_t max) {
    if (!text) return 0;
    const size_t end = std::min(textSize, max);
    size_t n = 0;
    // The loop stops at the first zero, at end, or before a lead byte whose second byte is
    // missing. For example, with max 3 and a lead byte at index 2, the result is 2 rather than a
    // split character.
    while (n < end && text[n] != '\0') {
        if (CCmnString::IsKanjiTop(text[n])) {
            // Half a character is dropped: its second byte is missing, a zero or beyond max.
            if (n + 1 >= end || text[n + 1] == '\0') break;
            n += 2;
        } else {
            ++n;
        }
    }
    return n;
}

void SvcMsg_SetText(char* field, size_t fieldSize, std::string_view text) {
    if (!field || fieldSize == 0) return;
    // fieldSize - 1 leaves room for the terminating zero.
    const size_t n = SvcMsg_TextLength(text.data(), text.size(), fieldSize - 1);
    std::memcpy(field, text.data(), n);
    std::memset(field + n, 0, fieldSize - n);
}

std::string_view SvcMsg_GetText(const char* field, size_t fieldSize) {
    if (!field) return {};
    // strnlen stops at fieldSize, so a field with no zero is returned whole, never read past.
    return {field, strnlen(field, fieldSize)};
}

void SvcMsg_PutText(uint8_t* out, size_t fieldSize, size_t max, const char* text, size_t textSize) {
    const size_t n = SvcMsg_TextLength(text, textSize, std::min(max, fieldSize));
    if (n > 0) std::memcpy(out, text, n);
    std::memset(out + n, 0, fieldSize - n);
}

void SvcMsg_TakeText(const uint8_t* in, size_t max, char* field, size_t fieldSize) {
    // Passing max as textSize means no more than max wire bytes are examined, even without a zero
    // among them.
    const size_t n = SvcMsg_TextLength(reinterpret_cast<const char*>(in), max, std::min(max, fieldSize - 1));
    if (n > 0) std::memcpy(field, in, n);
    std::memset(field + n, 0, fieldSize - n);
}
