#pragma once

#include <cstdint>
#include <memory>

#include "MahjongClient.h"
#include "PlayerInfo.h"
#include "ZELTGM_BaseAI.h"

class CAIStatusBa;
class CAIStatusCha;

// A computer player: a mahjong client that decides by itself. It keeps per-kind tables of
// what it holds and what it has seen, picks a target hand, scores every kind for keeping and
// for safety, and takes the offered commands in a fixed order. Eight characters differ only
// in five parameters.
//
// Everything runs on the framework's thread inside the client callbacks: the client notifies
// synchronously (OnNotify), and whenever a command is offered the computer player sends its
// choice before the callback returns, so the framework finds the answer ready.
//
// The working tables are fixed arrays indexed by tile kind; a decision allocates nothing. The
// pieces that need no game (connectivity, safety, placement, the value of a win) are static, and
// the per-hand steps take the own player control and a small view of the table, so they can be
// exercised without a running game.
class CMahjongAI : public CMahjongClient, public CZELTGM_BaseAI {
public:
    static constexpr int kCharacterCount = 8;
    static constexpr int kParamCount = 5;

    // Hand modes.
    enum EMode {
        MODE_FREE = 0,     // no target, or one that does not care
        MODE_NAKI = 1,     // the target allows calls
        MODE_MENZEN = 2,   // the target needs a closed hand
        MODE_DEFENCE = 3,  // no way to win left: throw the safest tiles
    };
    // Target hands (a yaku to aim at); a higher code is a bigger aim and is never replaced by
    // a smaller one during the hand.
    enum ETarget {
        TARGET_NONE = 0,
        TARGET_KUITAN = 10,       // open all simples
        TARGET_TANYAO = 11,       // closed all simples
        TARGET_IIPEIKOU = 12,     // argument: the first kind of the run
        TARGET_DOUBLE_WIND = 13,  // the seat wind is also the round wind
        TARGET_SANSHOKU = 22,     // argument: the starting number 1-7
        TARGET_ITTSU = 23,        // argument: the suit 1-3
        TARGET_YAKUHAI = 24,      // value honours
        TARGET_CHIITOI = 25,      // seven pairs
        TARGET_TOITOI = 26,
        TARGET_CHANTA = 27,
        TARGET_HONITSU = 31,  // argument: the suit 1-3
        TARGET_TSUUIISOU = 91,
        TARGET_DAISANGEN = 92,
        TARGET_SUUSHII = 93,
        TARGET_KOKUSHI = 99,
    };
    // Target weights of a kind.
    static constexpr int kWeightWant = 200;
    static constexpr int kWeightReject = -900;
    // A safety value that is never lowered again in the hand.
    static constexpr int kSafetyFull = 6;

    // Where the computer player stands at hand start, from the four scores.
    struct SPlacement {
        bool oya = false;         // its seat deals this hand
        bool lastChance = false;  // final round and its own deal of the round is over
        int rank = 0;             // 1 + seats with strictly more points
        int leader = 0;           // first seat (from seat 1) with the highest score
        bool leads = false;       // it is that seat
        int gap = 0;              // leader's score - own; when leading, minus the widest margin
        // Points still needed to overtake the leader (0 when leading).
        int needTumo = 0;
        int needRonLeader = 0;
        int needRonOther = 0;
    };

    // Picks the next unused character of the process (all eight before any repeats).
    explicit CMahjongAI(int entry);
    // A given character 1-8 (out of range: picked as above). Simulations choose characters
    // themselves so that a table's games do not depend on what other tables did.
    CMahjongAI(int entry, int character);
    ~CMahjongAI() override;

    int GetCharacter() const { return m_character; }
    int GetParam(int i) const;  // p1-p5 as i = 1-5
    // The ready-made member record of a character 1-8 (null outside).
    static const stWBNSVC_TAKUMEMBER_DETAIL* GetCharacterInfo(int character);
    // The five parameters of a character 1-8 as p1-p5 in out[0..4]; false outside.
    static bool GetCharacterParams(int character, int out[kParamCount]);
    // Forgets which characters this process has handed out, so the next computer players start
    // a fresh cycle of all eight (tests).
    static void ResetCharacterChoice();

