// The mahjong client: one seat's mirror of the table and the commands it may take.
//
// Use of the 13 slots of a selectable command, by kind:
//   chi, pon    count = number of hand-tile pairs; pair i in slots 2i and 2i + 1 (at most six
//               pairs; a red five and a plain five give separate pairs).
//   kan         count = number of tiles; tile i in slot 2i (slot 2i + 1 stays 0).
//   discard     count 0; slot 10 = how many kinds must not be discarded now (0-2), slots 11
//               and 12 those kinds (the swap-call restriction after the own chi or pon).
//   win, riichi, open riichi: no candidates.
//
// Seats are 1-4 in order of play; positions 0-3 are relative to the own seat (0 own, 1 next,
// 2 opposite, 3 previous). A client without a seat (a spectator before it chose a viewpoint)
// answers positions as seen from seat 1; a spectator is never offered anything.
#include "MahjongClient.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "CmnData.h"
#include "MahjongNotifyTarget.h"
#include "MahjongProtocol.h"
#include "Pai.h"
#include "Yaku.h"

namespace {

// How long the table needs to show a record before the next one may come.
constexpr int kPauseSute = 300;
constexpr int kPauseRon = 1000;
constexpr int kPauseCmd = 600;

// The dora indicators a wall can show: the first one and one per kan.
constexpr int kDoraMax = 5;
// The live wall must still hold this many tiles for a riichi: the declarer needs a draw of his
// own after the declaration.
constexpr int kRiitiNokoriMin = 4;
// Discard-entry slots of the swap-call restriction.
constexpr int kForbidCountSlot = 10;
constexpr int kForbidSlot = 11;
constexpr int kCandidateMax = 6;

// A seat difference as a position 0-3 (small arguments only; callers reduce theirs first).
int Wrap(int n) {
    return ((n % MJ_SEAT_COUNT) + MJ_SEAT_COUNT) % MJ_SEAT_COUNT;
}

bool IsSeat(int seki) {
    return seki >= 1 && seki <= MJ_SEAT_COUNT;
}

// The kind of a code that names a real tile, else 0.
int TileKind(int code) {
    if (code <= 0) return 0;
    const int kind = MJ_PAI_KIND(code);
    return MJ_IsValidKind(kind) ? kind : 0;
}

bool IsNoResult(int id) {
    return id == YAKU_NONE || id == YAKU_CHONBO_YAKUNASI || id == YAKU_CHONBO_FURITEN;
}

const CMahjongClient::SSelCommand kNoCommand{};
const SAgariInf kNoAgari{};

}  // namespace

CMahjongClient::CMahjongClient(int entry, CMahjongNotifyTarget* target, int message)
    : CZELTGM_BaseClient(entry),
      m_target(target),
      m_message(message),
      m_players(new CPlayerCtrl[MJ_SEAT_COUNT]),
      m_infos(new CPlayerInfo[MJ_SEAT_COUNT]),
      m_calc(new CMahjongCalculator) {
    for (stWBNSVC_TAKUMEMBER_DETAIL& d : m_memberCopy)
        CPlayerInfo::ClearDetail(&d);
}

CMahjongClient::~CMahjongClient() = default;

// ---- own virtual operations ---------------------------------------------------------------------

const stWBNSVC_TAKUMEMBER_DETAIL* CMahjongClient::GetMemberInfo(int entry) {
    if (!IsSeat(entry)) return nullptr;
    CCmnData info;
    if (!CZELTGM_BaseClient::GetMemberInfo(entry, &info) || info.Size() < CPlayerInfo::kDetailSize)
        return nullptr;
    // A copy per entry, so the pointer stays valid after the framework replaces its record.
    std::memcpy(&m_memberCopy[entry - 1], info.Data(0), sizeof m_memberCopy[entry - 1]);
    return &m_memberCopy[entry - 1];
}

CPlayerInfo* CMahjongClient::GetPlayerInfo(int entry) {
    return IsSeat(entry) ? &m_infos[entry - 1] : nullptr;
}

const uint8_t* CMahjongClient::AllYamaPai() {
    return nullptr;
}

void CMahjongClient::OnNotify(int code, uint32_t seq) {
    if (m_target) m_target->Post(m_message, code, seq);
}

// ---- framework callbacks ------------------------------------------------------------------------

void CMahjongClient::OnEntry(bool replay) {
    for (int entry = 1; entry <= MJ_SEAT_COUNT; ++entry)
        InitPlayerInfo(entry);
    Notify(NOTIFY_ENTRY, 0, replay);
}

