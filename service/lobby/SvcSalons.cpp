/*
 * Builds the list of salons from a line-based text, either the built-in text or a file, and
 * answers lookups and entry checks on it. Load reads the whole file and hands it to Parse. Parse
 * checks every line and replaces the stored list only when the whole text is good, so a failed
 * parse leaves the target unchanged. Default parses the built-in text and drops the error. Find
 * walks the list in file order, and MayEnter checks one salon record against one member's details.
 */
#include "SvcSalons.h"

#include <charconv>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>

#include "CmnSjis.h"
#include "SvcMsgText.h"

namespace {

// Removes spaces, tabs and carriage returns at both ends, so CRLF files read like LF files. For
// example " a b\r" gives "a b", and a string made only of these characters gives "".
std::string Trim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return "";
    const size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Accepts a field only if all of it is one decimal number within [low, high]. from_chars stops at
// the first non-digit, so "12x" fails the ptr != end test, and an empty field fails because
// nothing is parsed. *value is written only on success.
bool Number(const std::string& text, long long low, long long high, long long* value) {
    long long v = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, v);
    if (ec != std::errc() || ptr != end || v < low || v > high) return false;
    *value = v;
    return true;
}

}  // namespace

// The text uses the same format Parse reads. The first three salons give only the four required
// fields, so their flags, requirement, option and table kind stay zero.
const char* CSvcSalons::DefaultText() {
    return R"(# The salons of wbn-svcd: one line per salon (wbn-svcd --help explains the fields).
# NUMBER | RULE | NAME | SHORT NAME | FLAGS | REQUIREMENT | OPTION | TABLE KIND
1 | 0 | 公式ルール | 公式
2 | 1 | 競技ルール | 競技
3 | 2 | 競技ルール（喰い断無） | 喰断無
# The parlour rules: a requirement of 1 without an option byte lets everybody in (with 0,
# the clients would admit only members who hold money) and offers open tables only.
4 | 3 | 雀荘ルール（東南戦） | 東南 | 0 | 1 | 0 | 0
5 | 4 | 雀荘ルール（東風戦） | 東風 | 0 | 1 | 0 | 0
)";
}

// If the built-in text failed to parse, Parse would leave the list empty, because out is only
// written on success.
CSvcSalons CSvcSalons::Default() {
    CSvcSalons salons;
    std::string error;
    Parse(DefaultText(), &salons, &error);
    return salons;
}

