#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <vector>

#include "CmnData.h"
#include "CmnEvent.h"
#include "CmnMutex.h"
#include "TgmPacketRecords.h"
#include "ZELNet_ClientIF.h"

class CZELNet_ClientChannel;
class CZELTGM_BaseClient;

// The client side of the framework: takes the server's packets from a channel (the service's
// game channel, the loopback, a log being replayed), paces them for the eyes of a person, keeps
// the sequence number and the member information, calls the client's On operations, sends the
// client's answers and acknowledges by itself whatever needs no decision.
//
// Threads: packets arrive on the channel's delivery thread (or the caller's, for replay and the
// computer player), and pacing blocks that thread, which is what holds later packets back.
// Answers may come from any thread; building and sending a packet, and every change of the
// sequence number and phase, happen under the control's send lock, so an answer is always
// stamped with the sequence number it was checked against.
class CZELTGM_ClientCtrl : public CZELNet_ClientIF {
public:
    enum EPhase {
        PHASE_NONE = 0,
        PHASE_GAME_START = 1,
        PHASE_STAGE_START = 2,
        PHASE_COMMAND = 3,
        PHASE_STAGE_END = 4,
        PHASE_GAME_END = 99
    };
    // Added to the display delay the client asks for: the least time a person gets to take in
    // a packet before the next one is handed over.
    static constexpr int kBasePaceMs = 300;

    // Attaches itself to client and, when given, to channel (which reports the connection at
    // once when it is up). wait 1 paces in real time; 0 never sleeps (the computer player,
    // tests, fuzzing), only dropping what arrives once it is closing.
    CZELTGM_ClientCtrl(CZELTGM_BaseClient* client, CZELNet_ClientChannel* channel = nullptr, int wait = 1);
    // Closes the control and detaches from the client. Must not be called from inside the
    // client's On operations.
    ~CZELTGM_ClientCtrl() override;

    // Wakes a pacing wait (its packet is dropped), waits for a packet in hand to be finished and
    // from then on takes nothing in. The object stays valid, so a transport that may still
    // deliver to it can be taken down afterwards and the control only then. Must not be called
    // from inside the client's On operations; calling it again does nothing.
    void Close();

    // Network callbacks. On every report of the connection a person's client enters with its
    // user information (101) and a spectator asks for the table (41).
    void OnConnect() override;
    void OnDisconnect() override;
    void OnDataRecv(const void* data, int len) override;

    // The receive routine: one packet from the server, paced and dispatched. True when the
    // client has to decide and will answer with SendCommand. Packets that are not whole, stale
    // or do not fit the phase are dropped and answer false.
    bool RecvData(const void* data, int len);

    // See CZELTGM_BaseClient.
    bool SendCommand(uint32_t seq, const void* data, int len);
    bool SendWait(int seconds, const void* data, int len);
    bool SendUserData(const void* data, int len, int target);

    uint32_t GetSeqNo() const { return m_seq.load(); }
    int GetStatus() const { return m_phase.load(); }

    // Re-run mode: packets update the client (with `replay` set) without pacing and without
    // anything being sent. The replay manager switches it around its positioning runs; a
    // recovery packet switches it for its own contents.
    void SetReRun(bool on) { m_reRun = on; }
    bool IsReRun() const { return m_reRun.load(); }

    // The display delay the client asked for with the last packet (0 unless it was a command).
    int GetDispDelay() const { return m_dispDelay.load(); }

    // Member information by entry (1-253) as last received; see CZELTGM_BaseClient.
    bool GetMemberInfo(int entry, CCmnData* out) const;
    bool SetMemberInfo(int entry, const void* data, int len);

    // The last packet sent (header included), and its payload alone.
    bool GetSendData(CCmnData* out) const;
    bool GetLastSendPayload(CCmnData* out) const;
    int GetLastSendPayloadSize() const;

    CZELTGM_BaseClient* GetClient() const { return m_client.load(); }

protected:
    // Hands a packet built in the send buffer to the transport; true when it went out. A
    // control without a transport of its own (the computer player's) overrides this to keep
    // the packet where its owner reads it.
    virtual bool SendPacket(const void* data, int len);
    // Whether a packet that needs no decision is acknowledged with a pass at once. A control
    // whose packets reach nobody (the computer player's, whose answer is made when it is asked
    // for) has nobody to tell.
    virtual bool AcknowledgesAtOnce() const { return true; }

private:
    friend class CZELTGM_BaseClient;
    // Detaches client if it is still the driven one (called by a dying client).
    void ForgetClient(CZELTGM_BaseClient* client);

    // Counts an entry point in; false once the control is closing.
    bool Enter();
    void Leave();
    // One packet already known to be whole. `inner` marks the last packet of a recovery,
    // which was accepted as part of the recovery packet.
    bool Receive(const STgmPacketView& packet, bool inner);
    bool IsStale(const STgmPacketHeader& head) const;
    // False when the packet is to be dropped because the control is going away.
    bool Pace();
    bool ReceiveRecover(const STgmRecoverWalk& walk);
    void StoreMembers(std::span<const STgmMemberBlock> blocks);
    void SetPhase(int phase);
    // Build a client packet with the client's entry and the current seq in the send buffer
    // and send it. Called with m_lock held.
    bool SendLocked(uint8_t type, uint8_t target, std::span<const uint8_t> payload);
    bool SendEntryLocked(CZELTGM_BaseClient* client);
    bool SendWaitLocked(uint8_t seconds, std::span<const uint8_t> extra);
    bool Transmit();

    std::atomic<CZELTGM_BaseClient*> m_client;
    const bool m_wait;

    // Guards sending, the send buffer, the member information and every change of m_seq and
    // m_phase (both are read without it).
    mutable CCmnMutex m_lock;
    std::atomic<uint32_t> m_seq{0};
    std::atomic<int> m_phase{PHASE_NONE};
    CCmnData m_send;
    std::vector<std::vector<uint8_t>> m_members;  // by entry - 1

    std::atomic<bool> m_reRun{false};

    // Entry points in hand (low bits) and the closing mark, so the destructor can wait for
    // them; once closing, none is let in. Entering and leaving are single atomic steps; only
    // the closing waits, with m_activeLock and m_activeDone.
    static constexpr unsigned kClosing = 1u << 31;
    std::atomic<unsigned> m_entries{0};
    std::mutex m_activeLock;
    std::condition_variable m_activeDone;
    // Held for the whole of a receive (pacing included), so receives never overlap.
    CCmnMutex m_recvLock;
    CCmnEvent m_abort;
    bool m_handedOver = false;  // receive thread only
    uint32_t m_lastTick = 0;    // receive thread only
    std::atomic<int> m_dispDelay{0};
};
