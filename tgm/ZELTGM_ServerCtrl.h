#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "CmnData.h"
#include "CmnMutex.h"
#include "CmnTimer.h"
#include "TgmPacketRecords.h"
#include "TgmRecoverCtrl.h"
#include "ZELNet_ServerIF.h"
#include "ZelCmnTime.h"

class CCmnBuffer;
class CTgmClientCtrl;
class CZELNet_ChannelCtrl;
class CZELTGM_BaseServer;

// The engine under a game server: runs the game as a fixed sequence of stages, numbers and
// sends every stage packet, waits for the seats' answers with a time limit and a pacing delay,
// lets a seat's computer player answer for a person who is absent or too slow (substitution),
// relays user data, answers recovery requests and hands the whole packet stream to the game
// when it ends. It sits on a server interface, so the same control runs over network channels
// or the in-process loopback.
//
// Threads: packets and closes arrive on the transports' threads, timers on the timer's
// dispatcher thread; each takes the control's one lock for its whole handling, so the game and
// the computer players run inside it, never concurrently and always in stage order.
//
// Fast mode: when the pacing delays (and the computer players' display delays) are all zero,
// the next step is taken at once whenever no seat holds the game back, instead of waiting for
// the pacing timer; a game between computer players then runs at processor speed.
class CZELTGM_ServerCtrl : public CZELNet_ServerIF, private CCmnTimer {
public:
    enum EStatus {
        STATUS_ENTRY = 0,
        STATUS_GAME_START = 1,
        STATUS_STAGE_START = 2,
        STATUS_COMMAND = 3,
        STATUS_STAGE_END = 4,
        STATUS_GAME_END = 99
    };

    // Answer time limits (ms) until SetTimeout says otherwise.
    static constexpr int kEntryLimitMs = 5000;
    static constexpr int kGameLimitMs = 20000;
    static constexpr int kStageEndLimitMs = 11000;
    static constexpr int kGameEndLimitMs = 3000;
    // Pacing delays (ms) until SetSpeed says otherwise.
    static constexpr int kNormalPaceMs = 300;
    static constexpr int kGameStartPaceMs = 1000;
    static constexpr int kStageEndPaceMs = 1000;

    // The pacing delays and answer time limits in force (ms; a limit of 0 or less is none).
    struct SSpeed {
        int normal = 0;
        int afterGameStart = 0;
        int afterStageEnd = 0;
    };
    struct STimeouts {
        int inGame = 0;
        int entry = 0;
        int afterStageEnd = 0;
        int afterGameEnd = 0;
    };
    // The answer time limit running now.
    struct SLimit {
        bool active = false;
        int duration = 0;    // wait requests granted meanwhile included
        uint32_t start = 0;  // tick at which it started
        int asker = 0;       // entry that last asked for more
    };

    // Creates one seat per player of server, each with the computer player the game generates
    // for it, and attaches itself to server. channels, when given, is attached to this control
    // (and detached again when the control dies); a control may instead be attached by its
    // transport (the loopback's AttachServerIF); then either that transport's channel control
    // is given here too, so the control can let go of it first when it dies, or the control is
    // stopped (Stop) before the transport is taken down and destroyed after it: a control whose
    // timers still run would step, and send, through a transport being taken down. A given
    // channel control must outlive the control.
    explicit CZELTGM_ServerCtrl(CZELTGM_BaseServer* server, CZELNet_ChannelCtrl* channels = nullptr);
    // Stops the control (Stop) and releases the seats with their computer players. Must not be
    // called from inside the game's callbacks.
    ~CZELTGM_ServerCtrl() override;

    // Ends the control's work for good: stops every timer and joins the timer's threads, waits
    // for the entry points in hand to finish (a game running at processor speed stops after its
    // current step) and from then on ignores whatever arrives. The object stays valid, so a
    // transport that may still deliver to it can be taken down afterwards and the control only
    // then. Must not be called from inside the game's callbacks; calling it again does nothing.
    void Stop();

    // Opens the entry phase: state 0; needed = how many of the first seats must be entered by a
    // person before the game may start (0 or less: all); the start data is kept for the game's
    // OnGameStart; the game log and the recovery record are emptied; the entry request goes out.
    // False without a game or when the seats could not be made.
    bool Start(const void* data, int len, int needed);
    // Starts a game that waits for nobody: every seat is played by its computer player from the
    // first packet on. With no pacing and no time limits (SetSpeed(0, 0, 0), SetTimeout(0, 0,
    // 0)) the whole game then runs inside this call, on the caller's thread; that is how
    // simulations run tables side by side without any timer thread.
    bool StartUnattended(const void* data, int len);
    // Pacing delays in ms (negative counts as 0); they take effect from the next packet sent.
    void SetSpeed(int normal, int afterGameStart, int afterStageEnd);
    // Answer time limits in ms (0 or less: no limit in that phase); the limit after a stage end
    // returns to its default unless given.
    void SetTimeout(int inGame, int entry, int afterGameEnd, int afterStageEnd = kStageEndLimitMs);
    SSpeed GetSpeed();
    STimeouts GetTimeouts();
    // The limit of the packet last sent; inactive when that phase has none.
    SLimit GetRunningLimit();
    // Whether a person who lets a time limit run out is played by the seat's computer player
    // from then on (the default: a table of persons must not wait for one who has gone quiet).
    // Off, the seat of a person waits for him however long he takes, and only the entry limit
    // still runs: a game for one person at his own pace (the solo game) turns it off. A closed
    // connection is substituted either way. Takes effect from the next packet sent.
    void SetTimeoutSubstitution(bool on);

