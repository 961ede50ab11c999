#pragma once

// The checks shared by the fuzz targets of the game-log readers, which take whole files from
// wherever a user found them. Besides never crashing, reading past the input or allocating
// beyond it, a reader that accepts a file must answer consistently: every member has a record
// and a picture, the sections hold what the header says, and nothing is left after a refusal.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "MahjongLogReader.h"
#include "TgmPacket.h"

namespace mjlogfuzz {

inline void Check(CMahjongLogReader& reader, const uint8_t* data, size_t size) {
    // The readers' own file cap; larger inputs say nothing new.
    if (size > (1u << 24)) return;
    const int len = static_cast<int>(size);
    if (reader.ReadMemory(data, len) == 0) {
        if (reader.GetMemberCount() != 0 || reader.GetPacketsSize() != 0 || reader.GetWallsSize() != 0)
            __builtin_trap();
        return;
    }
    for (int i = 0; i < reader.GetMemberCount(); ++i) {
        stWBNSVC_TAKUMEMBER_DETAIL m;
        if (!reader.GetMember(i, &m) || reader.GetFace(i) == nullptr) __builtin_trap();
    }
    if (reader.GetPacketsSize() != reader.GetHeader().packetsSize ||
        reader.GetWallsSize() != reader.GetHeader().wallsSize)
        __builtin_trap();
    // The packet section is only looked at through the framework's decoder, as the replay does.
    std::vector<STgmPacketView> packets;
    CTgmPacket::Split({reader.GetPackets(), static_cast<size_t>(reader.GetPacketsSize())}, &packets);
    // Reading again gives the same result.
    const int members = reader.GetMemberCount();
    if (reader.ReadMemory(data, len) == 0 || reader.GetMemberCount() != members) __builtin_trap();
}

}  // namespace mjlogfuzz
