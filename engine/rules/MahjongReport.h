#pragma once

#include <cstdint>

#include "MahjongRecords.h"

// One player's statistics for one game, as the application accumulates them after the game.
// Field numbers in the comments are the ones the report windows and the service refer to.
struct WBN_REPORT_INFO {
    int32_t score;          // 0: (final points - 30000) / 100, truncated toward zero
    int32_t rank;           // 1: final rank 1-4
    int32_t kyokuCount;     // 2: hands played (not ending in a chombo or an abortive draw)
    int32_t agariCount;     // 3: wins
    int32_t agariPoint;     // 4: points gained by wins, / 100 each
    int32_t agariJun;       // 5: own draws plus chi/pon calls before winning, summed over won hands
    int32_t tumoAgari;      // 6: self-drawn wins
    int32_t oyaAgari;       // 7: wins as dealer
    int32_t riitiAgari;     // 8: wins with riichi
    int32_t nakiAgari;      // 9: wins with an open hand, without riichi
    int32_t damaAgari;      // 10: wins with a closed hand without riichi
    int32_t furikomiCount;  // 11: deal-ins
    int32_t furikomiPoint;  // 12: points lost by deal-ins, / 100 each, positive
    int32_t furikomiRiiti;  // 13: deal-ins to a closed hand with riichi
    int32_t furikomiNaki;   // 14: deal-ins to an open hand
    int32_t furikomiDama;   // 15: deal-ins to a closed hand without riichi
    int32_t riitiCount;     // 16: hands in which the riichi stick was paid
    int32_t nakiCount;      // 17: hands in which the player made a chi, pon, open or added kan
};
static_assert(sizeof(WBN_REPORT_INFO) == 18 * 4, "WBN_REPORT_INFO is a 72-byte record");

// The compact 24-byte form of WBN_REPORT_INFO that travels to and from the online service. It is
// a byte image: its 16-bit values are least significant byte first whatever the host's order.
struct WBN_REPORT_NETINFO {
    uint8_t bytes[24];
};
static_assert(sizeof(WBN_REPORT_NETINFO) == 24, "WBN_REPORT_NETINFO is a 24-byte image");

// Yakuman counters by position.
inline constexpr int REPORTYAKU_COUNT = 18;
inline constexpr int REPORTYAKU_MULTI = 16;  // wins with more than one yakuman entry
struct stWBNSVC_REPORTYAKU {
    // 2 天和, 3 地和, 4 国士無双（十三面）, 5 国士無双, 6 四暗刻, 7 大三元, 8 緑一色, 9 字一色,
    // 10 小四喜, 11 大四喜, 12 清老頭, 13 四槓子, 14 九蓮宝燈（純正）, 15 九蓮宝燈, 16 multiple.
    // 0, 1 and 17 belong to the service; the engine leaves them at zero.
    uint16_t count[REPORTYAKU_COUNT];
};
static_assert(sizeof(stWBNSVC_REPORTYAKU) == 36, "stWBNSVC_REPORTYAKU is a 36-byte record");

// Statistics collector of one player control. The player control calls the hooks in game
// order; the per-hand state lives from KyokuStart to the next KyokuStart, because the game
// server ends a hand (KyokuEnd) before it settles the results (Agari, Furikomi).
class CMahjongReport {
public:
    static constexpr int kNetSize = static_cast<int>(sizeof(WBN_REPORT_NETINFO));
    static constexpr int kYakuNetSize = static_cast<int>(sizeof(stWBNSVC_REPORTYAKU));

    CMahjongReport();
    CMahjongReport(const CMahjongReport&) = delete;
    CMahjongReport& operator=(const CMahjongReport&) = delete;

    void GameStart();
    void KyokuStart(bool isOya);
    void Tumo();
    void CmdNaki(const SFuuro& fuuro);
    void SuteHai() {}
    void RiitiOK();
    // pointGained: the winner's point change for this result.
    void Agari(int pointGained, const SAgariInf& agari);
    // pointLost: the dealer-in's (negative) point change; winnerMenzen: the winner's hand was closed.
    void Furikomi(int pointLost, const SAgariInf& agari, bool winnerMenzen);
    void KyokuEnd(bool abort);
    void GameEnd(int rank, int point);

    const WBN_REPORT_INFO& GetReport() const { return m_report; }
    WBN_REPORT_NETINFO GetNetReport() const;
    const stWBNSVC_REPORTYAKU& GetReportYaku() const { return m_yaku; }

    // Working form <-> compact form. Counts keep their low 8 or 16 bits; decoding sign-extends
    // the score and zero-extends everything else. False on a null record or fewer than 24 bytes.
    static bool ConvertReportHtoN(const WBN_REPORT_INFO* src, WBN_REPORT_NETINFO* dst);
    static bool ConvertReportNtoH(const WBN_REPORT_NETINFO* src, WBN_REPORT_INFO* dst);
    static bool ConvertReportNtoH(const void* data, int len, WBN_REPORT_INFO* dst);

    // The yakuman counters as the service sends them: counters 0 and 1 as one big-endian 32-bit
    // value (counter 1 in its high half), counters 2-16 big-endian, counter 17 as stored
    // (least significant byte first). False on a null record, a short buffer or short input.
    static bool ConvertReportYakuHtoN(const stWBNSVC_REPORTYAKU* src, void* out, int outSize);
    static bool ConvertReportYakuNtoH(const void* data, int len, stWBNSVC_REPORTYAKU* dst);

    // A result that counts as a win: its first id is not 0 or a chombo.
    static bool IsWin(const SAgariInf& agari);

private:
    static bool IsRiiti(const SAgariInf& agari);
    void CheckYakuman(const SAgariInf& agari);
    void CheckYakumanKind(int id);
    void ClearKyoku();

    WBN_REPORT_INFO m_report{};
    stWBNSVC_REPORTYAKU m_yaku{};

    // Per-hand state.
    int m_kyokuTumoNaki = 0;  // own draws and chi/pon calls
    bool m_kyokuRiiti = false;
    bool m_kyokuNaki = false;
    bool m_kyokuOya = false;
};
