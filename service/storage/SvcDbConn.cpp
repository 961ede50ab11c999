/*
 * Helpers shared by both database backends: reading cells of a result set, and putting backend
 * words into schema statements. Cells are optional strings. An absent cell, or one outside the
 * rows, counts as NULL, and each reader maps NULL to a fixed default.
 */
#include "SvcDbConn.h"

#include <charconv>
#include <utility>

#include "SvcDbError.h"

namespace {

// A static empty string, so that Text can return a reference even for NULL cells.
const std::string kEmpty;

}  // namespace

bool SSvcDbRows::IsNull(size_t row, size_t col) const {
    // Out-of-range row or column indexes count as NULL instead of failing.
    return row >= rows.size() || col >= rows[row].size() || !rows[row][col];
}

const std::string& SSvcDbRows::Text(size_t row, size_t col) const {
    if (IsNull(row, col)) return kEmpty;
    return *rows[row][col];
}

int64_t SSvcDbRows::Int(size_t row, size_t col) const {
    if (IsNull(row, col)) return 0;
    const std::string& s = *rows[row][col];
    int64_t v = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    // The whole cell must parse. "12a", an empty cell, or a value out of int64 range all throw.
    if (ec != std::errc() || end != s.data() + s.size()) {
        throw CSvcDbError(SVC_ERR_DB, "the database returned \"" + s + "\" where a whole number belongs");
    }
    return v;
}

std::string CSvcDbConn::SubstituteDdl(std::string_view sql, std::string_view key32, std::string_view key64,
                                      std::string_view blob) {
    std::string text(sql);
    for (const auto& [from, to] :
         {std::pair{std::string_view("{KEY32}"), key32}, std::pair{std::string_view("{KEY64}"), key64},
          std::pair{std::string_view("{BLOB}"), blob}}) {
        // The search goes on after the inserted text, so a replacement is never scanned again,
        // even if it holds a placeholder.
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
            text.replace(at, from.size(), to);
    }
    return text;
}
