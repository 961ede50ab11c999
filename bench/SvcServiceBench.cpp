#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "SvcAccounts.h"
#include "SvcMsg.h"
#include "SvcStorage.h"
#include "UsrFramer.h"
#include "UsrProtocol.h"
#include "UsrStreamReader.h"
#include "ZELNet_TLSContext.h"

// wbn-svcd as a process (the program itself, started here), measured from outside through
// connections made by hand:
// - log-ins per second at the service's real password cost (Argon2id, libsodium's interactive
//   limits: 2 passes over 64 MiB), each a new TLS connection, LOGIN, the answer and LOGOUT;
// - lobby chat lines relayed per second with 200 clients in one lobby, every client sending a
//   line per round and reading the 199 lines of the others (the clients share the machine);
// - memory per idle connection: the service's resident size before and after 1000 clients
//   logged in, entered the service and sitting in a lobby.

extern char** environ;

namespace {

constexpr int kLoginUsers = 8;
constexpr int kChatClients = 200;
constexpr int kIdleClients = 1000;

std::string Temp() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "wbn-svcbench-XXXXXX").string();
    return mkdtemp(tmpl.data()) ? tmpl : "";
}

// A wbn-svcd started for the benchmarks and stopped with SIGTERM.
class CService {
public:
    CService(const std::string& dir, bool cheapHashes) {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e) {
            if (std::string(*e).rfind("WBN_SVCD_TEST_HASH_COST=", 0) != 0) env.emplace_back(*e);
        }
        if (cheapHashes) env.emplace_back("WBN_SVCD_TEST_HASH_COST=minimum");
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        int out[2];
        if (pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        std::string program = WBN_SVCD;
        std::vector<std::string> args = {program, "--listen", "127.0.0.1:0", "--data", dir};
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string text;
        char buf[256];
        while (m_pid > 0 && text.find("listening on") == std::string::npos) {
            pollfd p{out[0], POLLIN, 0};
            if (poll(&p, 1, 60000) <= 0) break;
            const ssize_t n = read(out[0], buf, sizeof buf);
            if (n <= 0) break;
            text.append(buf, static_cast<size_t>(n));
        }
        close(out[0]);
        const size_t at = text.find("listening on");
        const size_t colon = at == std::string::npos ? std::string::npos : text.find(':', at);
        if (colon != std::string::npos) m_port = static_cast<uint16_t>(std::stoi(text.substr(colon + 1)));
        m_tls = CZELNet_TLSContext::ClientFromFile((dir + "/cert.pem").c_str());
    }
    ~CService() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool Ok() const { return m_port != 0 && m_tls; }
    uint16_t Port() const { return m_port; }
    const CZELNet_TLSContext* Tls() const { return m_tls.get(); }
    // The resident set of the service in bytes.
    long Rss() const {
        std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6)) * 1024;
        }
        return 0;
    }

private:
    pid_t m_pid = -1;
    uint16_t m_port = 0;
    std::shared_ptr<const CZELNet_TLSContext> m_tls;
};

// One client connection made by hand: blocking TLS, forms framed by the protocol's framer.
class CConn {
public:
    ~CConn() {
        if (m_ssl) SSL_free(m_ssl);
        if (m_fd >= 0) close(m_fd);
    }

    bool Open(const CService& svc) {
        m_fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = htons(svc.Port());
        if (m_fd < 0 || connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return false;
        const int one = 1;
        setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        m_ssl = SSL_new(svc.Tls()->Handle());
        SSL_set_fd(m_ssl, m_fd);
        X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(m_ssl), "127.0.0.1");
        const bool ok = SSL_connect(m_ssl) == 1;
        ERR_clear_error();
        return ok;
    }

    bool Send(const UsrBytes& form) {
        UsrBytes frames;
        if (m_framer.Form(form, &frames) != 0) return false;
        return SSL_write(m_ssl, frames.data(), static_cast<int>(frames.size())) ==
               static_cast<int>(frames.size());
    }

