#pragma once

#include <memory>
#include <string>

#include "MahjongClient.h"
#include "MahjongProtocol.h"
#include "MahjongReport.h"
#include "Rule.h"

class CMahjongServer;
class CZELTGM_AloneMgr;

// A whole game for one person against three computer players inside the process. It is the
// person's client (always entry 1) and owns the game server and the framework's in-process
// manager that joins the two; the server fills the other seats with computer players. The
// windows drive it exactly like an online game: notifications in, Exec operations out.
class CMahjongAlone : public CMahjongClient {
public:
    CMahjongAlone(CMahjongNotifyTarget* target, int message);
    // Stops the manager (and with it every thread of the game) before the server goes.
    ~CMahjongAlone() override;

    // Where the server writes the game log, with the face folder of the members.
    void SetLogFile(const std::string& path);
    // Pacing for a person (the default), or none at all: demonstrations at full speed and tests.
    // Takes effect at GameStart.
    void SetRealTime(bool on) { m_realTime = on; }
    // Starts the game with the whole rule record; false when it was already started, without a
    // rule, or when the framework refused.
    bool GameStart(const SRule* rule);
    // The person leaves before the game's end: the table stops for good (the server takes no
    // step and no computer player moves again) and the hands settled so far are written to the
    // log file as a game that stopped after them (see CMahjongServer::SaveStoppedLog); a hand
    // still being played is not kept. True when that log was written; false, writing nothing,
    // before GameStart, when it was stopped already, after the game's end (its whole log was
    // written then), before the first hand was settled or without a log file. The object is
    // then only fit to be deleted. Call it from the owner's thread.
    bool GameStop();

    // The person's statistics from the server (entry 1); never null, since the server exists
    // from construction (an empty record before the game).
    const WBN_REPORT_INFO* GetReport() const;
    const stWBNSVC_REPORTYAKU* GetReportYaku() const;

    // What the computer player behind the person's seat would answer to the record now on the
    // table (demonstrations let the seat follow it), with that record's seq. False before the
    // game, when the seat has nothing to decide, or for an answer that does not decode.
    bool GetComputerAnswer(SMjAnswer* out, uint32_t* seq);

    CMahjongServer* GetServer() { return m_server.get(); }
    // Null before GameStart.
    CZELTGM_AloneMgr* GetManager() { return m_manager.get(); }

private:
    // Declared first so it is destroyed last: the manager below stops the game before.
    std::unique_ptr<CMahjongServer> m_server;
    std::unique_ptr<CZELTGM_AloneMgr> m_manager;
    bool m_realTime = true;
    bool m_stopped = false;
};
