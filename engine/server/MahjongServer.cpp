/*
 * Runs a mahjong game for a turn-based framework, one call at a time. OnGameStart builds a fresh
 * table (CBaCtrl) from the rule and a shuffled seating. OnStageStart rolls dice, sets the wall and
 * encodes the deal. Each OnNetCommand decodes the seats' answers, checks them against the table
 * and takes the next step: a draw, a discard or a command. The phase, the last command and the
 * last discard or kan carry what that choice depends on from one call to the next. OnStageEnd
 * settles a hand once and caches the encoded result. The log writers join the packet stream with
 * the walls recorded at each hand start.
 */
#include "MahjongServer.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "BaCtrl.h"
#include "CmnRand.h"
#include "CmnShuffle.h"
#include "CmnTick.h"
#include "CmnTime.h"
#include "MahjongAI.h"
#include "MahjongLogWriter.h"
#include "TgmPacket.h"

namespace {

// Seats run from 1 to MJ_SEAT_COUNT; callers treat any other value, 0 included, as no seat.
bool IsSeat(int seat) {
    return seat >= 1 && seat <= MJ_SEAT_COUNT;
}

// The flags of a discard travel as bytes; the table keeps them as 0 or 1.
SSuteInf NormalSute(const SSuteInf& sute) {
    return SSuteInf{sute.tile, sute.tedasi != 0 ? 1 : 0, sute.tenpai != 0 ? 1 : 0};
}

}  // namespace

// startPoint holds until OnGameStart copies a full rule from its start data; the unseeded rand()
// is seeded from the tick so that unseeded games differ.
CMahjongServer::CMahjongServer() : CZELTGM_BaseServer(MJ_SEAT_COUNT) {
    m_rule.startPoint = 25000;
    CmnSrand(CmnGetTick());
}

CMahjongServer::~CMahjongServer() = default;

// ---- randomness --------------------------------------------------------------------------------

int CMahjongServer::Random(int n) {
    // Returns without drawing, so a call with n of 0 or 1 never moves a seeded sequence.
    if (n <= 1) return 0;
    // The unseeded path keeps the plain modulo of CmnRand().
    if (!m_seeded) return CmnRand() % n;
    // Unbiased: draws below 2^32 mod n would favour the low values.
    const uint32_t bound = static_cast<uint32_t>(n);
    // 0u - bound wraps to 2^32 - n, and its remainder by n equals 2^32 mod n. For n = 6 that is 4,
    // so draws 0..3 are rejected and the 4294967292 values left split evenly into six residues.
    const uint32_t threshold = (0u - bound) % bound;
    for (;;) {
        const uint32_t r = static_cast<uint32_t>(m_rng());
        // Accepted draws lie in [threshold, 2^32), a count that is a multiple of bound, so every
        // result from 0 to n-1 has the same chance.
        if (r >= threshold) return static_cast<int>(r % bound);
    }
}

void CMahjongServer::Shuffle(int n, int* values) {
    if (n <= 0 || values == nullptr) return;
    if (!m_seeded) {
        CmnShuffle(n, values);
        return;
    }
    // Fisher–Yates: slot i swaps with a uniform index in 0..i. For n = 4 that gives 4 x 3 x 2 = 24
    // equally likely orders.
    for (int i = n - 1; i > 0; --i)
        std::swap(values[i], values[Random(i + 1)]);
}

// Seeding also draws the characters at once, so they use the generator's first numbers and
// OnGameStart's seat shuffle comes after them. Calling it again reseeds and draws them anew.
void CMahjongServer::SetSeed(uint32_t seed) {
    m_seeded = true;
    m_rng.seed(seed);
    // The computer players' characters: four different ones of the eight.
    int characters[CMahjongAI::kCharacterCount];
    // Characters 1..kCharacterCount are shuffled and the first MJ_SEAT_COUNT are taken, so no two
    // seats share one.
    for (int i = 0; i < CMahjongAI::kCharacterCount; ++i)
        characters[i] = i + 1;
    Shuffle(CMahjongAI::kCharacterCount, characters);
    for (int i = 0; i < MJ_SEAT_COUNT; ++i)
        m_characters[i] = characters[i];
}

