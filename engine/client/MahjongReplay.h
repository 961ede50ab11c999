#pragma once

#include <memory>
#include <string>
#include <vector>

#include "MahjongWatcher.h"
#include "PlayerInfo.h"

class CMahjongLogReader;
class CZELTGM_ReplayMgr;

// Plays a saved game log back, step by step, into a spectator client: the log's packets go
// through the framework's replay manager exactly as a server would have sent them, so the
// windows follow a replay as they follow a live game. It never sends anything.
class CMahjongReplay : public CMahjongWatcher {
public:
    CMahjongReplay(CMahjongNotifyTarget* target, int message);
    // The manager goes first (it may be inside a client callback until it is gone), then the
    // reader, then the client part.
    ~CMahjongReplay() override;

    // Drops any previous log; tries the current layout, then the two older ones, and keeps the
    // first reader that accepts the file. 1 when one did, else 0.
    int SetLogFile(const std::string& path);
    // Pacing for a person watching (the default) or none (tools and tests); from the next Start.
    void SetRealTime(bool on) { m_realTime = on; }
    // From the beginning: a new replay manager on this client, the log's members (with their
    // logged faces written to the face folder), the packets, then the first packet shown.
    // 0 without a log or when the manager refuses the packets.
    int Start();
    // The replay manager's steps; 0 before Start.
    int Next();
    int Back();
    int Skip();
    int Reverse();
    // The replay manager, for the windows' own stepping; null before Start.
    CZELTGM_ReplayMgr* GetController() { return m_manager.get(); }
    // The log header's rule and time-limit presets; 0 without a log.
    int GetRuleKind() const;
    int GetTimeKind() const;
    const CMahjongLogReader* GetReader() const { return m_reader.get(); }

    // The whole wall of the hand being shown (136 tile bytes), or null before the first hand or
    // when the log holds no wall for it.
    const uint8_t* AllYamaPai() override;
    // The log's member record of the entry when there is one, else the framework's.
    const stWBNSVC_TAKUMEMBER_DETAIL* GetMemberInfo(int entry) override;
    using CZELTGM_BaseClient::GetMemberInfo;

private:
    void LoadMembers();

    std::unique_ptr<CMahjongLogReader> m_reader;
    std::unique_ptr<CZELTGM_ReplayMgr> m_manager;
    std::vector<stWBNSVC_TAKUMEMBER_DETAIL> m_members;
    bool m_realTime = true;
};
