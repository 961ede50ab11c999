/*
 * Writes compact JSON into one growing string. Every call that adds an element first runs
 * BeforeValue, which uses a stack of per-container "still empty" flags and a flag set by Key to
 * decide whether a comma goes in front. Begin calls push a flag and End calls pop one without
 * checking which kind of container they close, so the caller must pair them.
 */
#include "JsonWriter.h"

#include <cmath>
#include <cstdio>

CJsonWriter& CJsonWriter::BeginObject() {
    BeforeValue();
    m_out += '{';
    m_empty.push_back(true);
    return *this;
}

// A closing bracket skips BeforeValue: it never takes a comma and never marks its container as
// having an element.
CJsonWriter& CJsonWriter::EndObject() {
    m_out += '}';
    if (!m_empty.empty()) m_empty.pop_back();
    return *this;
}

CJsonWriter& CJsonWriter::BeginArray() {
    BeforeValue();
    m_out += '[';
    m_empty.push_back(true);
    return *this;
}

CJsonWriter& CJsonWriter::EndArray() {
    m_out += ']';
    if (!m_empty.empty()) m_empty.pop_back();
    return *this;
}

CJsonWriter& CJsonWriter::Key(std::string_view name) {
    BeforeValue();
    m_out += Quote(name);
    m_out += ':';
    m_afterKey = true;
    return *this;
}

CJsonWriter& CJsonWriter::Value(std::string_view text) {
    BeforeValue();
    m_out += Quote(text);
    return *this;
}

CJsonWriter& CJsonWriter::Value(int64_t number) {
    BeforeValue();
    m_out += std::to_string(number);
    return *this;
}

CJsonWriter& CJsonWriter::Value(double number) {
    BeforeValue();
    if (!std::isfinite(number)) {
        m_out += "null";
        return *this;
    }
    char text[64];
    // Fixed three decimals, e.g. 2.5 is written as 2.500 and 1.0/3 as 0.333.
    std::snprintf(text, sizeof text, "%.3f", number);
    m_out += text;
    return *this;
}

CJsonWriter& CJsonWriter::Value(bool flag) {
    BeforeValue();
    m_out += flag ? "true" : "false";
    return *this;
}

CJsonWriter& CJsonWriter::Null() {
    BeforeValue();
    m_out += "null";
    return *this;
}

CJsonWriter& CJsonWriter::Numbers(const int* values, int count) {
    BeginArray();
    // Each element goes through the int overload and so through the int64_t path; a count of 0 or
    // less writes [].
    for (int i = 0; i < count; ++i)
        Value(values[i]);
    return EndArray();
}

// Trace: BeginArray pushes true, the first Value sees true, writes no comma and sets false, and
// the second sees false and writes one, giving [1,2]. Key runs this before its name, so the comma
// precedes the key and the key's value then skips the check.
void CJsonWriter::BeforeValue() {
    // A value right after its key needs no separator; any other element after the first of
    // its array or object does.
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (m_empty.empty()) return;
    if (!m_empty.back()) m_out += ',';
    m_empty.back() = false;
}

std::string CJsonWriter::Quote(std::string_view text) {
    std::string out = "\"";
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (u < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", u);
                    out += buf;
                } else {
                    out += c;
                }
        }
    }
    out += '"';
    return out;
}
