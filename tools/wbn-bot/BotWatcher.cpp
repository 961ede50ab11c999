/*
 * Spectator game client for a bot: the base watcher takes in each stage end and game end first.
 * Then, for live packets only, the bot's observer hears of the hand end, or gets the game's final
 * points by entry and whether the game ended whole.
 */
#include "BotWatcher.h"

#include "BotGameObserver.h"

CBotWatcher::CBotWatcher(CBotGameObserver* observer)
    : CZELTGM_BaseClient(kWatcherEntry), CMahjongWatcher(nullptr, 0), m_observer(observer) {}

CBotWatcher::~CBotWatcher() = default;

bool CBotWatcher::OnStageEnd(uint32_t seq, const void* data, int len, bool replay) {
    const bool decide = CMahjongWatcher::OnStageEnd(seq, data, len, replay);
    // The base handler has already run, so the watcher's state holds this stage; replayed packets
    // never reach the observer.
    if (!replay && m_observer) m_observer->OnHandEnd();
    return decide;
}

bool CBotWatcher::OnGameEnd(uint32_t seq, const void* data, int len, bool replay) {
    const bool decide = CMahjongWatcher::OnGameEnd(seq, data, len, replay);
    if (!replay && m_observer) ReportGameEnd(*this, m_observer);
    return decide;
}

void CBotWatcher::ReportGameEnd(const CMahjongClient& client, CBotGameObserver* observer) {
    // The game-end record gives the points by seat; the seats' entries come from the game start.
    const SKyokuInf& kyoku = client.GetKyokuInf();
    int32_t byEntry[MJ_SEAT_COUNT] = {};
    for (int s = 0; s < MJ_SEAT_COUNT; ++s) {
        const int entry = kyoku.entry[s];
        // Entries outside 1..MJ_SEAT_COUNT are skipped and their slots stay 0; a seat with entry 3
        // and 31000 points fills byEntry[2].
        if (entry >= 1 && entry <= MJ_SEAT_COUNT) byEntry[entry - 1] = kyoku.point[s];
    }
    observer->OnGameEnd(byEntry, client.GetEndFlag() != 0);
}
