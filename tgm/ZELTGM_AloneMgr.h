#pragma once

#include <memory>

#include "ZELNet_LoopCtrl.h"
#include "ZELTGM_ClientCtrl.h"
#include "ZELTGM_ServerCtrl.h"

class CZELTGM_BaseClient;
class CZELTGM_BaseServer;

// Runs a whole game inside one process: the person's client against a server whose other
// seats are played by computer players, joined through the in-process loopback transport.
class CZELTGM_AloneMgr {
public:
    // Builds the server control (pacing 300 / 1000 / 1000 ms; a person who runs out of time
    // keeps his seat), the person's client control
    // (paced in real time unless realTime is false: then it never sleeps, for demonstrations
    // at full speed and tests) and a loopback for one client. Neither game object is owned.
    CZELTGM_AloneMgr(CZELTGM_BaseServer* server, CZELTGM_BaseClient* client, bool realTime = true);
    // Stops both controls, then the loopback, then releases the controls.
    virtual ~CZELTGM_AloneMgr();
    CZELTGM_AloneMgr(const CZELTGM_AloneMgr&) = delete;
    CZELTGM_AloneMgr& operator=(const CZELTGM_AloneMgr&) = delete;

    // Connects both controls and starts the game with its start data. Only the person (entry 1)
    // must enter, within 5000 ms; from then on the table waits for the person as long as
    // needed: no time limit hands his seat to the computer player. False when the server
    // refused.
    bool GameStart(const void* data, int len);
    // The server control's pacing delays, from the next packet it sends.
    void SetSpeed(int normal, int afterGameStart, int afterStageEnd);

    CZELTGM_ServerCtrl* GetServerCtrl() { return m_server.get(); }
    CZELTGM_ClientCtrl* GetClientCtrl() { return m_client.get(); }

private:
    std::unique_ptr<CZELTGM_ServerCtrl> m_server;
    std::unique_ptr<CZELTGM_ClientCtrl> m_client;
    std::unique_ptr<CZELNet_LoopCtrl> m_loop;
    bool m_attached = false;
};
