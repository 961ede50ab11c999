#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "Rule.h"

// The figures of simulated games; games add up into a summary.
struct SSimStats {
    long games = 0;
    long hands = 0;
    // Hand results: wins by ron and by self-draw, exhaustive draws, chombos, abortive draws
    // (by their result code 71-75), nagashi mangan.
    long ron = 0;
    long tumo = 0;
    long ryuukyoku = 0;
    long chombo = 0;
    long nagasi = 0;
    std::map<int, long> abort;  // result code -> hands
    std::map<int, long> yaku;   // yaku id -> wins holding it
    long violations = 0;
    std::string firstViolation;  // the details of the first one

    void Add(const SSimStats& other);
};

// One game between four computer players through the real server, framework and clients,
// at processor speed on the calling thread, checked after every packet.
class CSimGame {
public:
    // ruleKind 0-4; seed makes the game reproducible; logPath, when given, is where the server
    // writes the game's log.
    CSimGame(int ruleKind, uint64_t seed, std::string logPath = {});
    ~CSimGame();
    CSimGame(const CSimGame&) = delete;
    CSimGame& operator=(const CSimGame&) = delete;

    // Plays the game to its end; false when the framework did not run it to the end (then
    // stats().violations says why).
    bool Run();
    const SSimStats& Stats() const { return m_stats; }

    // Upper bound of hands in one game; reaching it is a violation (the game does not end).
    static constexpr int kHandLimit = 400;

private:
    class CServer;
    friend class CServer;

    int m_ruleKind;
    uint64_t m_seed;
    std::string m_logPath;
    SSimStats m_stats;
};
