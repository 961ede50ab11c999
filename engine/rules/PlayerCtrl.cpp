#include "PlayerCtrl.h"

#include <array>
#include <climits>
#include <cstdint>
#include <cstring>
#include <utility>

#include "HandAnalysis.h"
#include "Yaku.h"

namespace {

// Points arrive from peers' records; an absurd value must not overflow the sum.
int SatAdd(int a, int b) {
    const int64_t s = static_cast<int64_t>(a) + b;
    if (s > INT_MAX) return INT_MAX;
    if (s < INT_MIN) return INT_MIN;
    return static_cast<int>(s);
}

// The kind of a code from outside (reported to the debug output when above 37), or 0 when it
// names no tile.
int ValidKind(int code) {
    const int kind = MJ_PAI_KIND(code);
    return MJ_IsValidKind(kind) ? kind : 0;
}

bool IsSeat(int cha) {
    return cha >= 1 && cha <= MJ_SEAT_COUNT;
}

// Which of the 128 values of a code's low seven bits are kinds of tiles.
constexpr std::array<bool, 128> kValidKind = [] {
    std::array<bool, 128> v{};
    for (int k = 0; k < 128; ++k)
        v[k] = MJ_IsValidKind(k);
    return v;
}();

// Sort keys of the slots that hold no tile shown: unknown tiles after every kind, empty slots
// after them, so that a hand of unknown tiles still keeps its tiles in the first slots.
constexpr int kUnknownKey = 9999;
constexpr int kEmptyKey = 10000;

// Sort key of a hand slot: its kind, unknown and then empty slots last. Slots only ever hold
// valid codes, the unknown code or 0, so this stays quiet.
int SlotKey(int code) {
    if (code <= 0) return kEmptyKey;
    if (MJ_IsUnknownPai(code)) return kUnknownKey;
    const int kind = code & 127;
    return kValidKind[kind] ? kind : kEmptyKey;
}

// The quiet kind of a code already held by the hand; 0 for an unknown tile.
int HeldKind(int code) {
    const int key = SlotKey(code);
    return key >= kUnknownKey ? 0 : key;
}

// A code a hand may hold: a tile, or a tile whose face is not shown.
bool IsHandTile(int code) {
    return MJ_IsUnknownPai(code) || ValidKind(code) != 0;
}

bool IsKan(int type) {
    return type == FUURO_ANKAN || type == FUURO_MINKAN || type == FUURO_KAKAN;
}

int Red(int kind) {
    return kind | MJ_PAI_AKA;
}

bool IsFiveKind(int kind) {
    return kind == 5 || kind == 15 || kind == 25;
}

// Abortive-draw declarations travel as results, but they are no win.
bool IsAbortive(int id) {
    return id >= YAKU_KYUUSYUKYUUHAI && id <= YAKU_SUUNINRIITI;
}

}  // namespace

CPlayerCtrl::CPlayerCtrl() = default;
CPlayerCtrl::~CPlayerCtrl() = default;

// ---- Lifecycle ------------------------------------------------------------------------------

bool CPlayerCtrl::GameStart(const SRule& rule, int cha, int entry, int point) {
    if (!IsSeat(cha)) return false;
    m_cha = SCha{};
    m_cha.cha = cha;
    m_rule = rule;
    m_entry = entry;
    m_point = point;
    m_oya = 0;
    m_paaren = -1;
    ClearKyoku();
    m_cha.tehaiCount = 0;
    m_cha.menzen = 0;
    m_nagasi = false;
    m_firstTurn = false;
    UpdateTehaiKindTable();
    m_report.GameStart();
    return true;
}

void CPlayerCtrl::ClearKyoku() {
    m_firstTurn = true;
    m_cha.tumo = 0;
    m_cha.fuuroCount = 0;
    for (SFuuro& f : m_cha.fuuro)
        f = SFuuro{};
    m_cha.suteCount = 0;
    for (int i = 0; i < MJ_SUTE_MAX; ++i) {
        m_cha.sute[i] = 0;
        m_cha.suteFlag[i] = 0;
    }
    m_cha.reserved[0] = m_cha.reserved[1] = 0;
    m_cha.agari = SAgariInf{};
    m_cha.tenpai = 0;
    m_cha.riiti = RIITI_NONE;
    m_cha.matiCount = 0;
    for (int& m : m_cha.mati)
        m = 0;
    m_cha.furiten = 0;
    m_cha.menzen = 1;
    m_missCount = 0;
    m_riitiStick = STICK_NONE;
    m_agariFlag = false;
    m_nagasi = true;
    m_ippatu = false;
    m_afterKan = false;
    m_lastSuteDropped = false;
}

bool CPlayerCtrl::KyokuStart(const int tehai[MJ_TEHAI_MAX], int oya, int point) {
    if (m_cha.cha == 0 || tehai == nullptr || !IsSeat(oya)) return false;
    m_point = point;
    if (oya != m_oya) {
        m_oya = oya;
        m_cha.kaze = (m_cha.cha - oya + 4) % 4 + 1;
        m_paaren = (m_cha.cha == oya && m_rule.paaren != 0) ? 0 : -1;
    }
    ClearKyoku();
    m_cha.tehaiCount = MJ_TEHAI_MAX;
    for (int i = 0; i < MJ_TEHAI_MAX; ++i)
        m_cha.tehai[i] = IsHandTile(tehai[i]) ? tehai[i] : 0;
    SortTehai();
    UpdateTehaiKindTable();
    TenpaiChk();
    m_report.KyokuStart(IsOya());
    return true;
}