// A chosen character is passed only for a seeded game and an entry from 1 to MJ_SEAT_COUNT.
CZELTGM_BaseAI* CMahjongServer::GenerateAI(int entry) {
    CMahjongAI* ai = (m_seeded && entry >= 1 && entry <= MJ_SEAT_COUNT)
                         ? new CMahjongAI(entry, m_characters[entry - 1])
                         : new CMahjongAI(entry);
    // The pause flag is inverted: with m_computerPause true, NoPause is false.
    ai->SetNoPause(!m_computerPause);
    return ai;
}

// ---- game --------------------------------------------------------------------------------------

void CMahjongServer::OnGameStart(CCmnData* out, const void* startData, int startLen) {
    // Start data shorter than SRule is ignored, and the previous rule stays in force.
    if (startData != nullptr && startLen >= static_cast<int>(sizeof(SRule))) {
        std::memcpy(&m_rule, startData, sizeof(SRule));
        // Never transmitted and never read: keep them as every other copy has them.
        for (int32_t& r : m_rule.reserved)
            r = 0;
    }
    // Unseeded games reseed rand() at every game start.
    if (!m_seeded) CmnSrand(CmnGetTick());

    // Replaces any earlier table, so a new game starts from clean round records.
    m_ba = std::make_unique<CBaCtrl>();
    int entry[MJ_SEAT_COUNT] = {1, 2, 3, 4};
    // The seating order is a uniform permutation of entries 1..4, drawn from the seeded generator
    // when there is one.
    Shuffle(MJ_SEAT_COUNT, entry);
    m_ba->GameStart(m_rule, entry);

    m_phase = PHASE_START;
    m_lastCmd = CMD_NONE;
    // Both flags start true: a command call before the first hand returns true at once, and
    // OnStageEnd before any hand settles nothing and hands back the cleared data.
    m_kyokuOver = true;
    m_stageEnded = true;
    m_gameOver = false;
    m_gameEnded = false;
    m_stageEndData.Clear();
    // The wall log covers one game; SaveStoppedLog counts its hands in blocks of kTileCount bytes.
    m_haifuLog.Clear();

    if (out != nullptr) MJ_EncodeGameStart(SMjGameStart{m_rule, m_ba->GetKyokuInf()}, out);
}

void CMahjongServer::OnGameEnd(bool final, CCmnData* out) {
    SMjGameEnd end{};
    end.flag = final ? 1 : 0;
    // Without a table, the points stay zero.
    if (m_ba) {
        // Settled once: the bonuses must not be paid twice.
        if (final && !m_gameEnded) {
            m_ba->GameEnd();
            m_gameEnded = true;
        }
        for (int s = 0; s < MJ_SEAT_COUNT; ++s)
            end.point[s] = m_ba->GetKyokuInf().point[s];
    }
    if (out != nullptr) MJ_EncodeGameEnd(end, out);
}

// ---- hand --------------------------------------------------------------------------------------

bool CMahjongServer::SetNextWall(const int tiles[136]) {
    // An incomplete tile set is rejected before anything is queued.
    if (!CHaiset::IsValidWall(tiles)) return false;
    // Copied into an owned array, so the caller's buffer need not outlive the call.
    std::array<int, 136> wall{};
    std::copy(tiles, tiles + CHaiset::kTileCount, wall.begin());
    m_nextWalls.push_back(wall);
    return true;
}

