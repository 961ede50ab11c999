/*
 * Converts between tile codes and mpsz text. The parser buffers digits until a suit letter
 * arrives, then maps each digit through KindOf. The printer writes a suit letter whenever the suit
 * changes, and once more at the end. MJ_ParseMpszTile is the parser restricted to exactly one
 * tile.
 */
#include "PaiNotation.h"

#include "Pai.h"

namespace {

// Kind of digit d in suit letter s; 0 when the pair names no tile.
int KindOf(char suit, int digit) {
    switch (suit) {
        case 'm':
            // Digit 0 maps to the suit's five; the caller adds the red mark, so "0p" becomes 15 |
            // 128.
            return digit == 0 ? 5 : digit;
        case 'p':
            return digit == 0 ? 15 : 10 + digit;
        case 's':
            return digit == 0 ? 25 : 20 + digit;
        case 'z':
            // Honours accept only 1-7, so 0z, 8z and 9z give 0 and the caller reports them as not
            // a tile.
            return digit >= 1 && digit <= 7 ? 30 + digit : 0;
        default:
            return 0;
    }
}

}  // namespace

bool MJ_ParseMpsz(std::string_view text, std::vector<int>* codes, std::string* error) {
    std::vector<int> parsed;
    std::string pending;  // digits waiting for their suit letter
    // Always returns false, so each failing path can end with return fail(...). The message is
    // stored only when the caller supplied a string.
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    for (char c : text) {
        if (c >= '0' && c <= '9') {
            pending += c;
            continue;
        }
        if (c != 'm' && c != 'p' && c != 's' && c != 'z') {
            return fail(std::string("unexpected character '") + c + "' in \"" + std::string(text) + "\"");
        }
        if (pending.empty())
            return fail(std::string("suit letter '") + c + "' without digits in \"" + std::string(text) +
                        "\"");
        for (char d : pending) {
            const int digit = d - '0';
            const int kind = KindOf(c, digit);
            if (kind == 0) return fail(std::string(1, d) + c + " is not a tile");
            // Only digit 0 is marked red; with z a 0 never gets this far because KindOf returned
            // 0.
            parsed.push_back(digit == 0 ? kind | MJ_PAI_AKA : kind);
        }
        pending.clear();
    }
    if (!pending.empty())
        return fail("digits \"" + pending + "\" without a suit letter in \"" + std::string(text) + "\"");
    // Empty text parses to an empty list and succeeds.
    if (codes) *codes = std::move(parsed);
    return true;
}

std::string MJ_ToMpsz(const int* codes, int count) {
    std::string out;
    char suit = 0;
    // A null array or a count of zero or less yields an empty string.
    for (int i = 0; codes && i < count; ++i) {
        const int code = codes[i];
        const int kind = MJ_PAI_KIND(code);
        if (!MJ_IsValidKind(kind)) continue;
        // kind / 10 picks the letter: 15 gives 'p' and 31 gives 'z'.
        const char s = "mpsz"[kind / 10];
        // Tracing {1,2,3,31}: the digits "123" are written, then 'm' is closed when the suit
        // changes, then '1'; the final 'z' is added after the loop.
        if (suit && s != suit) out += suit;
        suit = s;
        out += MJ_IsAka(code) ? '0' : static_cast<char>('0' + kind % 10);
    }
    if (suit) out += suit;
    return out;
}

int MJ_ParseMpszTile(std::string_view text) {
    std::vector<int> codes;
    // 0 serves as the failure value because it is the no-tile code; a text naming two tiles, such
    // as "55m", is rejected as well.
    if (!MJ_ParseMpsz(text, &codes, nullptr) || codes.size() != 1) return 0;
    return codes[0];
}