bool CSvcSalons::Parse(const std::string& text, CSvcSalons* out, std::string* error) {
    std::vector<stWBNSVC_SALON> salons;
    std::set<int> numbers;
    std::istringstream in(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        *error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(in, line)) {
        ++lineNo;
        // The comment is cut off before the fields are split, so a '#' anywhere, even inside a
        // name, ends the line.
        const size_t hash = line.find('#');
        if (hash != std::string::npos) line.erase(hash);
        // Blank and comment-only lines are skipped after lineNo has been counted, so the reported
        // numbers match the file.
        if (Trim(line).empty()) continue;
        std::vector<std::string> f;
        std::istringstream fields(line);
        std::string field;
        while (std::getline(fields, field, '|'))
            f.push_back(Trim(field));
        // getline yields no field after a final '|', so one is added back. "1|0|a|b|" then has
        // five fields, and the empty fifth one counts as left out.
        if (!line.empty() && line.back() == '|') f.push_back("");
        if (f.size() < 4 || f.size() > 8) return fail("a salon has 4 to 8 fields separated by '|'");

        // Value-initialised, so optional fields that are left out stay zero. The zero bytes after
        // a copied name also end the name, because at most size - 1 bytes are copied.
        stWBNSVC_SALON s{};
        long long v = 0;
        if (!Number(f[0], 1, 254, &v)) return fail("the salon number must be 1-254");
        // The set's insert reports false for a number it already holds, so a repeated salon number
        // fails on its second line.
        if (!numbers.insert(static_cast<int>(v)).second) return fail("salon " + f[0] + " is listed twice");
        s.salonNo = static_cast<uint8_t>(v);
        if (!Number(f[1], 0, 4, &v)) return fail("the rule kind must be 0-4");
        s.salonKind = static_cast<uint8_t>(v);
        s.open = 1;
        // Lets the name and the short name share one conversion and one length check. The entries
        // refer into f and s, so they are only used inside this loop pass.
        const struct {
            const std::string& text;
            char* field;
            size_t size;
            const char* what;
        } names[] = {{f[2], s.name, sizeof s.name, "the name"},
                     {f[3], s.shortName, sizeof s.shortName, "the short name"}};
        for (const auto& n : names) {
            const auto sjis = CmnUtf8ToSjis(n.text);
            if (!sjis || sjis->empty())
                return fail(std::string(n.what) + " must be a text Shift-JIS can carry");
            // One byte is kept for the terminating zero. For example, a field of 8 bytes takes at
            // most 7 bytes of Shift-JIS.
            if (sjis->size() > n.size - 1) {
                return fail(std::string(n.what) + " takes at most " + std::to_string(n.size - 1) +
                            " bytes in Shift-JIS");
            }
            std::memcpy(n.field, sjis->data(), sjis->size());
        }
        // An empty optional field is treated like a missing one and keeps its zero.
        if (f.size() > 4 && !f[4].empty()) {
            // The upper bound is a long long, so the whole uint32_t range up to 4294967295 is
            // accepted.
            if (!Number(f[4], 0, 0xFFFFFFFFLL, &v)) return fail("the flags must be a number 0-4294967295");
            s.flags = static_cast<uint32_t>(v);
        }
        if (f.size() > 5 && !f[5].empty()) {
            if (!Number(f[5], INT32_MIN, INT32_MAX, &v))
                return fail("the requirement must be a 32-bit number");
            s.requirement = static_cast<int32_t>(v);
        }
        if (f.size() > 6 && !f[6].empty()) {
            if (!Number(f[6], 0, 255, &v)) return fail("the option must be 0-255");
            s.option = static_cast<uint8_t>(v);
        }
        if (f.size() > 7 && !f[7].empty()) {
            if (!Number(f[7], 0, 255, &v)) return fail("the table kind must be 0-255");
            s.takuKind = static_cast<uint8_t>(v);
        }
        salons.push_back(s);
    }
    // A text that holds only comments or blank lines is refused, and out keeps its previous list.
    if (salons.empty()) {
        *error = "no salon is listed";
        return false;
    }
    out->m_salons = std::move(salons);
    return true;
}

bool CSvcSalons::Load(const std::string& path, CSvcSalons* out, std::string* error) {
    // Opened in binary mode so the bytes reach Parse unchanged; Trim removes any carriage returns.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = "cannot read " + path;
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!Parse(text.str(), out, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

// Returns a pointer into m_salons, which is valid only until the list is replaced. Parse stores
// only the numbers 1-254, so other numbers return null.
const stWBNSVC_SALON* CSvcSalons::Find(int salonNo) const {
    for (const stWBNSVC_SALON& s : m_salons) {
        if (s.salonNo == salonNo) return &s;
    }
    return nullptr;
}

bool CSvcSalons::MayEnter(const stWBNSVC_SALON& salon, const stWBNSVC_TAKUMEMBER_DETAIL& member) {
    // A closed salon admits nobody, whatever the member holds.
    if (!salon.open) return false;
    // Below requirement 1, only kinds 3 and 4 look at money. For example, with requirement 0, kind
    // 3 and money 0 the member is refused, while kind 1 admits the same member.
    if (salon.requirement < 1) return (salon.salonKind != 3 && salon.salonKind != 4) || member.money > 0;
    // With requirement 1 or more, option 0 admits everyone, as the built-in salons 4 and 5 do. Any
    // other option needs a non-zero chip value.
    return salon.option == 0 || member.chip != 0;
}
