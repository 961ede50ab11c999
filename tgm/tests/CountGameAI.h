#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "ZELTGM_BaseAI.h"

// The computer player of the counting game (CountGameServer.h): whenever its seat has to
// decide it answers at once with 7000 + its entry, so its answers are easy to tell from a
// person's. Its identity is 100 + its entry and its user information "AI-<entry>".
class CCountGameAI : public CZELTGM_BaseAI {
public:
    static constexpr int kValueBase = 7000;
    static constexpr int kIdentityBase = 100;

    // commandDelayMs: the display time it asks for with every command result.
    CCountGameAI(int entry, int commandDelayMs = 0) : m_commandDelay(commandDelayMs) {
        SetEntryNo(entry);
        const std::string info = "AI-" + std::to_string(entry);
        SetUserInfo(info.data(), static_cast<int>(info.size()));
    }

    // Which seat a stage start or command result asks to decide: 0 everybody.
    static bool MustDecide(int entry, const void* data, int len) {
        if (!data || len < 1) return false;
        const uint8_t who = static_cast<const uint8_t*>(data)[0];
        return who == 0 || who == entry;
    }

    uint8_t GetAIIdentity() override { return static_cast<uint8_t>(kIdentityBase + GetEntryNo()); }
    bool IsCommandReady() override { return m_ready; }

    bool OnGameStart(uint32_t, const void*, int, bool) override { return Skip(); }
    bool OnGameEnd(uint32_t, const void*, int, bool) override { return Skip(); }
    bool OnStageStart(uint32_t seq, const void* data, int len, bool) override {
        return Answer(seq, data, len);
    }
    bool OnStageEnd(uint32_t, const void*, int, bool) override { return Skip(); }
    bool OnCommand(uint32_t seq, uint8_t, const void* data, int len, bool, int& delay) override {
        delay = m_commandDelay;
        return Answer(seq, data, len);
    }
    void OnUserData(uint8_t, const void*, int, bool) override {}
    void OnWaitData(uint8_t, uint8_t, const void*, int, bool) override {}
    void OnDaiutiStart(uint8_t, uint8_t, bool) override {}
    void OnDaiutiStop(uint8_t, bool) override {}

private:
    bool Skip() {
        m_ready = false;
        return false;
    }
    bool Answer(uint32_t seq, const void* data, int len) {
        m_ready = false;
        if (!MustDecide(GetEntryNo(), data, len)) return false;
        const uint32_t value = static_cast<uint32_t>(kValueBase + GetEntryNo());
        const uint8_t bytes[4] = {static_cast<uint8_t>(value >> 24), static_cast<uint8_t>(value >> 16),
                                  static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value)};
        m_ready = SendCommand(seq, bytes, 4);
        return true;
    }

    const int m_commandDelay;
    bool m_ready = false;
};
