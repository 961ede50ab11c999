#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Builds one compact JSON text: values, arrays and objects in the order they are written, with
// the commas and the escaping done here. Strings are taken as UTF-8 and passed through; control
// characters, quotes and backslashes are escaped. The caller keeps the nesting balanced.
class CJsonWriter {
public:
    CJsonWriter& BeginObject();
    CJsonWriter& EndObject();
    CJsonWriter& BeginArray();
    CJsonWriter& EndArray();
    // The name of the next member of the object being written.
    CJsonWriter& Key(std::string_view name);
    CJsonWriter& Value(std::string_view text);
    CJsonWriter& Value(const char* text) { return Value(std::string_view(text)); }
    CJsonWriter& Value(int64_t number);
    CJsonWriter& Value(int number) { return Value(static_cast<int64_t>(number)); }
    CJsonWriter& Value(bool flag);
    // Three decimals; a value that is not finite is written as null.
    CJsonWriter& Value(double number);
    CJsonWriter& Null();
    // An array of numbers in one go.
    CJsonWriter& Numbers(const int* values, int count);

    const std::string& Text() const { return m_out; }

    // The text as a JSON string literal, quotes included.
    static std::string Quote(std::string_view text);

private:
    void BeforeValue();

    std::string m_out;
    // One entry per open array or object: whether it has no element yet.
    std::vector<bool> m_empty;
    bool m_afterKey = false;
};
