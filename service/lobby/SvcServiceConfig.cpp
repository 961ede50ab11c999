/*
 * Turns dotted version text into the number the clients send.
 */
#include "SvcServiceConfig.h"

#include <charconv>

bool SvcParseVersion(const std::string& text, uint32_t* version) {
    uint32_t parts[3] = {0, 0, 0};
    const char* p = text.data();
    const char* end = p + text.size();
    for (int i = 0; i < 3; ++i) {
        auto [next, ec] = std::from_chars(p, end, parts[i]);
        // Each part must be 0-99 so it cannot run into the next part's digits. "1.2.3" gives
        // 10203, and "1" gives 10000.
        if (ec != std::errc() || parts[i] > 99) return false;
        p = next;
        if (p == end) break;
        // A dot after the third part, a fourth part or any other separator fails. "1.2." also
        // fails, because no digits follow its last dot.
        if (*p != '.' || i == 2) return false;
        ++p;
    }
    if (p != end) return false;
    *version = parts[0] * 10000 + parts[1] * 100 + parts[2];
    return true;
}
