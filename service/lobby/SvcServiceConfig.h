#pragma once

#include <cstdint>
#include <string>

#include "SvcPassword.h"
#include "SvcSalons.h"

// What the service says and allows, as its command line set it.
struct SSvcServiceConfig {
    CSvcSalons salons = CSvcSalons::Default();
    uint32_t minVersion = 0;       // older client programs (major x 10000 + minor x 100 + patch) are refused
    std::string updateUrl;         // where a refused client downloads a newer program (ASCII)
    std::string updateNotice;      // the text a refused client shows, Shift-JIS
    std::string notice;            // the text every client shows after logging in, Shift-JIS
    uint32_t keepAliveMs = 15000;  // as the connection limits keep it
    bool fast = false;             // no pacing at any table
    std::string logDir;            // where the games' logs are written; empty: none
    std::string reentryHost;       // the host the re-entry records name (empty: "localhost")
    SSvcHashCost hashCost = SSvcHashCost::Interactive();
    int maxRecordsPerForm = 16;  // service message records in one form from a client
    int maxMemberQuery = 100;    // user numbers in one member details request
};

// Reads "MAJOR.MINOR.PATCH" (each 0-99, MINOR and PATCH may be left out) as the number the
// clients send: MAJOR x 10000 + MINOR x 100 + PATCH. False when it is not one.
bool SvcParseVersion(const std::string& text, uint32_t* version);
