#pragma once

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "SvcConnHandler.h"
#include "SvcConnection.h"
#include "SvcLimits.h"
#include "SvcRateLimit.h"
#include "UsrStreamReader.h"

// One client connection of the service: TLS over TCP, carrying the frames of the user-service
// protocol (usrclt/PROTOCOL.md: the transport's 16-byte headers, no hello, data messages,
// keep-alives and pings). Everything it does runs on its own strand of
// the I/O threads: the handshake, reading and reassembling frames, handing complete messages
// to the handler, writing queued frames (numbered as they leave), keep-alives and the limits
// of SSvcLimits, whose breach closes this connection and no other.
class CSvcTlsConnection final : public CSvcConnection,
                                public std::enable_shared_from_this<CSvcTlsConnection> {
public:
    using Stream = asio::ssl::stream<asio::ip::tcp::socket>;
    using Clock = std::chrono::steady_clock;

    // socket must run on a strand of its own. onGone is called once, when the connection has
    // ended (on the strand); alive counts the connection objects in existence, so that their
    // server outlives them.
    CSvcTlsConnection(asio::ip::tcp::socket socket, asio::ssl::context& ssl, CSvcConnHandler& handler,
                      const SSvcLimits& limits, uint64_t id, std::function<void(uint64_t)> onGone,
                      std::shared_ptr<std::atomic<int>> alive);
    ~CSvcTlsConnection() override;

    // Starts the handshake.
    void Start();

    uint64_t GetId() const override { return m_id; }
    const std::string& GetPeerAddress() const override { return m_peer; }
    bool Send(int type, const void* data, int len) override;
    void Close(int reason) override;
    void Finish(int reason) override;
    bool IsClosed() const override { return m_closing.load(); }
    void Post(std::function<void()> fn) override;
    bool BeginWork() override;
    void EndWork() override;
    void SetAuthenticated() override;

private:
    void OnHandshake(const asio::error_code& ec);
    void ReadMore();
    void OnRead(const asio::error_code& ec, size_t n);
    // One complete message; false (with *violation set when a limit was broken) stops reading.
    bool OnMessage(int type, const uint8_t* payload, int len, int* violation);
    void Enqueue(std::vector<uint8_t> frames);
    void WriteMore();
    void OnWritten(const asio::error_code& ec);
    void ArmTimer();
    void OnTimer(const asio::error_code& ec);
    // On the strand: ends the connection with reason (the first one stays).
    void CloseNow(int reason);
    // On the strand: closes once the queue is written (see Finish).
    void FinishNow(int reason);
    int64_t NowMs() const;

    Stream m_stream;
    asio::steady_timer m_timer;
    CSvcConnHandler& m_handler;
    const SSvcLimits& m_limits;
    const uint64_t m_id;
    std::function<void(uint64_t)> m_onGone;
    std::shared_ptr<std::atomic<int>> m_alive;
    std::string m_peer;

    CUsrStreamReader m_reader;
    std::unique_ptr<uint8_t[]> m_readBuf;
    std::deque<std::vector<uint8_t>> m_queue;
    std::vector<std::vector<uint8_t>> m_writing;
    int64_t m_queuedBytes = 0;
    uint8_t m_sendSeq = 0;
    CSvcRateLimit m_rate;

    const Clock::time_point m_start;
    int64_t m_lastRecvMs = 0;
    int64_t m_lastSendMs = 0;
    bool m_open = false;    // handshake done, handler told
    bool m_closed = false;  // on the strand: CloseNow ran
    bool m_authenticated = false;
    bool m_finishing = false;  // on the strand: FinishNow ran
    int m_finishReason = 0;
    int64_t m_finishDeadlineMs = 0;
    std::atomic<bool> m_closing{false};
    std::atomic<bool> m_finishAsked{false};
    std::atomic<bool> m_authFlag{false};
    std::atomic<int> m_outstanding{0};
    int m_closeReason = 0;
};