bool CMahjongClient::OnGameStart(uint32_t seq, const void* data, int len, bool replay) {
    ClearCommands();
    SMjGameStart start{};
    if (!MJ_DecodeGameStart(data, len, &start)) return false;
    m_rule = start.rule;
    m_kyoku = start.kyoku;
    m_dora = SDoraInf{};
    const int me = GetEntryNo();
    int own = 0;
    for (int s = 1; s <= MJ_SEAT_COUNT && own == 0; ++s) {
        if (m_kyoku.entry[s - 1] == me) own = s;
    }
    // A spectator keeps the viewpoint it chose; a player outside this game has no seat.
    if (own != 0) {
        m_seki = own;
    } else if (!IsWatcher()) {
        m_seki = 0;
    }
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        PlayerInSeki(s).GameStart(m_rule, s, m_kyoku.entry[s - 1], m_rule.startPoint);
    Notify(NOTIFY_GAME_START, seq, replay);
    return false;
}

bool CMahjongClient::OnGameEnd(uint32_t seq, const void* data, int len, bool replay) {
    ClearCommands();
    SMjGameEnd end{};
    if (!MJ_DecodeGameEnd(data, len, &end)) return false;
    m_endFlag = end.flag;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        m_kyoku.point[s - 1] = end.point[s - 1];
        PlayerInSeki(s).GameEnd(0, end.point[s - 1]);
    }
    Notify(NOTIFY_GAME_END, seq, replay);
    return false;
}

bool CMahjongClient::OnStageStart(uint32_t seq, const void* data, int len, bool replay) {
    ClearCommands();
    SMjStageStart start{};
    if (!MJ_DecodeStageStart(data, len, &start)) return false;
    m_kyoku = start.kyoku;
    m_dora = start.dora;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        PlayerInSeki(s).KyokuStart(start.hands[s - 1].data(), m_kyoku.oya, m_kyoku.point[s - 1]);
    Notify(NOTIFY_KYOKU_START, seq, replay);
    return false;
}

bool CMahjongClient::OnStageEnd(uint32_t seq, const void* data, int len, bool replay) {
    // A hand that ends on a riichi discard without a win on it (four riichi, four winds) has
    // had the stick paid; a win on the discard leaves it unpaid.
    bool won = false;
    for (const SCmdInf& cmd : m_cmd)
        won = won || cmd.cmd == CMD_AGARI;
    if (!won) PayRiitiSticks();
    ClearCommands();
    // Every hand end waits for the seat's acknowledgement, whatever the record held: the
    // server moves on to the next hand only when everybody has seen this one.
    SMjStageEnd end{};
    if (!MJ_DecodeStageEnd(data, len, &end)) return true;
    m_agariCount = 0;
    for (SAgariInf& a : m_agari)
        a = SAgariInf{};
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        m_kyoku.point[s - 1] = end.point[s - 1];
    const int count = std::clamp(end.count, 0, MJ_SEAT_COUNT);
    for (int i = 0; i < count; ++i) {
        const SAgariInf& result = end.result[i];
        m_agari[m_agariCount++] = result;
        const bool menzen = IsSeat(result.cha) ? PlayerInSeki(result.cha).IsMenzen() : true;
        for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
            PlayerInSeki(s).AgariConf(result, menzen);
    }
    Notify(NOTIFY_KYOKU_END, seq, replay);
    return true;
}

bool CMahjongClient::OnCommand(uint32_t seq, uint8_t, const void* data, int len, bool replay, int& delay) {
    ClearCommands();
    if (!data || len < 4) return false;
    int code = -1;
    int pause = 0;
    // Byte 0 tells the three steps apart; each decoder checks its own record.
    switch (*static_cast<const uint8_t*>(data)) {
        case MJ_STEP_TUMO:
            code = OnTumoRecord(data, len);
            break;
        case MJ_STEP_SUTE:
            code = OnSuteRecord(data, len);
            pause = kPauseSute;
            break;
        case MJ_STEP_CMD:
            code = OnCmdRecord(data, len);
            pause = code == NOTIFY_RON ? kPauseRon : kPauseCmd;
            break;
        default:
            return false;
    }
    if (code < 0) return false;
    delay = m_noPause ? 0 : pause;
    Notify(code, seq, replay);
    return m_selCount > 0;
}

void CMahjongClient::OnUserData(uint8_t, const void*, int, bool) {}

void CMahjongClient::OnWaitData(uint8_t entry, uint8_t value, const void*, int, bool replay) {
    const int seki = EntryToSeki(entry);
    if (!IsSeat(seki)) return;
    m_waitFlag[seki - 1] = value;
    Notify(NOTIFY_WAIT, 0, replay);
}

