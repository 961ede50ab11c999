/*
 * Runs the listening side on one asio io_context shared by a fixed number of I/O threads. Start
 * binds the address, posts the first Accept onto the acceptor's strand and starts the threads.
 * Each accepted socket gets a strand of its own and becomes a CSvcTlsConnection, registered by id
 * in conns under the mutex; its onGone callback, Gone, erases the entry and wakes Stop once the
 * map is empty. Stop marks the server as stopping, closes the acceptor on its strand, asks each
 * live connection to close, waits for the map to empty and for the context to run out of work,
 * then joins the threads. The destructor also waits for the shared alive counter to reach zero.
 */
#include "SvcTlsServer.h"

#include <openssl/ssl.h>

#include <asio.hpp>
#include <asio/ssl.hpp>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <vector>

#include "SvcLog.h"
#include "SvcTlsConnection.h"
#include "ZELNet_TLSContext.h"

// The mutex guards conns, nextId and stopping, which both the I/O threads and the caller of Stop
// or GetConnectionCount touch; while the threads run, acceptor and retry are driven from the
// acceptor's strand.
struct CSvcTlsServer::SImpl {
    explicit SImpl(CSvcConnHandler& h) : handler(h) {}

    void Accept();
    void OnAccepted(const asio::error_code& ec, asio::ip::tcp::socket socket);
    void Gone(uint64_t id);

    CSvcConnHandler& handler;
    SSvcServerConfig config;
    asio::io_context io;
    // Keeps io.run from returning while no operation is pending; Stop resets it so the threads can
    // end once the remaining handlers are done.
    std::optional<asio::executor_work_guard<asio::io_context::executor_type>> work;
    std::optional<asio::ip::tcp::acceptor> acceptor;
    // Shares the acceptor's strand and times the 100 ms pause after a failed accept.
    std::optional<asio::steady_timer> retry;
    // Each connection is built against this context, so Stop resets it only after the threads have
    // been joined.
    std::optional<asio::ssl::context> ssl;
    std::vector<std::thread> threads;
    uint16_t port = 0;

    mutable std::mutex mutex;
    std::condition_variable allGone;
    // Weak, so the map keeps no connection alive; a connection's own onGone call erases its entry,
    // and Stop locks whatever is still there.
    std::unordered_map<uint64_t, std::weak_ptr<CSvcTlsConnection>> conns;
    // Starts at 1 and grows by one per registered connection, so an id is never handed out twice
    // by one server.
    uint64_t nextId = 1;
    // Connection objects in existence, closed or not: work in progress elsewhere may hold one.
    std::shared_ptr<std::atomic<int>> alive = std::make_shared<std::atomic<int>>(0);
    // Set by Stop under the mutex, so no connection is registered after Stop has collected the
    // ones it will close.
    bool stopping = false;
};

void CSvcTlsServer::SImpl::Accept() {
    // The socket is bound to a fresh strand, which becomes the connection's own strand as
    // CSvcTlsConnection requires.
    acceptor->async_accept(asio::make_strand(io),
                           [this](const asio::error_code& ec, asio::ip::tcp::socket socket) {
                               OnAccepted(ec, std::move(socket));
                           });
}

