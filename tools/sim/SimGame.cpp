/*
 * Plays one game of four computer players through a server subclass whose hooks inspect the table
 * at each step and tally results into the owning CSimGame's stats. Run fills the rule, sets up the
 * server, and hands it to a control that plays the whole game unattended, so every hook below
 * fires inside that one call. Most hooks call Check around the base handler, which compares wall,
 * points, hand sizes and every client's mirror of each seat. At a hand's end the wins are rescored
 * and counted, and point moves and game-over are matched against the checker; Violation counts
 * every problem but keeps details only for the first.
 */
#include "SimGame.h"

#include <cstring>
#include <string>

#include "BaCtrl.h"
#include "Haiset.h"
#include "MahjongAI.h"
#include "MahjongProtocol.h"
#include "MahjongServer.h"
#include "PaiNotation.h"
#include "SimChecker.h"
#include "WbnEngineDirs.h"
#include "Yaku.h"
#include "ZELTGM_ServerCtrl.h"

// Sums every counter and merges both maps key by key, so games can be added in any order except
// for which report is kept.
void SSimStats::Add(const SSimStats& o) {
    games += o.games;
    hands += o.hands;
    ron += o.ron;
    tumo += o.tumo;
    ryuukyoku += o.ryuukyoku;
    chombo += o.chombo;
    nagasi += o.nagasi;
    for (const auto& [code, n] : o.abort)
        abort[code] += n;
    for (const auto& [id, n] : o.yaku)
        yaku[id] += n;
    // Tested before violations is summed: the first report added to an empty summary is kept, e.g.
    // this 0 and o 2 takes o's report and ends at 2.
    if (violations == 0 && o.violations > 0) firstViolation = o.firstViolation;
    violations += o.violations;
}

namespace {

// An empty notation becomes "-" so an empty hand or discard pile still shows in a report.
std::string Tiles(const int32_t* codes, int count) {
    std::string out = MJ_ToMpsz(codes, count);
    return out.empty() ? "-" : out;
}

// Yaku rows are read up to the first row whose id is 0; the id sits in the row's first entry.
bool HasYaku(const SAgariInf& r, int id) {
    for (const auto& y : r.yaku) {
        if (y[0] == 0) break;
        if (y[0] == id) return true;
    }
    return false;
}

}  // namespace

// The real server with a look at the table before every step it takes: by then the four
// computer players have handled the packet of the step before, so their mirrors must agree
// with the table.
class CSimGame::CServer : public CMahjongServer {
public:
    explicit CServer(CSimGame& game) : m_game(game) {}

    // Only seats 1 to MJ_SEAT_COUNT that get a CMahjongAI are stored at entry - 1; other slots
    // stay null, and Check, RescoreWins and OnNetCommand skip null slots.
    CZELTGM_BaseAI* GenerateAI(int entry) override {
        CZELTGM_BaseAI* ai = CMahjongServer::GenerateAI(entry);
        if (auto* mahjong = dynamic_cast<CMahjongAI*>(ai); mahjong && entry >= 1 && entry <= MJ_SEAT_COUNT) {
            m_ai[entry - 1] = mahjong;
        }
        return ai;
    }

    void OnGameStart(CCmnData* out, const void* data, int len) override {
        CMahjongServer::OnGameStart(out, data, len);
        // The rule's start point feeds Snapshot for CheckPoints; without a table the default 25000
        // stays.
        if (const CBaCtrl* ba = GetBaCtrl()) m_startPoint = ba->GetRule().startPoint;
    }

    void OnStageStart(CCmnData* out) override {
        Check("before the deal");
        // Hands are counted at each deal, relative to the count Start recorded; with kHandLimit
        // 400 the 401st deal is reported, but the hand is still dealt.
        if (++m_game.m_stats.hands > m_handsAtStart + kHandLimit) Violation("the game does not end");
        CMahjongServer::OnStageStart(out);
        // Set only after the first deal, so Check does nothing while the table is still empty.
        m_dealt = true;
    }

    bool OnFirstCommand(int* entry, CCmnData* out, CCmnBuffer* answers) override {
        Check("after the deal");
        return CMahjongServer::OnFirstCommand(entry, out, answers);
    }

    bool OnNetCommand(int* entry, CCmnData* out, CCmnBuffer* answers) override {
        Check("during the hand");
        // What the seats answer now, they answered to this: a win is scored against it. (The
        // win's own record leaves no action behind; the one before it stays.)
        for (const CMahjongAI* ai : m_ai) {
            // A seat of 0 means no action is recorded; when several clients hold one, the last in
            // seat order wins.
            if (ai && ai->GetLastAction().seat != 0) m_answeredTo = ai->GetLastAction();
        }
        return CMahjongServer::OnNetCommand(entry, out, answers);
    }

