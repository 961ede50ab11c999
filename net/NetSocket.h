#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>

#include "CmnData.h"
#include "CmnEvent.h"
#include "CmnThread.h"
#include "NetHello.h"
#include "NetRecvThread.h"
#include "NetSendThread.h"
#include "NetStream.h"

// How a connection's handshake ended, shared with whoever waits for it so that the wait
// outlives the connection object (a server channel may be deleted as soon as it closes).
struct SNetHandshake {
    CCmnEvent done;
    std::atomic<int> result{-1};  // -1 pending, 0 ready, otherwise the error that closed it

    void Finish(int code) {
        int pending = -1;
        if (result.compare_exchange_strong(pending, code)) done.Set();
    }
    // Waits up to ms for the end of the handshake. 0 ready; the closing error; 2 on time-out;
    // 1 when cancel became true.
    int Wait(int ms, const std::atomic<bool>* cancel);
};

// One connection of the TCP transport: the stream, its sender, receiver and dispatcher
// threads, the session key and timing, the hello handshake, keep-alive and silence time-out,
// and the close. The TCP channels combine a channel with one of these; they hear of the
// connection through OnReady, OnData and OnClosed, which come from the dispatcher thread or
// from the closing thread, never from a thread that sends. An owner may delete the
// connection from inside them.
//
// Roles: the server side sends the hello when a stream is attached and waits for the reply;
// the client side answers the hello. Only a connection that became ready reports its close.
class CNetSocket {
public:
    enum ERole { ROLE_SERVER, ROLE_CLIENT };

    explicit CNetSocket(ERole role);
    virtual ~CNetSocket();
    CNetSocket(const CNetSocket&) = delete;
    CNetSocket& operator=(const CNetSocket&) = delete;

    // Session key (null: none), keep-alive interval and silence time-out (0: three intervals)
    // for the next stream; the server's come from its listener, the client's from the hello.
    void SetSessionParams(const uint8_t* key, int intervalMs, int timeoutMs);
    // Closes a stream still attached, then takes over stream and starts the three threads; the
    // server side queues its hello first. 0 with *handshake set to the handshake's state, or
    // the error that closed the stream at once (6 when a thread could not start).
    int Attach(std::unique_ptr<CNetStream> stream, std::shared_ptr<SNetHandshake>* handshake);

    // Sends a data message (type 1, not priority). 0; 3 without data or with len <= 0; 1 with
    // no stream or before the handshake completed; the recorded error when there is one; 7 when
    // longer than 1,020,000 bytes; 10 enciphering without a key.
    int SendData(const void* data, int len, bool cipher);
    // Sends a message of any type: the same checks, except that the handshake need not have
    // completed and len may be 0.
    int SendMessage(int type, const void* data, int len, bool priority, bool cipher);

    // Closes the stream with reason (kept only when no error was recorded before). Nothing
    // happens when there is no stream or a close is already running.
    void Close(int reason);
    // Records the first error of the connection (0 is none).
    void RecordError(int code);
    void ResetError() { m_lastError = 0; }
    int GetLastError() const { return m_lastError; }
    bool IsReady() const { return m_ready; }
    bool HasStream() const { return m_attached; }
    uint32_t GetFramesSent() const { return m_sender.GetFramesSent(); }

protected:
    virtual void OnReady() {}
    virtual void OnData(const void* data, int len) {}
    virtual void OnClosed(int reason) {}
    // Closes and waits for a close running on another thread. A derived class calls it in its
    // destructor, before its notifications go away.
    void Terminate();

private:
    // Counts the closing threads still running, shared with them so the count outlives us.
    struct SClosers {
        std::mutex lock;
        std::condition_variable idle;
        int running = 0;
    };

    // One run of the dispatcher. gone tells it that the connection was deleted by a
    // notification it made (a server dropping a peer from its data handler, say), so it must
    // not touch the object again.
    struct SDispatchRun {
        unsigned generation = 0;
        std::atomic<bool> gone{false};
    };

    struct SDispatchStart {
        CNetSocket* socket;
        std::shared_ptr<SDispatchRun> run;
    };

    static void DispatchMain(void* arg);
    static void CloserMain(void* self);
    void DispatchLoop(std::shared_ptr<SDispatchRun> run);
    // 0, or the error that closes the connection.
    int Dispatch(const CCmnData& message);
    int HandleHello(const uint8_t* payload, int len);
    int HandleHelloReply(const uint8_t* payload, int len);
    void BecomeReady();
    // Takes the connection lock unless a close starts meanwhile.
    bool LockUnlessClosing(std::unique_lock<std::recursive_mutex>* lock);
    // From the connection's own threads, which must not wait for themselves: records code and
    // lets a new thread close.
    void CloseAsync(int code);
    void SetKey(const uint8_t* key);
    void WaitIdle();

    const ERole m_role;
    SNetEndpoint m_local;
    SNetEndpoint m_peer;
    std::atomic<int> m_lastError{0};
    std::unique_ptr<CNetStream> m_stream;
    std::mutex m_keyLock;
    uint8_t m_key[kNetKeySize] = {};
    bool m_hasKey = false;
    std::atomic<int> m_interval{0};
    std::atomic<int> m_timeout{0};
    CNetSendThread m_sender;
    CNetRecvThread m_receiver;
    CCmnThread m_dispatcher;
    std::shared_ptr<SDispatchRun> m_dispatchRun;
    std::atomic<unsigned> m_generation{0};
    uint32_t m_pingTick = 0;
    uint8_t m_challenge[kNetChallengeSize] = {};
    CCmnEvent m_wake;  // a message was queued, or the sender or receiver failed
    std::atomic<bool> m_ready{false};
    std::shared_ptr<SNetHandshake> m_handshake;
    std::recursive_mutex m_lock;  // attaching, parameters, closing

    // Whether a stream is attached and whether a close runs; guarded by m_stateLock.
    std::mutex m_stateLock;
    std::condition_variable m_stateIdle;
    std::atomic<bool> m_attached{false};
    std::atomic<bool> m_closing{false};

    CCmnThread m_closer;
    std::shared_ptr<SClosers> m_closers;
};
