// The TCP transport over loopback, inside TLS and, beside it, in plain TCP so the cost of TLS
// shows: request round trips through CZELNet_TCPConnDouble::SendRecv (per second, and the
// 50th and 99th percentile of one round trip, from 1 and 8 calling threads), and one-way
// throughput of 64 KB and 1 MB messages on one connection.
//
// The certificates are made when the program starts (EC P-256, self-signed CA), never stored.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "CmnData.h"
#include "CmnEvent.h"
#include "NetCertificate.h"
#include "ZELNet_ClientIF.h"
#include "ZELNet_ServerIF.h"
#include "ZELNet_TCPClient.h"
#include "ZELNet_TCPConnDouble.h"
#include "ZELNet_TCPServer.h"
#include "ZELNet_TLSContext.h"

namespace {

constexpr char kHost[] = "127.0.0.1";

// A self-signed certificate for 127.0.0.1 that the client trusts directly.
struct Contexts {
    std::shared_ptr<const CZELNet_TLSContext> server;
    std::shared_ptr<const CZELNet_TLSContext> client;

    Contexts() {
        SNetCertPem cert;
        std::string error;
        if (!CNetCertificate::Make("bench", {kHost}, 1, false, nullptr, &cert, &error)) std::abort();
        server = CZELNet_TLSContext::ServerFromPem(cert.certPem, cert.keyPem);
        client = CZELNet_TLSContext::ClientFromPem(cert.certPem);
    }
};

const Contexts& TLS() {
    static const Contexts contexts;
    return contexts;
}

std::shared_ptr<const CZELNet_TLSContext> ServerContext(bool tls) {
    return tls ? TLS().server : CZELNet_TLSContext::PlainTCP();
}

std::shared_ptr<const CZELNet_TLSContext> ClientContext(bool tls) {
    return tls ? TLS().client : CZELNet_TLSContext::PlainTCP();
}

class Echo : public CZELNet_ServerIF {
public:
    void OnDataRecv(int no, const void* data, int len) override { SendData(no, data, len, true); }
};

// Counts the bytes that arrive and wakes the benchmark when the expected amount is in.
class Sink : public CZELNet_ServerIF {
public:
    void Expect(int64_t bytes) {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_done.Reset();
        m_target = m_received + bytes;
    }
    void OnDataRecv(int, const void*, int len) override {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_received += len;
        if (m_received >= m_target) m_done.Set();
    }
    void Wait() { m_done.Wait(-1); }

private:
    std::mutex m_mutex;
    int64_t m_received = 0;
    int64_t m_target = 0;
    CCmnEvent m_done;
};

class Quiet : public CZELNet_ClientIF {
public:
    void OnDataRecv(const void*, int) override {}
};

double Percentile(std::vector<double>& values, double p) {
    if (values.empty()) return 0;
    const size_t at =
        std::min(values.size() - 1, static_cast<size_t>(p * static_cast<double>(values.size())));
    std::nth_element(values.begin(), values.begin() + static_cast<long>(at), values.end());
    return values[at];
}

}  // namespace

// A 100-byte request echoed back: each iteration every calling thread makes 100 round trips.
// range(0): 1 with TLS, 0 plain TCP; range(1): calling threads.
static void BM_TCPRoundTrip(benchmark::State& state) {
    const bool tls = state.range(0) != 0;
    const int threads = static_cast<int>(state.range(1));
    constexpr int kEach = 100;
    Echo echo;
    CZELNet_TCPServer server(&echo);
    server.SetTLS(ServerContext(tls));
    if (!server.Start(0)) {
        state.SkipWithError("server did not start");
        return;
    }
    CZELNet_TCPConnDouble pair;
    pair.SetTLS(ClientContext(tls));
    pair.Start(kHost, server.GetPort(), nullptr, 0);
    const std::string request(100, 'r');
    std::vector<double> latencies;
    std::mutex latencyLock;
    std::atomic<int> failed{0};
    for (auto _ : state) {
        std::vector<std::thread> callers;
        for (int t = 0; t < threads; ++t) {
            callers.emplace_back([&] {
                std::vector<double> mine;
                mine.reserve(kEach);
                CCmnData reply;
                for (int i = 0; i < kEach; ++i) {
                    const auto start = std::chrono::steady_clock::now();
                    if (!pair.SendRecv(request.data(), 100, &reply, true, false, 10000)) {
                        ++failed;
                        continue;
                    }
                    mine.push_back(
                        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                            .count());
                }
                std::lock_guard<std::mutex> guard(latencyLock);
                latencies.insert(latencies.end(), mine.begin(), mine.end());
            });
        }
        for (std::thread& caller : callers)
            caller.join();
    }
    state.SetItemsProcessed(static_cast<int64_t>(latencies.size()));
    state.counters["p50_us"] = Percentile(latencies, 0.50);
    state.counters["p99_us"] = Percentile(latencies, 0.99);
    state.counters["failed"] = failed.load();
}
BENCHMARK(BM_TCPRoundTrip)
    ->ArgNames({"tls", "threads"})
    ->Args({1, 1})
    ->Args({0, 1})
    ->Args({1, 8})
    ->Args({0, 8})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One-way throughput on one connection: each iteration sends 4 MB as messages of range(1)
// bytes and waits until the server has them all. range(0): 1 with TLS, 0 plain TCP;
// range(2): 1 when the payload is also enciphered with the session cipher.
static void BM_TCPThroughput(benchmark::State& state) {
    const bool tls = state.range(0) != 0;
    const int size = static_cast<int>(state.range(1));
    const bool cipher = state.range(2) != 0;
    const int count = (4 << 20) / size;
    Sink sink;
    CZELNet_TCPServer server(&sink);
    server.SetTLS(ServerContext(tls));
    Quiet quiet;
    CZELNet_TCPClient client(&quiet);
    client.SetTLS(ClientContext(tls));
    if (!server.Start(0) || !client.Connect(kHost, server.GetPort())) {
        state.SkipWithError("no connection");
        return;
    }
    const std::string message(static_cast<size_t>(size), 'm');
    for (auto _ : state) {
        sink.Expect(static_cast<int64_t>(size) * count);
        for (int i = 0; i < count; ++i)
            client.GetChannel()->Send(message.data(), size, cipher);
        sink.Wait();
    }
    state.SetBytesProcessed(state.iterations() * count * static_cast<int64_t>(size));
}
BENCHMARK(BM_TCPThroughput)
    ->ArgNames({"tls", "bytes", "cipher"})
    ->Args({1, 64 << 10, 0})
    ->Args({0, 64 << 10, 0})
    ->Args({1, 1000000, 0})
    ->Args({0, 1000000, 0})
    ->Args({1, 1000000, 1})
    ->Args({0, 1000000, 1})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