    bool OnStageEnd(CCmnData* out) override {
        Check("at the hand's end");
        // Runs before the base handler settles the hand, so it reads each winner's table state as
        // it was at the win.
        RescoreWins();
        const CBaCtrl* ba = GetBaCtrl();
        CSimChecker::SHandEnd hand;
        if (ba) {
            hand.rule = ba->GetRule();
            hand.kyoku = ba->GetKyokuInf();
            hand.dealerTenpai = (ba->GetPlayer(hand.kyoku.oya) && ba->GetPlayer(hand.kyoku.oya)->IsTenpai());
        }
        // Sticks are read before settlement so the difference after it is what was handed out;
        // e.g. 2 before and 0 after means the moves must sum to 2000.
        const int sticksBefore = hand.kyoku.kyoutaku;
        const bool over = CMahjongServer::OnStageEnd(out);
        // Without a table or a readable payload the remaining checks are skipped and the base
        // result is passed on.
        if (!ba || !MJ_DecodeStageEnd(out->Data(0), out->Size(), &hand.end)) {
            Violation("the hand-end payload does not decode");
            return over;
        }
        Count(hand.end);
        const int sticksAfter = ba->GetKyokuInf().kyoutaku;
        long moves = 0;
        for (int i = 0; i < hand.end.count; ++i) {
            for (int m : hand.end.result[i].move)
                moves += m;
        }
        // A zero sum is accepted whatever the sticks did.
        if (moves != 0 && moves != 1000L * (sticksBefore - sticksAfter))
            Violation("point moves sum to " + std::to_string(moves) + " with " +
                      std::to_string(sticksBefore - sticksAfter) + " sticks handed out");
        for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
            // Compared with the table after the base handler has settled.
            if (hand.end.point[s] != ba->GetPlayer(s + 1)->GetPoint())
                Violation("the hand-end payload shows other points than the table");
        }
        // Nine terminals, chombo and abortive draws keep the dealer; a dealer's tenpai at an
        // exhaustive draw is read from the table before settlement.
        if (CSimChecker::ExpectGameOver(hand) != over)
            Violation(std::string("the game ") + (over ? "ended" : "went on") + " against the end rules");
        // The clients see the settlement only with the packet built here.
        Check("after settlement", false);
        return over;
    }

    void OnGameEnd(bool final, CCmnData* out) override {
        Check("before the game's end");
        const CBaCtrl* ba = GetBaCtrl();
        // Points, sticks and rule are taken before the base handler runs, since ExpectFinalPoints
        // derives the final figures from the state before the game's end.
        std::array<int32_t, MJ_SEAT_COUNT> before{};
        int sticks = 0;
        SRule rule{};
        if (ba) {
            for (int s = 0; s < MJ_SEAT_COUNT; ++s)
                before[s] = ba->GetPlayer(s + 1)->GetPoint();
            sticks = ba->GetKyokuInf().kyoutaku;
            rule = ba->GetRule();
        }
        CMahjongServer::OnGameEnd(final, out);
        SMjGameEnd end{};
        if (!MJ_DecodeGameEnd(out->Data(0), out->Size(), &end)) {
            Violation("the game-end payload does not decode");
            return;
        }
        const auto expected = CSimChecker::ExpectFinalPoints(rule, before, sticks);
        for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
            if (end.point[s] != expected[s]) {
                Violation("final points of seat " + std::to_string(s + 1) + ": " +
                          std::to_string(end.point[s]) + ", the end rules give " +
                          std::to_string(expected[s]));
                // Stops at the first mismatching seat so one game-end problem gives one message.
                break;
            }
        }
        // Run reads this after the control returns to confirm the game reached its end.
        m_ended = true;
    }

    bool Ended() const { return m_ended; }
    // Sets the base that both the hand limit and the hand number in Details count from.
    void Start(long handsAtStart) { m_handsAtStart = handsAtStart; }

    void Violation(const std::string& what) {
        SSimStats& stats = m_game.m_stats;
        // Post-increment: every call is counted, but Details, which dumps the whole table, is
        // built only for the first.
        if (stats.violations++ > 0) return;
        stats.firstViolation = Details(what);
    }

