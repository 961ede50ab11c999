#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "MahjongReport.h"
#include "PlayerInfo.h"

class CSvcConnection;
class CSvcGameServer;
class CSvcSerialQueue;
class CSvcWatchRelay;
class CSvcWorkPool;
class CZELTGM_ServerMgr;

// How a hosted game is set up.
struct SSvcGameSetup {
    uint8_t salon = 0;
    uint8_t table = 0;
    int ruleKind = 0;     // the salon's predefined rule kind 0-4
    int timeKind = 1;     // 0: 15 s, 1: 10 s, 2: 5 s for each decision
    bool fast = false;    // no pacing at all (tests, bots)
    std::string logFile;  // where the game log goes; empty: none
    // The details of the seats in entry order; a computer seat has user number 0.
    std::vector<stWBNSVC_TAKUMEMBER_DETAIL> seats;
};

// What a game left when it ended.
struct SSvcGameOutcome {
    bool finished = false;  // false: stopped before its end
    int point[4] = {};      // final points of entries 1-4
    WBN_REPORT_INFO report[4] = {};
    stWBNSVC_REPORTYAKU yaku[4] = {};
};

// One running game of a table: the mahjong server on the framework's server control (through a
// server manager), with a game channel for every seated member's service connection and a
// relay for the spectators. The framework runs the game exactly as in the solo game: a member
// whose channel goes is played by his seat's computer player, and one who comes back with a new
// channel enters his seat again and gets the table as it stands.
//
// Threads: everything that calls into the framework (starting, channels in and out, packets in)
// runs on the game's own queue on a work pool, never on the caller's thread: a connection's
// strand only posts, so it never waits for the game, and no lock of the caller is held while the
// framework works. The framework sends on its own threads through the channels, which take no
// lock of the table. When the game is over, onEnd runs on the game's queue (the server control
// already stopped), with what the game left.
class CSvcGameHost : public std::enable_shared_from_this<CSvcGameHost> {
public:
    using EndFn = std::function<void(const SSvcGameOutcome&)>;

    // Decision limits by time kind, and the entry limit for the members' clients (ms).
    static int DecisionLimitMs(int timeKind);
    static constexpr int kEntryLimitMs = 20000;

    CSvcGameHost(SSvcGameSetup setup, CSvcWorkPool& pool, EndFn onEnd);
    ~CSvcGameHost();
    CSvcGameHost(const CSvcGameHost&) = delete;
    CSvcGameHost& operator=(const CSvcGameHost&) = delete;

    // Makes a game channel for each member present (conns in entry order, null for a member or
    // seat without a connection), then opens the entry phase. False when it cannot be queued.
    bool Start(const std::vector<std::shared_ptr<CSvcConnection>>& conns);
    // The member of entry comes back on conn (a channel for it replaces any old one), or goes
    // (his channel is taken out: the computer player plays on).
    void Attach(int entry, const std::shared_ptr<CSvcConnection>& conn);
    void Detach(int entry);
    // A framework packet from the member of entry: checked by the framework's decoder, and
    // passed on only when it is a whole packet a client sends and speaks for entry. False when
    // dropped.
    bool FromMember(int entry, const void* data, int len);

    void AddSpectator(const std::shared_ptr<CSvcConnection>& conn);
    void RemoveSpectator(uint64_t connId);
    // False when dropped (anything but a recovery request).
    bool FromSpectator(uint64_t connId, const void* data, int len);
    size_t GetSpectatorCount() const;

    // The hand being played: 1 East 1 ... 8 South 4 (8 beyond); 0 before the first.
    int GetHandNo() const { return m_handNo.load(); }

    // Ends the game for good now (the service is stopping), on the caller's thread: the control
    // stops and the hands settled so far are written to the log as a stopped game; onEnd is not
    // called. Must not be called on the game's queue.
    void Stop();

private:
    void GameOver();
    void Finish();
    void AddChannel(int entry, const std::shared_ptr<CSvcConnection>& conn);
    void RemoveChannel(int entry);
    bool Post(std::function<void(CSvcGameHost&)> job);

    const SSvcGameSetup m_setup;
    EndFn m_onEnd;
    std::shared_ptr<CSvcSerialQueue> m_queue;
    // In this order: the server and the relay outlive the manager, whose channel control lets
    // go of the relay and whose server control lets go of the server.
    std::unique_ptr<CSvcGameServer> m_server;
    std::unique_ptr<CSvcWatchRelay> m_relay;
    std::unique_ptr<CZELTGM_ServerMgr> m_mgr;

    std::atomic<int> m_handNo{0};
    // Under m_mutex: the channel of each entry (0: none), and whether the game is over.
    mutable std::mutex m_mutex;
    int m_channel[4] = {};
    bool m_over = false;
};
