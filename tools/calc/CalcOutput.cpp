/*
 * Formats the calculator's score result record and wait lists either as readable text or as a
 * single-line JSON object. CalcResultKind classifies a record by its first yaku id, and both score
 * formatters walk the yaku list until a zero id or MJ_YAKU_MAX entries. Shift-JIS names from the
 * yaku and limit tables are converted to UTF-8 before they are padded or escaped. Tiles are
 * printed in mpsz notation.
 */
#include "CalcOutput.h"

#include <algorithm>

#include "CmnSjis.h"
#include "PaiNotation.h"
#include "Yaku.h"

namespace {

// A null name becomes an empty text, and a failed conversion prints "?" so that the entry is still
// shown.
std::string Utf8(const char* sjis) {
    return CmnSjisToUtf8(sjis ? sjis : "").value_or("?");
}

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            static const char* const kHex = "0123456789abcdef";
            out += "\\u00";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

std::string TileName(int kind) {
    return MJ_ToMpsz(&kind, 1);
}

// Display width of a UTF-8 text in terminal columns (CJK and full-width forms count two).
int Columns(const std::string& text) {
    int columns = 0;
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The sequence length comes from the UTF-8 lead byte. Continuation bytes are never visited
        // because i jumps over the whole sequence.
        const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // Each three- or four-byte sequence counts two columns and each one- or two-byte sequence
        // counts one, so a name of four three-byte characters is 8 columns wide.
        columns += len >= 3 ? 2 : 1;
        i += static_cast<size_t>(len);
    }
    return columns;
}

}  // namespace

const char* CalcResultKind(const SAgariInf& agari) {
    // The first yaku id alone decides the kind. Every id from YAKU_KYUUSYUKYUUHAI to
    // YAKU_SUUNINRIITI inclusive counts as an abort.
    const int first = agari.yaku[0][0];
    if (first == 0) return "none";
    if (first == YAKU_CHONBO_YAKUNASI || first == YAKU_CHONBO_FURITEN) return "chombo";
    if (first >= YAKU_KYUUSYUKYUUHAI && first <= YAKU_SUUNINRIITI) return "abort";
    return "win";
}

std::string FormatScoreJson(const SAgariInf& a) {
    std::string out = "{\"kind\": ";
    out += JsonString(CalcResultKind(a));
    out += ", \"yaku\": [";
    // Stops at the first zero id, or after MJ_YAKU_MAX entries when the list is full.
    for (int i = 0; i < MJ_YAKU_MAX && a.yaku[i][0] != 0; ++i) {
        if (i) out += ", ";
        out += "{\"id\": " + std::to_string(a.yaku[i][0]) +
               ", \"name\": " + JsonString(Utf8(GetYakuName(a.yaku[i][0]))) +
               ", \"han\": " + std::to_string(a.yaku[i][1]) + "}";
    }
    out += "], \"han\": " + std::to_string(a.han) + ", \"fu\": " + std::to_string(a.fu) +
           ", \"mangan\": " + std::to_string(a.mangan) + ", \"point\": " + std::to_string(a.point) +
           ", \"pointKo\": " + std::to_string(a.pointKo) + ", \"furikomi\": " + std::to_string(a.furikomi) +
           ", \"move\": [";
    // Writes one payment entry per seat, MJ_SEAT_COUNT in all.
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        out += (i ? ", " : "") + std::to_string(a.move[i]);
    return out + "]}\n";
}

std::string FormatScoreText(const SAgariInf& a, bool tsumo, bool dealer) {
    const std::string kind = CalcResultKind(a);
    if (kind == "none") return "No win: the tile does not complete the hand.\n";
    if (kind == "chombo") {
        const char* why = a.yaku[0][0] == YAKU_CHONBO_FURITEN
                              ? "a ron while furiten"
                              : "no yaku, or the tile does not complete the hand";
        return "Chombo: " + Utf8(GetYakuName(a.yaku[0][0])) + " (" + why +
               ")\nPayment: " + std::to_string(a.point) + "\n";
    }
    std::string out;
    bool yakuman = false;
    for (int i = 0; i < MJ_YAKU_MAX && a.yaku[i][0] != 0; ++i) {
        const std::string name = Utf8(GetYakuName(a.yaku[i][0]));
        // Pads the name to 24 columns with at least one space. A name 8 columns wide gets 16
        // spaces, and one 30 columns wide still gets one.
        out += "  " + name + std::string(static_cast<size_t>(std::max(1, 24 - Columns(name))), ' ');
        // Under a yakuman limit, an entry with zero han prints as yakuman, and the total line then
        // reads "Yakuman" instead of han and fu.
        if (a.mangan >= MANGAN_YAKUMAN && a.yaku[i][1] == 0) {
            out += "役満\n";
            yakuman = true;
        } else {
            out += std::to_string(a.yaku[i][1]) + " han\n";
        }
    }
    std::string total = yakuman ? "Yakuman" : std::to_string(a.han) + " han " + std::to_string(a.fu) + " fu";
    const std::string limit = Utf8(GetManganName(a.mangan));
    // An empty limit name adds nothing to the total line.
    if (!limit.empty()) total += " " + limit;
    out = "Yaku:\n" + out + "Total: " + total + "\n";
    if (!tsumo) {
        out += "Payment: ron " + std::to_string(a.point) + "\n";
    } else if (dealer || a.pointKo == 0) {
        out += "Payment: tsumo " + std::to_string(a.point) + " all\n";
    } else {
        out += "Payment: tsumo " + std::to_string(a.pointKo) + " / " + std::to_string(a.point) +
               " (each non-dealer / the dealer)\n";
    }
    return out;
}

std::string FormatWaitsText(const std::vector<int>& waits) {
    if (waits.empty()) return "Not tenpai.\n";
    std::string out = "Tenpai, waiting on:";
    for (int kind : waits)
        out += " " + TileName(kind);
    return out + "\n";
}

std::string FormatWaitsJson(const std::vector<int>& waits) {
    // tenpai is true exactly when the list is non-empty. Waits are printed as mpsz strings in the
    // order given.
    std::string out = std::string("{\"tenpai\": ") + (waits.empty() ? "false" : "true") + ", \"waits\": [";
    for (size_t i = 0; i < waits.size(); ++i)
        out += (i ? ", " : "") + JsonString(TileName(waits[i]));
    return out + "]}\n";
}
