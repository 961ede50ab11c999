#pragma once

#include "MahjongAI.h"

class CBotGameObserver;

// The game client of a bot that plays: the computer player as a person's client, so every
// decision the table offers its seat is answered by the computer player at once, and the hand
// and game ends go to the bot.
class CBotPlayer : public CMahjongAI {
public:
    // character 1-8, or 0 for the next of the process; observer is not owned and must outlive
    // the player.
    CBotPlayer(int character, CBotGameObserver* observer);
    ~CBotPlayer() override;

    bool OnStageEnd(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnGameEnd(uint32_t seq, const void* data, int len, bool replay) override;

private:
    CBotGameObserver* const m_observer;
};
