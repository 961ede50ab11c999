/*
 * Keeps a spectator's viewpoint seat within 1..MJ_SEAT_COUNT, starting at seat 1; out-of-range
 * requests are ignored and stepping left or right wraps at either end.
 */
#include "MahjongWatcher.h"

CMahjongWatcher::CMahjongWatcher(CMahjongNotifyTarget* target, int message)
    : CZELTGM_BaseClient(kWatcherEntry), CMahjongClient(kWatcherEntry, target, message) {
    SetMySeki(1);
}

CMahjongWatcher::~CMahjongWatcher() = default;

void CMahjongWatcher::SetSeki(int seki) {
    if (seki >= 1 && seki <= MJ_SEAT_COUNT) SetMySeki(seki);
}

void CMahjongWatcher::GoLeft() {
    SetMySeki(GetMySeki() <= 1 ? MJ_SEAT_COUNT : GetMySeki() - 1);
}

void CMahjongWatcher::GoRight() {
    SetMySeki(GetMySeki() >= MJ_SEAT_COUNT ? 1 : GetMySeki() + 1);
}
