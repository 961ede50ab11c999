#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "CmnData.h"
#include "CmnEvent.h"
#include "CmnTick.h"
#include "CountGameAI.h"
#include "ZELTGM_BaseServer.h"

// A small turn-based game for exercising the server control. Start data {stages, commands}.
// Every stage starts with all seats naming a number; then, `commands` times, one seat after the
// other (from seat 1 on) names another. The game adds up every number it is given.
//
// Payloads: stage start and command result {seat to decide (0: all), stage, total (4 bytes)};
// stage end {stage, total}; game end {total}; an answer is a 4-byte number. Everything is
// big-endian.
//
// It records what the framework hands it (under its own lock, since tests read it from their
// own thread) and signals when the game log arrives.
class CCountGameServer : public CZELTGM_BaseServer {
public:
    // One number the game was given, or one call it got.
    struct SAnswer {
        int stage;
        int entry;
        int value;
        bool first;  // part of the stage's first answers
    };
    struct SCall {
        std::string name;
        uint32_t tick;
    };
    struct SWait {
        int entry;
        int seconds;
        std::string extra;
    };

    explicit CCountGameServer(int players, int aiCommandDelayMs = 0)
        : CZELTGM_BaseServer(players), m_aiDelay(aiCommandDelayMs) {}

    static uint32_t Get32(const uint8_t* p) {
        return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
               (static_cast<uint32_t>(p[2]) << 8) | p[3];
    }
    static void Put32(std::vector<uint8_t>* out, uint32_t v) {
        out->insert(out->end(), {static_cast<uint8_t>(v >> 24), static_cast<uint8_t>(v >> 16),
                                 static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v)});
    }

    void OnGameStart(CCmnData* out, const void* data, int len) override {
        Call("GameStart");
        if (data && len >= 2) {
            m_stages = static_cast<const uint8_t*>(data)[0];
            m_commands = static_cast<const uint8_t*>(data)[1];
        }
        const uint8_t payload[3] = {static_cast<uint8_t>(GetPlayers()), static_cast<uint8_t>(m_stages),
                                    static_cast<uint8_t>(m_commands)};
        out->Set(payload, 3);
    }
    void OnGameEnd(bool, CCmnData* out) override {
        Call("GameEnd");
        std::vector<uint8_t> payload;
        Put32(&payload, m_total);
        out->Set(payload.data(), 4);
    }
    void OnStageStart(CCmnData* out) override {
        Call("StageStart");
        ++m_stage;
        m_done = 0;
        m_turn = 0;
        Table(out, 0);
    }
    bool OnStageEnd(CCmnData* out) override {
        Call("StageEnd");
        std::vector<uint8_t> payload = {static_cast<uint8_t>(m_stage)};
        Put32(&payload, m_total);
        out->Set(payload.data(), static_cast<int>(payload.size()));
        return m_stage >= m_stages;
    }
    bool OnFirstCommand(int* entry, CCmnData* out, CCmnBuffer* answers) override {
        Call("FirstCommand");
        *entry = 0;
        for (int seat = 1; seat <= GetPlayers(); ++seat) {
            if (Take(answers, seat, true) && *entry == 0) *entry = seat;
        }
        if (m_commands == 0) return true;
        m_turn = 1;
        Table(out, m_turn);
        return false;
    }
    bool OnNetCommand(int* entry, CCmnData* out, CCmnBuffer* answers) override {
        Call("NetCommand");
        *entry = Take(answers, m_turn, false) ? m_turn : 0;
        if (++m_done >= m_commands) return true;
        m_turn = m_turn % GetPlayers() + 1;
        Table(out, m_turn);
        return false;
    }
    // Grants what is asked, except 99 seconds.
    bool OnWaitReq(int entry, int* seconds, const void* data, int len) override {
        std::lock_guard<std::mutex> guard(m_lock);
        m_waits.push_back(
            {entry, *seconds,
             len > 0 && data ? std::string(static_cast<const char*>(data), len) : std::string()});
        return *seconds != 99;
    }
    // User data starting with 'E' comes back to everybody.
    bool OnUserData(CCmnData* out, int, const void* data, int len) override {
        if (len < 1 || static_cast<const char*>(data)[0] != 'E') return false;
        return out->Set(data, len);
    }
    CZELTGM_BaseAI* GenerateAI(int entry) override { return new CCountGameAI(entry, m_aiDelay); }
    void SaveLog(const void* data, int len) override {
        {
            std::lock_guard<std::mutex> guard(m_lock);
            const auto* bytes = static_cast<const uint8_t*>(data);
            m_log.assign(bytes, bytes + (len > 0 ? len : 0));
        }
        m_ended.Set();
    }

    // For the tests.
    bool WaitEnd(int ms) { return m_ended.Wait(ms) == CCmnEvent::WAIT_SIGNALLED; }
    std::vector<SAnswer> Answers() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_answers;
    }
    std::vector<SCall> Calls() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_calls;
    }
    std::vector<SWait> Waits() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_waits;
    }
    std::vector<uint8_t> Log() {
        std::lock_guard<std::mutex> guard(m_lock);
        return m_log;
    }

private:
    void Call(const char* name) {
        std::lock_guard<std::mutex> guard(m_lock);
        m_calls.push_back({name, CmnGetTick()});
    }
    void Table(CCmnData* out, int toDecide) {
        std::vector<uint8_t> payload = {static_cast<uint8_t>(toDecide), static_cast<uint8_t>(m_stage)};
        Put32(&payload, m_total);
        out->Set(payload.data(), static_cast<int>(payload.size()));
    }
    bool Take(CCmnBuffer* answers, int seat, bool first) {
        CCmnData* answer = answers->Data(seat - 1);
        if (!answer || answer->Size() != 4) return false;
        const int value = static_cast<int>(Get32(answer->Data(0)));
        m_total += static_cast<uint32_t>(value);
        std::lock_guard<std::mutex> guard(m_lock);
        m_answers.push_back({m_stage, seat, value, first});
        return true;
    }

    const int m_aiDelay;
    int m_stages = 3;
    int m_commands = 2;
    int m_stage = 0;
    int m_turn = 0;
    int m_done = 0;
    uint32_t m_total = 0;

    std::mutex m_lock;
    std::vector<SAnswer> m_answers;
    std::vector<SCall> m_calls;
    std::vector<SWait> m_waits;
    std::vector<uint8_t> m_log;
    CCmnEvent m_ended;
};