void CMahjongClient::OnDaiutiStart(uint8_t entry, uint8_t value, bool replay) {
    if (!IsSeat(entry)) return;
    m_daiuti[entry - 1] = value;
    InitPlayerInfo(entry);
    Notify(NOTIFY_DAIUTI_START, 0, replay);
}

void CMahjongClient::OnDaiutiStop(uint8_t entry, bool replay) {
    if (!IsSeat(entry)) return;
    m_daiuti[entry - 1] = 0;
    InitPlayerInfo(entry);
    Notify(NOTIFY_DAIUTI_STOP, 0, replay);
}

// ---- the three command records ------------------------------------------------------------------

// Each answers the notification code, or -1 when the record is refused.

int CMahjongClient::OnTumoRecord(const void* data, int len) {
    SMjTumo tumo{};
    if (!MJ_DecodeTumo(data, len, &tumo) || !IsSeat(tumo.seat)) return -1;
    m_kyoku.tumoBan = static_cast<int16_t>(tumo.seat);
    m_kyoku.kyoutaku = tumo.kyoutaku;
    m_dora = tumo.dora;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        m_kyoku.point[s - 1] = tumo.point[s - 1];
    m_last = SLastAction{tumo.seat, LAST_TUMO, tumo.tile};
    PayRiitiSticks();
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        PlayerInSeki(s).Tumo(tumo.seat, tumo.tile);
    // A draw from an empty wall brings no tile to act on.
    if (tumo.seat == m_seki && CanAct() && TileKind(tumo.tile) != 0) OfferOwnTumo();
    return NOTIFY_TUMO;
}

int CMahjongClient::OnSuteRecord(const void* data, int len) {
    SSuteInf sute{};
    if (!MJ_DecodeSute(data, len, &sute)) return -1;
    // The discard belongs to the seat whose turn it is; without one nobody can have discarded.
    const int seki = m_kyoku.tumoBan;
    if (!IsSeat(seki)) return -1;
    m_last = SLastAction{seki, LAST_SUTE, sute.tile};
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
        PlayerInSeki(s).SuteHai(seki, sute);
    if (seki != m_seki) OfferCalls(seki, sute.tile);
    return NOTIFY_SUTE;
}

int CMahjongClient::OnCmdRecord(const void* data, int len) {
    SMjCmdStep step{};
    if (!MJ_DecodeCmdStep(data, len, &step)) return -1;
    // Every record is kept under the seat it names; the decoder has read no more of them than
    // the payload holds and leaves the missing ones empty.
    auto store = [this](const SCmdInf& cmd) {
        if (!IsSeat(cmd.cha)) return;
        m_cmd[cmd.cha - 1] = cmd;
        m_cmdWritten |= 1u << (cmd.cha - 1);
        ++m_cmdCount;
    };
    store(step.chosen);
    const int others = std::clamp(step.count - 1, 0, MJ_SEAT_COUNT - 1);
    for (int i = 0; i < others; ++i)
        store(step.others[i]);

    const int seki = step.seat;
    if (!IsSeat(seki)) return NOTIFY_OTHER;
    m_kyoku.tumoBan = static_cast<int16_t>(seki);
    const SCmdInf& cmd = m_cmd[seki - 1];
    // Anything but a win on a riichi discard means its stick was paid first.
    if (cmd.cmd != CMD_AGARI) PayRiitiSticks();
    switch (cmd.cmd) {
        case CMD_AGARI: {
            bool kyuusyu = false;
            for (int w = 1; w <= MJ_SEAT_COUNT; ++w) {
                const SCmdInf& win = m_cmd[w - 1];
                if (win.cmd != CMD_AGARI) continue;
                if (win.agari.yaku[0][0] == YAKU_KYUUSYUKYUUHAI) kyuusyu = true;
                for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
                    PlayerInSeki(s).AgariReq(win.agari);
            }
            if (kyuusyu) return NOTIFY_OTHER;
            return cmd.agari.furikomi != 0 ? NOTIFY_RON : NOTIFY_TUMOAGARI;
        }
        case CMD_RIITI:
        case CMD_OPENRIITI: {
            const bool open = cmd.cmd == CMD_OPENRIITI;
            m_last = SLastAction{seki, LAST_SUTE, cmd.sute.tile};
            for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
                PlayerInSeki(s).SuteHaiRiiti(seki, cmd.sute, open);
            if (seki != m_seki) OfferCalls(seki, cmd.sute.tile);
            return open ? NOTIFY_OPENRIITI : NOTIFY_RIITI;
        }
        case CMD_CHIE:
        case CMD_PON: {
            for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
                PlayerInSeki(s).CmdNaki(seki, cmd.fuuro);
            // The caller now holds one tile to discard in the drawn-tile slot.
            const int kind = cmd.cmd == CMD_CHIE ? LAST_CHIE : LAST_PON;
            m_last = SLastAction{seki, kind, PlayerInSeki(seki).GetTumo()};
            if (seki == m_seki && CanAct() && MyPlayer()->GetTumo() != 0)
                OfferSuteAfterCall(cmd.cmd, cmd.fuuro);
            return cmd.cmd == CMD_CHIE ? NOTIFY_CHIE : NOTIFY_PON;
        }
        case CMD_KAN: {
            for (int s = 1; s <= MJ_SEAT_COUNT; ++s)
                PlayerInSeki(s).CmdNaki(seki, cmd.fuuro);
            m_last = SLastAction{seki, LAST_KAN, cmd.fuuro.tile};
            // An added kan shows its tile to everybody: robbing it is a ron.
            if (cmd.fuuro.type == FUURO_KAKAN && seki != m_seki && CanAct() &&
                TileKind(cmd.fuuro.tile) != 0 && CanAgari()) {
                AddCommand(SEL_AGARI);
            }
            return NOTIFY_KAN;
        }
        default:
            return NOTIFY_OTHER;
    }
}