private:
    // Returns a default table without a table control; the Cha entries are pointers into the live
    // players, not copies, so the snapshot is valid only until the table changes.
    CSimChecker::STable Snapshot() const {
        CSimChecker::STable t;
        const CBaCtrl* ba = GetBaCtrl();
        if (!ba) return t;
        const CHaiset& wall = ba->GetHaiset();
        // Copies exactly 136 tiles from the wall.
        std::memcpy(t.wall.tiles.data(), wall.GetWallTiles(), sizeof(int32_t) * 136);
        t.wall.liveDrawn = wall.GetTumoIndex();
        t.wall.nokori = wall.GetNokori();
        t.wall.rinshanDrawn = wall.GetRinsyanIndex();
        t.kyoku = ba->GetKyokuInf();
        for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
            t.cha[s] = &ba->GetPlayer(s + 1)->Cha();
            t.point[s] = ba->GetPlayer(s + 1)->GetPoint();
        }
        t.startPoint = m_startPoint;
        t.inHand = m_dealt;
        return t;
    }

    void Check(const char* when, bool mirrors = true) {
        const CBaCtrl* ba = GetBaCtrl();
        if (!ba || !m_dealt) return;
        const CSimChecker::STable t = Snapshot();
        for (const std::string& problem :
             {CSimChecker::CheckPoints(t), CSimChecker::CheckTiles(t), CSimChecker::CheckHandSizes(t)}) {
            if (!problem.empty()) Violation(std::string(when) + ": " + problem);
        }
        for (const CMahjongAI* ai : m_ai) {
            // With mirrors off, only the table checks above run.
            if (!ai || !mirrors) continue;
            for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
                const CPlayerCtrl* mirror = ai->GetPlayerCtrlInSeki(s);
                const CPlayerCtrl& server = *ba->GetPlayer(s);
                if (!mirror) {
                    Violation(std::string(when) + ": a client has no mirror of seat " + std::to_string(s));
                    // Returns at the first mirror problem so one broken client does not flood the
                    // count for the rest of the step.
                    return;
                }
                const std::string problem = CSimChecker::CheckMirror(s, server.Cha(), server.GetPoint(),
                                                                     mirror->Cha(), mirror->GetPoint());
                if (!problem.empty()) {
                    Violation(std::string(when) + ", client of seat " + std::to_string(ai->GetMySeki()) +
                              ": " + problem);
                    return;
                }
            }
        }
    }

    // Every win announced in the hand, scored again from the table's own state of the winner.
    void RescoreWins() {
        const CBaCtrl* ba = GetBaCtrl();
        if (!ba) return;
        for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
            const CPlayerCtrl& player = *ba->GetPlayer(s);
            const SAgariInf* announced = player.AgariInf();
            // Skipped: no result, results that are not wins, and wins holding paaren or nagashi
            // mangan.
            if (!announced || !CSimChecker::IsWin(*announced) || HasYaku(*announced, YAKU_PAAREN) ||
                HasYaku(*announced, YAKU_NAGASIMANGAN))
                continue;
            const CMahjongAI* winner = nullptr;
            for (const CMahjongAI* ai : m_ai) {
                // The client seated at s supplies its own round and dora information, while the
                // hand itself comes from the table's player.
                if (ai && ai->GetMySeki() == s) winner = ai;
            }
            if (!winner) continue;
            CMahjongCalculator calc;
            // m_answeredTo is the action the win answered, recorded in OnNetCommand; a self-draw
            // win is scored against it too.
            calc.SetContext(player, ba->GetRule(), winner->GetKyokuInf(), winner->GetDoraInf(), m_answeredTo);
            SAgariInf again{};
            calc.Keisan(&again);
            // An empty string means the announced and recomputed results agree.
            const std::string problem = CSimChecker::CheckSameResult(*announced, again);
            if (!problem.empty())
                Violation("the win of seat " + std::to_string(s) + " scored again: " + problem);
        }
    }

    void Count(const SMjStageEnd& end) {
        SSimStats& stats = m_game.m_stats;
        // The first result decides the kind: 1 counts each win, 2 an exhaustive draw, 3 a chombo,
        // any other an abortive draw keyed by its first yaku id.
        switch (CSimChecker::ResultKind(end.result[0])) {
            case 1:
                // Several winners in one hand are each counted, bounded by both the payload's
                // count and the seat count.
                for (int i = 0; i < end.count && i < MJ_SEAT_COUNT; ++i) {
                    const SAgariInf& r = end.result[i];
                    if (!CSimChecker::IsWin(r)) continue;
                    if (HasYaku(r, YAKU_NAGASIMANGAN)) {
                        ++stats.nagasi;
                        continue;
                    }
                    // A furikomi of 0 means nobody paid alone, so the win is counted as
                    // self-drawn.
                    ++(r.furikomi == 0 ? stats.tumo : stats.ron);
                    for (const auto& y : r.yaku) {
                        if (y[0] == 0) break;
                        ++stats.yaku[y[0]];
                    }
                }
                break;
            case 2:
                ++stats.ryuukyoku;
                break;
            case 3:
                ++stats.chombo;
                break;
            default:
                ++stats.abort[end.result[0].yaku[0][0]];
                break;
        }
    }

    std::string Details(const std::string& what) const {
        std::string out = "violation: " + what + "\n";
        // hands was already incremented at the deal, so the first hand of the game shows as hand
        // 1.
        out += "  hand " + std::to_string(m_game.m_stats.hands - m_handsAtStart) +
               " of the game replayed by: wbn-sim --rule " + std::to_string(m_game.m_ruleKind) +
               " --game-seed " + std::to_string(m_game.m_seed) + "\n";
        const CBaCtrl* ba = GetBaCtrl();
        if (!ba) return out;
        const SKyokuInf& k = ba->GetKyokuInf();
        out += "  round wind " + std::to_string(k.bakaze) + " hand " + std::to_string(k.kyoku) +
               ", dealer seat " + std::to_string(k.oya) + ", counters " + std::to_string(k.honba) +
               ", sticks " + std::to_string(k.kyoutaku) + ", turn seat " + std::to_string(k.tumoBan) + "\n";
        const CHaiset& wall = ba->GetHaiset();
        out += "  wall " + Tiles(wall.GetWallTiles(), 136) + "; drawn " +
               std::to_string(wall.GetTumoIndex()) + ", left " + std::to_string(wall.GetNokori()) +
               ", replacements " + std::to_string(wall.GetRinsyanIndex()) + "\n";
        for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
            const CPlayerCtrl& p = *ba->GetPlayer(s);
            const SCha& c = p.Cha();
            out += "  seat " + std::to_string(s) + ": " + std::to_string(p.GetPoint()) + " points, hand " +
                   Tiles(c.tehai, c.tehaiCount) + " + " + Tiles(&c.tumo, c.tumo != 0 ? 1 : 0);
            // Bounded by MJ_FUURO_MAX as well as the stored count.
            for (int i = 0; i < c.fuuroCount && i < MJ_FUURO_MAX; ++i) {
                const SFuuro& f = c.fuuro[i];
                out += " [" + std::to_string(f.type) + ":" + Tiles(&f.tile, 1) + " " + Tiles(f.hai, 3) + "]";
            }
            out += ", discards " + Tiles(c.sute, c.suteCount) + (c.riiti ? ", riichi" : "") + "\n";
        }
        return out;
    }

    CSimGame& m_game;
    std::array<CMahjongAI*, MJ_SEAT_COUNT> m_ai{};
    SLastAction m_answeredTo{};
    int m_startPoint = 25000;
    bool m_dealt = false;
    bool m_ended = false;
    long m_handsAtStart = 0;
};