void CPlayerCtrl::KyokuEnd(bool ryuukyoku, bool abort) {
    if (m_cha.cha == 0) return;
    if (ryuukyoku) {
        if (m_rule.nagasiMangan == 0 || !m_nagasi) {
            m_paaren = -1;
        } else {
            m_cha.agari = SAgariInf{};
            m_cha.agari.cha = m_cha.cha;
            if (!CheckParren()) AgariNagasiMangan();
        }
    }
    m_report.KyokuEnd(abort);
}

void CPlayerCtrl::GameEnd(int rank, int point) {
    m_report.GameEnd(rank, point);
}

// ---- Hand bookkeeping -------------------------------------------------------------------------

// Exchange sort by kind. Tiles of one kind are never swapped with each other directly, so the
// order among them (a red five next to plain fives) follows from the swaps around them; the call
// candidates and the windows depend on exactly this order.
void CPlayerCtrl::SortTehai(int changed) {
    int* t = m_cha.tehai;
    int key[MJ_TEHAI_MAX];
    for (int i = 0; i < MJ_TEHAI_MAX; ++i)
        key[i] = SlotKey(t[i]);
    if (changed >= 0 && changed < MJ_TEHAI_MAX) {
        // One slot was just given another tile and the others are in order (as the hand always
        // is between changes): then the exchange sort below swaps only that slot's tile, first
        // with each earlier slot whose key is greater (an earlier pair in order never swaps, and a
        // slot that took a smaller key from it then is no greater than any later one), and, when
        // no earlier slot was greater, with each following slot while its key stays greater. The
        // same swaps in the same order, without the comparisons that cannot swap.
        bool ordered = true;
        int previous = -1;
        for (int i = 0; i < MJ_TEHAI_MAX && ordered; ++i) {
            if (i == changed) continue;
            ordered = previous <= key[i];
            previous = key[i];
        }
        if (ordered) {
            bool moved = false;
            for (int i = 0; i < changed; ++i) {
                if (key[i] > key[changed]) {
                    std::swap(t[i], t[changed]);
                    std::swap(key[i], key[changed]);
                    moved = true;
                }
            }
            for (int i = changed; !moved && i + 1 < MJ_TEHAI_MAX && key[i] > key[i + 1]; ++i) {
                std::swap(t[i], t[i + 1]);
                std::swap(key[i], key[i + 1]);
            }
            return;
        }
    }
    // The exchange sort itself. The keys are worked out once and swapped along with the codes:
    // the same comparisons and swaps as comparing the codes' keys each time.
    for (int i = 0; i < MJ_TEHAI_MAX; ++i) {
        for (int j = i + 1; j < MJ_TEHAI_MAX; ++j) {
            if (key[i] > key[j]) {
                std::swap(t[i], t[j]);
                std::swap(key[i], key[j]);
            }
        }
    }
}

// A draw or a discard changes one tile of the hand: both tables follow it as a rebuild would
// count them (valid kinds only), and the waits worked out for the old hand are forgotten.
void CPlayerCtrl::CountTile(int code, int delta) {
    m_suteMatiKnown = false;
    m_matiMaskKnown = false;
    if (MJ_IsUnknownPai(code)) m_unknown += delta;
    const int kind = HeldKind(code);
    if (kind == 0) return;
    m_tehaiTable[kind] += delta;
    m_allTable[kind] += delta;
}

void CPlayerCtrl::UpdateTehaiKindTable() {
    m_suteMatiKnown = false;
    m_matiMaskKnown = false;
    int table[MJ_KIND_COUNT] = {};
    m_unknown = MJ_IsUnknownPai(m_cha.tumo) ? 1 : 0;
    for (int i = 0; i < m_cha.tehaiCount && i < MJ_TEHAI_MAX; ++i) {
        ++table[HeldKind(m_cha.tehai[i])];
        if (MJ_IsUnknownPai(m_cha.tehai[i])) ++m_unknown;
    }
    ++table[HeldKind(m_cha.tumo)];
    table[0] = 0;
    std::memcpy(m_tehaiTable, table, sizeof table);

    for (int i = 0; i < m_cha.fuuroCount; ++i) {
        const SFuuro& f = m_cha.fuuro[i];
        if (f.type == FUURO_CHIE) {
            for (int h : f.hai)
                ++table[HeldKind(h)];
        } else if (f.type == FUURO_PON) {
            table[HeldKind(f.tile)] += 3;
        } else if (IsKan(f.type)) {
            table[HeldKind(f.tile)] += 4;
        }
    }
    table[0] = 0;
    std::memcpy(m_allTable, table, sizeof table);
}