// The server pays a riichi stick as soon as nobody wins on the declaring discard, before it
// sends the next record; no record says so, so the mirror pays it when that record arrives.
void CMahjongClient::PayRiitiSticks() {
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        CPlayerCtrl& player = PlayerInSeki(s);
        if (player.GetRiitiStick() == CPlayerCtrl::STICK_DECLARED) player.RiitiOK();
    }
}

// ---- offered commands ---------------------------------------------------------------------------

void CMahjongClient::ClearCommands() {
    // Every packet clears the offers; only the entries written since the last clear can hold
    // anything, so only they are cleared (the others are clear already).
    m_selCount = 0;
    for (int i = 0; i < m_selWritten; ++i)
        m_sel[i] = SSelCommand{};
    m_selWritten = 0;
    m_cmdCount = 0;
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        if (m_cmdWritten & (1u << s)) m_cmd[s] = SCmdInf{};
    }
    m_cmdWritten = 0;
    m_last = SLastAction{};
    for (int& w : m_waitFlag)
        w = 0;
    m_special = 0;
}

CMahjongClient::SSelCommand* CMahjongClient::AddCommand(int kind) {
    if (m_selCount >= kSelCommandMax) return nullptr;
    SSelCommand* c = &m_sel[m_selCount++];
    m_selWritten = std::max(m_selWritten, m_selCount);
    *c = SSelCommand{};
    c->kind = kind;
    return c;
}

const CMahjongClient::SSelCommand* CMahjongClient::FindCommand(int kind) const {
    for (int i = 0; i < m_selCount && i < kSelCommandMax; ++i) {
        if (m_sel[i].kind == kind) return &m_sel[i];
    }
    return nullptr;
}

void CMahjongClient::OfferOwnTumo() {
    const CPlayerCtrl& me = *MyPlayer();
    if (m_dora.doraCount < kDoraMax && m_dora.nokori >= 1) {
        std::array<int, kCandidateMax> kan{};
        const int n = std::min(me.GetKanCandidates(kan), kCandidateMax);
        if (n > 0) {
            if (SSelCommand* c = AddCommand(SEL_KAN)) {
                c->count = n;
                for (int i = 0; i < n; ++i)
                    c->slot[2 * i] = kan[i];
            }
        }
    }
    if (CanAgari()) AddCommand(SEL_AGARI);
    if (m_dora.nokori >= kRiitiNokoriMin && me.CanRiiti()) {
        AddCommand(SEL_RIITI);
        if (m_rule.openRiiti != 0) AddCommand(SEL_OPENRIITI);
    }
    AddCommand(SEL_SUTE);
}

void CMahjongClient::OfferCalls(int discarder, int tile) {
    if (!CanAct() || TileKind(tile) == 0) return;
    const CPlayerCtrl& me = *MyPlayer();
    if (me.IsRiiti() == RIITI_NONE && m_dora.nokori >= 1) {
        std::array<CPlayerCtrl::SHaiPair, kCandidateMax> pairs{};
        auto offerPairs = [&](int kind, int n) {
            n = std::min(n, kCandidateMax);
            if (n <= 0) return;
            if (SSelCommand* c = AddCommand(kind)) {
                c->count = n;
                for (int i = 0; i < n; ++i) {
                    c->slot[2 * i] = pairs[i][0];
                    c->slot[2 * i + 1] = pairs[i][1];
                }
            }
        };
        // Only the previous player's discard may be taken for a chi.
        if (SekiToPos(discarder) == 3) offerPairs(SEL_CHIE, me.GetChieCandidates(tile, pairs));
        offerPairs(SEL_PON, me.GetPonCandidates(tile, pairs));
        if (me.GetPaiCount(tile, false) == 3 && m_dora.doraCount < kDoraMax) {
            if (SSelCommand* c = AddCommand(SEL_KAN)) {
                c->count = 1;
                c->slot[0] = tile;
            }
        }
    }
    if (CanAgari()) AddCommand(SEL_AGARI);
}

