#pragma once

#include "MahjongWatcher.h"

class CBotGameObserver;

// The game client of a bot that watches a table: the spectator client, telling the bot of the
// hand and game ends it sees.
class CBotWatcher : public CMahjongWatcher {
public:
    // observer is not owned and must outlive the watcher.
    explicit CBotWatcher(CBotGameObserver* observer);
    ~CBotWatcher() override;

    bool OnStageEnd(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnGameEnd(uint32_t seq, const void* data, int len, bool replay) override;

    // Tells observer the game end client has just taken in: its final points by entry.
    static void ReportGameEnd(const CMahjongClient& client, CBotGameObserver* observer);

private:
    CBotGameObserver* const m_observer;
};
