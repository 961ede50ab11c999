#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "PlayerInfo.h"
#include "ZelCmnTime.h"

// What a game log holds, whatever the layout it was read from: the header's texts, times and
// presets, the members in host form (entry order), the packet section and the wall section as
// plain bytes. Everything the tool does works on this, so logs made in memory (tests) and logs
// read from files take the same road.
struct SLogContent {
    int layout = 0;      // the file layout that accepted it (1-3); 0 when made in memory
    std::string title;   // Shift-JIS, as stored
    std::string remark;  // Shift-JIS, as stored
    ZELCMN_TIME startTime{};
    ZELCMN_TIME endTime{};
    int ruleKind = 0;
    int timeKind = 0;
    std::vector<stWBNSVC_TAKUMEMBER_DETAIL> members;
    std::vector<uint8_t> packets;
    std::vector<uint8_t> walls;
};
