#pragma once

#include <string>
#include <vector>

// The command line of wbn-bot: where the service is, who logs in, and what the bots do there.
class CBotOptions {
public:
    // What the bots do in the salon.
    enum EMode {
        MODE_OPEN = 0,   // the first bot opens a table, the others join it (also without a choice)
        MODE_TABLE = 1,  // every bot joins table `table`
        MODE_WATCH = 2,  // every bot watches table `table`
    };

    std::string host;
    unsigned short port = 0;
    std::string caFile;
    std::string user;  // the id, or with clients > 1 the stem of ids user1 ... userN
    std::string passwordFile;
    int salon = 1;
    EMode mode = MODE_OPEN;
    int table = 0;      // MODE_TABLE and MODE_WATCH: 1-254
    int character = 0;  // the computer player's character 1-8; 0: one after the other
    int games = 1;
    int clients = 1;
    bool chat = false;
    bool json = false;
    // Hand every packet to the computer player at once instead of pacing the table for a
    // person's eyes (the service paces the table itself).
    bool fast = false;
    // Messages each bot sends a second at most (0: no limit). The default keeps inside the
    // service's per-connection limit, which only `wbn-svcd --fast` lifts.
    int rate = 35;
    // The whole run stops with an error after this many seconds (0: no limit).
    int timeoutSeconds = 0;
    bool help = false;

    // Reads the arguments (without the program name). False with a message naming the problem;
    // --help sets help and answers true at once.
    static bool Parse(const std::vector<std::string>& args, CBotOptions* out, std::string* error);
    static const char* Usage();

    // The id of bot i (0-based): the id itself for one client, else the id followed by i + 1.
    std::string UserId(int index) const;
};
