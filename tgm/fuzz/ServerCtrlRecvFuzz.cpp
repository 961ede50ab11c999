// Fuzz target for the server control's receive routine: the one door through which every
// participant of a game, trusted or not, reaches the server. The input is a script of what the
// network delivers to a counting game (tgm/tests/CountGameServer.h) of three seats with two
// needed persons: records of {channel, length (2 bytes, big-endian), bytes}, handed to the
// control's receive callback as sent by that channel; a record whose channel byte is 255 closes
// the channel named by its first byte instead. Pacing is off and there are no time limits, so
// every step is taken inside the call that allows it and the run is deterministic.
//
// Besides not crashing or reading past its input, the control must keep its numbering: the
// sequence number never goes back, and the state stays one of the control's states.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "../tests/CountGameServer.h"
#include "ZELTGM_ServerCtrl.h"

namespace {

bool KnownStatus(int status) {
    switch (status) {
        case CZELTGM_ServerCtrl::STATUS_ENTRY:
        case CZELTGM_ServerCtrl::STATUS_GAME_START:
        case CZELTGM_ServerCtrl::STATUS_STAGE_START:
        case CZELTGM_ServerCtrl::STATUS_COMMAND:
        case CZELTGM_ServerCtrl::STATUS_STAGE_END:
        case CZELTGM_ServerCtrl::STATUS_GAME_END:
            return true;
        default:
            return false;
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CCountGameServer game(3);
    CZELTGM_ServerCtrl ctrl(&game);
    ctrl.SetSpeed(0, 0, 0);
    ctrl.SetTimeout(0, 0, 0);
    const uint8_t start[2] = {2, 2};
    if (!ctrl.Start(start, 2, 2)) std::abort();

    uint32_t seq = ctrl.GetSeqNo();
    size_t at = 0;
    while (size - at >= 3) {
        const uint8_t channel = data[at];
        const size_t len = (static_cast<size_t>(data[at + 1]) << 8) | data[at + 2];
        at += 3;
        const size_t take = len < size - at ? len : size - at;
        if (channel == 255) {
            if (take > 0) ctrl.OnDisconnect(data[at], 0);
        } else {
            ctrl.OnDataRecv(channel, data + at, static_cast<int>(take));
        }
        at += take;
        const uint32_t now = ctrl.GetSeqNo();
        if (now < seq || !KnownStatus(ctrl.GetStatus())) std::abort();
        seq = now;
    }
    return 0;
}