    int GetStatus();
    uint32_t GetSeqNo();
    int GetPlayers() const { return static_cast<int>(m_seats.size()); }
    // See CZELTGM_BaseServer.
    bool GetUserInfo(int entry, CCmnData* out);
    bool LastSendData(CCmnData* out);
    // The packet stream logged so far, exactly as the game gets it at its end (SaveLog): a game
    // stopped before its end can still keep what was played. False without out or when the
    // copy cannot be made.
    bool GetLog(CCmnData* out);
    ZELCMN_TIME GetStartTime();
    ZELCMN_TIME GetEndTime();
    // Whether the computer player plays seat entry now (false outside 1..players).
    bool IsSubstituted(int entry);
    // The answer seat entry's computer player has prepared for the current stage packet (a whole
    // client packet, its seq in the header), whoever plays the seat: a demonstration lets the
    // person's seat follow it. False when that seat has no decision to make.
    bool GetAIAnswer(int entry, CCmnData* out);

    // Lets go of server (its destructor calls this): nothing calls it any more.
    void DetachServer(CZELTGM_BaseServer* server);

    // Server interface callbacks.
    void OnConnect(int no) override;
    void OnDisconnect(int no, int reason) override;
    void OnDataRecv(int no, const void* data, int len) override;

private:
    enum { TIMER_LIMIT = 1, TIMER_STEP = 2 };

    void OnTimeout(int id) override;
    bool StartGame(const void* data, int len, int needed);
    // Runs one entry point's handling inside the gate and under the lock, with a game attached;
    // then takes the steps that came due. Nothing thrown leaves it.
    template <class F>
    void Guarded(F&& handle);

    // Keeps the entry points out of a dying control: Enter fails once closing began, and the
    // destructor waits until every entry point that got in has left.
    bool EnterGate();
    void LeaveGate();

    CTgmClientCtrl* Seat(int entry);
    // The first seat entered over channel no; null when none.
    CTgmClientCtrl* SeatOfChannel(int no);
    // Whether channel no is the person's connection of seat.
    bool OwnsSeat(int no, const CTgmClientCtrl* seat) const;

    void HandleRecv(int no, std::span<const uint8_t> bytes);
    void HandleEntry(int no, CTgmClientCtrl* seat, const STgmPacketView& packet);
    void HandleWait(CTgmClientCtrl* seat, const STgmPacketView& packet);
    void HandleUserData(CTgmClientCtrl* seat, const STgmPacketView& packet);
    void HandleAnswer(CTgmClientCtrl* seat, const STgmPacketView& packet);
    void Relay(int no, const STgmPacketView& packet);

    // The waiting rule plus the pacing time; and the step it allows.
    bool CanStep();
    void StepIfAllowed();
    // Fast mode: steps that came due without a timer, taken one after the other.
    void RunDueSteps();
    void Step();
    void StepByState();
    void SendCommandResult(int entry, const CCmnData& out);
    void EndStage();
    void EndGame();
    void CollectAnswers(CCmnBuffer* answers);

    // Types 0, 1, 2, 11, 12, 21: a new seq; recorded, judged by the computer players, paced,
    // timed, sent to everybody and logged.
    bool SendStage(uint8_t type, uint8_t entry, uint8_t sub, const CCmnData& payload);
    // Types 102, 111, 112 to everybody (logged) or, with a channel, to that channel alone.
    bool SendMembers(uint8_t type, uint8_t entry, uint8_t sub, const std::vector<int>& entries, int no = 0);
    void SendWaitNotice(int entry, int seconds, std::span<const uint8_t> extra);
    void SendRecover(int no, int entry);
    void SendAll(const CCmnData& packet, bool log);
    void ArmTimers(int displayDelay);
    void StartLimit(int limit);
    // Timers fire on the timer's dispatcher thread, resolution 10 ms.
    void ArmTimer(int id, int ms);
    void DisarmTimer(int id);
    void StopTimers();

    CZELTGM_BaseServer* m_server = nullptr;
    CZELNet_ChannelCtrl* m_channels = nullptr;
    std::vector<std::unique_ptr<CTgmClientCtrl>> m_seats;
    bool m_ready = false;

    CCmnMutex m_lock;
    int m_state = STATUS_ENTRY;
    int m_needed = 0;
    uint32_t m_seq = 0;
    bool m_started = false;
    bool m_gameOver = false;
    CCmnData m_startData;
    CCmnData m_log;
    CCmnData m_lastStage;
    // Blocks of a step, kept so their storage is reused.
    CCmnData m_stepOut;
    CCmnData m_endOut;
    CCmnData m_packet;
    std::unique_ptr<CCmnBuffer> m_answers;
    CTgmRecoverCtrl m_recover;
    ZELCMN_TIME m_startTime{};
    ZELCMN_TIME m_endTime{};

    int m_gameLimit = kGameLimitMs;
    int m_entryLimit = kEntryLimitMs;
    int m_stageEndLimit = kStageEndLimitMs;
    int m_gameEndLimit = kGameEndLimitMs;
    bool m_timeoutSubstitution = true;
    SLimit m_limit;

    int m_paceNormal = kNormalPaceMs;
    int m_paceGameStart = kGameStartPaceMs;
    int m_paceStageEnd = kStageEndPaceMs;
    uint32_t m_nextStep = 0;     // earliest tick of the next step, when m_paced
    bool m_paced = false;        // the step waits for a pacing time
    bool m_stepArmed = false;    // a sent packet awaits its step
    unsigned m_armedTimers = 0;  // bits by timer id: set since they were last killed
    bool m_stepDue = false;      // fast mode: the pacing time is already over
    bool m_timing = false;       // the timer's threads run

    std::atomic<bool> m_stopping{false};
    std::mutex m_gateLock;
    std::condition_variable m_gateDone;
    int m_active = 0;
    bool m_closing = false;
};
