#pragma once

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "CmnData.h"
#include "PlayerInfo.h"

// Expected wire bytes spelled out field by field, in the order and sizes of the layouts, so
// that a test states a form independently of the encoder under test.
class CBytes {
public:
    CBytes& U8(int v) {
        m_bytes.push_back(static_cast<uint8_t>(v));
        return *this;
    }
    CBytes& Be16(int v) { return U8(v >> 8).U8(v); }
    CBytes& Be32(int64_t v) {
        return U8(static_cast<int>(v >> 24)).U8(static_cast<int>(v >> 16)).Be16(static_cast<int>(v));
    }
    CBytes& Raw(std::initializer_list<int> bytes) {
        for (int b : bytes)
            U8(b);
        return *this;
    }
    // The text's bytes, then zeros up to the field's size.
    CBytes& Text(std::string_view text, size_t field) {
        m_bytes.insert(m_bytes.end(), text.begin(), text.end());
        return Zero(field - text.size());
    }
    CBytes& Zero(size_t n) {
        m_bytes.insert(m_bytes.end(), n, 0);
        return *this;
    }
    // One record of a service message run: code, length, data.
    CBytes& Record(int32_t code, const std::vector<uint8_t>& data) {
        return Be32(code).Be32(static_cast<int64_t>(data.size())).Add(data);
    }
    CBytes& Add(const std::vector<uint8_t>& more) {
        m_bytes.insert(m_bytes.end(), more.begin(), more.end());
        return *this;
    }
    operator std::vector<uint8_t>() const { return m_bytes; }
    size_t size() const { return m_bytes.size(); }

private:
    std::vector<uint8_t> m_bytes;
};

inline std::vector<uint8_t> ToBytes(const CCmnData& data) {
    return data.Size() > 0 ? std::vector<uint8_t>(data.Data(), data.Data() + data.Size())
                           : std::vector<uint8_t>{};
}

// Member details with a distinct value in every numeric field, and their network form.
inline stWBNSVC_TAKUMEMBER_DETAIL SampleDetail(int32_t userNo) {
    stWBNSVC_TAKUMEMBER_DETAIL d;
    CPlayerInfo::ClearDetail(&d);
    d.userNo = userNo;
    std::strcpy(d.handleName, "Taro");
    std::strcpy(d.faceFile, "1a2b3c4d.bmp");
    d.grade = 0x0A0B;
    d.badge = 0x11121314;
    d.faceNo = 99;
    d.point = 0x21222324;
    d.rating = 0x3132;
    d.profile[7] = 0x4142;
    return d;
}

inline std::vector<uint8_t> SampleDetailBytes(int32_t userNo) {
    return CBytes()
        .Be32(userNo)
        .Text("Taro", 24)
        .Zero(12)
        .Text("1a2b3c4d.bmp", 16)
        .Zero(128)
        .Be16(0x0A0B)  // 184
        .Be16(0)
        .Be32(0x11121314)
        .Raw({99, 0, 0, 0})
        .Be32(0x21222324)  // 196
        .Be32(-1)
        .Be16(0x3132)  // 204
        .Be16(0xFFFF)
        .Zero(4)
        .Raw({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF})  // 212-225
        .Be16(0x4142)
        .Zero(4)
        .Zero(128);
}