int CPlayerCtrl::FindTehai(int code) const {
    for (int i = 0; i < m_cha.tehaiCount && i < MJ_TEHAI_MAX; ++i) {
        if (m_cha.tehai[i] == code) return i;
    }
    return -1;
}

void CPlayerCtrl::RemoveTehaiAt(int i) {
    if (i >= 0 && i < MJ_TEHAI_MAX) m_cha.tehai[i] = 0;
}

// A hand tile of exactly that code, or else an unknown one: it may be the tile asked for.
int CPlayerCtrl::FindTehaiOrUnknown(int code) const {
    const int i = FindTehai(code);
    return i >= 0 || m_unknown == 0 ? i : FindTehai(MJ_PAI_UNKNOWN);
}

// A kan out of a hand with unknown tiles: n tiles leave it, those shown of the kind first, then
// unknown ones standing for the rest; withTumo counts the drawn tile as part of the hand (it
// either joins the meld or takes a slot). The hand is sorted again; the count is the caller's.
void CPlayerCtrl::TakeKanTiles(int kind, int n, bool withTumo) {
    int pool[MJ_TEHAI_MAX + 1] = {};
    int size = 0;
    for (int i = 0; i < m_cha.tehaiCount && i < MJ_TEHAI_MAX; ++i)
        pool[size++] = m_cha.tehai[i];
    if (withTumo) pool[size++] = m_cha.tumo;
    for (const bool shown : {true, false}) {
        for (int j = 0; j < size && n > 0; ++j) {
            const bool match = shown ? (pool[j] != 0 && HeldKind(pool[j]) == kind) : MJ_IsUnknownPai(pool[j]);
            if (match) {
                pool[j] = 0;
                --n;
            }
        }
    }
    int k = 0;
    for (int j = 0; j < size; ++j) {
        if (pool[j] != 0 && k < MJ_TEHAI_MAX) m_cha.tehai[k++] = pool[j];
    }
    while (k < MJ_TEHAI_MAX)
        m_cha.tehai[k++] = 0;
    if (withTumo) m_cha.tumo = 0;
    SortTehai();
}

void CPlayerCtrl::CountAtari(int tile) {
    if (AtariChk(tile) && m_missCount < INT_MAX) ++m_missCount;
}

// ---- Events ---------------------------------------------------------------------------------

bool CPlayerCtrl::Tumo(int cha, int tile) {
    if (m_cha.cha == 0 || !IsSeat(cha) || !IsHandTile(tile)) return false;
    if (!IsOwn(cha)) {
        if (m_cha.tumo != 0) {
            CountTile(m_cha.tumo, -1);
            m_cha.tumo = 0;
        }
        return true;
    }
    // A second tile in the drawn slot would silently replace the first one.
    if (m_cha.tumo != 0) return false;
    // A winning tile passed in riichi binds the player for the rest of the hand.
    if (m_cha.riiti != RIITI_NONE && m_missCount > 0) m_cha.furiten = 1;
    m_cha.tumo = tile;
    m_missCount = 0;
    m_report.Tumo();
    CountTile(tile, +1);
    return true;
}

// The own discard. Answers 0 when refused (nothing changed), 1 when done, 2 when the tile left
// the hand but the discard slots were full.
int CPlayerCtrl::ExecSuteHai(const SSuteInf& sute) {
    const int code = sute.tile;
    if (m_cha.tumo == 0) return 0;  // nothing drawn: the hand holds no tile to give
    // The waits this discard leaves, when the hand already worked them out (the riichi offer or
    // the computer player asked): the hand after it is the hand now less one tile of the kind.
    const int kind = HeldKind(code);
    const bool waitsKnown = m_suteMatiKnown && kind != 0;
    const uint64_t waits = waitsKnown ? m_suteMati[kind] : 0;
    // The discarded tile was not among the tiles shown: an unknown one left the hand for it.
    bool wasUnknown = false;
    if (code != m_cha.tumo) {
        const bool unknownTumo = MJ_IsUnknownPai(m_cha.tumo);
        int i = -1;
        if (m_cha.riiti != RIITI_NONE) {
            // In riichi the hand is fixed: only the drawn tile may go (an unknown one was it).
            if (!unknownTumo) return 0;
            wasUnknown = true;
        } else {
            i = FindTehai(code);
            if (i < 0) {
                // Not among the tiles shown: an unknown one went, the drawn one when the
                // discard says it was the drawn tile (or no hand tile is unknown).
                if (m_unknown == 0) return 0;
                wasUnknown = true;
                if (!unknownTumo || sute.tedasi != 0) i = FindTehai(MJ_PAI_UNKNOWN);
                if (i < 0 && !unknownTumo) return 0;
            }
        }
        if (i >= 0) {
            m_cha.tehai[i] = m_cha.tumo;
            SortTehai(i);
        }
    }
    m_cha.tumo = 0;

    const bool recorded = m_cha.suteCount < MJ_SUTE_MAX;
    if (recorded) {
        m_cha.sute[m_cha.suteCount] = code;
        m_cha.suteFlag[m_cha.suteCount] = sute.tedasi != 0 ? SUTE_TEDASI : 0;
        ++m_cha.suteCount;
    }
    m_lastSuteDropped = !recorded;

    // The hand holds one tile of the kind fewer: the drawn tile took the discarded one's place.
    CountTile(wasUnknown ? MJ_PAI_UNKNOWN : code, -1);
    m_afterKan = false;
    m_ippatu = false;
    m_firstTurn = false;
    if (m_cha.riiti == RIITI_NONE) {
        if (waitsKnown && !wasUnknown) {
            TenpaiChkFromMask(waits);
        } else {
            TenpaiChk();
        }
    }
    if (m_nagasi && MJ_IsTanyaohai(code)) m_nagasi = false;
    m_report.SuteHai();
    return recorded ? 1 : 2;
}