void CMahjongServer::OnStageStart(CCmnData* out) {
    // Without a game, the output is cleared so that the caller sends nothing stale.
    if (!m_ba) {
        if (out != nullptr) out->Clear();
        return;
    }
    m_phase = PHASE_START;
    m_lastCmd = CMD_NONE;
    m_lastTumo = 0;
    m_lastSute = SSuteInf{};
    m_lastKan = SFuuro{};
    m_kyokuOver = false;
    m_stageEnded = false;
    m_stageEndData.Clear();

    // Two separate rolls of 1..6 are passed to the table before NextKyoku.
    const int sai1 = Random(6) + 1;
    const int sai2 = Random(6) + 1;
    m_ba->SetSai(sai1, sai2);
    m_ba->NextKyoku();

    CHaiset& wall = m_ba->Haiset();
    // Queued walls come first, in the order they were queued, one per hand, and override both
    // shuffling paths.
    if (!m_nextWalls.empty()) {
        wall.SetWall(m_nextWalls.front().data());
        m_nextWalls.pop_front();
    } else if (m_seeded) {
        // A reproducible game draws every permutation of the wall with the same chance from one
        // shuffle of its own generator; shuffling it again and again adds nothing but time.
        wall.Shuffle(1, [this](int n, int* values) { Shuffle(n, values); });
    } else {
        // Unseeded: tick % 5 (0..4) plus 10 plus Random(30) (0..29) gives 10 to 43 shuffles. For
        // example, 3 + 10 + 7 makes 20.
        const int extra = static_cast<int>(CmnGetTick() % 5);
        const int times = extra + 10 + Random(30);
        wall.Shuffle(times, [this](int n, int* values) { Shuffle(n, values); });
    }
    // The wall is recorded only after KyokuStart has run on it.
    m_ba->KyokuStart();

    uint8_t bytes[CHaiset::kTileCount];
    for (int i = 0; i < CHaiset::kTileCount; ++i)
        bytes[i] = static_cast<uint8_t>(wall.GetWall(i) & 0xFF);
    m_haifuLog.Add(bytes, CHaiset::kTileCount);

    SMjStageStart start{};
    start.kyoku = m_ba->GetKyokuInf();
    start.dora = wall.GetDoraInf();
    // Seat s's hand goes to hands[s-1].
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        const int* hand = wall.GetHaipai(s);
        for (int i = 0; i < MJ_TEHAI_MAX; ++i)
            start.hands[s - 1][i] = hand[i];
    }
    if (out != nullptr) MJ_EncodeStageStart(start, out);
}

bool CMahjongServer::OnStageEnd(CCmnData* out) {
    // Without a table, true is returned, which reports the game as over.
    if (!m_ba) {
        if (out != nullptr) out->Clear();
        return true;
    }
    // A hand is settled once; asked again, the same answer.
    if (!m_stageEnded) {
        m_stageEnded = true;
        m_kyokuOver = true;
        // IsGameOver is read only after KyokuEnd has applied this hand.
        m_ba->KyokuEnd();
        m_gameOver = m_ba->IsGameOver();

        SMjStageEnd end{};
        for (int s = 0; s < MJ_SEAT_COUNT; ++s)
            end.point[s] = m_ba->GetKyokuInf().point[s];
        end.count = m_ba->GetResultCount();
        // At most MJ_SEAT_COUNT results are copied, whatever GetResultCount reports.
        for (int i = 0; i < end.count && i < MJ_SEAT_COUNT; ++i)
            end.result[i] = m_ba->GetResult(i);
        MJ_EncodeStageEnd(end, &m_stageEndData);
    }
    // Each call copies the same cached encoding, so a repeated call sends an identical hand end.
    if (out != nullptr) out->Set(&m_stageEndData);
    return m_gameOver;
}

// ---- steps of play -------------------------------------------------------------------------------

bool CMahjongServer::OnFirstCommand(int* entry, CCmnData* out, CCmnBuffer* /*answers*/) {
    // The dummies let callers pass null for entry or out.
    int dummyEntry = 0;
    CCmnData dummyOut;
    if (entry == nullptr) entry = &dummyEntry;
    if (out == nullptr) out = &dummyOut;
    *entry = 0;
    // True means no step is left: no game yet, or the hand's last step was already taken.
    if (!m_ba || m_kyokuOver) return true;
    // The hand opens with the dealer's draw whatever anybody answered to the deal.
    TumoHaifu(entry, out, false);
    return false;
}