    // Reads what is there (waiting at most timeoutMs for the first bytes); every data message
    // goes to onForm. False when the connection ended.
    template <class F>
    bool Read(int timeoutMs, F&& onForm) {
        if (SSL_pending(m_ssl) <= 0) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, timeoutMs) <= 0) return true;
        }
        uint8_t buf[16384];
        const int n = SSL_read(m_ssl, buf, sizeof buf);
        if (n <= 0) {
            const int err = SSL_get_error(m_ssl, n);
            ERR_clear_error();
            return err == SSL_ERROR_WANT_READ;
        }
        return m_reader.Feed(buf, n, [&](int type, const uint8_t* p, int len) {
            if (type == 1) onForm(p, len);
            return true;
        }) == 0;
    }

    // Waits for a form of that code; its bytes.
    bool Await(uint16_t form, UsrBytes* out, int timeoutMs = 60000) {
        bool got = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (!got && std::chrono::steady_clock::now() < deadline) {
            if (!Read(100, [&](const uint8_t* p, int len) {
                    if (!got && CUsrProtocol::PeekForm(p, len) == form) {
                        out->assign(p, p + len);
                        got = true;
                    }
                })) {
                return false;
            }
        }
        return got;
    }

    // LOGIN, SERVICE_IN, ROOM_IN and the lobby of salon 1.
    bool Enter(const std::string& id, bool lobby) {
        SUsrLogin login;
        login.serial = 1;
        login.programVersion = 10000;
        login.id = id;
        login.password = "pw";
        UsrBytes form;
        SUsrSessionAnswer ans;
        if (!CUsrProtocol::EncodeLogin(login, &form) || !Send(form) || !Await(USRFORM_SESSION_ANS, &form) ||
            !CUsrProtocol::DecodeSessionAnswer(form.data(), static_cast<int>(form.size()), &ans) ||
            ans.code != 0) {
            return false;
        }
        m_userNo = ans.userNo;
        SUsrServiceIn in;
        in.serial = 2;
        in.service = kUsrServiceMahjong;
        if (!CUsrProtocol::EncodeServiceIn(in, &form) || !Send(form) || !Await(USRFORM_ANSWER, &form))
            return false;
        if (!lobby) return true;
        SSvcJoinGameReq join{};
        join.salonNo = 1;
        CCmnData records;
        SvcMsg_AddMessage(SVCMSG_REQ_JOIN_GAME, join, &records);
        return CUsrProtocol::EncodeServiceData(kUsrKindMahjong, records.Data(), records.Size(), &form) &&
               Send(form) && Await(USRFORM_SERVICE_DATA, &form);
    }

    int Fd() const { return m_fd; }

private:
    int m_fd = -1;
    ssl_st* m_ssl = nullptr;
    CUsrFramer m_framer;
    CUsrStreamReader m_reader;
    int32_t m_userNo = 0;
};

// Accounts for the benchmarks in a data directory: login users at the service's own cost,
// the many others at the minimum cost of a service started for tests.
bool MakeUsers(const std::string& dir, const std::string& prefix, int count, const SSvcHashCost& cost) {
    auto storage = CSvcStorage::Open(CSvcStorage::DefaultUrl(dir), nullptr);
    if (!storage) return false;
    CSvcAccounts accounts(*storage, cost);
    for (int i = 0; i < count; ++i) {
        std::istringstream pw("pw\n");
        if (!accounts.AddUser(prefix + std::to_string(i), prefix + std::to_string(i), pw)) return false;
    }
    return true;
}

// The two services, started once for all the benchmarks.
struct SServices {
    SServices() {
        signal(SIGPIPE, SIG_IGN);
        realDir = Temp();
        cheapDir = Temp();
        if (!MakeUsers(realDir, "b", kLoginUsers, SSvcHashCost::Interactive())) return;
        if (!MakeUsers(cheapDir, "m", kIdleClients, SSvcHashCost::Minimum())) return;
        real = std::make_unique<CService>(realDir, false);
        cheap = std::make_unique<CService>(cheapDir, true);
    }
    ~SServices() {
        real.reset();
        cheap.reset();
        std::error_code ec;
        std::filesystem::remove_all(realDir, ec);
        std::filesystem::remove_all(cheapDir, ec);
    }
    std::string realDir, cheapDir;
    std::unique_ptr<CService> real, cheap;
};

SServices& Services() {
    static SServices services;
    return services;
}