bool CPlayerCtrl::SuteHai(int cha, const SSuteInf& sute) {
    if (m_cha.cha == 0 || !IsSeat(cha) || ValidKind(sute.tile) == 0) return false;
    int done = 1;
    if (IsOwn(cha)) {
        done = ExecSuteHai(sute);
        if (done == 0) return false;
    }
    CountAtari(sute.tile);
    return done == 1;
}

bool CPlayerCtrl::SuteHaiRiiti(int cha, const SSuteInf& sute, bool open) {
    if (m_cha.cha == 0 || !IsSeat(cha) || ValidKind(sute.tile) == 0) return false;
    if (!IsOwn(cha)) {
        CountAtari(sute.tile);
        return true;
    }
    const bool already = m_cha.riiti != RIITI_NONE || m_riitiStick != STICK_NONE;
    const bool firstTurn = m_firstTurn;
    const int done = ExecSuteHai(sute);
    if (done == 0) return false;
    CountAtari(sute.tile);
    if (already) return false;

    if (firstTurn) {
        m_cha.riiti = open ? RIITI_OPEN_DABURII : RIITI_DABURII;
    } else {
        m_cha.riiti = open ? RIITI_OPEN : RIITI_RIITI;
    }
    m_riitiStick = STICK_DECLARED;
    if (done == 1) m_cha.suteFlag[m_cha.suteCount - 1] |= SUTE_RIITI;
    m_ippatu = true;
    return done == 1;
}

bool CPlayerCtrl::CmdNaki(int cha, const SFuuro& fuuro) {
    if (m_cha.cha == 0 || !IsSeat(cha) || fuuro.type < FUURO_CHIE || fuuro.type > FUURO_KAKAN ||
        ValidKind(fuuro.tile) == 0) {
        return false;
    }
    if (IsOwn(cha)) {
        if (!CanExecNaki(fuuro)) return false;
        ExecNaki(fuuro);
        m_report.CmdNaki(fuuro);
        m_missCount = 0;
    } else if (fuuro.from == m_cha.cha &&
               (fuuro.type == FUURO_CHIE || fuuro.type == FUURO_PON || fuuro.type == FUURO_MINKAN)) {
        // Only calls on a discard take one away; a concealed or added kan names its own
        // declarer and must not mark anybody's river.
        if (m_cha.suteCount > 0 && !m_lastSuteDropped) m_cha.suteFlag[m_cha.suteCount - 1] |= SUTE_NAKARE;
        m_nagasi = false;
    }
    m_ippatu = false;
    m_firstTurn = false;
    // An added kan offers its tile to be robbed: passing it is a missed win like a discard.
    if (fuuro.type == FUURO_KAKAN) CountAtari(fuuro.tile);
    return true;
}

bool CPlayerCtrl::RiitiOK() {
    if (m_riitiStick != STICK_DECLARED) return false;
    m_point = SatAdd(m_point, -1000);
    m_riitiStick = STICK_PAID;
    m_report.RiitiOK();
    return true;
}

bool CPlayerCtrl::RiitiCancel() {
    if (m_riitiStick != STICK_PAID) return false;
    m_point = SatAdd(m_point, 1000);
    m_cha.riiti = RIITI_NONE;
    m_riitiStick = STICK_NONE;
    return true;
}

// ---- Calls ------------------------------------------------------------------------------------

int CPlayerCtrl::FindPon(int kind) const {
    for (int i = 0; i < m_cha.fuuroCount; ++i) {
        if (m_cha.fuuro[i].type == FUURO_PON && HeldKind(m_cha.fuuro[i].tile) == kind) return i;
    }
    return -1;
}

