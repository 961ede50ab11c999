#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "NetSocketStream.h"
#include "TestPki.h"
#include "UsrFramer.h"
#include "UsrProtocol.h"

// A small stand-in for the service, built on the same forms: it listens on an ephemeral port of
// a loopback address, runs TLS with a test certificate, and answers the client's forms in a
// plain way (below) unless a test's handler takes a form first. It records what arrived.
//
// Default answers: LOGIN "alice"/"secret" is user 7 without a handle, "bob"/"pw" user 8 with
// the handle "Bob", anything else 1001 and the close; RESUME with a ticket "T<user>" from
// TICKET is that user again (1006 and the close for any other); SERVICE_IN answers code 0 with
// the data "ANS:" + the first message; ROOM_IN code 0; SET_HANDLE code 1 for "taken", else 0;
// SERVICE_DATA starting with "echo" comes back; LOGOUT closes.
class CFakeService {
public:
    class CConn {
    public:
        CConn(CFakeService* owner, std::unique_ptr<CNetSocketStream> stream)
            : m_owner(owner), m_stream(std::move(stream)) {}
        void SendForm(const UsrBytes& form);
        void SendRaw(const UsrBytes& bytes);
        void KeepAlive();
        void Ping();
        void Close() { m_stream->Shutdown(); }
        int userNo = 0;

    private:
        friend class CFakeService;
        CFakeService* m_owner;
        std::unique_ptr<CNetSocketStream> m_stream;
        std::mutex m_sendLock;
        CUsrFramer m_framer;
    };
    // Answers true when it took the form; false lets the default answer follow.
    using Handler = std::function<bool(CConn& conn, const UsrBytes& form)>;

    explicit CFakeService(std::shared_ptr<const CZELNet_TLSContext> tls = CTestPki::ServerTLS(),
                          const char* address = "127.0.0.1");
    ~CFakeService();

    uint16_t Port() const { return m_port; }
    void SetHandler(Handler handler);
    // The keep-alive interval announced in session answers (default 0: none).
    void SetKeepAlive(uint32_t ms) { m_keepAliveMs = ms; }
    // Send keep-alives on every connection every ms (0: never).
    void SendKeepAlives(uint32_t ms);
    // Shut every connection down.
    void CloseAll();

    // What arrived, over all connections.
    std::vector<int> Forms();
    std::vector<UsrBytes> ServiceData();
    SUsrLogin LastLogin();
    int KeepAlives() const { return m_keepAlives; }
    int PingAnswers() const { return m_pingAnswers; }
    int Accepted() const { return m_accepted; }
    int Open() const { return m_open; }
    std::shared_ptr<CConn> LastConn();
    // Waits up to ms for cond to hold, checking whenever something arrives or changes.
    bool WaitUntil(const std::function<bool()>& cond, int ms = 20000);

private:
    void AcceptLoop();
    void Serve(std::shared_ptr<CConn> conn);
    void Default(CConn& conn, const UsrBytes& form);
    void Changed();

    std::shared_ptr<const CZELNet_TLSContext> m_tls;
    int m_listen = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_stop{false};
    std::atomic<uint32_t> m_keepAliveMs{0};
    std::thread m_acceptor;
    std::thread m_ticker;
    std::atomic<uint32_t> m_tickMs{0};

    std::mutex m_lock;
    std::condition_variable m_changed;
    Handler m_handler;
    std::vector<std::thread> m_threads;
    std::vector<std::shared_ptr<CConn>> m_conns;
    std::vector<int> m_forms;
    std::vector<UsrBytes> m_data;
    SUsrLogin m_lastLogin;
    std::atomic<int> m_keepAlives{0};
    std::atomic<int> m_pingAnswers{0};
    std::atomic<int> m_accepted{0};
    std::atomic<int> m_open{0};
};
