#pragma once

// A real game for the table view's tests and benchmark: computer players play a seeded game on
// a server that keeps its packet stream, and a spectator client is fed that stream packet by
// packet, so the view can be stopped at any moment of the game and drawn from a real state.

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "MahjongNotifyTarget.h"
#include "MahjongServer.h"
#include "MahjongWatcher.h"
#include "Rule.h"
#include "TgmPacket.h"
#include "ZELTGM_ClientCtrl.h"
#include "ZELTGM_ServerCtrl.h"

class CTakuTestGame {
public:
    // The game state the game page passes to the table view for a notification code.
    static int StateOf(int code) {
        switch (code) {
            case CMahjongClient::NOTIFY_ENTRY:
                return 2;
            case CMahjongClient::NOTIFY_GAME_START:
                return 3;
            case CMahjongClient::NOTIFY_KYOKU_START:
                return 4;
            case CMahjongClient::NOTIFY_KYOKU_END:
                return 6;
            case CMahjongClient::NOTIFY_GAME_END:
                return 7;
            default:
                return 5;
        }
    }

    // The packet stream of the game played with this seed (played once per seed) and the walls
    // of its hands, 136 bytes each.
    struct SRecorded {
        std::vector<uint8_t> stream;
        std::vector<uint8_t> walls;
    };
    static const SRecorded& Recorded(uint32_t seed) {
        static std::map<uint32_t, SRecorded> games;
        auto it = games.find(seed);
        if (it != games.end()) return it->second;
        CRecordingServer server;
        server.SetSeed(seed);
        server.SetComputerPause(false);
        SRule rule{};
        SetPredefinedRule(&rule, 3, 0);
        {
            CZELTGM_ServerCtrl ctrl(&server);
            ctrl.SetSpeed(0, 0, 0);
            ctrl.SetTimeout(0, 0, 0);
            ctrl.StartUnattended(&rule, sizeof rule);
        }
        const CCmnData& walls = server.GetHaifuLog();
        SRecorded& game = games[seed];
        game.stream = server.stream;
        game.walls.assign(walls.Data(0), walls.Data(0) + walls.Size());
        return game;
    }
    static const std::vector<uint8_t>& Stream(uint32_t seed) { return Recorded(seed).stream; }

    explicit CTakuTestGame(uint32_t seed, int seki = 1)
        : m_stream(Stream(seed)),
          m_walls(Recorded(seed).walls),
          m_watcher(&m_codes, 1124),
          m_ctrl(&m_watcher, nullptr, 0) {
        m_watcher.SetSeki(seki);
    }

    CMahjongWatcher& Client() { return m_watcher; }
    // The voice the details of member entry (1-4) give.
    void SetVoice(int entry, int voice) { m_watcher.voices[entry] = voice; }
    // The handle name (Shift-JIS bytes, at most 23) the details of member entry (1-4) give.
    void SetName(int entry, const std::string& name) { m_watcher.names[entry] = name; }
    bool AtEnd() const { return m_at + 24 > m_stream.size(); }

    // Feeds packets; every notification is handed to onCode (with its game state) after the
    // packet that caused it. Stops after the packet on which stop answered true; false when the
    // stream ended first.
    bool FeedUntil(const std::function<bool(int code)>& stop,
                   const std::function<void(int state, int code, uint32_t seq)>& onCode = {}) {
        while (!AtEnd()) {
            STgmPacketView packet;
            if (!CTgmPacket::Parse(m_stream.data() + m_at, static_cast<int>(m_stream.size() - m_at), &packet))
                return false;
            m_codes.items.clear();
            m_ctrl.RecvData(packet.bytes.data(), static_cast<int>(packet.bytes.size()));
            m_at += packet.bytes.size();
            bool done = false;
            for (const auto& [code, seq] : m_codes.items) {
                // Like a replay, the client knows the wall of the hand it shows.
                if (code == CMahjongClient::NOTIFY_KYOKU_START && (m_hands + 1) * 136 <= m_walls.size())
                    m_watcher.wall = m_walls.data() + 136 * m_hands++;
                if (onCode) onCode(StateOf(code), code, seq);
                done = done || stop(code);
            }
            if (done) return true;
        }
        return false;
    }
    // Feeds until the n-th notification of a code (counted from now).
    bool FeedToCode(int code, int n = 1, const std::function<void(int, int, uint32_t)>& onCode = {}) {
        int seen = 0;
        return FeedUntil([&](int c) { return c == code && ++seen >= n; }, onCode);
    }

private:
    class CRecordingServer : public CMahjongServer {
    public:
        void SaveLog(const void* data, int len) override {
            const auto* bytes = static_cast<const uint8_t*>(data);
            stream.assign(bytes, bytes + len);
        }
        std::vector<uint8_t> stream;
    };
    class CWallWatcher : public CMahjongWatcher {
    public:
        CWallWatcher(CMahjongNotifyTarget* target, int message)
            : CZELTGM_BaseClient(TGM_ENTRY_WATCHER), CMahjongWatcher(target, message) {}
        const uint8_t* AllYamaPai() override { return wall; }
        // The members' details, with the voice and the name of each entry when one is given.
        const stWBNSVC_TAKUMEMBER_DETAIL* GetMemberInfo(int entry) override {
            const stWBNSVC_TAKUMEMBER_DETAIL* detail = CMahjongWatcher::GetMemberInfo(entry);
            if (detail == nullptr || entry < 1 || entry > 4 || (voices[entry] < 0 && names[entry].empty()))
                return detail;
            details[entry] = *detail;
            if (voices[entry] >= 0) details[entry].voice = static_cast<uint8_t>(voices[entry]);
            if (!names[entry].empty()) {
                std::memset(details[entry].handleName, 0, sizeof details[entry].handleName);
                std::memcpy(details[entry].handleName, names[entry].data(),
                            std::min(names[entry].size(), sizeof details[entry].handleName - 1));
            }
            return &details[entry];
        }
        const uint8_t* wall = nullptr;
        int voices[5] = {-1, -1, -1, -1, -1};
        std::string names[5];
        stWBNSVC_TAKUMEMBER_DETAIL details[5]{};
    };
    struct SCodes : CMahjongNotifyTarget {
        void Post(int, int code, uint32_t seq) override { items.emplace_back(code, seq); }
        std::vector<std::pair<int, uint32_t>> items;
    };

    const std::vector<uint8_t>& m_stream;
    const std::vector<uint8_t>& m_walls;
    size_t m_at = 0;
    size_t m_hands = 0;
    SCodes m_codes;
    CWallWatcher m_watcher;
    CZELTGM_ClientCtrl m_ctrl;
};
