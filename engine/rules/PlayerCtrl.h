#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "MahjongRecords.h"
#include "MahjongReport.h"
#include "Pai.h"
#include "Rule.h"

// One player's state and rule bookkeeping for one game: hand, drawn tile, melds, discards,
// riichi, waits, furiten, the per-hand flags the yaku depend on, points, the player's own result
// of the hand, and the statistics collector it feeds.
//
// Every participant keeps four of these, one per seat, and drives all four with the same events
// in the same order, so every copy holds the same public state. An event names the seat it
// belongs to; each copy reacts to its own events and does the bookkeeping others' events need
// (missed wins, called-away discards, flags cleared by any call).
//
// Bad input never corrupts the state: a seat outside 1-4, a tile whose kind is not a valid tile,
// an event that does not fit the hand (a draw while a tile is already drawn, a discard of a tile
// not held, a call whose tiles are not in the hand) or that would overflow a fixed capacity
// (4 melds, 30 discards) is refused, and so is every event before GameStart: the event answers
// false and changes nothing, unless said otherwise below.
//
// A spectator of a table that hides the hands follows the seats with their concealed tiles as
// MJ_PAI_UNKNOWN: dealt, drawn, and standing for whatever tile a discard or a call shows that the
// hand does not (a discard of the drawn tile when the discard says so, else of an unknown hand
// tile). Such a hand never has waits, tenpai, furiten, riichi, kan or call candidates worked
// out: it only mirrors what the table shows.
//
// Single-threaded: only the thread of the owner (server or client) touches it.
class CPlayerCtrl {
public:
    static constexpr int kChieCandidateMax = 6;  // three shapes, each plain and with a red five
    static constexpr int kPonCandidateMax = 2;
    static constexpr int kKanCandidateMax = 4;
    using SHaiPair = std::array<int, 2>;

    // Riichi stick states.
    enum ERiitiStick { STICK_NONE = 0, STICK_DECLARED = 1, STICK_PAID = 2 };

    CPlayerCtrl();
    ~CPlayerCtrl();
    CPlayerCtrl(const CPlayerCtrl&) = delete;
    CPlayerCtrl& operator=(const CPlayerCtrl&) = delete;

    // ---- Lifecycle -------------------------------------------------------------------------

    // Clears everything and starts a game for seat cha (1-4) with its entry number and points;
    // the rule set is copied. False (nothing changed) for a seat outside 1-4.
    bool GameStart(const SRule& rule, int cha, int entry, int point);
    // Starts a hand with 13 dealt tiles, the dealer's seat and the player's points. Codes that
    // are not valid tiles are taken as empty slots; MJ_PAI_UNKNOWN stays a tile not shown. False (nothing
    // changed) without tiles, for a dealer outside 1-4, or before GameStart.
    bool KyokuStart(const int tehai[MJ_TEHAI_MAX], int oya, int point);
    // Ends the hand. At an exhaustive draw a player with nagashi (nagasiMangan on and his
    // discards all terminals and honours, none called) receives his nagashi result, or the 8th
    // dealer-win yakuman when it is his 8th consecutive dealer win.
    void KyokuEnd(bool ryuukyoku, bool abort);
    void GameEnd(int rank, int point);

    // ---- Events (every copy receives every event) ------------------------------------------

    // A draw by seat cha, also the replacement draw after a kan. Another seat's draw empties
    // this player's drawn-tile slot.
    bool Tumo(int cha, int tile);
    // A discard by seat cha. The discarder's copy takes the tile from the hand; every copy
    // counts a passed winning tile for temporary furiten. When the 30 discard slots are full the
    // tile still leaves the hand but is not recorded, and the call answers false.
    bool SuteHai(int cha, const SSuteInf& sute);
    // A riichi declaration with its discard. A player already in riichi gets the discard only
    // (answers false): a second declaration would cost a second stick.
    bool SuteHaiRiiti(int cha, const SSuteInf& sute, bool open);
    // A call (chi, pon, any kan) by seat cha with the meld as laid out by the caller. A player
    // in riichi may only make a concealed kan of the drawn tile that leaves his waits unchanged.
    bool CmdNaki(int cha, const SFuuro& fuuro);
    // The riichi stick is paid (the declaring discard was not won on): only in stick state 1.
    bool RiitiOK();
    // Returns a paid stick (stick state 2) and drops the riichi; true if it did.
    bool RiitiCancel();
    // A result announced for the hand: stored when it is this player's (its cha); for a win the
    // 8th-dealer-win check runs and may convert it. False when it is not this player's.
    bool AgariReq(const SAgariInf& agari);
    // Settles one result: this seat's share of move is added to the points, the winner and the
    // dealer-in feed the statistics. Answers the new points.
    int AgariConf(const SAgariInf& agari, bool winnerMenzen);

