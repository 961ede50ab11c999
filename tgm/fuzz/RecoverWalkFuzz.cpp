// Fuzz target for the recovery-packet walk, the one place where a client takes apart a large
// nested structure received from the network. Besides not crashing, it checks two properties
// the rest of the framework relies on:
//  - what the walk accepts, the encoder writes again, and the walk reads that back unchanged;
//  - a watch manager fed with arbitrary bytes as server packets still builds recovery packets
//    that the walk accepts.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "CmnData.h"
#include "TgmPacket.h"
#include "TgmRecoverCtrl.h"
#include "ZELTGM_WatchMgr.h"

namespace {

bool SameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end());
}

bool SameHeader(const STgmPacketHeader& a, const STgmPacketHeader& b) {
    return a.type == b.type && a.entry == b.entry && a.target == b.target && a.sub == b.sub &&
           a.seq == b.seq && a.length == b.length && a.time.year == b.time.year &&
           a.time.month == b.time.month && a.time.day == b.time.day && a.time.hour == b.time.hour &&
           a.time.minute == b.time.minute && a.time.second == b.time.second &&
           a.time.dayOfWeek == b.time.dayOfWeek;
}

bool SameWalk(const STgmRecoverWalk& a, const STgmRecoverWalk& b) {
    if (!SameHeader(a.head, b.head) || a.recover.playerCount != b.recover.playerCount) return false;
    if (a.recover.members.size() != b.recover.members.size() || a.packets.size() != b.packets.size())
        return false;
    for (size_t i = 0; i < a.recover.members.size(); ++i) {
        const STgmMemberBlock& x = a.recover.members[i];
        const STgmMemberBlock& y = b.recover.members[i];
        if (x.entry != y.entry || x.identity != y.identity || !SameBytes(x.info, y.info)) return false;
    }
    for (size_t i = 0; i < a.packets.size(); ++i) {
        if (!SameBytes(a.packets[i].bytes, b.packets[i].bytes)) return false;
    }
    return SameBytes(a.recover.data, b.recover.data);
}

std::span<const uint8_t> BytesOf(const CCmnData& data) {
    if (data.Size() <= 0) return {};
    return std::span<const uint8_t>(data.Data(0), static_cast<size_t>(data.Size()));
}

void CheckRoundTrip(std::span<const uint8_t> input) {
    STgmRecoverWalk walk;
    if (!CTgmRecoverCtrl::Walk(input, &walk)) return;
    CCmnData rebuilt;
    if (!CTgmPacket::BuildRecover(&rebuilt, walk.head, walk.recover.members, walk.recover.data))
        __builtin_trap();
    STgmRecoverWalk again;
    if (!CTgmRecoverCtrl::Walk(BytesOf(rebuilt), &again) || !SameWalk(walk, again)) __builtin_trap();
}

void CheckWatchMgr(std::span<const uint8_t> input) {
    CZELTGM_WatchMgr watch;
    // The input as one packet, then as whatever run of packets it starts with.
    watch.NotifySendData(input.data(), static_cast<int>(input.size()));
    std::span<const uint8_t> rest = input;
    STgmPacketView view;
    while (CTgmPacket::Parse(rest, &view)) {
        watch.NotifySendData(view.bytes.data(), static_cast<int>(view.bytes.size()));
        rest = rest.subspan(view.bytes.size());
    }
    CCmnData packet;
    STgmRecoverWalk walk;
    if (!watch.GetInitPacket(&packet) || !CTgmRecoverCtrl::Walk(BytesOf(packet), &walk)) __builtin_trap();
    if (walk.recover.playerCount != watch.GetPlayerCount()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The framework measures packets in ints; the cap also keeps single runs quick.
    if (size > (1u << 24)) return 0;
    const std::span<const uint8_t> input(data, size);
    CheckRoundTrip(input);
    CheckWatchMgr(input);
    return 0;
}