CSimGame::CSimGame(int ruleKind, uint64_t seed, std::string logPath)
    : m_ruleKind(ruleKind), m_seed(seed), m_logPath(std::move(logPath)) {}

CSimGame::~CSimGame() = default;

bool CSimGame::Run() {
    SRule rule{};
    // Fills the rule from the kind number 0-4 that the caller gave.
    SetPredefinedRule(&rule, m_ruleKind, 0);
    CServer server(*this);
    server.SetComputerPause(false);
    if (!m_logPath.empty()) server.SetLogFile(m_logPath, WbnEngineGetFaceDir());
    // Folds the 64-bit seed into 32 bits by XOR of its halves, e.g. 0x0000000100000002 gives 1 ^ 2
    // = 3.
    server.SetSeed(static_cast<uint32_t>(m_seed ^ (m_seed >> 32)));
    // A fresh game has counted 0 hands, so hand numbers start at 1.
    server.Start(m_stats.hands);
    {
        // The control goes before the server it drives.
        CZELTGM_ServerCtrl ctrl(&server);
        ctrl.SetSpeed(0, 0, 0);
        ctrl.SetTimeout(0, 0, 0);
        // StartUnattended plays the whole game before returning; afterwards both the control's
        // status and the server's own end flag must show the end.
        if (!ctrl.StartUnattended(&rule, static_cast<int>(sizeof(rule))))
            server.Violation("the framework refused to start the game");
        else if (ctrl.GetStatus() != CZELTGM_ServerCtrl::STATUS_GAME_END || !server.Ended())
            server.Violation("the game stopped before its end");
    }
    ++m_stats.games;
    // False on any violation, including those raised inside the hooks during the game.
    return m_stats.violations == 0;
}
