#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "LogContent.h"
#include "MahjongProtocol.h"

// One step of play in a hand, as the server announced it.
struct SLogAction {
    enum EKind { TUMO = 1, SUTE = 3, CMD = 5 };
    int kind = 0;
    int seat = 0;  // the acting seat: the drawer, the discarder, the chosen seat of a commands step
    SMjTumo tumo{};
    SSuteInf sute{};
    SMjCmdStep cmd{};
};

// One hand: its start record, its steps in order and, when it was settled, its end record.
struct SLogHand {
    SMjStageStart start{};
    std::vector<SLogAction> actions;
    bool ended = false;
    SMjStageEnd end{};
};

// A game log's packet section taken apart into the game: the rule set and first round record
// of the game start, every hand with its steps and settlement, and the game end. Packets that
// do not carry the game (entry, members, substitution, waits) are passed over.
//
// The section is untrusted: a packet that is cut or announces more bytes than remain, a payload
// its decoder refuses, or a record out of its place (a hand before the game start, a step
// outside a hand) refuses the whole section with a message naming the packet.
class CLogGame {
public:
    bool Parse(const std::vector<uint8_t>& packets, std::string* error);

    bool HasStart() const { return m_hasStart; }
    const SMjGameStart& GetStart() const { return m_start; }
    const std::vector<SLogHand>& GetHands() const { return m_hands; }
    bool HasEnd() const { return m_hasEnd; }
    const SMjGameEnd& GetEnd() const { return m_end; }

    // The member record of the entry sitting at seat 1-4; null when the log has none.
    const stWBNSVC_TAKUMEMBER_DETAIL* SeatMember(const SLogContent& log, int seat) const;
    // The name of the player at seat 1-4 in UTF-8 ("seat N" when the log names nobody).
    std::string SeatName(const SLogContent& log, int seat) const;

    // A zero-terminated Shift-JIS text of at most max bytes in UTF-8; bytes that do not convert
    // become '?', so the result is always valid UTF-8.
    static std::string Utf8(const char* sjis, size_t max);
    static std::string Utf8(const std::string& sjis) { return Utf8(sjis.c_str(), sjis.size()); }

    // The tile a hand's win by seat was made on, read from the steps before the win: the
    // seat's own draw (self-drawn: *tsumo true), or the discard, riichi discard or added-kan
    // tile of another seat. 0 when the steps do not show it.
    static int WinningTile(const SLogHand& hand, int seat, bool* tsumo);
    // Whether a result record is a win (not a chombo, an abortive or an exhaustive draw, and
    // not nagashi mangan, which is settled like a draw).
    static bool IsWin(const SAgariInf& result);
    // Whether the winner of a result was in riichi (plain, double or open), which makes the ura
    // dora count: the result lists it, or the winner declared it during the hand (a yakuman
    // result lists only its yakuman).
    static bool HasRiichi(const SLogHand& hand, const SAgariInf& result);
    // How many tiles of each kind (index 1-37) the hand that seat won with is made of: its dealt
    // tiles, its draws and the discards it called, less its own discards, plus the tile it won
    // by ron. Melded tiles count, four for a kan, as in the scoring.
    static std::array<int, 38> WinningHand(const SLogHand& hand, int seat);
    // The han a win takes from the dora indicators and from the ura indicators, counted the way
    // the scoring counts them: the tiles after the indicators that count (the first alone
    // without kan dora; ura only in riichi and, without kan ura, only under the first) looked up
    // in the winning hand; none for a yakuman. The result records the two only as one sum.
    struct SDoraHan {
        int dora = 0;
        int ura = 0;
    };
    static SDoraHan DoraHan(const SLogHand& hand, const SAgariInf& result, const SRule& rule);
    // The visible wall after the hand's last draw (the hand start's when nobody drew).
    static SDoraInf LastDora(const SLogHand& hand);

private:
    bool m_hasStart = false;
    SMjGameStart m_start{};
    std::vector<SLogHand> m_hands;
    bool m_hasEnd = false;
    SMjGameEnd m_end{};
};
