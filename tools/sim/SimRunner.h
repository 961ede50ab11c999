#pragma once

#include <cstdint>
#include <string>

#include "SimGame.h"

// What to simulate.
struct SSimOptions {
    long games = 100;
    int ruleKind = 0;  // 0-4, or -1 for every kind in turn (game i plays kind i mod 5)
    uint64_t seed = 1;
    // Replays one game whose own seed a violation report named (with its rule kind).
    bool oneGame = false;
    uint64_t gameSeed = 0;
    int threads = 1;
    bool json = false;
    bool progress = false;  // a progress line on standard error every few seconds
    std::string logDir;     // one .wlg per game there when set
};

// Reads the command line (without the program name); false with a message naming the problem.
bool ParseSimOptions(int argc, const char* const* argv, SSimOptions* out, std::string* error);

// The seed of game i of a run: every game has its own, so the games do not depend on how they
// are spread over threads.
uint64_t SimGameSeed(uint64_t seed, long game);

// Where game i's log goes (empty without --log-dir): its number, rule kind and own seed.
std::string SimLogPath(const SSimOptions& options, long game, uint64_t gameSeed);

// Runs the games over the threads and adds their figures up; stops starting games after the
// first violation.
struct SSimResult {
    SSimStats stats;
    double seconds = 0;
};
SSimResult RunSimulation(const SSimOptions& options);

// The summary, readable or as one JSON object.
std::string FormatSimText(const SSimOptions& options, const SSimResult& result);
std::string FormatSimJson(const SSimOptions& options, const SSimResult& result);