bool CMahjongServer::OnNetCommand(int* entry, CCmnData* out, CCmnBuffer* answers) {
    int dummyEntry = 0;
    CCmnData dummyOut;
    if (entry == nullptr) entry = &dummyEntry;
    if (out == nullptr) out = &dummyOut;
    *entry = 0;
    if (!m_ba || m_kyokuOver) return true;

    // A default SAnswers has every has flag false, so seats missing from the buffer count as
    // silent.
    SAnswers a;
    ReadAnswers(answers, &a);
    SRequests req;
    SSuteInf sute{};
    bool afterKan = false;
    int next = NEXT_END;
    switch (m_phase) {
        // The step after the deal is always the dealer's draw; the answers are not read for it.
        case PHASE_START:
            next = NEXT_TUMO;
            break;
        case PHASE_TUMO:
            next = GetNextCommand_AfterTumo(a, &req, &sute);
            break;
        case PHASE_SUTE:
            next = GetNextCommand_AfterSute(a, &req);
            break;
        case PHASE_CMD:
            next = GetNextCommand_AfterCmd(a, &req, &sute, &afterKan);
            break;
        // An unknown phase falls to NEXT_END and ends the hand.
        default:
            break;
    }
    switch (next) {
        case NEXT_TUMO:
            TumoHaifu(entry, out, afterKan);
            return false;
        case NEXT_SUTE:
            SuteHaifu(entry, out, sute);
            return false;
        case NEXT_CMD:
            CmdHaifu(entry, out, req);
            return false;
        default:
            // Once set, every later command call for this hand returns true at once.
            m_kyokuOver = true;
            out->Clear();
            return true;
    }
}

void CMahjongServer::ReadAnswers(CCmnBuffer* answers, SAnswers* out) {
    if (answers == nullptr) return;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        // Seat s's answer is stored in the buffer at index entry-1, so the seat is first mapped to
        // its entry.
        const int entry = m_ba->GetKyokuInf().entry[s - 1];
        if (entry < 1 || entry > MJ_SEAT_COUNT) continue;
        // Read into a block kept for it: an answer every step, its storage reused.
        CCmnData& data = m_answerData;
        // A missing, empty or undecodable answer leaves has false for the seat.
        if (!answers->Get(entry - 1, &data) || data.Size() <= 0) continue;
        SMjAnswer answer{};
        if (!MJ_DecodeAnswer(data.Data(0), data.Size(), &answer)) continue;
        out->has[s - 1] = true;
        out->ans[s - 1] = answer;
    }
}

int CMahjongServer::SRequests::Count() const {
    int n = 0;
    for (bool h : has)
        n += h ? 1 : 0;
    return n;
}

bool CMahjongServer::SRequests::AnyAgari() const {
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        if (has[s] && cmd[s].cmd == CMD_AGARI) return true;
    }
    return false;
}

int CMahjongServer::CurrentEntry() const {
    const int seat = m_ba->GetKyokuInf().tumoBan;
    return IsSeat(seat) ? m_ba->GetKyokuInf().entry[seat - 1] : 0;
}

// After a draw only the drawer decides: a win, a kan or riichi, else a discard. A request it
// may not make counts as no answer, and so does a discard of a tile it does not hold.
int CMahjongServer::GetNextCommand_AfterTumo(const SAnswers& a, SRequests* req, SSuteInf* sute) {
    // The action comes only from the seat whose turn it is (tumoBan).
    const int seat = m_ba->GetKyokuInf().tumoBan;
    if (!IsSeat(seat) || m_lastTumo <= 0) return NEXT_END;  // nothing was drawn: the wall is done
    if (a.has[seat - 1] && a.ans[seat - 1].kind == MJ_ANSWER_CMD) {
        SCmdInf cmd = a.ans[seat - 1].cmd;
        // cha is overwritten with the answering seat, so the decoded answer cannot name another
        // seat.
        cmd.cha = seat;
        bool valid = false;
        switch (cmd.cmd) {
            case CMD_AGARI:
                // Passes true here; the call on a discard passes false.
                valid = m_ba->CanAgari(seat, cmd.agari, true);
                break;
            case CMD_KAN:
                valid = m_ba->CanKanOnTumo(seat, cmd.fuuro);
                if (valid) {
                    // Declared on the own turn: the meld names its own maker.
                    cmd.fuuro.from = seat;
                    cmd.fuuro.fromPos = 0;
                    if (cmd.fuuro.type == FUURO_KAKAN)
                        cmd.fuuro.hai[0] = cmd.fuuro.hai[1] = cmd.fuuro.hai[2] = 0;
                }
                break;
            case CMD_RIITI:
            case CMD_OPENRIITI:
                // The riichi discard is normalized and marked tenpai before CanRiiti judges it.
                cmd.sute = NormalSute(cmd.sute);
                cmd.sute.tenpai = 1;
                valid = m_ba->CanRiiti(seat, cmd.sute, cmd.cmd == CMD_OPENRIITI);
                break;
            default:
                break;
        }
        if (valid) {
            req->has[seat - 1] = true;
            req->cmd[seat - 1] = cmd;
            return NEXT_CMD;
        }
    }
    *sute = ChooseSute(a);
    return NEXT_SUTE;
}

