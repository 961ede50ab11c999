/*
 * Builds the full tile set in sorted order, lets the caller replace or shuffle it, then copies
 * fixed positions of it into four hands, the live wall, the replacement tiles and the indicators.
 * Callers run Init, SetWall or Shuffle first, then Haipai, and only then Tumo and Rinsyan. Both
 * draws take from the copies made by Haipai and share one remaining count in m_dora.nokori, so a
 * replacement draw also shortens the live wall.
 */
#include "Haiset.h"

#include "Pai.h"

namespace {

// Positions in the wall of the indicators (in turning order), the tiles beneath them and the
// replacement tiles (in drawing order).
constexpr int kDoraPos[CHaiset::kDoraMax] = {130, 128, 126, 124, 122};
// Each ura indicator sits one position above its indicator, e.g. 130 and 131.
constexpr int kUraPos[CHaiset::kDoraMax] = {131, 129, 127, 125, 123};
constexpr int kRinsyanPos[CHaiset::kRinsyanCount] = {134, 135, 132, 133};
// The 52 tiles before this position are the four dealt hands of 13.
constexpr int kYamaStart = 52;

bool IsFive(int kind) {
    return kind == 5 || kind == 15 || kind == 25;
}

}  // namespace

CHaiset::CHaiset(bool aka) {
    Init(aka);
}

void CHaiset::Init(bool aka) {
    int n = 0;
    // With aka, only the first of the four copies of each five gets MJ_PAI_AKA, giving one red
    // five per suit.
    for (int kind = 1; kind < MJ_KIND_COUNT; ++kind) {
        if (!MJ_IsValidKind(kind)) continue;
        for (int i = 0; i < 4; ++i)
            m_wall[n++] = (aka && i == 0 && IsFive(kind)) ? (kind | MJ_PAI_AKA) : kind;
    }
    for (auto& hand : m_haipai) {
        for (int& t : hand)
            t = 0;
    }
    for (int& t : m_yama)
        t = 0;
    for (int& t : m_rinsyan)
        t = 0;
    m_tumoIndex = 0;
    m_rinsyanIndex = 0;
    m_dora = SDoraInf{};
}

bool CHaiset::IsValidWall(const int tiles[kTileCount]) {
    if (tiles == nullptr) return false;
    int count[MJ_KIND_COUNT] = {};
    int red[3] = {0, 0, 0};
    for (int i = 0; i < kTileCount; ++i) {
        const int code = tiles[i];
        // Codes must be 1-255; bit 7 is the red mark and is masked off to get the kind.
        if (code <= 0 || code > 255) return false;
        const int kind = code & 127;
        if (!MJ_IsValidKind(kind)) return false;
        if ((code & MJ_PAI_AKA) != 0) {
            // kind / 10 picks the suit counter, e.g. 5 → 0, 15 → 1, 25 → 2, so a second red five
            // in a suit fails.
            if (!IsFive(kind) || ++red[kind / 10] > 1) return false;
        }
        // Red and plain copies of a kind count together toward the limit of four.
        if (++count[kind] > 4) return false;
    }
    return true;
}

bool CHaiset::SetWall(const int tiles[kTileCount]) {
    // Validation runs before any copy, so a refused order leaves the current wall untouched.
    if (!IsValidWall(tiles)) return false;
    for (int i = 0; i < kTileCount; ++i)
        m_wall[i] = tiles[i];
    return true;
}

void CHaiset::Shuffle(int times, const ShuffleFn& shuffle) {
    if (!shuffle) return;
    for (int i = 0; i < times; ++i)
        shuffle(kTileCount, m_wall);
}

bool CHaiset::Haipai(int oya) {
    if (oya < 1 || oya > MJ_SEAT_COUNT) return false;
    for (int k = 0; k < MJ_SEAT_COUNT; ++k) {
        // k-th seat after the dealer (k = 0 the dealer himself).
        int* hand = m_haipai[(oya - 1 + k) % MJ_SEAT_COUNT];
        int n = 0;
        for (int round = 0; round < 3; ++round) {
            for (int j = 0; j < 4; ++j)
                hand[n++] = m_wall[round * 16 + k * 4 + j];
        }
        hand[n] = m_wall[48 + k];
    }
    for (int i = 0; i < kYamaCount; ++i)
        m_yama[i] = m_wall[kYamaStart + i];
    for (int i = 0; i < kRinsyanCount; ++i)
        m_rinsyan[i] = m_wall[kRinsyanPos[i]];
    m_dora = SDoraInf{};
    for (int i = 0; i < kDoraMax; ++i) {
        m_dora.dora[i] = m_wall[kDoraPos[i]];
        m_dora.ura[i] = m_wall[kUraPos[i]];
    }
    // The live wall starts at 70 tiles, with one indicator shown.
    m_dora.nokori = kYamaCount;
    m_dora.doraCount = 1;
    m_tumoIndex = 0;
    m_rinsyanIndex = 0;
    return true;
}

int CHaiset::Tumo() {
    // The nokori check matters because Rinsyan also lowers the same count.
    if (m_dora.nokori <= 0 || m_tumoIndex >= kYamaCount) return -1;
    --m_dora.nokori;
    return m_yama[m_tumoIndex++];
}

int CHaiset::Rinsyan() {
    if (m_dora.nokori <= 0 || m_rinsyanIndex >= kRinsyanCount) return -1;
    --m_dora.nokori;
    // With four kans the count reaches 1 + 4 = 5; the cap keeps it there.
    if (m_dora.doraCount < kDoraMax) ++m_dora.doraCount;
    return m_rinsyan[m_rinsyanIndex++];
}

const int* CHaiset::GetHaipai(int seat) const {
    return seat >= 1 && seat <= MJ_SEAT_COUNT ? m_haipai[seat - 1] : nullptr;
}