    // Notifications 4 (hand start), 6 (draw) and 7 (discard) update the tables.
    void OnNotify(int code, uint32_t seq) override;
    // The decision: false when no command is offered, otherwise sends exactly one command
    // through the Exec operations and answers true.
    virtual bool Action();

    // Framework: the identity is the character number; ready once Action sent its command.
    uint8_t GetAIIdentity() override;
    bool IsCommandReady() override { return m_ready; }

    bool OnGameStart(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnGameEnd(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnStageStart(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnStageEnd(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnCommand(uint32_t seq, uint8_t entry, const void* data, int len, bool replay, int& delay) override;

    // ---- the working state, for observers (tests, tools) ----
    int GetMode() const { return m_mode; }
    int GetTarget() const { return m_target; }
    int GetTargetArg() const { return m_targetArg; }
    int GetWanted() const { return m_wanted; }
    int GetExpected() const { return m_expected; }
    const SPlacement& GetPlacement() const { return m_place; }
    int GetTargetWeight(int kind) const { return IsKindIndex(kind) ? m_weight[kind] : 0; }
    int GetKeepValue(int kind) const { return IsKindIndex(kind) ? m_keep[kind] : 0; }
    int GetBonus(int kind) const { return IsKindIndex(kind) ? m_bonus[kind] : 0; }
    int GetSafety(int kind) const { return IsKindIndex(kind) ? m_safety[kind] : 0; }
    bool IsWatched(int pos) const { return pos >= 1 && pos < MJ_SEAT_COUNT && m_watched[pos]; }
    const CAIStatusBa& GetStatusBa() const { return *m_ba; }
    // Position 0 itself, 1 next, 2 opposite, 3 previous.
    const CAIStatusCha& GetStatusCha(int pos) const;

    // ---- pure pieces ----
    static SPlacement CalcPlacement(const SKyokuInf& kyoku, const SRule& rule, int seki);
    // How much the hand should be worth before riichi is declared (0-4).
    static int CalcWanted(const SPlacement& place, const SKyokuInf& kyoku, const SRule& rule);
    // How well a suited kind connects to the other tiles of its suit in the count table; p3 is
    // the caution parameter. Honours and kinds not held answer 0.
    static int Connectivity(const int table[MJ_KIND_COUNT], int kind, int p3);
    // The last tile of a kind at the bottom (Up) or top (Down) of a complete run, scored by what
    // lies beyond the run. The run must be held; otherwise 0.
    static int Up(const int table[MJ_KIND_COUNT], int kind);
    static int Down(const int table[MJ_KIND_COUNT], int kind);
    // How safe a kind is to throw: the table part from the visible counts and the dora, then the
    // marks of the three opponents (positions 1-3 of cha; cha[0] is not read). Does not look at
    // a value already reached; callers keep kSafetyFull.
    static int CalcSafety(const CAIStatusBa& ba, const CAIStatusCha* const cha[MJ_SEAT_COUNT], int kind);
    // What a win is worth for the last-chance test: the own gain of a yakuman, else the payment
    // from han and fu with the limits. In riichi, doraHeld han are first taken off and a value
    // under 16000 goes one step up (never down).
    static int WinValue(const SAgariInf& result, int seki, bool oya, bool riiti, int doraHeld);
    // The hand index of a kind to throw: the drawn tile when it is that kind and not red, else the
    // first plain hand tile of it, else the first hand tile of it, else the drawn tile when it is
    // that kind; -1 when the kind is not held.
    static int KindToTehaiNo(const SCha& cha, int kind);

protected:
    // What the per-hand steps read of the table besides the own player control.
    struct SView {
        int seki = 0;    // own seat 1-4
        int kaze = 0;    // own seat wind 1-4
        int nokori = 0;  // tiles left in the live wall
        int doraShown = 0;
        int dora[5]{};  // indicator tiles
        SKyokuInf kyoku{};
        const SRule* rule = nullptr;
    };

    // Hand start: placement, wanted value, tables cleared, big targets. kaze and point give the
    // four positions' seat winds and scores.
    void HandStart(const CPlayerCtrl& me, const SView& v, const int kaze[MJ_SEAT_COUNT],
                   const int point[MJ_SEAT_COUNT]);
    // Every draw: the dora indicators shown so far become visible and listed.
    void SyncDora(const SView& v);
    // The own draw: targets, safety, expected value, watching, keep values and bonus.
    void OwnTumo(const CPlayerCtrl& me, const SView& v);
    // Another position's discard.
    void OtherSute(int pos, int tile);
    // The own counts copied from the player control.
    void CopyCounts(const CPlayerCtrl& me);
    // Keep values and bonus of the hand as it is now (may switch to defence).
    void CalcKeepValues(const CPlayerCtrl& me, const SView& v);
    void CalcBonus(const SView& v);
    void UpdateSafety(int kind);
    // The kind to throw, honouring up to two forbidden tiles; 0 when no held kind is eligible.
    int ChooseDiscardKind(const SView& v, const int* forbid, int forbidCount) const;
    // The riichi test for a discard chosen on the own turn (the offer itself is the client's).
    bool WantRiiti(const SView& v) const;
    // Whether to take an offered win with the given result; ownTurn for a self-drawn win,
    // payer the seat that deals in otherwise; pointNow the four current scores.
    bool WantAgari(const SAgariInf& result, const SView& v, bool ownTurn, int payer, bool riiti, int doraHeld,
                   const int pointNow[MJ_SEAT_COUNT]) const;
    // Whether to pon the discarded tile.
    bool WantPon(const CPlayerCtrl& me, const SView& v, int tile) const;
    // The best chi pair of an entry: index of the pair, or -1 for none.
    int ChooseChie(const CPlayerCtrl& me, const SSelCommand& cmd, int tile) const;
    // Whether to declare the kan of an entry's first candidate on the own turn.
    bool WantKan(const CPlayerCtrl& me, int candidate) const;

    int OwnCount(int kind) const { return IsKindIndex(kind) ? m_own[kind] : 0; }

private:
    static bool IsKindIndex(int kind) { return kind > 0 && kind < MJ_KIND_COUNT; }
    void Init(int character);
    void ClearHand();
    bool FillView(SView* v);
    void SetTarget(int target, int mode, int arg);
    void TestBigTargets(const SView& v);
    bool TestYakuhai(const SView& v);
    bool TestDoubleWind(const SView& v);
    void TestTumoTargets(const CPlayerCtrl& me, const SView& v);
    void CalcExpected(const SView& v);
    void GiveUpTest();
    int DoraHeld(const CPlayerCtrl& me) const;
    // Sends the chosen discard (riichi when wanted); falls back to any legal discard.
    bool SendSute(const SView& v, const SSelCommand* entry, bool riitiOffered);
    bool SendPass();
    // After an own chi or pon the hand changed: counts, keep values and bonus are redone.
    void AfterOwnCall(const CPlayerCtrl& me, const SView& v);

    int m_character = 0;
    int m_param[kParamCount]{};
    bool m_ready = false;
    std::unique_ptr<CAIStatusBa> m_ba;
    std::unique_ptr<CAIStatusCha> m_cha[MJ_SEAT_COUNT];

    SPlacement m_place{};
    int m_mode = MODE_FREE;
    int m_target = TARGET_NONE;
    int m_targetArg = 0;
    int m_wanted = 0;
    int m_expected = 0;
    bool m_watched[MJ_SEAT_COUNT]{};
    int m_own[MJ_KIND_COUNT]{};     // concealed, drawn tile included
    int m_ownAll[MJ_KIND_COUNT]{};  // with the melded tiles
    int m_weight[MJ_KIND_COUNT]{};
    int m_keep[MJ_KIND_COUNT]{};
    int m_bonus[MJ_KIND_COUNT]{};
    int m_safety[MJ_KIND_COUNT]{};
};