bool CPlayerCtrl::CanExecNaki(const SFuuro& fuuro) const {
    const int kind = ValidKind(fuuro.tile);
    // In riichi the waits are fixed; only a concealed kan of the drawn tile that keeps them is
    // allowed, anything else would leave the wait list describing another hand. Of a hand with
    // unknown tiles only the kind is known; the waits were never known.
    if (m_cha.riiti != RIITI_NONE) {
        if (fuuro.type != FUURO_ANKAN) return false;
        if (m_unknown == 0 && (HeldKind(m_cha.tumo) != kind || MatiChangeAfterKan())) return false;
    }
    // Unknown tiles may stand for any tile the call takes from the hand.
    const int unknown = m_unknown;
    const bool roomForMeld = m_cha.fuuroCount < MJ_FUURO_MAX && m_cha.tehaiCount >= 4;
    switch (fuuro.type) {
        case FUURO_CHIE:
        case FUURO_PON: {
            if (!roomForMeld || m_cha.tumo != 0) return false;
            // The tiles other than the first copy of the called one must come from the hand.
            int hand[MJ_TEHAI_MAX];
            for (int i = 0; i < MJ_TEHAI_MAX; ++i)
                hand[i] = i < m_cha.tehaiCount ? m_cha.tehai[i] : 0;
            bool called = false;
            for (int h : fuuro.hai) {
                if (!called && h == fuuro.tile) {
                    called = true;
                    continue;
                }
                if (ValidKind(h) == 0) return false;
                int i = 0;
                while (i < MJ_TEHAI_MAX && hand[i] != h)
                    ++i;
                if (i == MJ_TEHAI_MAX && unknown > 0) {
                    i = 0;
                    while (i < MJ_TEHAI_MAX && !MJ_IsUnknownPai(hand[i]))
                        ++i;
                }
                if (i == MJ_TEHAI_MAX) return false;
                hand[i] = 0;
            }
            return called;
        }
        case FUURO_MINKAN:
            return roomForMeld && m_cha.tumo == 0 &&
                   (unknown == 0 ? m_tehaiTable[kind] == 3 : m_tehaiTable[kind] + unknown >= 3);
        case FUURO_ANKAN:
            return roomForMeld && m_cha.tumo != 0 &&
                   (unknown == 0 ? m_tehaiTable[kind] == 4 : m_tehaiTable[kind] + unknown >= 4);
        case FUURO_KAKAN:
            return m_cha.tumo != 0 && FindPon(kind) >= 0 && (m_tehaiTable[kind] >= 1 || unknown > 0);
        default:
            return false;
    }
}

void CPlayerCtrl::ExecNaki(const SFuuro& fuuro) {
    switch (fuuro.type) {
        case FUURO_CHIE:
            ExecChie(fuuro);
            break;
        case FUURO_PON:
            ExecPon(fuuro);
            break;
        case FUURO_ANKAN:
            ExecAnkan(fuuro);
            break;
        case FUURO_MINKAN:
            ExecMinkan(fuuro);
            break;
        case FUURO_KAKAN:
            ExecKakan(fuuro);
            break;
        default:
            return;
    }
    UpdateTehaiKindTable();
    const bool kan = IsKan(fuuro.type);
    if (kan && m_cha.riiti == RIITI_NONE) TenpaiChk();
    if (fuuro.type != FUURO_ANKAN) m_cha.menzen = 0;
    m_afterKan = kan;
}

// After chi or pon the player holds one tile more than a waiting hand; it sits in the drawn-tile
// slot so that the discard that follows is a discard of the drawn tile.
void CPlayerCtrl::MoveLastToTumo() {
    const int last = m_cha.tehaiCount;
    if (last >= 0 && last < MJ_TEHAI_MAX) {
        m_cha.tumo = m_cha.tehai[last];
        m_cha.tehai[last] = 0;
    }
}

void CPlayerCtrl::ExecChie(const SFuuro& fuuro) {
    // Chi and pon lay the called tile out among the hand tiles; the rest leave the hand.
    ExecPon(fuuro);
}

void CPlayerCtrl::ExecPon(const SFuuro& fuuro) {
    m_cha.fuuro[m_cha.fuuroCount++] = fuuro;
    bool called = false;
    for (int h : fuuro.hai) {
        if (!called && h == fuuro.tile) {
            called = true;
            continue;
        }
        RemoveTehaiAt(FindTehaiOrUnknown(h));
    }
    SortTehai();
    m_cha.tehaiCount -= 3;
    MoveLastToTumo();
}

void CPlayerCtrl::ExecAnkan(const SFuuro& fuuro) {
    m_cha.fuuro[m_cha.fuuroCount++] = fuuro;
    const int kind = ValidKind(fuuro.tile);
    if (m_unknown > 0) {
        TakeKanTiles(kind, 4, true);
        m_cha.tehaiCount -= 3;
        return;
    }
    bool replaced = HeldKind(m_cha.tumo) == kind;  // the drawn tile is itself one of the four
    for (int i = 0; i < m_cha.tehaiCount && i < MJ_TEHAI_MAX; ++i) {
        if (HeldKind(m_cha.tehai[i]) != kind) continue;
        if (!replaced) {
            m_cha.tehai[i] = m_cha.tumo;
            replaced = true;
        } else {
            m_cha.tehai[i] = 0;
        }
    }
    m_cha.tumo = 0;
    SortTehai();
    m_cha.tehaiCount -= 3;
}

void CPlayerCtrl::ExecMinkan(const SFuuro& fuuro) {
    m_cha.fuuro[m_cha.fuuroCount++] = fuuro;
    const int kind = ValidKind(fuuro.tile);
    if (m_unknown > 0) {
        TakeKanTiles(kind, 3, false);
        m_cha.tehaiCount -= 3;
        m_cha.tumo = 0;
        return;
    }
    for (int i = 0; i < m_cha.tehaiCount && i < MJ_TEHAI_MAX; ++i) {
        if (HeldKind(m_cha.tehai[i]) == kind) m_cha.tehai[i] = 0;
    }
    SortTehai();
    m_cha.tehaiCount -= 3;
    m_cha.tumo = 0;
}

