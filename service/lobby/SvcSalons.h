#pragma once

#include <string>
#include <vector>

#include "PlayerInfo.h"
#include "SvcMsgRecords.h"

// The salons of the service, read from a configuration file (or the built-in set, which is the
// shipped service/salons.conf): one salon per line,
//
//   NUMBER | RULE | NAME | SHORT NAME [| FLAGS [| REQUIREMENT [| OPTION [| TABLE KIND]]]]
//
// NUMBER 1-254 (unique), RULE the predefined rule kind 0-4 that the salon's tables play (the
// salon kind of its record), NAME at most 31 and SHORT NAME at most 7 bytes in Shift-JIS (the
// file is UTF-8), FLAGS the record's flag bits, REQUIREMENT a signed number, OPTION and TABLE
// KIND 0-255 (the bytes at 12 and 13 of the record). Blank lines and everything after '#' are
// ignored; spaces around fields are dropped. Every listed salon is open.
class CSvcSalons {
public:
    // The built-in salons: one per predefined rule kind.
    static const char* DefaultText();
    static CSvcSalons Default();

    // False with the line and the fault in *error.
    static bool Parse(const std::string& text, CSvcSalons* out, std::string* error);
    static bool Load(const std::string& path, CSvcSalons* out, std::string* error);

    // In file order.
    const std::vector<stWBNSVC_SALON>& GetList() const { return m_salons; }
    // Null when there is no such salon.
    const stWBNSVC_SALON* Find(int salonNo) const;

    // Whether a member with these details may enter the salon, by the rules the clients apply
    // before they ask: below a requirement of 1 the salons of kinds 3 and 4 want money (the
    // value at 200) above 0; from 1 on, a non-zero option byte wants chips (the value at 206).
    static bool MayEnter(const stWBNSVC_SALON& salon, const stWBNSVC_TAKUMEMBER_DETAIL& member);

private:
    std::vector<stWBNSVC_SALON> m_salons;
};
