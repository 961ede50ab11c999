#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "PlayerInfo.h"
#include "SvcMsg.h"

class CSvcConnection;
class CSvcGameHost;
class CSvcSerialQueue;
class CSvcStorage;
class CSvcWorkPool;
struct SSvcGameOutcome;

// What every table of the service shares.
struct SSvcTableEnv {
    CSvcStorage* storage = nullptr;
    CSvcWorkPool* gamePool = nullptr;  // the games' and the tables' own work
    bool fast = false;                 // no pacing at any table
    std::string logDir;                // where the game logs go; empty: no logs
    std::string reentryHost;           // the host the re-entry records name
    // A table that became empty without a game after a game's end (it may close now).
    std::function<void(uint8_t salon, uint8_t table)> onEmpty;
    std::atomic<uint64_t> dropped{0};  // room messages and game packets dropped as malformed
};

// One table of a salon: its settings, the keyword's hash, the members seated in the order they
// came, the spectators, the start-OK votes and the game it hosts. Members are told of each
// other (room message 1), of the votes (32), of a game's start (41) and of its result (51).
//
// Threads: the operations come from the members' connection strands and from the table's work
// queue; the table's mutex guards its state. Under it the table only posts to its game (which
// works on the game's own queue) and queues messages on connections, so no strand ever waits
// for a game and the framework's threads never need the table's lock.
class CSvcTable : public std::enable_shared_from_this<CSvcTable> {
public:
    using Conn = std::shared_ptr<CSvcConnection>;

    // The settings of an opened table, as the service fixed them.
    struct SSettings {
        uint8_t kind = 0;       // 0 open, 2 grade-limited, 3 keyword, 4 VIP
        uint8_t hideHands = 0;  // 1: spectators see the hands face down
        uint8_t watchMode = 0;  // 0 spectators chat with the members, 1 apart, 2 relay (apart)
        uint8_t timeKind = 1;   // 0: 15 s, 1: 10 s, 2: 5 s per decision
        std::string text;       // Shift-JIS
    };
    enum class EJoin { Joined, NoTable, Full, Playing };
    enum class EWatch { Watching, NoTable, NotPlaying };

    // An empty table nobody has joined closes after this long.
    static constexpr int64_t kIdleCloseMs = 60000;

    CSvcTable(SSvcTableEnv& env, const stWBNSVC_SALON& salon, uint8_t table, const SSettings& settings,
              const std::string& keyword, int64_t nowMs);
    ~CSvcTable();

    uint8_t GetSalon() const { return m_salon.salonNo; }
    uint8_t GetNumber() const { return m_table; }

    // Whether keyword opens the table (always, for a table without a keyword). Compared as a
    // keyed hash in constant time.
    bool CheckKeyword(const std::string& keyword) const;

    // A member joins (recruiting) or comes back to his seat (playing). On Joined the answer's
    // settings, entry and members are filled; the others hear of him. In a salon without the
    // start vote the fourth member starts the game, but only with StartIfDue, which the caller
    // runs once the newcomer's answer is on its way: his client reads the room's messages only
    // after it.
    // answer runs with the filled answer under the table's lock, before anybody else (or the
    // game) hears of him, so that his answer goes out ahead of every later room message.
    EJoin Join(const Conn& conn, const stWBNSVC_TAKUMEMBER_DETAIL& detail, const std::string& keyword,
               SSvcJoinGameAns* ans, const std::function<void(const SSvcJoinGameAns&)>& answer = {});
    void StartIfDue();
    // answer as with Join.
    EWatch Watch(const Conn& conn, const stWBNSVC_TAKUMEMBER& member, SSvcWatchGameAns* ans,
                 const std::function<void(const SSvcWatchGameAns&)>& answer = {});
    // The user leaves from that connection. True when the table is left empty without a game.
    bool Leave(int32_t userNo, uint64_t connId, int64_t nowMs);

    // Room messages from a user at the table.
    void Vote(int32_t userNo, uint64_t connId);
    void Chat(uint64_t connId, const SSvcRoomChat& line);
    // A framework packet; false when dropped.
    bool GameData(uint64_t connId, const uint8_t* data, int len);

    stTakuListInfo GetInfo() const;
    std::vector<stWBNSVC_TAKUMEMBER> GetMembers() const;
    bool IsPlaying() const;
    // Closes the table (it refuses every newcomer from then on) when nobody has been at it and
    // no game has run for kIdleCloseMs; true when closed.
    bool CloseIfIdle(int64_t nowMs);
    // The service stops: a running game ends for good (its log kept as stopped), nothing stored.
    void Shutdown();

private:
    // The entry answer's room settings and the present members but except (a user number).
    void FillAnswer(uint8_t entry, int32_t except, SSvcRoomEntryAns* ans) const;
    struct SMember {
        Conn conn;  // null: left the running game
        stWBNSVC_TAKUMEMBER member{};
        stWBNSVC_TAKUMEMBER_DETAIL detail{};
    };
    struct SSpectator {
        Conn conn;
        stWBNSVC_TAKUMEMBER member{};
    };

    // Under m_mutex.
    void Broadcast(uint16_t code, const CCmnData& data, uint64_t skipConnId, bool members,
                   bool spectators) const;
    void SendInOut(const std::vector<int32_t>& leave, const std::vector<stWBNSVC_TAKUMEMBER>& enter,
                   uint64_t skipConnId) const;
    void SendVotes() const;
    bool AllVoted() const;
    void StartGame();
    // Spectators see the hands face down (spectator mode 1): the table's setting or the
    // salon's, and they get no concealed tile of the players either.
    bool HidesHands() const;
    int MemberIndex(uint64_t connId) const;
    std::string LogFileName() const;
    // On the table's queue, once the game is over.
    void GameEnded(const std::shared_ptr<CSvcGameHost>& host, const SSvcGameOutcome& outcome);

    SSvcTableEnv& m_env;
    const stWBNSVC_SALON m_salon;
    const uint8_t m_table;
    const SSettings m_settings;
    bool m_hasKeyword = false;
    std::array<uint8_t, 32> m_keywordKey{};
    std::array<uint8_t, 32> m_keywordHash{};
    std::shared_ptr<CSvcSerialQueue> m_work;  // storage work of the table, in order

    mutable std::mutex m_mutex;
    std::vector<SMember> m_members;  // in the order they came = entry order while playing
    std::vector<SSpectator> m_spectators;
    std::set<int32_t> m_votes;
    std::shared_ptr<CSvcGameHost> m_game;
    int m_seats = 0;  // members seated in the running game (entries 1..m_seats)
    int64_t m_emptySince = 0;
    bool m_closed = false;
};