int CMahjongServer::GetNextCommand_AfterSute(const SAnswers& a, SRequests* req) {
    // Any valid call or win on the discard comes before the four-winds check and the empty-wall
    // check.
    CollectRequestsOnSute(a, m_lastSute.tile, false, req);
    if (req->Count() > 0) return NEXT_CMD;
    // Four winds is checked first, so it ends the hand even while tiles remain.
    if (m_ba->IsSuufuuRenda()) return NEXT_END;
    return m_ba->GetHaiset().GetNokori() > 0 ? NEXT_TUMO : NEXT_END;
}

int CMahjongServer::GetNextCommand_AfterCmd(const SAnswers& a, SRequests* req, SSuteInf* sute,
                                            bool* afterKan) {
    switch (m_lastCmd) {
        case CMD_CHIE:
        case CMD_PON:
            *sute = ChooseSute(a);
            return NEXT_SUTE;
        case CMD_KAN:
            // Only an added kan offers its tile to be robbed.
            if (m_lastKan.type == FUURO_KAKAN) {
                CollectRequestsOnSute(a, m_lastKan.tile, true, req);
                if (req->Count() > 0) return NEXT_CMD;
            }
            // Without tiles left or at IsSuukaiKan, no replacement draw follows.
            if (m_ba->GetHaiset().GetNokori() <= 0 || m_ba->IsSuukaiKan()) return NEXT_END;
            *afterKan = true;
            return NEXT_TUMO;
        case CMD_RIITI:
        case CMD_OPENRIITI:
            // m_lastSute is the riichi discard, which CmdHaifu stored.
            CollectRequestsOnSute(a, m_lastSute.tile, false, req);
            // A win on the declaring discard leaves the stick unpaid.
            if (req->AnyAgari()) return NEXT_CMD;
            // Paid only when no win was claimed. Calls other than wins are still taken after the
            // payment.
            m_ba->PayRiiti();
            // A fourth riichi, or a riichi that is the fourth discard of the same wind, ends the
            // hand like any other discard would.
            if (m_ba->IsSuuninRiiti() || m_ba->IsSuufuuRenda()) return NEXT_END;
            if (req->Count() > 0) return NEXT_CMD;
            return m_ba->GetHaiset().GetNokori() > 0 ? NEXT_TUMO : NEXT_END;
        default:
            return NEXT_END;
    }
}

// Requests on a tile the current seat gave away: wins from every other seat, and unless
// winsOnly (a robbed kan), chi from the next seat, pon and open kan from any other seat.
void CMahjongServer::CollectRequestsOnSute(const SAnswers& a, int tile, bool winsOnly, SRequests* req) {
    const int discarder = m_ba->GetKyokuInf().tumoBan;
    for (int seat = 1; seat <= MJ_SEAT_COUNT; ++seat) {
        // The discarder, silent seats and answers that are not commands are skipped.
        if (seat == discarder || !a.has[seat - 1] || a.ans[seat - 1].kind != MJ_ANSWER_CMD) continue;
        SCmdInf cmd = a.ans[seat - 1].cmd;
        cmd.cha = seat;
        bool valid = false;
        switch (cmd.cmd) {
            case CMD_AGARI:
                valid = m_ba->CanAgari(seat, cmd.agari, false);
                break;
            case CMD_CHIE:
            case CMD_PON:
            case CMD_KAN: {
                // A call on a discard: chi, pon or the open kan, and the meld must say the same.
                const int type = cmd.cmd == CMD_CHIE  ? FUURO_CHIE
                                 : cmd.cmd == CMD_PON ? FUURO_PON
                                                      : FUURO_MINKAN;
                // A request whose command and meld type disagree is rejected: CMD_PON carrying
                // FUURO_CHIE counts as no answer. With winsOnly, every call is rejected.
                valid = !winsOnly && cmd.fuuro.type == type &&
                        m_ba->CanNakiOnSute(seat, cmd.fuuro, discarder, tile);
                break;
            }
            default:
                break;
        }
        if (valid) {
            req->has[seat - 1] = true;
            req->cmd[seat - 1] = cmd;
        }
    }
}

