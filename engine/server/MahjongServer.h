#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "MahjongRecords.h"
#include "MahjongReport.h"
#include "PlayerCtrl.h"
#include "PlayerInfo.h"
#include "Rule.h"
#include "ZELTGM_BaseServer.h"

class CBaCtrl;

// The mahjong game on the framework's base server: owns the table (CBaCtrl: round record,
// rule set, wall, four player controls) and answers the framework's operations: game start,
// each hand, each step of play, settlement, game end and the game log. It never scores a
// hand: the winner's client sends its result, the server announces and settles it.
//
// The framework calls it under its control's lock, one operation at a time.
class CMahjongServer : public CZELTGM_BaseServer {
public:
    CMahjongServer();
    ~CMahjongServer() override;

    // ---- framework operations ----
    void OnGameStart(CCmnData* out, const void* startData, int startLen) override;
    void OnGameEnd(bool final, CCmnData* out) override;
    void OnStageStart(CCmnData* out) override;
    bool OnStageEnd(CCmnData* out) override;
    bool OnFirstCommand(int* entry, CCmnData* out, CCmnBuffer* answers) override;
    bool OnNetCommand(int* entry, CCmnData* out, CCmnBuffer* answers) override;
    CZELTGM_BaseAI* GenerateAI(int entry) override;
    void SaveLog(const void* data, int len) override;

    // ---- owner's operations ----
    // The log file name and the face-picture folder; no log is written without a file name.
    void SetLogFile(const std::string& logFile, const std::string& faceDir);
    // A member record for the log; ignored after four.
    void SetUser(const stWBNSVC_TAKUMEMBER_DETAIL& detail);
    // Final score of an entry: (points - 30000) / 1000 toward zero; 0 for an unknown entry.
    int GetGamePoint(int entry) const;
    // Hand ordinal: hand + 4 x round wind - 4, not below 0.
    int GameStatus() const;
    // The player control of the seat holding an entry (null when unknown or before the game).
    const CPlayerCtrl* GetPlayerCtrl(int entry) const;
    // Statistics of an entry; an empty record before the game or for an unknown entry.
    const WBN_REPORT_INFO* GetReport(int entry) const;
    const stWBNSVC_REPORTYAKU* GetReportYaku(int entry) const;

    // Reproducible games: from now on every random choice of the game (seat order, dice, the
    // wall's shuffles, the computer players' characters) comes from a generator seeded with
    // seed instead of the clock. Without it the game seeds from the millisecond tick.
    void SetSeed(uint32_t seed);

    // The table, for observers (tests, the simulator): null before the game starts.
    const CBaCtrl* GetBaCtrl() const { return m_ba.get(); }

private:
    std::unique_ptr<CBaCtrl> m_ba;
    // The implementer adds the rest.
};
