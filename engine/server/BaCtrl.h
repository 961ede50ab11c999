#pragma once

#include <array>

#include "Haiset.h"
#include "MahjongRecords.h"
#include "PlayerCtrl.h"
#include "Rule.h"

// The table of one game as the server keeps it: the round record, the rule set, the wall and
// the four player controls (index seat - 1), the four-wind counter, the seat whose riichi stick
// is still pending and the outcome of the last hand.
//
// It performs the table's elementary steps (deal, draw, discard, call, riichi, announce, settle
// a hand, settle the game) on all four player controls at once, and answers whether a seat may
// do something now; choosing what happens next is the server's.
class CBaCtrl {
public:
    // How the last hand ended.
    enum EResult {
        RESULT_NONE = 0,
        RESULT_AGARI = 1,      // win, also nagashi mangan
        RESULT_RYUUKYOKU = 2,  // exhaustive draw
        RESULT_CHONBO = 3,
        RESULT_ABORT = 4  // abortive draw
    };

    CBaCtrl();
    ~CBaCtrl();
    CBaCtrl(const CBaCtrl&) = delete;
    CBaCtrl& operator=(const CBaCtrl&) = delete;

    // ---- game and hand ---------------------------------------------------------------------

    // A new game: seats 1-4 hold the given entry numbers, the first dealer is seat 1, everybody
    // has startPoint; the wall has red fives when akaDora is on.
    void GameStart(const SRule& rule, const int entry[MJ_SEAT_COUNT]);
    // Dealer, round wind, hand number and counters of the next hand, from how the last one ended.
    void NextKyoku();
    void SetSai(int first, int second);
    // The wall, to put it in order before KyokuStart.
    CHaiset& Haiset() { return m_haiset; }
    // Deals the wall for the current dealer and starts every player's hand.
    void KyokuStart();

    // ---- play (the acting seat is the current one, tumoBan, unless given) --------------------

    // A draw: after a kan the current seat draws the next replacement tile, otherwise the turn
    // passes to the next seat (the dealer first) and it draws the next live tile. Answers the
    // tile, -1 when the wall had none.
    int Tumo(bool afterKan);
    // What the current seat discards when it gives no discard: the tile in its drawn slot, not
    // from the hand, with its present tenpai flag.
    SSuteInf DefaultSute() const;
    void Sute(const SSuteInf& sute);
    // A call by seat; it becomes the current seat.
    void Naki(int seat, const SFuuro& fuuro);
    // The current seat declares riichi with this discard; its stick is pending.
    void Riiti(const SSuteInf& sute, bool open);
    // The pending stick is paid: sticks on the table + 1, the player's points - 1000. False when
    // none was pending.
    bool PayRiiti();
    // A result announced to every player.
    void AgariReq(const SAgariInf& agari);

    // Abort conditions that end a hand at once.
    bool IsSuufuuRenda() const;
    bool IsSuukaiKan() const;
    bool IsSuuninRiiti() const;

    // ---- what a seat may do now (nothing is changed) ------------------------------------------

    // A discard of a tile the seat holds in its drawn slot or, outside riichi, in its hand.
    bool CanSute(int seat, const SSuteInf& sute) const;
    // A riichi declaration with this discard: allowed by the rule and the player's state, at
    // least four tiles left, and the hand tenpai after the discard.
    bool CanRiiti(int seat, const SSuteInf& sute, bool open) const;
    // A concealed or added kan on the own draw, with the tiles the seat holds.
    bool CanKanOnTumo(int seat, const SFuuro& fuuro) const;
    // A chi (only from the discarder's next seat), pon or open kan of the discard `tile` made
    // by `discarder`, with tiles the seat holds.
    bool CanNakiOnSute(int seat, const SFuuro& fuuro, int discarder, int tile) const;
    // A win request: the result names the seat, and is a win or a chombo; nine terminals only
    // on the own first draw when the rule allows it (ownTumo).
    bool CanAgari(int seat, const SAgariInf& agari, bool ownTumo) const;

    // ---- ends --------------------------------------------------------------------------------

    // Settles the hand: abortive draws, wins, chombos, exhaustive draw with tenpai payments and
    // nagashi. Answers the result kind; the results are then GetResult(0..GetResultCount()-1).
    int KyokuEnd();
    // Whether the game ends after the hand just settled.
    bool IsGameOver() const;
    // Settles the game: ranks, sticks and return bonus to the leaders, uma, placement points.
    void GameEnd();

    // ---- observers ---------------------------------------------------------------------------

    const SKyokuInf& GetKyokuInf() const { return m_kyoku; }
    const SRule& GetRule() const { return m_rule; }
    // The player control of seat 1-4; null for any other seat.
    const CPlayerCtrl* GetPlayer(int seat) const;
    CPlayerCtrl* Player(int seat);
    const CHaiset& GetHaiset() const { return m_haiset; }
    // The seat holding an entry, 0 when none.
    int EntryToSeat(int entry) const;
    int GetResultKind() const { return m_resultKind; }
    int GetResultCount() const { return m_resultCount; }
    const SAgariInf& GetResult(int i) const;
    const SAgariInf* GetResults() const { return m_results.data(); }
    // Seat whose riichi stick waits for the discard to pass, 0 when none.
    int GetRiitiPending() const { return m_riitiPending; }
    // The four-wind counter (0 stopped) and its wind.
    int GetSuufuuCount() const { return m_suufuuCount; }
    int GetSuufuuKaze() const { return m_suufuuKaze; }
    // Whether the dealer passes the deal after the hand just settled.
    bool IsOyaNagare() const { return m_oyaNagare; }
    // The rank 1-4 of a seat at game end (equal points share a rank unless sekiJunJuni).
    int GetRank(int seat) const;

private:
    // The seats in turn order starting with the current one (the dealer before any turn).
    std::array<int, MJ_SEAT_COUNT> TurnOrder() const;
    void CountSuufuu(int tile);
    void SyncPoints();
    bool IsOyaWinner() const;
    // Every win (or every chombo) among the seats' own results in turn order; only the first
    // without doubleRon.
    int CollectResults(bool chombo);
    void SettleAgari();
    void SettleChonbo();
    void SettleRyuukyoku();
    void SetAbort(int yaku);
    // Hands out one bonus per position, shared by the players who share a rank.
    void ShareByRank(const int bonus[MJ_SEAT_COUNT]);

    SRule m_rule{};
    SKyokuInf m_kyoku{};
    CHaiset m_haiset;
    std::array<CPlayerCtrl, MJ_SEAT_COUNT> m_players;
    bool m_firstKyoku = true;
    int m_suufuuCount = 0;
    int m_suufuuKaze = 0;
    bool m_suufuuStarted = false;
    int m_riitiPending = 0;
    int m_resultKind = RESULT_NONE;
    int m_resultCount = 0;
    std::array<SAgariInf, MJ_SEAT_COUNT> m_results{};
    bool m_oyaNagare = false;
    int m_rank[MJ_SEAT_COUNT]{};
};