void CPlayerCtrl::ExecKakan(const SFuuro& fuuro) {
    const int kind = ValidKind(fuuro.tile);
    SFuuro& pon = m_cha.fuuro[FindPon(kind)];
    pon.type = FUURO_KAKAN;
    pon.tile = fuuro.tile;
    if (fuuro.tile != m_cha.tumo) {
        int i = 0;
        while (i < m_cha.tehaiCount && i < MJ_TEHAI_MAX && HeldKind(m_cha.tehai[i]) != kind)
            ++i;
        // An unknown tile may have been the one added, unless the drawn tile is unknown too:
        // then the drawn tile was it, as good a guess as any and one move fewer.
        if (!(i < m_cha.tehaiCount && i < MJ_TEHAI_MAX) && !MJ_IsUnknownPai(m_cha.tumo)) {
            i = FindTehai(MJ_PAI_UNKNOWN);
            if (i < 0) i = MJ_TEHAI_MAX;
        }
        // Without a concealed tile of the kind the drawn tile (another five) was the one added.
        if (i < m_cha.tehaiCount && i < MJ_TEHAI_MAX) {
            m_cha.tehai[i] = m_cha.tumo;
            SortTehai(i);
        }
    }
    m_cha.tumo = 0;
}

// After chi on tile with the run's position pos (0: tile is the highest, 1 middle, 2 lowest),
// some tile must remain that may be discarded: not the called kind, and without the suji swap
// not the kind at the far end of the run's line either.
bool CPlayerCtrl::CheckKuinokori(int tile, int pos) const {
    const int k = tile;
    int partner[2] = {0, 0};
    int swap = 0;
    switch (pos) {
        case 0:
            partner[0] = k - 2, partner[1] = k - 1, swap = k - 3;
            break;
        case 1:
            partner[0] = k - 1, partner[1] = k + 1;
            break;
        default:
            partner[0] = k + 1, partner[1] = k + 2, swap = k + 3;
            break;
    }
    if (m_rule.sujiKuikae != 0) swap = 0;
    for (int kind = 1; kind < MJ_KIND_COUNT; ++kind) {
        if (kind == k || (swap != 0 && kind == swap)) continue;
        const int need = (kind == partner[0] || kind == partner[1]) ? 2 : 1;
        if (m_tehaiTable[kind] >= need) return true;
    }
    return false;
}

int CPlayerCtrl::GetChieCandidates(int tile, std::span<SHaiPair> out) const {
    const int k = ValidKind(tile);
    if (k == 0 || !MJ_IsSuupai(k) || m_unknown > 0) return 0;
    auto holdsCode = [this](int code) { return FindTehai(code) >= 0 || (code != 0 && m_cha.tumo == code); };
    auto held = [this](int kind) { return kind > 0 && kind < MJ_KIND_COUNT && m_tehaiTable[kind] > 0; };

    int n = 0;
    auto put = [&](int a, int b) {
        if (n < static_cast<int>(out.size())) out[n++] = SHaiPair{a, b};
    };
    const int shapes[3][3] = {{k - 2, k - 1, 0}, {k - 1, k + 1, 1}, {k + 1, k + 2, 2}};
    for (const auto& s : shapes) {
        const int a = s[0], b = s[1];
        if (!held(a) || !held(b) || !CheckKuinokori(k, s[2])) continue;
        if (holdsCode(a) && holdsCode(b)) put(a, b);
        if (IsFiveKind(a) && holdsCode(Red(a)) && holdsCode(b)) put(Red(a), b);
        if (IsFiveKind(b) && holdsCode(Red(b)) && holdsCode(a)) put(a, Red(b));
    }
    return n;
}

int CPlayerCtrl::GetPonCandidates(int tile, std::span<SHaiPair> out) const {
    const int k = ValidKind(tile);
    if (k == 0 || m_tehaiTable[k] < 2 || m_unknown > 0) return 0;
    // The codes of that kind in hand order, the drawn tile last.
    int codes[4] = {0, 0, 0, 0};
    int held = 0;
    for (int i = 0; i < m_cha.tehaiCount && i < MJ_TEHAI_MAX && held < 4; ++i) {
        if (HeldKind(m_cha.tehai[i]) == k) codes[held++] = m_cha.tehai[i];
    }
    if (held < 4 && HeldKind(m_cha.tumo) == k) codes[held++] = m_cha.tumo;

    int n = 0;
    auto put = [&](int a, int b) {
        if (n < static_cast<int>(out.size())) out[n++] = SHaiPair{a, b};
    };
    put(codes[0], codes[1]);
    if (held == 3) {
        if (codes[0] != codes[2]) {
            put(codes[1], codes[2]);
        } else if (codes[1] != codes[0]) {
            put(codes[0], codes[2]);
        }
    }
    return n;
}