SSuteInf CMahjongServer::ChooseSute(const SAnswers& a) {
    const int seat = m_ba->GetKyokuInf().tumoBan;
    // The answer is used only when it is a discard the table accepts (CanSute); otherwise
    // DefaultSute supplies one.
    if (IsSeat(seat) && a.has[seat - 1] && a.ans[seat - 1].kind == MJ_ANSWER_SUTE) {
        const SSuteInf sute = NormalSute(a.ans[seat - 1].sute);
        if (m_ba->CanSute(seat, sute)) return sute;
    }
    return m_ba->DefaultSute();
}

int CMahjongServer::CmdCheck(const SRequests& req) const {
    const int current = m_ba->GetKyokuInf().tumoBan;
    const int start = IsSeat(current) ? current : 1;
    // Priority classes: win; pon, kan, riichi; chi.
    auto rank = [](int cmd) {
        switch (cmd) {
            case CMD_AGARI:
                return 0;
            case CMD_PON:
            case CMD_KAN:
            case CMD_RIITI:
            case CMD_OPENRIITI:
                return 1;
            case CMD_CHIE:
                return 2;
            default:
                return 3;
        }
    };
    // The lowest class wins first, then turn order within it. With current seat 3, requests of pon
    // from seat 1 and pon from seat 4 give seat 4, but a win from seat 2 beats both.
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; i < MJ_SEAT_COUNT; ++i) {
            // From start 3 the loop visits seats 3, 4, 1, 2.
            const int seat = (start - 1 + i) % MJ_SEAT_COUNT + 1;
            if (req.has[seat - 1] && rank(req.cmd[seat - 1].cmd) == r) return seat;
        }
    }
    // With no request at all, the current seat is returned.
    return start;
}

void CMahjongServer::TumoHaifu(int* entry, CCmnData* out, bool afterKan) {
    // Tumo returns the tile, or a value of 0 or less when the wall had none;
    // GetNextCommand_AfterTumo ends the hand on that.
    m_lastTumo = m_ba->Tumo(afterKan);
    m_phase = PHASE_TUMO;

    const SKyokuInf& k = m_ba->GetKyokuInf();
    SMjTumo tumo{};
    tumo.seat = k.tumoBan;
    // An empty draw is sent as -1.
    tumo.tile = m_lastTumo > 0 ? m_lastTumo : -1;
    tumo.kyoutaku = k.kyoutaku;
    tumo.dora = m_ba->GetHaiset().GetDoraInf();
    for (int s = 0; s < MJ_SEAT_COUNT; ++s)
        tumo.point[s] = k.point[s];
    MJ_EncodeTumo(tumo, out);
    *entry = 0;
}

void CMahjongServer::SuteHaifu(int* entry, CCmnData* out, const SSuteInf& sute) {
    // The table applies the discard before it becomes m_lastSute, which the next step's calls are
    // checked against.
    m_ba->Sute(sute);
    m_lastSute = sute;
    m_phase = PHASE_SUTE;
    MJ_EncodeSute(sute, out);
    *entry = CurrentEntry();
}