void CSvcTlsServer::SImpl::OnAccepted(const asio::error_code& ec, asio::ip::tcp::socket socket) {
    // Stop closed the acceptor; returning without calling Accept ends the accept loop.
    if (ec == asio::error::operation_aborted || !acceptor->is_open()) return;
    if (ec) {
        // Out of descriptors or memory: wait a moment instead of spinning on the error.
        CSvcLog::Warn("cannot accept a connection: " + ec.message());
        // The loop goes on after the pause only if the wait was not cancelled and the acceptor is
        // still open, so Stop's cancel ends it here too.
        retry->expires_after(std::chrono::milliseconds(100));
        retry->async_wait([this](const asio::error_code& e) {
            if (!e && acceptor->is_open()) Accept();
        });
        return;
    }
    asio::error_code ignored;
    // Disables Nagle's algorithm so small frames leave at once; a failure is ignored.
    socket.set_option(asio::ip::tcp::no_delay(true), ignored);
    std::shared_ptr<CSvcTlsConnection> conn;
    {
        const std::lock_guard<std::mutex> lock(mutex);
        // A socket accepted during Stop is closed as it leaves scope, and Accept is not called
        // again.
        if (stopping) return;
        // Entries include connections still closing until their onGone runs; with maxConnections 2
        // and two entries, a third socket is closed at once and accepting goes on.
        if (static_cast<int>(conns.size()) >= config.limits.maxConnections) {
            CSvcLog::Warn("connection refused: " + std::to_string(conns.size()) + " connections already");
            socket.close(ignored);
            Accept();
            return;
        }
        const uint64_t id = nextId++;
        // The onGone lambda captures this, so SImpl must outlive every connection; the
        // destructor's wait on alive serves that.
        conn = std::make_shared<CSvcTlsConnection>(
            std::move(socket), *ssl, handler, config.limits, id, [this](uint64_t gone) { Gone(gone); },
            alive);
        conns.emplace(id, conn);
    }
    // Started after the lock is released; conns already holds the id, so its onGone finds the
    // entry.
    conn->Start();
    // Each path through OnAccepted calls Accept at most once, so no more than one accept is
    // pending at a time.
    Accept();
}

void CSvcTlsServer::SImpl::Gone(uint64_t id) {
    const std::lock_guard<std::mutex> lock(mutex);
    conns.erase(id);
    // Wakes Stop's wait once the last connection is gone.
    if (conns.empty()) allGone.notify_all();
}

CSvcTlsServer::CSvcTlsServer(CSvcConnHandler& handler) : m(std::make_unique<SImpl>(handler)) {}

CSvcTlsServer::~CSvcTlsServer() {
    // Returns at once if Start never succeeded or Stop already ran, since the acceptor is empty
    // then.
    Stop();
    // A connection's socket and timer belong to the I/O context: they must go first. Whoever
    // still holds a connection (work finishing elsewhere) lets go of it soon.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Polls every 5 ms for at most 10 s; past that it only logs and destruction continues.
    while (m->alive->load() > 0 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (m->alive->load() > 0) CSvcLog::Warn("connections still held after the server stopped");
}

bool CSvcTlsServer::Start(const SSvcServerConfig& config, std::string* error) {
    // The acceptor is set only while the server runs, so a second Start is refused.
    if (m->acceptor) {
        if (error) *error = "the server runs already";
        return false;
    }
    // Only a non-plain server context passes; nothing is stored before this check.
    if (!config.tls || config.tls->IsPlain() || !config.tls->IsServer()) {
        if (error) *error = "a server TLS context is needed";
        return false;
    }
    m->config = config;
    SSL_CTX* handle = config.tls->Handle();
    SSL_CTX_up_ref(handle);  // asio's context frees its own reference
    m->ssl.emplace(handle);

    asio::error_code ec;
    asio::ip::tcp::endpoint endpoint;
    // A literal IPv4 or IPv6 address is used as it is; anything else is resolved synchronously and
    // the first result is taken.
    const asio::ip::address address = asio::ip::make_address(config.host, ec);
    if (!ec) {
        endpoint = asio::ip::tcp::endpoint(address, config.port);
    } else {
        asio::ip::tcp::resolver resolver(m->io);
        const auto results = resolver.resolve(config.host, std::to_string(config.port), ec);
        if (ec || results.empty()) {
            if (error) *error = "cannot find the address " + config.host + (ec ? ": " + ec.message() : "");
            return false;
        }
        endpoint = results.begin()->endpoint();
    }
    const auto strand = asio::make_strand(m->io);
    // The acceptor and the retry timer share one strand, so the close posted by Stop cannot run
    // alongside OnAccepted or the retry wait.
    m->acceptor.emplace(strand);
    m->retry.emplace(strand);
    asio::ip::tcp::acceptor& acc = *m->acceptor;
    acc.open(endpoint.protocol(), ec);
    if (!ec) acc.set_option(asio::ip::tcp::acceptor::reuse_address(true), ec);
    if (!ec) acc.bind(endpoint, ec);
    // Each step runs only if the previous one succeeded, so ec holds the first failure for the
    // message.
    if (!ec) acc.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) {
        if (error)
            *error =
                "cannot listen on " + config.host + ":" + std::to_string(config.port) + ": " + ec.message();
        // Emptying the acceptor makes a later Start possible and keeps Stop from acting on a
        // server that never listened.
        m->acceptor.reset();
        m->retry.reset();
        return false;
    }
    // The bound port, which differs from config.port when that was 0.
    m->port = acc.local_endpoint(ec).port();
    m->work.emplace(m->io.get_executor());
    // Posted rather than called, so the first Accept runs on the acceptor's strand like every
    // later one.
    asio::post(strand, [impl = m.get()] { impl->Accept(); });
    // At least one thread runs, even when ioThreads is zero or negative.
    for (int i = 0; i < std::max(config.ioThreads, 1); ++i) {
        m->threads.emplace_back([impl = m.get()] {
            for (;;) {
                try {
                    // A normal return ends the thread; that happens once the work guard is gone
                    // and no handler is left, or after io.stop.
                    impl->io.run();
                    return;
                } catch (const std::exception& e) {
                    // A handler that throws loses its own work, never the thread.
                    CSvcLog::Fail(std::string("I/O thread: ") + e.what());
                }
            }
        });
    }
    return true;
}

