#pragma once

#include <cstdint>
#include <vector>

#include "CountGameServer.h"
#include "ZELTGM_ServerCtrl.h"

// The packet stream a server control hands to SaveLog for a whole counting game between four
// computer players (stages, each with `commands` turns), played at processor speed on the
// caller's thread. Empty when the game did not run.
inline std::vector<uint8_t> RecordCountGame(int stages, int commands) {
    CCountGameServer game(4);
    std::vector<uint8_t> log;
    {
        CZELTGM_ServerCtrl ctrl(&game);
        ctrl.SetSpeed(0, 0, 0);
        ctrl.SetTimeout(0, 0, 0);
        const uint8_t start[2] = {static_cast<uint8_t>(stages), static_cast<uint8_t>(commands)};
        if (!ctrl.StartUnattended(start, 2) || !game.WaitEnd(0)) return {};
        log = game.Log();
    }
    return log;
}
