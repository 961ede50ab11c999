#pragma once

#include "MahjongClient.h"

// A client that follows a game it does not play: the spectator entry of the framework, and a
// viewpoint seat the user chooses. Every position-based query answers relative to the
// viewpoint, so the table is redrawn from another seat simply by changing it. It never sends
// commands: nothing is ever offered to a spectator.
//
// At a table that hides the hands from its spectators every concealed tile of the players
// arrives as MJ_PAI_UNKNOWN; the seats' player controls mirror such hands without ever working
// out waits from them, and the hands stay unknown to the end (no record shows them).
class CMahjongWatcher : public CMahjongClient {
public:
    static constexpr int kWatcherEntry = 254;

    CMahjongWatcher(CMahjongNotifyTarget* target, int message);
    ~CMahjongWatcher() override;

    // The viewpoint: seats 1-4 (anything else is ignored).
    void SetSeki(int seki);
    // One seat to the left (1 wraps to 4) or to the right (4 wraps to 1).
    void GoLeft();
    void GoRight();
};
