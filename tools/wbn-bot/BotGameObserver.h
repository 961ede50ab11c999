#pragma once

#include <cstdint>

// What a bot's game client tells its bot, on the framework's thread (the connection's delivery
// thread) while it handles a packet: the bot only records it.
class CBotGameObserver {
public:
    virtual ~CBotGameObserver() = default;
    // A hand ended (not while a recovery re-runs what was before).
    virtual void OnHandEnd() = 0;
    // The game ended: the final points of entries 1-4 (after the settlement) and whether the
    // server ended it as a whole game (flag 1) rather than stopping it.
    virtual void OnGameEnd(const int32_t pointByEntry[4], bool complete) = 0;
};
