#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BotClient.h"
#include "BotOptions.h"

// Runs the bots of one command line, each on a thread of its own, to the end: log in, join the
// lobby, open or join (groups of four: the first of a group opens, the other three learn its
// table and join) or watch, vote, play the games, leave. Then it puts together what the bots
// saw: every game once, with the final scores by user, checked to be the same for every bot
// that saw it.
class CBotRunner {
public:
    // One finished game as the run reports it.
    struct SSeat {
        int entry = 0;
        int32_t userNo = 0;  // 0: a computer seat
        std::string id;      // the bot's id when one of this run's bots sat there
        int32_t score = 0;
    };
    struct SGame {
        int salon = 0;
        int table = 0;
        int ordinal = 0;
        int hands = 0;
        int seenBy = 0;  // bots that saw it end (players and spectators)
        std::vector<SSeat> seats;
    };

    CBotRunner(const CBotOptions& options, std::string password);
    ~CBotRunner();

    // Runs every bot to its end. progress (may be null) gets a line now and then while they run.
    // The exit status: 0 when every bot played (or watched) all its games without an error.
    int Run(std::FILE* progress);

    const std::vector<SGame>& GetGames() const { return m_games; }
    int GetHands() const;
    // Errors of all bots (and of the run), by kind; and their texts in the order they came.
    std::map<std::string, int> GetErrorCounts() const;
    std::vector<std::string> GetErrorMessages() const;
    const std::vector<std::unique_ptr<CBotClient>>& GetClients() const { return m_clients; }

    // The summary as one line of JSON, or as readable lines.
    std::string FormatJson() const;
    std::string FormatText() const;

    // The first line of file (without its line end). False with a message when the file cannot
    // be read or the line is empty.
    static bool ReadPassword(const std::string& file, std::string* out, std::string* error);

private:
    struct SGroup;

    void RunBot(int index);
    void Summarise();
    void Progress(std::FILE* out, bool last);

    const CBotOptions m_options;
    const std::string m_password;
    std::vector<std::unique_ptr<CBotClient>> m_clients;
    std::vector<std::unique_ptr<SGroup>> m_groups;
    std::vector<SGame> m_games;
    std::vector<CBotClient::SError> m_runErrors;
    std::string m_lastProgress;
};