uint16_t CSvcTlsServer::GetPort() const {
    return m->port;
}

size_t CSvcTlsServer::GetConnectionCount() const {
    const std::lock_guard<std::mutex> lock(m->mutex);
    return m->conns.size();
}

void CSvcTlsServer::Stop() {
    // Nothing runs without an acceptor, so a second Stop, or the destructor after Stop, returns
    // here.
    if (!m->acceptor) return;
    std::vector<std::shared_ptr<CSvcTlsConnection>> open;
    {
        const std::lock_guard<std::mutex> lock(m->mutex);
        m->stopping = true;
        for (auto& [id, weak] : m->conns) {
            // Strong references are taken under the lock, but Close is called only after it is
            // released, since Gone takes the same mutex.
            if (auto conn = weak.lock()) open.push_back(std::move(conn));
        }
    }
    // Closing on the acceptor's strand makes a pending accept end with operation_aborted, and
    // cancelling retry ends a pending pause; either way Accept is not called again.
    asio::post(m->acceptor->get_executor(), [impl = m.get()] {
        asio::error_code ignored;
        impl->acceptor->close(ignored);
        impl->retry->cancel();
    });
    for (const auto& conn : open)
        conn->Close(SVC_CLOSE_SHUTDOWN);
    // The strong references go before the wait, so the connections can be destroyed as they
    // finish.
    open.clear();
    {
        std::unique_lock<std::mutex> lock(m->mutex);
        // Waits up to 10 s for every onGone; if time runs out, shutdown goes on.
        if (!m->allGone.wait_for(lock, std::chrono::seconds(10), [this] { return m->conns.empty(); })) {
            CSvcLog::Warn("connections still closing after 10 s; stopping anyway");
        }
    }
    m->work.reset();
    // What is left (handlers of closed sockets) finishes by itself; stop waiting after a while.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // With the work guard gone, io.stopped becomes true once no handler is left.
    while (!m->io.stopped() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // Forces the threads out of run if work remained after the wait.
    m->io.stop();
    for (std::thread& t : m->threads) {
        if (t.joinable()) t.join();
    }
    m->threads.clear();
    m->acceptor.reset();
    m->retry.reset();
    m->ssl.reset();
}