void CMahjongClient::OfferSuteAfterCall(int kind, const SFuuro& fuuro) {
    m_selCount = 0;
    SSelCommand* c = AddCommand(SEL_SUTE);
    if (!c) return;
    const int called = TileKind(fuuro.tile);
    int forbid[2] = {called, 0};
    if (kind == CMD_CHIE && m_rule.sujiKuikae == 0 && called != 0) {
        // The two hand tiles of the run: everything but the first copy of the called tile.
        int own[2] = {0, 0};
        int n = 0;
        bool skipped = false;
        for (int h : fuuro.hai) {
            if (!skipped && TileKind(h) == called) {
                skipped = true;
                continue;
            }
            if (n < 2) own[n++] = TileKind(h);
        }
        if (n == 2) {
            const int lo = std::min(own[0], own[1]);
            const int hi = std::max(own[0], own[1]);
            // Taking the low end of the run, the tile three above completes the same line
            // again; taking the high end, the tile three below.
            int suji = 0;
            if (lo == called + 1) suji = called + 3;
            if (hi == called - 1) suji = called - 3;
            if (suji > 0 && MJ_IsValidKind(suji) && MJ_IsSuupai(suji) &&
                MJ_PaiSuit(suji) == MJ_PaiSuit(called))
                forbid[1] = suji;
        }
    }
    int count = 0;
    for (int f : forbid) {
        if (f != 0) c->slot[kForbidSlot + count++] = f;
    }
    c->slot[kForbidCountSlot] = count;
}

bool CMahjongClient::CanAgari() {
    m_special = 0;
    if (!HasOwnSeki()) return false;
    const CPlayerCtrl& me = *MyPlayer();
    const bool shape = me.AtariChk(m_last.tile);
    // Without the check the player may declare any winning shape; the server scores a hand
    // without yaku as chombo.
    if (shape && m_rule.agariCheck == 0) return true;
    SAgariInf result{};
    m_calc->SetContext(me, m_rule, m_kyoku, m_dora, m_last);
    if (m_calc->Keisan(&result) == 0) return false;
    const int id = result.yaku[0][0];
    if (IsNoResult(id)) return false;
    // Outside a winning shape only special hands count, nine terminals among them, which is
    // declared through the win command too.
    if (!shape && id == YAKU_KYUUSYUKYUUHAI) m_special = 1;
    return true;
}

// ---- queries ------------------------------------------------------------------------------------

int CMahjongClient::BaseSeki() const {
    return HasOwnSeki() ? m_seki : 1;
}

void CMahjongClient::SetMySeki(int seki) {
    if (seki == 0 || IsSeat(seki)) m_seki = seki;
}

int CMahjongClient::GetSeki(int pos) const {
    return Wrap(pos % MJ_SEAT_COUNT + BaseSeki() - 1) + 1;
}

int CMahjongClient::SekiToPos(int seki) const {
    return Wrap(seki % MJ_SEAT_COUNT - BaseSeki());
}

int CMahjongClient::EntryToSeki(int entry) const {
    if (entry <= 0) return 0;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        if (m_kyoku.entry[s - 1] == entry) return s;
    }
    return 0;
}

CPlayerCtrl* CMahjongClient::GetPlayerCtrl(int pos) {
    return &m_players[GetSeki(pos) - 1];
}

const CPlayerCtrl* CMahjongClient::GetPlayerCtrl(int pos) const {
    return &m_players[GetSeki(pos) - 1];
}

const CPlayerCtrl* CMahjongClient::GetPlayerCtrlInSeki(int seki) const {
    return IsSeat(seki) ? &m_players[seki - 1] : nullptr;
}

CPlayerCtrl* CMahjongClient::TumoBanPlayer(int pos) {
    const int turn = m_kyoku.tumoBan;
    if (!IsSeat(turn)) return nullptr;
    const int seki = Wrap(turn - 1 + pos % MJ_SEAT_COUNT) + 1;
    return &m_players[seki - 1];
}

const SCha* CMahjongClient::GetCha(int pos) const {
    return &GetPlayerCtrl(pos)->Cha();
}

const SCmdInf* CMahjongClient::CmdInf(int pos) const {
    return &m_cmd[GetSeki(pos) - 1];
}

