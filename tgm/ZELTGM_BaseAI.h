#pragma once

#include <cstdint>

#include "ZELTGM_BaseClient.h"

// A computer player. The game server creates one per seat (GenerateAI); the server control
// drives it through a computer-player control (CZELTGM_AICtrl) in every game, solo or online,
// and takes its answer whenever the seat's person is absent or too slow. It is a client like
// any other, sharing the client base with the game's own client class, plus the two questions
// below.
class CZELTGM_BaseAI : public virtual CZELTGM_BaseClient {
public:
    CZELTGM_BaseAI() = default;
    ~CZELTGM_BaseAI() override = default;

    // A small number naming which computer player this is. It travels in `sub` of the
    // computer player's answers and of the substitute-on packet (111), so every participant can
    // tell a command of the computer player from one of the person.
    virtual uint8_t GetAIIdentity() = 0;
    // True when the computer player has prepared its answer (called SendCommand) for the packet
    // it was last given.
    virtual bool IsCommandReady() = 0;
};
