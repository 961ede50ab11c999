#pragma once

// Byte helpers shared by the framework's tests: packets laid out by hand, so that the tests
// compare the framework's output against bytes worked out independently of its encoder.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "CmnData.h"

namespace tgmtest {

using Bytes = std::vector<uint8_t>;

inline Bytes BytesOf(const CCmnData& data) {
    if (data.Size() <= 0) return {};
    return Bytes(data.Data(0), data.Data(0) + data.Size());
}

// The buffers are sized before copying: GCC 12 at -O3 misreads an insert at the end of a
// freshly built vector as an out-of-bounds copy (-Warray-bounds) and would stop Release builds.
inline Bytes Cat(std::initializer_list<Bytes> parts) {
    size_t size = 0;
    for (const Bytes& part : parts)
        size += part.size();
    Bytes all(size);
    auto out = all.begin();
    for (const Bytes& part : parts)
        out = std::copy(part.begin(), part.end(), out);
    return all;
}

// A server packet laid out by hand: the given entry, target 255, zero time, a payload under
// 256 bytes.
inline Bytes Pkt(uint8_t type, uint8_t seq, const Bytes& payload = {}, uint8_t entry = 0) {
    const Bytes header = {type, entry, 0xFF, 0, 0, 0, 0, seq, 0, 0,
                          0,    0,     0,    0, 0, 0, 0, 0,   0, static_cast<uint8_t>(payload.size()),
                          0,    0,     0,    0};
    return Cat({header, payload});
}

}  // namespace tgmtest
