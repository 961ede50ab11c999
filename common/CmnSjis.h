#pragma once

#include <optional>
#include <string>
#include <string_view>

// Conversion between UTF-8 (the encoding of source files and of the window layer) and the
// Shift-JIS code page 932 that records, packets, log files and service messages carry. Both
// directions go through iconv's "CP932" converter; the whole text converts or nothing does.
//
// The result is std::nullopt when the input is not valid in its encoding (a malformed or
// truncated sequence), when it holds a character the other side cannot represent (for
// CP932: anything outside JIS X 0208 and the Microsoft extensions, such as most emoji), or
// when the converter is not available. Empty input gives an empty string. Zero bytes pass
// through unchanged. Characters the converter maps by its nearest equivalent (e.g. a wave
// dash) count as converted. Any thread may call these at any time.
std::optional<std::string> CmnUtf8ToSjis(std::string_view utf8);
std::optional<std::string> CmnSjisToUtf8(std::string_view sjis);
