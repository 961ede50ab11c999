#pragma once

#include <cstdint>
#include <vector>

#include "MahjongLogOldForm.h"

// Turns the records of an old game log, in order, into the framework packets the current server
// would have sent, so that a replay of an old file sees only the current form. Each packet has
// the 24-byte framework header (the packet type, 255 as its target, the record's sequence
// number, the payload length; entry and computer identity for the substitute packets) and a
// payload made by the command-protocol encoders.
//
//   31 game start (the rule set and the kept round record)    1  kept for the game start
//   6  hand start (dice drawn when the record has none)       11 draw     13 discard
//   15 commands step with the one chosen request               7  hand end with one result
//   2  game end    4 substitute on (111)    5 substitute off (112) for every entry it clears
// A hand start before any rule record is preceded by a game start with a default rule set.
class CMahjongLogOldTranslator {
public:
    CMahjongLogOldTranslator() = default;

    void Reset();
    // Appends the packets rec stands for (none for some) to *out.
    void Translate(const SMjOldRecord& rec, std::vector<uint8_t>* out);

    // The rule set of the game start made last (the default one, or zero before any).
    const SRule& GetRule() const { return m_rule; }

    // The rule set of a game start made before any rule record.
    static SRule DefaultRule();

private:
    void Emit(uint8_t type, uint8_t entry, uint8_t sub, uint32_t seq, const CCmnData& payload,
              std::vector<uint8_t>* out);
    void EmitGameStart(const SRule& rule, const SKyokuInf& kyoku, uint32_t seq, std::vector<uint8_t>* out);
    void EmitMember(uint8_t type, int entry, int sub, int identity, uint32_t seq, std::vector<uint8_t>* out);

    SKyokuInf m_kyoku{};
    bool m_hasKyoku = false;
    uint32_t m_kyokuSeq = 0;
    bool m_started = false;
    SRule m_rule{};
    // The computer identity each entry's substitute was started with; on[i] while it plays.
    int m_identity[MJ_SEAT_COUNT]{};
    bool m_on[MJ_SEAT_COUNT]{};
};
