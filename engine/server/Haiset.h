#pragma once

#include <functional>

#include "MahjongRecords.h"

// The wall of one hand. Holds the 136 tiles in dealing order W[0..135] and deals them in the
// fixed layout every participant and the game log rely on:
//   - hands: the dealer (s0) and the next three seats (s1-s3) take four tiles at a time, s0
//     W[0-3], s1 W[4-7], s2 W[8-11], s3 W[12-15], three rounds (W[0-47]), then one tile each
//     (s0 W[48] ... s3 W[51]);
//   - live wall W[52..121], drawn in order (70 tiles);
//   - dora indicators in turning order W[130], W[128], W[126], W[124], W[122], each with its
//     ura indicator beneath (W[131], W[129], W[127], W[125], W[123]);
//   - replacement tiles for the 1st to 4th kan W[134], W[135], W[132], W[133].
// Every replacement draw turns one more indicator and shortens the live wall by one, so the
// live wall and the dead wall always add up.
class CHaiset {
public:
    static constexpr int kTileCount = 136;
    static constexpr int kYamaCount = 70;
    static constexpr int kRinsyanCount = 4;
    static constexpr int kDoraMax = 5;

    // Puts n values into random order in place.
    using ShuffleFn = std::function<void(int n, int* values)>;

    // The full set in sorted order; with aka, one five of each suit is red.
    explicit CHaiset(bool aka = false);

    // Back to the sorted full set, nothing dealt.
    void Init(bool aka);
    // Whether tiles is a complete set: every code a valid tile, four of every kind, the red mark
    // only on fives and at most once per suit.
    static bool IsValidWall(const int tiles[kTileCount]);
    // Takes this order for the next deal; false (nothing changed) when it is no complete set.
    bool SetWall(const int tiles[kTileCount]);
    // Shuffles the 136 tiles `times` times with shuffle.
    void Shuffle(int times, const ShuffleFn& shuffle);
    // Deals the current order for dealer seat oya (1-4): hands, live wall, indicators, one
    // indicator shown, 70 tiles left. False for a dealer outside 1-4.
    bool Haipai(int oya);

    // The next live tile; -1 when the live wall is empty.
    int Tumo();
    // The next replacement tile (one more indicator shown, one tile fewer left); -1 when all four
    // are drawn or the live wall is empty.
    int Rinsyan();

    // ---- observers ----
    // W[i], 0 outside 0-135.
    int GetWall(int i) const { return i >= 0 && i < kTileCount ? m_wall[i] : 0; }
    const int* GetWallTiles() const { return m_wall; }
    int GetNokori() const { return m_dora.nokori; }
    int GetDoraCount() const { return m_dora.doraCount; }
    // How many live tiles were drawn (the index of the next one in the live wall).
    int GetTumoIndex() const { return m_tumoIndex; }
    // How many replacement tiles were drawn.
    int GetRinsyanIndex() const { return m_rinsyanIndex; }
    const SDoraInf& GetDoraInf() const { return m_dora; }
    // The 13 tiles dealt to seat 1-4; null for any other seat.
    const int* GetHaipai(int seat) const;
    // Live tile i (0-69) and replacement tile i (0-3); 0 outside.
    int GetYama(int i) const { return i >= 0 && i < kYamaCount ? m_yama[i] : 0; }
    int GetRinsyan(int i) const { return i >= 0 && i < kRinsyanCount ? m_rinsyan[i] : 0; }

private:
    int m_wall[kTileCount]{};
    int m_haipai[MJ_SEAT_COUNT][MJ_TEHAI_MAX]{};
    int m_yama[kYamaCount]{};
    int m_rinsyan[kRinsyanCount]{};
    int m_tumoIndex = 0;
    int m_rinsyanIndex = 0;
    SDoraInf m_dora{};
};