const SAgariInf* CMahjongClient::AgariInf(int pos) const {
    const int seki = GetSeki(pos);
    for (int i = 0; i < m_agariCount && i < MJ_SEAT_COUNT; ++i) {
        if (m_agari[i].cha == seki) return &m_agari[i];
    }
    return nullptr;
}

CPlayerInfo* CMahjongClient::GetPlayerInfoInSeki(int seki) {
    if (!IsSeat(seki)) return nullptr;
    return GetPlayerInfo(m_kyoku.entry[seki - 1]);
}

CPlayerInfo* CMahjongClient::GetPlayerInfoInPos(int pos) {
    return GetPlayerInfoInSeki(GetSeki(pos));
}

bool CMahjongClient::IsTumoBan(int pos) const {
    return m_kyoku.tumoBan > 0 && m_kyoku.tumoBan == GetSeki(pos);
}

bool CMahjongClient::AmTumoBan() const {
    return m_kyoku.tumoBan > 0 && m_kyoku.tumoBan == m_seki;
}

bool CMahjongClient::HaveToSuteHai() const {
    return AmTumoBan() && FindCommand(SEL_SUTE) != nullptr;
}

int CMahjongClient::IsSelCommand(int kind, int* special) const {
    if (kind == SEL_AGARI && special) *special = m_special;
    return FindCommand(kind) ? 1 : 0;
}

bool CMahjongClient::IsOyaAgari() const {
    return m_agariCount > 0 && m_agari[0].cha == m_kyoku.oya;
}

bool CMahjongClient::IsAgariAll() const {
    return IsOyaAgari() && m_agari[0].furikomi == 0;
}

bool CMahjongClient::IsRyuukyoku() const {
    return !IsSeat(m_agari[0].cha);
}

int CMahjongClient::GetDoraDispCount() const {
    if (m_rule.kanDoraNasi != 0) return 1;
    return m_dora.doraCount;
}

int CMahjongClient::GetDoraList(int out[2][5]) const {
    if (!out) return 0;
    for (int i = 0; i < kDoraMax; ++i)
        out[0][i] = out[1][i] = 0;
    const int count = std::clamp(GetDoraDispCount(), 0, kDoraMax);
    for (int i = 0; i < count; ++i) {
        out[0][i] = MJ_DoraNext(m_dora.dora[i]);
        const bool noUra = m_rule.uraDoraNasi != 0 || (i >= 1 && m_rule.kanUraNasi != 0);
        out[1][i] = noUra ? 0 : MJ_DoraNext(m_dora.ura[i]);
    }
    return count;
}

int CMahjongClient::HaiToTehaiNo(int tile) const {
    const int kind = TileKind(tile);
    if (kind == 0) return -1;
    const CPlayerCtrl& me = *GetPlayerCtrl(0);
    int plain = -1;
    const int count = std::clamp(me.GetTehaiCount(), 0, MJ_TEHAI_MAX);
    for (int i = 0; i < count; ++i) {
        const int code = me.GetTehai(i);
        if (TileKind(code) != kind) continue;
        if (MJ_IsAka(code)) return i + 1;
        if (plain < 0) plain = i + 1;
    }
    if (plain >= 0) return plain;
    return TileKind(me.GetTumo()) == kind ? 0 : -1;
}

int CMahjongClient::TehaiNoToHai(int index) const {
    const CPlayerCtrl& me = *GetPlayerCtrl(0);
    if (index == 0) return me.GetTumo();
    if (index < 1 || index > me.GetTehaiCount()) return 0;
    return me.GetTehai(index - 1);
}

bool CMahjongClient::SetUserInfo(const stWBNSVC_TAKUMEMBER_DETAIL* detail) {
    if (!detail) return false;
    return CZELTGM_BaseClient::SetUserInfo(detail, CPlayerInfo::kDetailSize);
}

bool CMahjongClient::InitPlayerInfo(int entry) {
    if (!IsSeat(entry)) return false;
    const stWBNSVC_TAKUMEMBER_DETAIL* detail = GetMemberInfo(entry);
    if (!detail) return false;
    m_infos[entry - 1].SetMemberInfo(detail, CPlayerInfo::kDetailSize);
    return true;
}

const CMahjongClient::SSelCommand& CMahjongClient::GetSelCommand(int i) const {
    return i >= 0 && i < m_selCount && i < kSelCommandMax ? m_sel[i] : kNoCommand;
}

const SAgariInf& CMahjongClient::GetAgariResult(int i) const {
    return i >= 0 && i < m_agariCount && i < MJ_SEAT_COUNT ? m_agari[i] : kNoAgari;
}