int CPlayerCtrl::GetKanCandidates(std::span<int> out) const {
    int n = 0;
    auto put = [&](int code) {
        if (n < static_cast<int>(out.size())) out[n++] = code;
    };
    if (m_unknown > 0) return 0;
    if (m_cha.riiti != RIITI_NONE) {
        const int k = HeldKind(m_cha.tumo);
        if (k != 0 && m_tehaiTable[k] >= 4 && !MatiChangeAfterKan()) put(m_cha.tumo);
        return n;
    }
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        if (m_tehaiTable[k] >= 4) put(k);
    }
    for (int i = 0; i < m_cha.fuuroCount; ++i) {
        const SFuuro& f = m_cha.fuuro[i];
        if (f.type == FUURO_PON && m_tehaiTable[HeldKind(f.tile)] >= 1) put(f.tile);
    }
    return n;
}

// ---- Hand analysis ------------------------------------------------------------------------------

void CPlayerCtrl::TenpaiChk() {
    // MJ_GetMati on the hand, by way of the mask it lists from, which is kept.
    TenpaiChkFromMask(GetMatiMask());
}

uint64_t CPlayerCtrl::GetMatiMask() const {
    if (!m_matiMaskKnown) {
        // Unknown tiles are no tiles to the wait search: such a hand shows no waits.
        m_matiMask = m_unknown > 0 ? 0 : MJ_GetMatiMask(m_tehaiTable, m_cha.tehaiCount);
        m_matiMaskKnown = true;
    }
    return m_matiMask;
}

// TenpaiChk with the winning kinds of the hand already known.
void CPlayerCtrl::TenpaiChkFromMask(uint64_t mask) {
    m_matiMask = mask;
    m_matiMaskKnown = true;
    for (int& m : m_cha.mati)
        m = 0;
    m_cha.matiCount = MJ_MatiListFromMask(mask, m_allTable, m_cha.mati);
    if (m_cha.matiCount > 0) {
        m_cha.tenpai = 1;
        CheckFuriten();
    } else {
        m_cha.tenpai = 0;
        m_cha.furiten = 0;
    }
}

void CPlayerCtrl::CheckFuriten() {
    if (m_cha.riiti == RIITI_NONE) m_cha.furiten = 0;
    if (MJ_IsSuteFuriten(m_cha.mati, m_cha.matiCount, m_cha.sute, m_cha.suteCount)) m_cha.furiten = 1;
}

const uint64_t* CPlayerCtrl::SuteMatiMasks() const {
    if (!m_suteMatiKnown) {
        if (m_unknown > 0) {
            for (uint64_t& m : m_suteMati)
                m = 0;
        } else {
            MJ_GetSuteMatiMasks(m_tehaiTable, m_cha.tehaiCount, m_suteMati);
        }
        m_suteMatiKnown = true;
    }
    return m_suteMati;
}

uint64_t CPlayerCtrl::GetSuteMatiMask(int tile) const {
    const int kind = MJ_PAI_KIND(tile);
    if (!MJ_IsValidKind(kind) || m_tehaiTable[kind] <= 0) return 0;
    return SuteMatiMasks()[kind];
}

bool CPlayerCtrl::WillBeTenpai(int tile, bool strict) const {
    // MJ_WillBeTenpai on the own table, with the waits of the discard taken from the shared ones.
    const int kind = MJ_PAI_KIND(tile);
    if (!MJ_IsValidKind(kind) || m_tehaiTable[kind] <= 0) return false;
    return MJ_WillBeTenpaiFromMask(SuteMatiMasks()[kind], kind, strict ? 1 : 0, m_cha.sute,
                                   m_cha.suteCount) == 1;
}

bool CPlayerCtrl::AtariChk(int tile) const {
    return m_cha.tenpai != 0 && MJ_IsMati(m_cha.mati, m_cha.matiCount, tile) == 1;
}

bool CPlayerCtrl::MatiChangeAfterKan() const {
    if (m_cha.tumo == 0 || m_unknown > 0) return true;
    return MJ_MatiChangeAfterKan(m_tehaiTable, m_cha.tehaiCount, m_cha.tumo, m_cha.mati, m_cha.matiCount) !=
           0;
}

bool CPlayerCtrl::IsFuriten() const {
    return m_cha.furiten != 0 || m_missCount > 1;
}

bool CPlayerCtrl::CanRiiti() const {
    if (m_rule.tobi != 0 && m_point < 1000) return false;
    if (m_cha.riiti != RIITI_NONE || m_cha.menzen == 0 || m_unknown > 0) return false;
    for (int k = 1; k < MJ_KIND_COUNT; ++k) {
        if (m_tehaiTable[k] > 0 && WillBeTenpai(k, m_rule.furitenRiitiNasi != 0)) return true;
    }
    return false;
}

// ---- Queries --------------------------------------------------------------------------------

int CPlayerCtrl::GetPaiCount(int tile, bool withFuuro) const {
    const int k = ValidKind(tile);
    if (k == 0) return 0;
    return withFuuro ? m_allTable[k] : m_tehaiTable[k];
}

int CPlayerCtrl::GetKanCount() const {
    int n = 0;
    for (int i = 0; i < m_cha.fuuroCount; ++i) {
        if (IsKan(m_cha.fuuro[i].type)) ++n;
    }
    return n;
}

