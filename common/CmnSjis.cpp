#include "CmnSjis.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace {

struct IconvCloser {
    void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

// One descriptor per call: a descriptor carries conversion state and must not be shared
// between threads, and opening one is cheap next to the texts converted.
std::optional<std::string> Convert(const char* to, const char* from, std::string_view in) {
    if (in.empty()) return std::string();
    iconv_t raw = iconv_open(to, from);
    if (raw == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::unique_ptr<void, IconvCloser> cd(raw);

    // Three output bytes per input byte cover both directions (a half-width katakana byte
    // becomes three UTF-8 bytes); the loop still grows the buffer should that ever be short.
    std::string out(in.size() * 3, '\0');
    size_t used = 0;
    char* inPtr = const_cast<char*>(in.data());  // iconv reads through a non-const pointer only
    size_t inLeft = in.size();
    for (;;) {
        char* outPtr = out.data() + used;
        size_t outLeft = out.size() - used;
        const size_t rc = iconv(raw, &inPtr, &inLeft, &outPtr, &outLeft);
        used = static_cast<size_t>(outPtr - out.data());
        if (rc != static_cast<size_t>(-1)) break;
        if (errno != E2BIG) return std::nullopt;  // EILSEQ: bad or unmappable; EINVAL: truncated
        out.resize(out.size() * 2);
    }
    out.resize(used);
    return out;
}

// Out of memory is one more reason for no result, never an exception to the caller.
std::optional<std::string> ConvertNoThrow(const char* to, const char* from, std::string_view in) noexcept {
    try {
        return Convert(to, from, in);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<std::string> CmnUtf8ToSjis(std::string_view utf8) {
    return ConvertNoThrow("CP932", "UTF-8", utf8);
}

std::optional<std::string> CmnSjisToUtf8(std::string_view sjis) {
    return ConvertNoThrow("UTF-8", "CP932", sjis);
}
