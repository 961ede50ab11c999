#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "CmnData.h"
#include "CmnMutex.h"

class CZELTGM_ClientCtrl;

// Base of everything that takes part in a table game as a client: a person's game client, its
// spectator and replay variants, and the computer player (which shares this class as a virtual
// base with the game's client). The client control (CZELTGM_ClientCtrl) feeds it the server's
// packets through the On operations and carries its answers back.
//
// The On operations run on the control's delivery thread, one at a time and in packet order.
// `replay` is true while the control re-runs packets (a recovery packet, or replay positioning):
// the client then brings its state up to date without showing anything or answering.
// The send and query operations may be called from any thread.
//
// Owners destroy the control before its client: the control may be inside an On operation
// until it is destroyed.
class CZELTGM_BaseClient {
public:
    // Entry 254: a spectator until a game hands out a seat.
    CZELTGM_BaseClient() = default;
    explicit CZELTGM_BaseClient(int entry);
    virtual ~CZELTGM_BaseClient();
    CZELTGM_BaseClient(const CZELTGM_BaseClient&) = delete;
    CZELTGM_BaseClient& operator=(const CZELTGM_BaseClient&) = delete;

    // The connection to the server closed.
    virtual void OnNetClose() {}
    // The member information of the table changed (GetMemberInfo has the new state).
    virtual void OnEntry(bool replay) {}
    // Stage packets. Answer true when the client will decide and answer later with
    // SendCommand(seq, ...); false lets the control acknowledge the packet at once. data may be
    // null when len is 0; it is valid only during the call.
    virtual bool OnGameStart(uint32_t seq, const void* data, int len, bool replay) = 0;
    virtual bool OnGameEnd(uint32_t seq, const void* data, int len, bool replay) = 0;
    virtual bool OnStageStart(uint32_t seq, const void* data, int len, bool replay) = 0;
    virtual bool OnStageEnd(uint32_t seq, const void* data, int len, bool replay) = 0;
    // The result of a command of `entry` (0 when the server acted by itself). delay, 0 on entry,
    // receives how many milliseconds the client needs to show it; the control holds the next
    // packet back that long plus its base pace.
    virtual bool OnCommand(uint32_t seq, uint8_t entry, const void* data, int len, bool replay,
                           int& delay) = 0;
    virtual void OnUserData(uint8_t entry, const void* data, int len, bool replay) = 0;
    // `entry` was granted `seconds` more to answer (0: its extra time ended).
    virtual void OnWaitData(uint8_t entry, uint8_t seconds, const void* data, int len, bool replay) = 0;
    // The seat of `entry` is now played by the computer player `identity`, or again by its person.
    virtual void OnDaiutiStart(uint8_t entry, uint8_t identity, bool replay) = 0;
    virtual void OnDaiutiStop(uint8_t entry, bool replay) = 0;

    // The client's answer to the stage packet `seq` (0: the current one): a command with the
    // data, or a pass when len is 0 or less. Refused (false) without a control, for a spectator,
    // for a stale seq, before a game has started, while the control re-runs packets, or when the
    // packet cannot be built or sent.
    bool SendCommand(uint32_t seq, const void* data, int len);
    // Asks the server for `seconds` (0-255) more to answer, with optional extra data. Refused
    // like SendCommand, except that no seq is involved.
    bool SendWait(int seconds, const void* data = nullptr, int len = 0);
    // Opaque data for the server (target 0), one entry (1-254) or everybody (255). Refused
    // without a control, while re-running, or when it cannot be built or sent.
    bool SendUserData(const void* data, int len, int target);

    // The seq of the last stage packet; 0 without a control.
    uint32_t GetSeqNo() const;
    // The control's phase (CZELTGM_ClientCtrl::PHASE_*); 0 without a control and while it
    // re-runs packets.
    int GetCtrlStatus() const;
    bool IsWatcher() const;
    int GetEntryNo() const;
    // 1-253 for a player, 254 for a spectator; anything else is refused.
    bool SetEntryNo(int entry);

    // The client's own user information, sent with its entry.
    bool GetUserInfo(CCmnData* out) const;
    bool SetUserInfo(const void* data, int len);

    // The member information of entry 1-253 as the server last sent it. False without a
    // control, for an entry out of range and for an entry without information.
    bool GetMemberInfo(int entry, CCmnData* out) const;
    bool SetMemberInfo(int entry, const void* data, int len);

    // The payload of the last packet this client sent (empty for a pass).
    bool LastSendData(CCmnData* out) const;
    int LastSendDataSize() const;

    // Called by the control that drives this client (null to detach).
    void AttachCtrl(CZELTGM_ClientCtrl* ctrl);
    CZELTGM_ClientCtrl* GetCtrl() const { return m_ctrl.load(); }

private:
    friend class CZELTGM_ClientCtrl;
    // Detaches ctrl if it is still the attached control (called by a dying control).
    void ForgetCtrl(CZELTGM_ClientCtrl* ctrl);

    std::atomic<int> m_entry{254};
    std::atomic<CZELTGM_ClientCtrl*> m_ctrl{nullptr};
    mutable CCmnMutex m_infoLock;
    std::vector<uint8_t> m_userInfo;
};
