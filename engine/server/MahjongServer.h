#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "MahjongProtocol.h"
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
    // The log of a game left before its end, from the packet stream its control sent so far
    // (CZELTGM_ServerCtrl::GetLog). Call it once the control is stopped: nothing else may call
    // the server meanwhile. The hands settled so far are kept; a hand still being played is not
    // (its packets and its wall are left out), since no replay could end it. The stream is cut
    // after the last hand end and a game end follows: the real one, settled by the end rules,
    // when that hand had already ended the game; otherwise one whose final flag is 0, holding
    // the points after that hand, unsettled. False, writing nothing, without a log file name,
    // once the game has ended (its log was written then) or before any hand was settled; also
    // when the file cannot be written.
    bool SaveStoppedLog(const void* data, int len);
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
    // wall's shuffle, the computer players' characters) comes from a generator seeded with
    // seed instead of the clock; each wall is then shuffled once, which already gives every
    // order the same chance. Without it the game seeds from the millisecond tick. Call it
    // before a server control is made for this server: the control asks for the computer
    // players (GenerateAI) when it is constructed.
    void SetSeed(uint32_t seed);
    // Whether the computer players ask the framework for display time after what they see
    // (the default, so people can follow the table), or never: games at processor speed.
    // Set it before the server control is made; it applies to the players generated then.
    void SetComputerPause(bool on) { m_computerPause = on; }

    // The table, for observers (tests, the simulator): null before the game starts.
    const CBaCtrl* GetBaCtrl() const { return m_ba.get(); }

    // For tests and replays: the next hand is dealt from this wall order (W[0..135], see
    // CHaiset) instead of a shuffled one. Several calls queue one wall per hand. False (nothing
    // queued) when the tiles are not a complete set.
    bool SetNextWall(const int tiles[136]);
    // The wall-and-hands block of the game log: 136 bytes per hand (low byte of each code, in
    // dealing order), appended at every hand start.
    const CCmnData& GetHaifuLog() const { return m_haifuLog; }

private:
    // Server phases: what the last step was.
    enum EPhase { PHASE_START = 0, PHASE_TUMO = 1, PHASE_SUTE = 3, PHASE_CMD = 5 };
    // What the next step is.
    enum ENext { NEXT_END = 0, NEXT_TUMO, NEXT_SUTE, NEXT_CMD };

    // The seats' answers of one step, decoded (has = the seat gave a well-formed answer).
    struct SAnswers {
        bool has[MJ_SEAT_COUNT]{};
        SMjAnswer ans[MJ_SEAT_COUNT]{};
    };
    // The valid requests of one step, by seat.
    struct SRequests {
        bool has[MJ_SEAT_COUNT]{};
        SCmdInf cmd[MJ_SEAT_COUNT]{};
        int Count() const;
        bool AnyAgari() const;
    };

    void ReadAnswers(CCmnBuffer* answers, SAnswers* out);
    // The next action after a draw, a discard and a commands step; fills the valid requests
    // and the discard to make.
    int GetNextCommand_AfterTumo(const SAnswers& a, SRequests* req, SSuteInf* sute);
    int GetNextCommand_AfterSute(const SAnswers& a, SRequests* req);
    int GetNextCommand_AfterCmd(const SAnswers& a, SRequests* req, SSuteInf* sute, bool* afterKan);
    // The valid requests on the discard `tile` of the current seat (wins; chi, pon and open kan).
    void CollectRequestsOnSute(const SAnswers& a, int tile, bool winsOnly, SRequests* req);
    // The discard the current seat answered, or the server's own.
    SSuteInf ChooseSute(const SAnswers& a);
    // The seat whose request is taken: in turn order from the current seat, a win first, then
    // pon, kan or riichi, then chi.
    int CmdCheck(const SRequests& req) const;

    void TumoHaifu(int* entry, CCmnData* out, bool afterKan);
    void SuteHaifu(int* entry, CCmnData* out, const SSuteInf& sute);
    void CmdHaifu(int* entry, CCmnData* out, const SRequests& req);
    int CurrentEntry() const;
    // The log file of this game with the given packets, walls and end time.
    bool WriteLog(const void* packets, int len, const void* walls, int wallLen, const ZELCMN_TIME& end);

    // Randomness: the server's own generator after SetSeed, else the thread's rand().
    int Random(int n);
    void Shuffle(int n, int* values);

    SRule m_rule{};
    std::unique_ptr<CBaCtrl> m_ba;
    bool m_computerPause = true;
    int m_phase = PHASE_START;
    int m_lastCmd = CMD_NONE;
    int m_lastTumo = 0;         // the tile of the last draw (-1: the wall had none)
    SSuteInf m_lastSute{};      // the last discard, riichi discards included
    SFuuro m_lastKan{};         // the last kan declared
    bool m_kyokuOver = false;   // the hand's last step was taken
    bool m_stageEnded = false;  // the hand was settled
    bool m_gameOver = false;    // the answer of the last settlement
    bool m_gameEnded = false;   // the game was settled
    CCmnData m_stageEndData;
    std::vector<stWBNSVC_TAKUMEMBER_DETAIL> m_users;
    CCmnData m_haifuLog;
    std::string m_logFile;
    std::string m_faceDir;
    std::deque<std::array<int, 136>> m_nextWalls;

    CCmnData m_answerData;  // ReadAnswers' copy of one answer
    bool m_seeded = false;
    std::mt19937 m_rng;
    int m_characters[MJ_SEAT_COUNT]{};
};