    // ---- Queries ---------------------------------------------------------------------------

    // The public record the windows and the computer player read.
    const SCha& Cha() const { return m_cha; }
    // The own result when its first id is not 0, else nullptr.
    const SAgariInf* AgariInf() const;
    // The own result has a real win (not nothing, not a chombo); with settledOnly, only after
    // AgariConf settled this player as winner.
    bool IsAgari(bool settledOnly) const;
    // The furiten flag, or a second winning tile passed since the own last draw.
    bool IsFuriten() const;
    bool IsHako() const { return m_point < 0; }
    bool IsMenzen() const { return m_cha.menzen != 0; }
    bool IsOya() const { return m_cha.kaze == 1; }
    // The riichi state (ERiiti); 0 when not in riichi.
    int IsRiiti() const { return m_cha.riiti; }
    bool IsTenpai() const { return m_cha.tenpai != 0; }
    // Riichi may be declared now: menzen, not yet in riichi, enough points under tobi, and some
    // discard leaves the hand tenpai (with the furiten test when furitenRiitiNasi is on). The
    // wall's four tiles are the client's test.
    bool CanRiiti() const;
    // Would discarding one tile of this kind leave the hand tenpai? With strict, not when a wait
    // is the discarded kind or among the own discards.
    bool WillBeTenpai(int tile, bool strict) const;
    // The waits the hand would have after discarding one tile of this kind (MJ_GetSuteMatiMasks:
    // bit w set when kind w would complete it, without the four-in-all exclusion); 0 when the
    // kind is not held or leaves no wait. The waits of every discard are worked out together,
    // once per change of the hand, and shared by the riichi offer, the tenpai mark of a discard,
    // the computer player and the wait list after the own discard.
    uint64_t GetSuteMatiMask(int tile) const;
    // The kinds that complete the concealed hand as it stands (MJ_GetMatiMask of the concealed
    // table and count, without the four-in-all exclusion). Worked out once per change of the
    // hand (the wait check leaves it behind) and shared with the scorer.
    uint64_t GetMatiMask() const;
    // The tile is one of the waits of a tenpai hand.
    bool AtariChk(int tile) const;
    // Tiles held of a kind: concealed (drawn tile included), or with the melded tiles too.
    int GetPaiCount(int tile, bool withFuuro) const;
    // Number of kan melds of any kind.
    int GetKanCount() const;
    // Hand-tile pairs that can chi the discarded tile, lower tile first. Writes at most
    // out.size() pairs and answers how many it wrote.
    int GetChieCandidates(int tile, std::span<SHaiPair> out) const;
    // Hand-tile pairs that can pon the discarded tile (0, 1 or 2).
    int GetPonCandidates(int tile, std::span<SHaiPair> out) const;
    // Tiles that can be declared as a kan on the own turn: concealed kans, then added kans.
    int GetKanCandidates(std::span<int> out) const;
    const WBN_REPORT_INFO& GetReport() const { return m_report.GetReport(); }
    const stWBNSVC_REPORTYAKU& GetReportYaku() const { return m_report.GetReportYaku(); }
    const CMahjongReport& GetReportCtrl() const { return m_report; }

    // ---- Hand analysis on the own hand --------------------------------------------------------

    // Recomputes the waits and the tenpai flag, and with waits the own-discard furiten.
    void TenpaiChk();
    // The own-discard furiten test; outside riichi it clears the flag first.
    void CheckFuriten();
    // Would a concealed kan of the drawn tile change the waits of this hand? True (refuse the
    // kan) also when the drawn tile is not held four times.
    bool MatiChangeAfterKan() const;

    // ---- State accessors ---------------------------------------------------------------------

    const SRule& GetRule() const { return m_rule; }
    int GetCha() const { return m_cha.cha; }
    int GetEntry() const { return m_entry; }
    // Seat wind 1-4 (1 East, the dealer).
    int GetKaze() const { return m_cha.kaze; }
    int GetOya() const { return m_oya; }
    int GetPoint() const { return m_point; }

    int GetTehaiCount() const { return m_cha.tehaiCount; }
    // Concealed tile i (0-12) in hand order (MJ_PAI_UNKNOWN for a tile not shown); 0 for an
    // empty slot or any other index.
    int GetTehai(int i) const;
    // The concealed tiles and the drawn tile that are not shown (MJ_PAI_UNKNOWN).
    int GetUnknownCount() const { return m_unknown; }
    // The drawn tile (hand slot 0), 0 when none.
    int GetTumo() const { return m_cha.tumo; }
    // Counts by kind of the concealed tiles including the drawn tile.
    const int (&GetTehaiTable() const)[MJ_KIND_COUNT] { return m_tehaiTable; }
    // Counts by kind of the concealed and the melded tiles (a kan counts four).
    const int (&GetAllTable() const)[MJ_KIND_COUNT] { return m_allTable; }