int CPlayerCtrl::GetTehai(int i) const {
    return i >= 0 && i < MJ_TEHAI_MAX ? m_cha.tehai[i] : 0;
}

const SFuuro& CPlayerCtrl::GetFuuro(int i) const {
    static const SFuuro kNone{};
    return i >= 0 && i < m_cha.fuuroCount ? m_cha.fuuro[i] : kNone;
}

int CPlayerCtrl::GetSute(int i) const {
    return i >= 0 && i < m_cha.suteCount ? m_cha.sute[i] : 0;
}

int CPlayerCtrl::GetSuteFlag(int i) const {
    return i >= 0 && i < m_cha.suteCount ? m_cha.suteFlag[i] : 0;
}

int CPlayerCtrl::GetMati(int i) const {
    return i >= 0 && i < m_cha.matiCount ? m_cha.mati[i] : 0;
}

// ---- Results --------------------------------------------------------------------------------

const SAgariInf* CPlayerCtrl::AgariInf() const {
    return m_cha.agari.yaku[0][0] != YAKU_NONE ? &m_cha.agari : nullptr;
}

bool CPlayerCtrl::IsAgari(bool settledOnly) const {
    if (settledOnly && !m_agariFlag) return false;
    return CMahjongReport::IsWin(m_cha.agari);
}

bool CPlayerCtrl::AgariReq(const SAgariInf& agari) {
    if (m_cha.cha == 0 || agari.cha != m_cha.cha) return false;
    m_cha.agari = agari;
    if (CMahjongReport::IsWin(agari) && !IsAbortive(agari.yaku[0][0])) CheckParren();
    return true;
}

int CPlayerCtrl::AgariConf(const SAgariInf& agari, bool winnerMenzen) {
    if (m_cha.cha == 0) return m_point;
    const int change = agari.move[m_cha.cha - 1];
    try {
        if (agari.cha == m_cha.cha) {
            m_cha.agari = agari;
            m_agariFlag = true;
            m_report.Agari(change, agari);
        }
        if (agari.furikomi == m_cha.cha) m_report.Furikomi(change, agari, winnerMenzen);
    } catch (...) {
        return m_point;
    }
    m_point = SatAdd(m_point, change);
    return m_point;
}

bool CPlayerCtrl::CheckParren() {
    if (m_rule.paaren == 0 || m_cha.cha != m_oya || m_paaren < 0) return false;
    ++m_paaren;
    if (m_paaren <= 7) return false;
    m_paaren = -1;
    AgariPaaren();
    return true;
}

// A ron leaves the winner's drawn slot empty (another seat drew last); a self-drawn win holds the
// winning tile there. The record alone cannot tell a self-drawn yakuman with a responsible player
// from a ron.
bool CPlayerCtrl::IsSelfDrawn(const SAgariInf& agari) const {
    return !IsSeat(agari.furikomi) || agari.furikomi == m_cha.cha || m_cha.tumo != 0;
}

// The dealer's 8th consecutive win is a yakuman of its own: 48000 from the discarder, or 16000
// from each other player when self-drawn. A hand that was already a yakuman keeps its entries.
void CPlayerCtrl::AgariPaaren() {
    SAgariInf& a = m_cha.agari;
    const bool selfDrawn = IsSelfDrawn(a);
    const int me = m_cha.cha;
    const int payer = a.furikomi;
    if (a.mangan != MANGAN_YAKUMAN) {
        a = SAgariInf{};
        a.cha = me;
        a.furikomi = selfDrawn ? 0 : payer;
    }
    int n = 0;
    while (n < MJ_YAKU_MAX && a.yaku[n][0] != YAKU_NONE)
        ++n;
    if (n < MJ_YAKU_MAX) {
        a.yaku[n][0] = YAKU_PAAREN;
        a.yaku[n][1] = 0;
    }
    a.mangan = MANGAN_YAKUMAN;
    a.point = SatAdd(a.point, selfDrawn ? 16000 : 48000);
    a.move[me - 1] = SatAdd(a.move[me - 1], 48000);
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        if (s == me) continue;
        if (selfDrawn) {
            a.move[s - 1] = SatAdd(a.move[s - 1], -16000);
        } else if (s == payer) {
            a.move[s - 1] = SatAdd(a.move[s - 1], -48000);
        }
    }
}

// Nagashi mangan is paid as a mangan self-draw.
void CPlayerCtrl::AgariNagasiMangan() {
    SAgariInf& a = m_cha.agari;
    const int me = m_cha.cha;
    a = SAgariInf{};
    a.cha = me;
    a.yaku[0][0] = YAKU_NAGASIMANGAN;
    a.mangan = MANGAN_MANGAN;
    a.point = 4000;
    const bool oya = me == m_oya;
    if (!oya) a.pointKo = 2000;
    for (int s = 1; s <= MJ_SEAT_COUNT; ++s) {
        if (s == me) continue;
        const int pay = (oya || s == m_oya) ? 4000 : 2000;
        a.move[s - 1] = -pay;
        a.move[me - 1] += pay;
    }
}
