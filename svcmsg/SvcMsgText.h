#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// Text fields of the service records: zero-terminated Shift-JIS in a field of fixed size.
//
// Every text the encoders write and the decoders give back is in one normal form: the bytes up
// to the first zero, at most a given number of them (size - 1 for an ordinary field, so that a
// zero always follows), cut so that it never ends with the first half of a double-byte
// character, and zero bytes after it to the end of the field. Cutting at a character keeps a
// shortened name displayable; one form both ways keeps decode, encode and decode again equal.

// Length of the normal form of text (textSize bytes or up to its first zero) within max bytes.
size_t SvcMsg_TextLength(const char* text, size_t textSize, size_t max);

// Writes text into a host field of fieldSize bytes in normal form (at most fieldSize - 1
// bytes), zero-filling the rest.
void SvcMsg_SetText(char* field, size_t fieldSize, std::string_view text);
template <size_t N>
void SvcMsg_SetText(char (&field)[N], std::string_view text) {
    SvcMsg_SetText(field, N, text);
}

// The text of a host field: up to its first zero, never past the field.
std::string_view SvcMsg_GetText(const char* field, size_t fieldSize);
template <size_t N>
std::string_view SvcMsg_GetText(const char (&field)[N]) {
    return SvcMsg_GetText(field, N);
}

// Wire side, for the encoders and decoders. PutText writes the normal form of a host field
// (text, textSize bytes) within max bytes into the wire field of fieldSize bytes at out (max <=
// fieldSize). TakeText reads at most max bytes of the wire field at in into a host field of
// fieldSize bytes (max < fieldSize) in normal form; it never reads more than max bytes.
void SvcMsg_PutText(uint8_t* out, size_t fieldSize, size_t max, const char* text, size_t textSize);
void SvcMsg_TakeText(const uint8_t* in, size_t max, char* field, size_t fieldSize);
