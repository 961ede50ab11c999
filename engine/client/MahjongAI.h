#pragma once

#include <cstdint>
#include <memory>

#include "MahjongClient.h"
#include "PlayerInfo.h"
#include "ZELTGM_BaseAI.h"

class CAIStatusBa;
class CAIStatusCha;

// A computer player: a mahjong client that decides by itself. It keeps per-kind tables of
// what it holds and what it has seen, picks a target hand, scores every kind for keeping and
// for safety, and takes the offered commands in a fixed order. Eight characters differ only
// in five parameters.
//
// Everything runs on the framework's thread inside the client callbacks: the client notifies
// synchronously (OnNotify), and whenever a command is offered the computer player sends its
// choice before the callback returns, so the framework finds the answer ready.
class CMahjongAI : public CMahjongClient, public CZELTGM_BaseAI {
public:
    static constexpr int kCharacterCount = 8;
    static constexpr int kParamCount = 5;

    // Picks the next unused character of the process (all eight before any repeats).
    explicit CMahjongAI(int entry);
    // A given character 1-8 (out of range: picked as above). Simulations choose characters
    // themselves so that a table's games do not depend on what other tables did.
    CMahjongAI(int entry, int character);
    ~CMahjongAI() override;

    int GetCharacter() const { return m_character; }
    int GetParam(int i) const;  // p1-p5 as i = 1-5
    // The ready-made member record of a character 1-8 (null outside).
    static const stWBNSVC_TAKUMEMBER_DETAIL* GetCharacterInfo(int character);

    // Notifications 4 (hand start), 6 (draw) and 7 (discard) update the tables.
    void OnNotify(int code, uint32_t seq) override;
    // The decision: false when no command is offered, otherwise sends exactly one command
    // through the Exec operations and answers true.
    virtual bool Action();

    // Framework: the identity is the character number; ready once Action sent its command.
    uint8_t GetAIIdentity() override;
    bool IsCommandReady() override { return m_ready; }

    bool OnGameStart(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnGameEnd(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnStageStart(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnStageEnd(uint32_t seq, const void* data, int len, bool replay) override;
    bool OnCommand(uint32_t seq, uint8_t entry, const void* data, int len, bool replay, int& delay) override;

private:
    int m_character = 0;
    int m_param[kParamCount]{};
    bool m_ready = false;
    std::unique_ptr<CAIStatusBa> m_ba;
    std::unique_ptr<CAIStatusCha> m_cha[MJ_SEAT_COUNT];
    // The implementer adds the working tables and scalars here.
};