    int GetFuuroCount() const { return m_cha.fuuroCount; }
    // Meld i (0-3); an empty record for any other index.
    const SFuuro& GetFuuro(int i) const;

    int GetSuteCount() const { return m_cha.suteCount; }
    // Discard i and its ESuteFlag bits; 0 for any other index.
    int GetSute(int i) const;
    int GetSuteFlag(int i) const;

    // The riichi state (ERiiti).
    int GetRiiti() const { return m_cha.riiti; }
    int GetRiitiStick() const { return m_riitiStick; }
    bool IsIppatu() const { return m_ippatu; }
    bool IsAfterKan() const { return m_afterKan; }
    bool IsFirstTurn() const { return m_firstTurn; }
    bool IsNagasi() const { return m_nagasi; }

    int GetMatiCount() const { return m_cha.matiCount; }
    // Wait i in ascending order; 0 for any other index.
    int GetMati(int i) const;
    const int (&GetMatiList() const)[MJ_TEHAI_MAX] { return m_cha.mati; }
    // The stored furiten flag alone (own discards, or a win passed in riichi).
    bool GetFuritenFlag() const { return m_cha.furiten != 0; }
    // Winning tiles passed since the own last draw or call.
    int GetMissCount() const { return m_missCount; }

    // -1 when not counting, else the dealer wins counted since he became dealer.
    int GetPaarenCount() const { return m_paaren; }
    // Set once AgariConf has settled a result with this player as winner.
    bool IsAgariConfirmed() const { return m_agariFlag; }

private:
    bool IsOwn(int cha) const { return cha != 0 && cha == m_cha.cha; }
    void ClearKyoku();
    // The exchange sort of the hand; changed names the one slot that took another tile since the
    // hand was last in order (-1: any change).
    void SortTehai(int changed = -1);
    void UpdateTehaiKindTable();
    void CountTile(int code, int delta);
    int FindTehai(int code) const;
    void RemoveTehaiAt(int i);
    int FindTehaiOrUnknown(int code) const;
    void TakeKanTiles(int kind, int n, bool withTumo);
    void CountAtari(int tile);

    int ExecSuteHai(const SSuteInf& sute);
    bool CanExecNaki(const SFuuro& fuuro) const;
    void ExecNaki(const SFuuro& fuuro);
    void ExecChie(const SFuuro& fuuro);
    void ExecPon(const SFuuro& fuuro);
    void ExecAnkan(const SFuuro& fuuro);
    void ExecMinkan(const SFuuro& fuuro);
    void ExecKakan(const SFuuro& fuuro);
    void MoveLastToTumo();
    int FindPon(int kind) const;

    bool CheckKuinokori(int tile, int pos) const;
    bool CheckParren();
    void AgariPaaren();
    void AgariNagasiMangan();
    bool IsSelfDrawn(const SAgariInf& agari) const;

    // The waits every discard of the hand as it stands would leave (GetSuteMatiMask), valid
    // while m_suteMatiKnown, and the hand's own waits (GetMatiMask). Every change of the hand
    // goes through UpdateTehaiKindTable or, for a single tile drawn or discarded, CountTile; both
    // forget them.
    const uint64_t* SuteMatiMasks() const;
    void TenpaiChkFromMask(uint64_t mask);

    SCha m_cha{};
    mutable uint64_t m_suteMati[MJ_KIND_COUNT]{};
    mutable bool m_suteMatiKnown = false;
    mutable uint64_t m_matiMask = 0;  // GetMatiMask, valid while m_matiMaskKnown
    mutable bool m_matiMaskKnown = false;
    int m_entry = 0;
    bool m_agariFlag = false;
    int m_point = 0;
    bool m_nagasi = false;
    bool m_ippatu = false;
    bool m_afterKan = false;
    int m_paaren = -1;
    int m_oya = 0;
    bool m_firstTurn = false;
    int m_missCount = 0;
    SRule m_rule{};
    int m_tehaiTable[MJ_KIND_COUNT]{};
    int m_unknown = 0;  // concealed and drawn tiles held as MJ_PAI_UNKNOWN
    int m_allTable[MJ_KIND_COUNT]{};
    CMahjongReport m_report;
    int m_riitiStick = STICK_NONE;
    // The last own discard did not fit the 30 slots, so a call on it has no slot to mark.
    bool m_lastSuteDropped = false;
};
