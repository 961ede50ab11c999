#pragma once

#include <cstddef>
#include <cstdint>

#include "CmnBytes.h"
#include "CmnData.h"
#include "SvcMsgText.h"

// Helpers shared by the encoders and decoders of this library; not part of its interface.

// Appends n bytes (nothing for n = 0: an empty block refuses even an empty write).
inline bool SvcMsgWire_Add(CCmnData* out, const void* bytes, size_t n) {
    if (!out) return false;
    return n == 0 || out->Add(bytes, static_cast<int>(n));
}

inline bool SvcMsgWire_Add(CCmnData* out, const CCmnData& part) {
    if (!out) return false;
    return part.Size() == 0 || out->Add(&part);
}

// The input of a decoder holds at least need bytes.
inline bool SvcMsgWire_Holds(const void* data, int len, int need) {
    return len >= need && (data != nullptr || len == 0);
}

// An ordinary text field: the wire field is as large as the host field and keeps a zero.
template <size_t N>
void SvcMsgWire_PutText(uint8_t* out, const char (&field)[N]) {
    SvcMsg_PutText(out, N, N - 1, field, N);
}

template <size_t N>
void SvcMsgWire_TakeText(const uint8_t* in, char (&field)[N]) {
    SvcMsg_TakeText(in, N, field, N);
}

inline void SvcMsgWire_PutBe32(uint8_t* p, int32_t v) {
    CmnPutBe32(p, static_cast<uint32_t>(v));
}

inline int32_t SvcMsgWire_GetBe32s(const uint8_t* p) {
    return static_cast<int32_t>(CmnGetBe32(p));
}