void CMahjongServer::CmdHaifu(int* entry, CCmnData* out, const SRequests& req) {
    const int chosen = CmdCheck(req);
    // Copied from the chosen seat, then blanked if that seat made no request.
    SCmdInf cmd = req.cmd[chosen - 1];
    if (!req.has[chosen - 1]) cmd = SCmdInf{};  // nobody asked: nothing to do (never chosen so)
    switch (cmd.cmd) {
        case CMD_CHIE:
        case CMD_PON:
        case CMD_KAN:
            m_ba->Naki(chosen, cmd.fuuro);
            // Only a kan updates m_lastKan, so GetNextCommand_AfterCmd can tell whether an added
            // kan may be robbed.
            if (cmd.cmd == CMD_KAN) m_lastKan = cmd.fuuro;
            break;
        case CMD_AGARI:
            // Every win request is announced; the settlement decides who is paid.
            for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
                // Every seat's win is handed to AgariReq, not only the chosen seat's.
                if (req.has[s - 1] && req.cmd[s - 1].cmd == CMD_AGARI) m_ba->AgariReq(req.cmd[s - 1].agari);
            }
            break;
        case CMD_RIITI:
        case CMD_OPENRIITI:
            m_ba->Riiti(cmd.sute, cmd.cmd == CMD_OPENRIITI);
            // Stored so that the next step collects calls on the riichi tile.
            m_lastSute = cmd.sute;
            break;
        default:
            break;
    }
    // A blank command stores CMD_NONE, which GetNextCommand_AfterCmd turns into NEXT_END.
    m_lastCmd = cmd.cmd;
    m_phase = PHASE_CMD;

    SMjCmdStep step{};
    step.seat = chosen;
    step.count = req.Count();
    step.chosen = cmd;
    int n = 0;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        // Up to three other requests are listed in seat order, leaving out the chosen one.
        if (s != chosen && req.has[s - 1] && n < MJ_SEAT_COUNT - 1) step.others[n++] = req.cmd[s - 1];
    }
    MJ_EncodeCmdStep(step, out);
    *entry = CurrentEntry();
}

// ---- owner's operations ---------------------------------------------------------------------------

void CMahjongServer::SaveLog(const void* data, int len) {
    // A full log: every recorded wall and the framework's end time.
    WriteLog(data, len, m_haifuLog.Data(), m_haifuLog.Size(), EndTime());
}

bool CMahjongServer::SaveStoppedLog(const void* data, int len) {
    if (m_logFile.empty() || m_gameEnded || !m_ba || data == nullptr || len <= 0) return false;
    // Where the last hand end stops, that packet itself, and how many hands began before it:
    // each of them was settled, since a hand starts only after the previous one ended.
    const std::span<const uint8_t> all(static_cast<const uint8_t*>(data), static_cast<size_t>(len));
    size_t at = 0;
    size_t cut = 0;
    int started = 0;
    int kept = 0;
    STgmPacketView lastEnd{};
    STgmPacketView packet;
    // Parsing stops at the end of the stream or at the first packet it cannot read. For the stream
    // start, end, start, end, start it gives started 3, kept 2, and cut after the second end.
    while (at < all.size() && CTgmPacket::Parse(all.subspan(at), &packet)) {
        at += packet.bytes.size();
        if (packet.head.type == TGM_PKT_STAGE_START) ++started;
        if (packet.head.type == TGM_PKT_STAGE_END) {
            cut = at;
            kept = started;
            lastEnd = packet;
        }
    }
    // The wall log must hold a block for each kept hand.
    if (kept == 0 || m_haifuLog.Size() < kept * CHaiset::kTileCount) return false;

    SMjGameEnd end{};
    CCmnData payload;
    // kept == started means no hand began after the last end. OnGameEnd(true) then settles the
    // game and sets m_gameEnded, so a second call returns false.
    if (m_gameOver && kept == started) {
        // The last hand settled had ended the game: the end it would have had.
        OnGameEnd(true, &payload);
    } else {
        SMjStageEnd hand{};
        // The points come from the last hand-end packet itself.
        if (!MJ_DecodeStageEnd(lastEnd.payload.data(), static_cast<int>(lastEnd.payload.size()), &hand))
            return false;
        end.flag = 0;
        for (int s = 0; s < MJ_SEAT_COUNT; ++s)
            end.point[s] = hand.point[s];
        MJ_EncodeGameEnd(end, &payload);
    }
    // Numbered as the control numbers a game end: right after the hand end.
    CCmnData packets;
    CCmnData gameEnd;
    const STgmPacketHeader head =
        CTgmPacket::MakeHeader(TGM_PKT_GAME_END, 0, TGM_TARGET_ALL, 0, lastEnd.head.seq + 1);
    // Only the bytes up to the cut are kept, and the game end is appended after them.
    if (!packets.Set(data, static_cast<int>(cut)) ||
        !CTgmPacket::Build(&gameEnd, head, payload.Data(0), payload.Size()) || !packets.Add(&gameEnd))
        return false;
    ZELCMN_TIME now{};
    CCmnTime::GetTime(&now);
    // Only the kept hands' walls are written: kept x 136 bytes.
    return WriteLog(packets.Data(0), packets.Size(), m_haifuLog.Data(), kept * CHaiset::kTileCount, now);
}