int CMahjongClient::GetWaitFlag(int seki) const {
    return IsSeat(seki) ? m_waitFlag[seki - 1] : 0;
}

int CMahjongClient::GetDaiutiMark(int entry) const {
    return IsSeat(entry) ? m_daiuti[entry - 1] : 0;
}

// ---- commands -----------------------------------------------------------------------------------

bool CMahjongClient::ExecSute(int index) {
    if (!FindCommand(SEL_SUTE) || !HasOwnSeki()) return false;
    const CPlayerCtrl& me = *MyPlayer();
    SSuteInf sute{};
    if (me.IsRiiti() != RIITI_NONE) {
        // The hand of a riichi is fixed: only the drawn tile may go.
        sute = SSuteInf{me.GetTumo(), 0, 1};
    } else if (index >= 1) {
        sute.tile = TehaiNoToHai(index);
        sute.tedasi = 1;
    } else if (index == 0) {
        sute.tile = me.GetTumo();
        // After a chi or pon the slot holds the last hand tile, not a drawn one.
        sute.tedasi = m_last.kind == LAST_CHIE || m_last.kind == LAST_PON ? 1 : 0;
    } else {
        return false;
    }
    if (TileKind(sute.tile) == 0) return false;
    if (me.IsRiiti() == RIITI_NONE) sute.tenpai = me.WillBeTenpai(sute.tile, false) ? 1 : 0;
    return SendSute(sute);
}

bool CMahjongClient::ExecChie(int tileA, int tileB) {
    if (!IsOfferedPair(SEL_CHIE, tileA, tileB)) return false;
    const int called = m_last.tile;
    // The called tile lies on the left (it came from the previous player), the hand tiles
    // follow in ascending order.
    const bool aFirst = MJ_PAI_KIND(tileA) < MJ_PAI_KIND(tileB);
    SCmdInf cmd{};
    cmd.cmd = CMD_CHIE;
    cmd.cha = m_seki;
    cmd.fuuro =
        SFuuro{FUURO_CHIE, m_last.seat, 3, called, {called, aFirst ? tileA : tileB, aFirst ? tileB : tileA}};
    return SendCmdInf(cmd);
}

bool CMahjongClient::ExecPon(int tileA, int tileB) {
    if (!IsOfferedPair(SEL_PON, tileA, tileB)) return false;
    const int called = m_last.tile;
    const int dir = Wrap(m_last.seat - m_seki);
    SCmdInf cmd{};
    cmd.cmd = CMD_PON;
    cmd.cha = m_seki;
    cmd.fuuro = SFuuro{FUURO_PON, m_last.seat, dir, called, {0, 0, 0}};
    // The called tile is laid on the side of the player it came from.
    switch (dir) {
        case 1:
            cmd.fuuro.hai[0] = tileA, cmd.fuuro.hai[1] = tileB, cmd.fuuro.hai[2] = called;
            break;
        case 2:
            cmd.fuuro.hai[0] = tileA, cmd.fuuro.hai[1] = called, cmd.fuuro.hai[2] = tileB;
            break;
        case 3:
            cmd.fuuro.hai[0] = called, cmd.fuuro.hai[1] = tileA, cmd.fuuro.hai[2] = tileB;
            break;
        default:
            return false;  // the own discard is never called
    }
    return SendCmdInf(cmd);
}

bool CMahjongClient::ExecKan(int tile) {
    const SSelCommand* offered = FindCommand(SEL_KAN);
    const int kind = TileKind(tile);
    if (!offered || kind == 0) return false;
    bool listed = false;
    for (int i = 0; i < offered->count && 2 * i < kSelSlots; ++i)
        listed = listed || TileKind(offered->slot[2 * i]) == kind;
    if (!listed) return false;
    const int type = GetKanKind(tile);
    if (type == 0) return false;

    // The hand's tiles of that kind in hand order, the drawn tile last.
    const CPlayerCtrl& me = *MyPlayer();
    int held[4] = {0, 0, 0, 0};
    int n = 0;
    for (int i = 0; i < me.GetTehaiCount() && i < MJ_TEHAI_MAX && n < 4; ++i) {
        if (TileKind(me.GetTehai(i)) == kind) held[n++] = me.GetTehai(i);
    }
    if (n < 4 && TileKind(me.GetTumo()) == kind) held[n++] = me.GetTumo();

    SCmdInf cmd{};
    cmd.cmd = CMD_KAN;
    cmd.cha = m_seki;
    SFuuro& f = cmd.fuuro;
    f.type = type;
    f.from = m_last.seat;
    f.fromPos = Wrap(m_last.seat - m_seki);
    switch (type) {
        case FUURO_ANKAN:
            if (n != 4) return false;
            f.tile = held[0], f.hai[0] = held[1], f.hai[1] = held[2], f.hai[2] = held[3];
            break;
        case FUURO_MINKAN:
            if (n != 3) return false;
            f.tile = m_last.tile, f.hai[0] = held[0], f.hai[1] = held[1], f.hai[2] = held[2];
            break;
        case FUURO_KAKAN:
            if (n != 1) return false;
            f.tile = held[0];
            break;
        default:
            return false;
    }
    return SendCmdInf(cmd);
}

