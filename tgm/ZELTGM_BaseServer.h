#pragma once

#include <atomic>
#include <cstdint>

#include "CmnBuffer.h"
#include "CmnData.h"
#include "ZelCmnTime.h"

class CZELTGM_BaseAI;
class CZELTGM_ServerCtrl;

// Base of every game server. The server control (CZELTGM_ServerCtrl) drives it through the
// virtual operations below, always under the control's lock and always in stage order, so a
// game never has to guard its own state against the framework. The game fills the payloads;
// the control owns headers, sequence numbers, entry, waiting, substitution and recovery.
//
// A game that owns its control destroys the control first: once the control is gone nothing
// calls the game any more. (Destroying the game first also stops the calls, but only when its
// base part is reached, after the game's own members are gone.)
class CZELTGM_BaseServer {
public:
    // players: the number of seats, fixed for the game's life (1..253; anything else is clamped).
    explicit CZELTGM_BaseServer(int players);
    virtual ~CZELTGM_BaseServer();
    CZELTGM_BaseServer(const CZELTGM_BaseServer&) = delete;
    CZELTGM_BaseServer& operator=(const CZELTGM_BaseServer&) = delete;

    // Builds the game-start payload from the start data given to the control's Start.
    virtual void OnGameStart(CCmnData* out, const void* startData, int startLen) = 0;
    // Builds the game-end payload; the control always passes final = true.
    virtual void OnGameEnd(bool final, CCmnData* out) = 0;
    // Builds the stage-start payload.
    virtual void OnStageStart(CCmnData* out) = 0;
    // Builds the stage result; true when the game is over.
    virtual bool OnStageEnd(CCmnData* out) = 0;
    // The first answers of a stage and every later round of answers. answers holds one block per
    // seat (index entry - 1) with the payload of that seat's command; a seat that only passed
    // has an empty block. *entry names the seat whose answer the step used (0: none, the server
    // acted by itself) and *out the command result to send. True ends the stage.
    virtual bool OnFirstCommand(int* entry, CCmnData* out, CCmnBuffer* answers) = 0;
    virtual bool OnNetCommand(int* entry, CCmnData* out, CCmnBuffer* answers) = 0;
    // A seat asks for *seconds more; true grants (possibly a changed *seconds). Grants as asked.
    virtual bool OnWaitReq(int entry, int* seconds, const void* data, int len);
    // User data sent to the server; true broadcasts *out as user data of that entry. Refuses.
    virtual bool OnUserData(CCmnData* out, int entry, const void* data, int len);
    // A new computer player for the seat; the control owns and deletes it.
    virtual CZELTGM_BaseAI* GenerateAI(int entry) = 0;
    // The whole packet stream of the finished game, headers included. Does nothing.
    virtual void SaveLog(const void* data, int len);

    int GetPlayers() const { return m_players; }
    // The control's state (0 entry ... 99 game ended); 0 without a control.
    int GetCtrlStatus();
    // The member information seat entry shows now (the computer player's while it substitutes);
    // false for an entry outside 1..GetPlayers() or without a control.
    bool GetUserInfo(int entry, CCmnData* out);
    // Payload of the last stage packet sent; false when there is none.
    bool LastSendData(CCmnData* out);
    // Local times of game start and game end; all zero before they happen.
    ZELCMN_TIME StartTime();
    ZELCMN_TIME EndTime();

    // Called by the control that drives this server (null when it lets go).
    void AttachCtrl(CZELTGM_ServerCtrl* ctrl);
    CZELTGM_ServerCtrl* GetCtrl() const { return m_ctrl.load(); }

private:
    const int m_players;
    std::atomic<CZELTGM_ServerCtrl*> m_ctrl{nullptr};
};
