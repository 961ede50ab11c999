#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "BotGameObserver.h"
#include "BotSendPacer.h"
#include "PlayerInfo.h"
#include "ZELUsrCltIF.h"

class CBotGameLink;

// One headless user of the service: logs in over TLS, enters the mahjong service, joins a
// salon's lobby, opens, joins or watches a table, votes to start and plays whole games with the
// computer player, as the desktop client would with a person in front of it.
//
// The steps (Login, JoinLobby, OpenTable, ...) are waiting calls for one controlling thread;
// each answers false with an error recorded (Errors) when the service refused or did not
// answer in time. Room messages and game packets arrive on the connection's delivery thread,
// which keeps the room, runs the game link (CBotGameLink) and records what the game brings.
class CBotClient : public CZELUsrCltIF, private CBotGameObserver {
public:
    struct SSettings {
        std::string host;
        unsigned short port = 0;
        std::string caFile;  // empty: the system's store
        std::string id;
        std::string password;
        int salon = 1;
        int character = 0;  // of the computer player, 1-8; 0: the next of the process
        bool fast = false;  // no pacing of the table for a person's eyes
        bool chat = false;  // say a line now and then
        int rate = 35;      // messages a second at most (0: no limit)
        int answerTimeoutMs = 20000;
    };

    // One game this bot took part in (seated or watching), as it saw it.
    struct SGame {
        int salon = 0;
        int table = 0;
        int ordinal = 0;              // the how-manieth game this bot saw start at this table (from 1)
        int entry = 0;                // own entry 1-4, or 254 watching
        int32_t userByEntry[4] = {};  // user numbers of entries 1-4; 0 for a computer seat
        int32_t pointByEntry[4] = {};
        int hands = 0;
        bool ended = false;     // the game-end packet arrived
        bool complete = false;  // ... and it ended the game as a whole
        bool result = false;    // room message 51 (own result) arrived
    };

    // What went wrong, by kind: "login", "service", "lobby", "open", "join", "watch", "vote",
    // "connection", "timeout", "game".
    struct SError {
        std::string kind;
        std::string message;
    };

    explicit CBotClient(const SSettings& settings);
    ~CBotClient() override;

    // Logs in (choosing the id as the handle name when the user has none), enters the service
    // and its entrance room.
    bool Login();
    // Enters the salon's lobby (request 31 for table 0, then 111).
    bool JoinLobby();
    // Opens the lowest free table of the salon (request 31 names it, 101 opens it) and joins
    // it; *table is the table. Tries again when another user took the table in between.
    bool OpenTable(int* table);
    // Joins table of the salon (request 111).
    bool JoinTable(int table);
    // Watches table once it plays (asking for the table list until it does, at most waitMs).
    bool WatchTable(int table, int waitMs);
    // Waits (at most waitMs) until the table has at least `members` members, then votes start-OK.
    bool VoteStart(int members, int waitMs);
    // Waits until `count` games of this bot have finished in all: seated, with its own result
    // (room message 51, after the game-end packet); watching, with the game-end packet. False
    // when the connection is lost or the deadline passes first.
    bool WaitGames(int count, std::chrono::steady_clock::time_point deadline);
    // Back to the entrance room, then log out. Safe in any state.
    void Leave();

    // Records an error that happened outside the client's own steps (a failed step of the run).
    void AddError(const std::string& kind, const std::string& message);

    const SSettings& GetSettings() const { return m_settings; }
    // The user number of the last log-in (kept after logging out; 0 before).
    int32_t GetLoggedUserNo() const { return m_loggedUserNo.load(); }
    int GetHands() const { return m_hands.load(); }
    int GetGamesDone() const { return m_gamesDone.load(); }
    int GetChatSent() const { return m_chatSent.load(); }
    int GetChatReceived() const { return m_chatReceived.load(); }
    bool IsLost() const { return m_lost.load(); }
    // How long the game packets took from the game server to this bot, in microseconds, for a
    // service started with --stamp-packets (empty otherwise). At most kMaxDelays are kept.
    std::vector<int64_t> GetPacketDelays() const;
    static constexpr size_t kMaxDelays = 1000000;
    std::vector<SGame> GetGames() const;
    std::vector<SError> GetErrors() const;
    int GetMemberCount() const;

protected:
    void OnDisconnect(int error) override;
    void OnServiceData(int kind, const unsigned char* data, int size) override;

private:
    // CBotGameObserver, on the delivery thread inside the game link.
    void OnHandEnd() override;
    void OnGameEnd(const int32_t pointByEntry[4], bool complete) override;

    // Sends one service message record and waits for the answer record `answer`; its data in
    // *out. False (with an error of `kind`) when it could not be sent, the connection was lost
    // or no answer came in time.
    bool Request(int32_t code, const void* data, int len, int32_t answer, std::vector<uint8_t>* out,
                 const char* kind);
    bool SendRoom(uint16_t code, const void* data, int len);
    // Every message to the service goes through here, at the pace the service allows.
    bool Send(const CCmnData& records);
    bool SendChatLine(const std::string& utf8);
    void HandleRecord(int32_t code, const uint8_t* data, int len);
    void HandleRoom(const uint8_t* data, int len);
    void HandleEntryAnswer(int32_t code, const uint8_t* data, int len);
    void StartGame(const std::vector<int32_t>& seats);
    void FinishGame(int32_t resultUser);
    void DropLink();
    void MakeLink(int entry);
    void Fail(const std::string& kind, const std::string& message);
    std::string Describe(const char* what) const;

    const SSettings m_settings;
    CBotSendPacer m_pacer;
    stWBNSVC_TAKUMEMBER_DETAIL m_detail{};  // own details, sent with joins and game entries
    int32_t m_requirement = 0;              // of the salon, for request 31

    // Guards everything below it; never held while calling into the game link.
    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    int32_t m_awaited = 0;  // the answer code the controlling thread waits for, 0 none
    bool m_answered = false;
    std::vector<uint8_t> m_answer;
    int m_askSalon = 0, m_askTable = 0;         // the room a join or watch asks for
    std::vector<std::vector<uint8_t>> m_early;  // its room messages that came before the answer
    int m_salon = 0, m_table = 0;               // the room the bot is in (table 0: a lobby)
    int m_entry = 0;                            // own entry in the running game
    std::vector<int32_t> m_members;             // of the room, in the order they came
    std::vector<SGame> m_games;
    bool m_inGame = false;  // m_games.back() is running
    std::vector<SError> m_errors;
    int m_tableGames = 0;  // games started at the current table

    // The game link lives on the delivery thread (and goes in the destructor after Logout).
    std::unique_ptr<CBotGameLink> m_link;

    std::atomic<int32_t> m_loggedUserNo{0};
    std::atomic<bool> m_lost{false};
    std::atomic<int> m_hands{0};
    std::atomic<int> m_gamesDone{0};
    std::atomic<int> m_chatSent{0};
    std::atomic<int> m_chatReceived{0};

    mutable std::mutex m_delayLock;
    std::vector<int64_t> m_delays;  // under m_delayLock
};