bool CMahjongServer::WriteLog(const void* packets, int len, const void* walls, int wallLen,
                              const ZELCMN_TIME& end) {
    // Without a file name, nothing is built or written.
    if (m_logFile.empty()) return false;
    CMahjongLogWriter writer;
    writer.BuildHeader(nullptr, nullptr, StartTime(), end, m_rule.ruleKind, m_rule.timeKind);
    // The records the owner gave, then what the framework knows of the later entries: the
    // computer players' records, or whoever entered on the network.
    std::vector<stWBNSVC_TAKUMEMBER_DETAIL> members(m_users);
    // Entries after those set by SetUser come from the framework. With two users set, entries 3
    // and 4 are asked for; a record shorter than kDetailSize is skipped.
    for (int entry = static_cast<int>(members.size()) + 1; entry <= MJ_SEAT_COUNT; ++entry) {
        CCmnData info;
        if (!GetUserInfo(entry, &info) || info.Size() < CPlayerInfo::kDetailSize) continue;
        stWBNSVC_TAKUMEMBER_DETAIL detail;
        std::memcpy(&detail, info.Data(), sizeof detail);
        members.push_back(detail);
    }
    writer.SetMembers(static_cast<int>(members.size()), members.data(), m_faceDir.c_str());
    // Negative lengths are written as zero.
    writer.SetPackets(packets, len > 0 ? len : 0);
    writer.SetWalls(walls, wallLen > 0 ? wallLen : 0);
    return writer.Write(m_logFile.c_str());
}

void CMahjongServer::SetLogFile(const std::string& logFile, const std::string& faceDir) {
    m_logFile = logFile;
    m_faceDir = faceDir;
}

void CMahjongServer::SetUser(const stWBNSVC_TAKUMEMBER_DETAIL& detail) {
    // Calls beyond MJ_SEAT_COUNT records are dropped without notice.
    if (m_users.size() < MJ_SEAT_COUNT) m_users.push_back(detail);
}

int CMahjongServer::GetGamePoint(int entry) const {
    if (!m_ba) return 0;
    const int seat = m_ba->EntryToSeat(entry);
    if (seat == 0) return 0;
    // Integer division truncates toward zero: 12500 above MJ_RETURN_POINT gives 12, and 1500 below
    // it gives -1, not -2.
    return (m_ba->GetKyokuInf().point[seat - 1] - MJ_RETURN_POINT) / 1000;
}

int CMahjongServer::GameStatus() const {
    if (!m_ba) return 0;
    const SKyokuInf& k = m_ba->GetKyokuInf();
    // For example, kyoku 2 with bakaze 1 gives 2, and kyoku 1 with bakaze 2 gives 5.
    return std::max(0, k.kyoku + 4 * k.bakaze - 4);
}

const CPlayerCtrl* CMahjongServer::GetPlayerCtrl(int entry) const {
    return m_ba ? m_ba->GetPlayer(m_ba->EntryToSeat(entry)) : nullptr;
}

const WBN_REPORT_INFO* CMahjongServer::GetReport(int entry) const {
    // A static empty record lets callers dereference the result without checking for null.
    static const WBN_REPORT_INFO kEmpty{};
    const CPlayerCtrl* p = GetPlayerCtrl(entry);
    return p != nullptr ? &p->GetReport() : &kEmpty;
}

const stWBNSVC_REPORTYAKU* CMahjongServer::GetReportYaku(int entry) const {
    static const stWBNSVC_REPORTYAKU kEmpty{};
    const CPlayerCtrl* p = GetPlayerCtrl(entry);
    return p != nullptr ? &p->GetReportYaku() : &kEmpty;
}
