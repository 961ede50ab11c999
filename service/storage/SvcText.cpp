/*
 * Checks UTF-8 texts against the byte limits of the Shift-JIS record fields they travel in, and
 * moves texts between UTF-8 and zero-terminated Shift-JIS fields. Every length check converts with
 * CmnUtf8ToSjis first, so the count is in field bytes, and a character that code page 932 lacks
 * makes the text invalid rather than shortened. CheckId and CheckHandle apply their own space
 * rules and then hand the text to CheckText, while CheckPassword and CheckHost look only at raw
 * bytes and convert nothing.
 */
#include "SvcText.h"

#include <cstring>
#include <optional>

#include "CmnSjis.h"

namespace {

// U+3000, the ideographic (full-width) space.
constexpr std::string_view kWideSpace = "\xE3\x80\x80";

bool IsControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Controls are tested on raw UTF-8 bytes; every byte of a multi-byte UTF-8 sequence is 0x80 or
// above, so only real ASCII controls and DEL match.
bool HasControl(std::string_view text, bool multiLine) {
    for (unsigned char c : text) {
        if (!IsControl(c)) continue;
        if (multiLine && (c == '\r' || c == '\n' || c == '\t')) continue;
        return true;
    }
    return false;
}

// First byte of a Shift-JIS double-byte character.
bool IsSjisLead(unsigned char c) {
    // Bytes 0xA1 to 0xDF fall outside both ranges: they are single-byte half-width katakana and
    // step by one.
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

// The Shift-JIS length of a UTF-8 text, or an error naming the field.
SSvcStatus SjisLength(std::string_view text, const char* what, size_t* length) {
    const std::optional<std::string> sjis = CmnUtf8ToSjis(text);
    if (!sjis) {
        return {SVC_ERR_INVALID,
                std::string(what) + " holds characters that Shift-JIS (code page 932) cannot carry"};
    }
    *length = sjis->size();
    return {};
}

SSvcStatus TooLong(const char* what, int maxBytes) {
    return {SVC_ERR_INVALID, std::string(what) + " is longer than " + std::to_string(maxBytes) +
                                 " bytes in Shift-JIS (a double-byte character counts 2)"};
}

}  // namespace

SSvcStatus CSvcText::CheckText(std::string_view text, int maxBytes, bool multiLine, const char* what) {
    if (HasControl(text, multiLine))
        return {SVC_ERR_INVALID, std::string(what) + " holds control characters"};
    size_t length = 0;
    SSvcStatus st = SjisLength(text, what, &length);
    if (!st) return st;
    // With kHandleMax 23, twelve double-byte characters make 24 bytes and are refused, though they
    // are only twelve characters.
    if (length > static_cast<size_t>(maxBytes)) return TooLong(what, maxBytes);
    return {};
}

SSvcStatus CSvcText::CheckId(std::string_view id) {
    if (id.empty()) return {SVC_ERR_INVALID, "the id is empty"};
    // Both the ASCII space and the full-width space are refused anywhere in the id; tabs and other
    // controls are left to CheckText with multiLine false.
    if (id.find(' ') != std::string_view::npos || id.find(kWideSpace) != std::string_view::npos) {
        return {SVC_ERR_INVALID, "the id holds spaces"};
    }
    return CheckText(id, kIdMax, false, "the id");
}

SSvcStatus CSvcText::CheckHandle(std::string_view handle) {
    if (handle.empty()) return {SVC_ERR_INVALID, "the handle name is empty"};
    // Only the ends are tested, so inner spaces as in "Taro Yamada" pass.
    const bool spaceAtEnds = handle.front() == ' ' || handle.back() == ' ' ||
                             handle.starts_with(kWideSpace) || handle.ends_with(kWideSpace);
    if (spaceAtEnds) return {SVC_ERR_INVALID, "the handle name begins or ends with a space"};
    return CheckText(handle, kHandleMax, false, "the handle name");
}

SSvcStatus CSvcText::CheckPassword(std::string_view sjis) {
    if (sjis.empty()) return {SVC_ERR_INVALID, "the password is empty"};
    // The password is already Shift-JIS, so its length is its byte count; a zero byte would end it
    // early in a zero-terminated field.
    if (sjis.find('\0') != std::string_view::npos) return {SVC_ERR_INVALID, "the password holds a zero byte"};
    if (sjis.size() > static_cast<size_t>(kPasswordMax)) return TooLong("the password", kPasswordMax);
    return {};
}

SSvcStatus CSvcText::CheckHost(std::string_view host) {
    if (host.empty()) return {SVC_ERR_INVALID, "the host is empty"};
    if (host.size() > static_cast<size_t>(kHostMax)) {
        return {SVC_ERR_INVALID, "the host is longer than " + std::to_string(kHostMax) + " bytes"};
    }
    for (unsigned char c : host) {
        // This refuses space and controls (0x20 and below) and DEL and every non-ASCII byte (0x7F
        // and above), UTF-8 included.
        if (c <= 0x20 || c >= 0x7F)
            return {SVC_ERR_INVALID, "the host holds characters other than printable ASCII"};
    }
    return {};
}

std::string CSvcText::Canonical(std::string_view utf8) {
    const std::optional<std::string> sjis = CmnUtf8ToSjis(utf8);
    // Either conversion failing gives back the input unchanged, so Canonical itself never fails.
    if (!sjis) return std::string(utf8);
    const std::optional<std::string> back = CmnSjisToUtf8(*sjis);
    return back ? *back : std::string(utf8);
}

void CSvcText::ToField(std::string_view utf8, char* field, size_t fieldSize) {
    if (!field || fieldSize == 0) return;
    // Zero-filling first leaves an empty, terminated field when conversion fails, and no stale
    // bytes after a shorter text.
    std::memset(field, 0, fieldSize);
    const std::optional<std::string> sjis = CmnUtf8ToSjis(utf8);
    if (!sjis) return;
    // Take whole characters only, leaving room for the terminator.
    size_t n = 0;
    while (n < sjis->size()) {
        const size_t step = IsSjisLead(static_cast<unsigned char>((*sjis)[n])) ? 2 : 1;
        // Example: fieldSize 5 and the 5 Shift-JIS bytes of "ab", one double-byte character and
        // "c": n goes 0, 1, 2, 4, then 4 + 1 > 4 stops it, so 4 bytes are copied and the last byte
        // stays zero. The second test stops at a lead byte that has no trail byte after it.
        if (n + step > fieldSize - 1 || n + step > sjis->size()) break;
        n += step;
    }
    std::memcpy(field, sjis->data(), n);
}

bool CSvcText::FromField(const char* field, size_t fieldSize, std::string* utf8) {
    if (!field || !utf8) return false;
    // strnlen stops at the first zero or at fieldSize, so a field filled to its end with no
    // terminator is still read within its bounds.
    const size_t n = strnlen(field, fieldSize);
    const std::optional<std::string> text = CmnSjisToUtf8(std::string_view(field, n));
    if (!text) return false;
    *utf8 = *text;
    return true;
}