void BM_LogIn(benchmark::State& state) {
    SServices& s = Services();
    if (!s.real || !s.real->Ok()) {
        state.SkipWithError("no service");
        return;
    }
    const std::string id = "b" + std::to_string(state.thread_index());
    for (auto _ : state) {
        CConn c;
        SUsrLogin login;
        login.serial = 1;
        login.programVersion = 10000;
        login.id = id;
        login.password = "pw";
        UsrBytes form;
        SUsrSessionAnswer ans;
        if (!c.Open(*s.real) || !CUsrProtocol::EncodeLogin(login, &form) || !c.Send(form) ||
            !c.Await(USRFORM_SESSION_ANS, &form) ||
            !CUsrProtocol::DecodeSessionAnswer(form.data(), static_cast<int>(form.size()), &ans) ||
            ans.code != 0) {
            state.SkipWithError("log-in failed");
            return;
        }
        CUsrProtocol::EncodeLogout(&form);
        c.Send(form);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("Argon2id 2 passes over 64 MiB, 2 work threads");
}
BENCHMARK(BM_LogIn)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMillisecond);

// Memory per idle connection: with enter true, logged in, in the service and in a lobby; with
// false, the TLS connection alone (as it waits for its log-in).
void BM_IdleConnectionMemory(benchmark::State& state, bool enter) {
    // A service of its own, so that no memory freed by earlier connections is counted again.
    CService svc(Services().cheapDir, true);
    if (!svc.Ok()) {
        state.SkipWithError("no service");
        return;
    }
    for (auto _ : state) {
        const long before = svc.Rss();
        std::vector<std::unique_ptr<CConn>> clients;
        for (int i = 0; i < kIdleClients; ++i) {
            auto c = std::make_unique<CConn>();
            if (!c->Open(svc) || (enter && !c->Enter("m" + std::to_string(i), true))) {
                state.SkipWithError("a client could not connect");
                return;
            }
            clients.push_back(std::move(c));
        }
        // Let the arrivals settle before measuring.
        for (auto& c : clients)
            c->Read(10, [](const uint8_t*, int) {});
        const long after = svc.Rss();
        state.counters["bytes_per_connection"] = static_cast<double>(after - before) / kIdleClients;
        state.counters["service_rss_MiB"] = static_cast<double>(after) / (1024 * 1024);
    }
    state.SetLabel(enter ? "1000 clients logged in, in the service and in one lobby"
                         : "1000 TLS connections");
}
BENCHMARK_CAPTURE(BM_IdleConnectionMemory, tls_only, false)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_IdleConnectionMemory, logged_in, true)
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_LobbyChatRelay200(benchmark::State& state) {
    SServices& s = Services();
    if (!s.cheap || !s.cheap->Ok()) {
        state.SkipWithError("no service");
        return;
    }
    std::vector<std::unique_ptr<CConn>> clients;
    for (int i = 0; i < kChatClients; ++i) {
        auto c = std::make_unique<CConn>();
        if (!c->Open(*s.cheap) || !c->Enter("m" + std::to_string(i), true)) {
            state.SkipWithError("a client could not enter the lobby");
            return;
        }
        clients.push_back(std::move(c));
    }
    // The newcomers' arrivals reach the earlier members; read them away first.
    for (auto& c : clients)
        c->Read(50, [](const uint8_t*, int) {});

    SSvcRoomChat line;
    SvcMsg_SetText(line.text, "ron!");
    CCmnData records;
    SvcMsg_AddRoomMessage(1, 0, ROOMMSG_CHAT, line, &records);
    UsrBytes form;
    CUsrProtocol::EncodeServiceData(kUsrKindMahjong, records.Data(), records.Size(), &form);
    const int64_t expected = static_cast<int64_t>(kChatClients) * (kChatClients - 1);
    std::vector<pollfd> fds(clients.size());
    for (auto _ : state) {
        for (auto& c : clients)
            c->Send(form);
        int64_t got = 0;
        std::vector<int> each(clients.size(), 0);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (got < expected && std::chrono::steady_clock::now() < deadline) {
            for (size_t i = 0; i < clients.size(); ++i)
                fds[i] = {clients[i]->Fd(), POLLIN, 0};
            poll(fds.data(), fds.size(), 100);
            for (size_t i = 0; i < clients.size(); ++i) {
                if (!(fds[i].revents & POLLIN)) continue;
                clients[i]->Read(0, [&](const uint8_t* p, int len) {
                    if (CUsrProtocol::PeekForm(p, len) != USRFORM_SERVICE_DATA) return;
                    ++got;
                    ++each[i];
                });
            }
        }
        if (got < expected) {
            state.SkipWithError("lines were lost");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * expected);
    state.SetLabel("lines delivered; 200 clients each sending one line a round");
}
BENCHMARK(BM_LobbyChatRelay200)->UseRealTime()->Unit(benchmark::kMillisecond)->MinTime(5.0);

}  // namespace