bool CMahjongClient::ExecRiiti(int index, int open) {
    if (!FindCommand(open != 0 ? SEL_OPENRIITI : SEL_RIITI)) return false;
    const int tile = TehaiNoToHai(index);
    if (TileKind(tile) == 0) return false;
    // A riichi that would not leave the hand waiting is sent as the plain discard it is.
    if (!MyPlayer()->WillBeTenpai(tile, m_rule.furitenRiitiNasi != 0)) return ExecSute(index);
    SCmdInf cmd{};
    cmd.cmd = open != 0 ? CMD_OPENRIITI : CMD_RIITI;
    cmd.cha = m_seki;
    cmd.sute = SSuteInf{tile, index >= 1 ? 1 : 0, 1};
    return SendCmdInf(cmd);
}

bool CMahjongClient::ExecRon() {
    if (!FindCommand(SEL_AGARI)) return false;
    SCmdInf cmd{};
    cmd.cmd = CMD_AGARI;
    cmd.cha = m_seki;
    if (AgariKeisan(&cmd.agari) == 0) return false;
    return SendCmdInf(cmd);
}

bool CMahjongClient::ExecNOP(uint32_t seq) {
    // A click on a record that has since been replaced answers nothing.
    if (seq != 0 && seq != GetSeqNo()) return false;
    if (HaveToSuteHai()) return ExecSute(0);
    SMjAnswer pass{};
    pass.kind = MJ_ANSWER_PASS;
    CCmnData out;
    if (!MJ_EncodeAnswer(pass, &out)) return false;
    return SendAnswer(out.Data(0), out.Size(), seq);
}

bool CMahjongClient::PleaseWait(int value) {
    if (m_selCount <= 0) return false;
    return SendWait(value);
}

int CMahjongClient::AgariKeisan(SAgariInf* out) {
    if (!out || !HasOwnSeki()) return 0;
    m_calc->SetContext(*MyPlayer(), m_rule, m_kyoku, m_dora, m_last);
    return m_calc->Keisan(out);
}

// ---- helpers ------------------------------------------------------------------------------------

void CMahjongClient::NotifyUI(int code, uint32_t seq) {
    OnNotify(code, seq != 0 ? seq : GetSeqNo());
}

void CMahjongClient::Notify(int code, uint32_t seq, bool replay) {
    // While the framework fast-forwards only the state is brought up to date.
    if (!replay) NotifyUI(code, seq);
}

int CMahjongClient::GetKanKind(int tile) const {
    const int held = GetPlayerCtrl(0)->GetPaiCount(tile, false);
    if (AmTumoBan()) {
        if (held == 4) return FUURO_ANKAN;
        if (held == 1) return FUURO_KAKAN;
        return 0;
    }
    return held == 3 ? FUURO_MINKAN : 0;
}

bool CMahjongClient::IsOfferedPair(int kind, int a, int b) const {
    const SSelCommand* c = FindCommand(kind);
    if (!c || !HasOwnSeki()) return false;
    for (int i = 0; i < c->count && 2 * i + 1 < kSelSlots; ++i) {
        const int x = c->slot[2 * i], y = c->slot[2 * i + 1];
        if ((x == a && y == b) || (x == b && y == a)) return true;
    }
    return false;
}

bool CMahjongClient::SendCmdInf(const SCmdInf& cmd) {
    SMjAnswer answer{};
    answer.kind = MJ_ANSWER_CMD;
    answer.cmd = cmd;
    CCmnData out;
    if (!MJ_EncodeAnswer(answer, &out)) return false;
    return SendAnswer(out.Data(0), out.Size());
}

bool CMahjongClient::SendSute(const SSuteInf& sute) {
    SMjAnswer answer{};
    answer.kind = MJ_ANSWER_SUTE;
    answer.sute = sute;
    CCmnData out;
    if (!MJ_EncodeAnswer(answer, &out)) return false;
    return SendAnswer(out.Data(0), out.Size());
}

bool CMahjongClient::SendAnswer(const void* data, int len, uint32_t seq) {
    return SendCommand(seq, data, len);
}
