/*
 * Runs the lobby service inside a test process. Open makes a temporary directory holding a SQLite
 * database and an accounts object that hashes at minimum cost. Start builds the work pools, the
 * service and the TLS server on top of that storage. Stop tears these down again but leaves the
 * storage open, so one Open can serve several Start/Stop rounds.
 */
#include "SvcTestService.h"

#include <stdlib.h>

#include <filesystem>
#include <sstream>

#include "TestPki.h"

bool CSvcTestService::Open(const std::string& prefix, std::string* error) {
    // mkdtemp replaces the trailing XXXXXX in place, so the buffer must be writable and end in
    // exactly that suffix.
    std::string name = "/tmp/" + prefix + "-XXXXXX";
    if (!mkdtemp(name.data())) {
        *error = "no temporary directory";
        return false;
    }
    // Set only after mkdtemp succeeds, so a failed storage open still lets the destructor remove
    // the directory.
    m_dir = name;
    SSvcStatus st;
    m_storage = CSvcStorage::Open("sqlite:" + m_dir + "/db.sqlite", &st);
    if (!m_storage) {
        *error = st.message;
        return false;
    }
    m_accounts = std::make_unique<CSvcAccounts>(*m_storage, SSvcHashCost::Minimum());
    m_config.hashCost = SSvcHashCost::Minimum();
    return true;
}

// Accounts are reset before storage because they were built on a reference to it. The directory is
// removed last, with any error ignored.
CSvcTestService::~CSvcTestService() {
    Stop();
    m_accounts.reset();
    m_storage.reset();
    if (!m_dir.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(m_dir, ec);
    }
}

bool CSvcTestService::Start(const SSvcLimits& limits, std::string* error) {
    m_loginPool = std::make_unique<CSvcWorkPool>(2);
    m_storagePool = std::make_unique<CSvcWorkPool>(2);
    m_service = std::make_unique<CSvcService>(*m_storage, *m_loginPool, *m_storagePool, m_config);
    m_server = std::make_unique<CSvcTlsServer>(*m_service);
    SSvcServerConfig config;
    config.tls = CTestPki::ServerTLS();
    config.limits = limits;
    return m_server->Start(config, error);
}

void CSvcTestService::StopServer() {
    if (m_server) m_server->Stop();
}

// Each step is guarded by a null check, so calling Stop twice or without Start does nothing. The
// service goes after the pools because it was built on references to them.
void CSvcTestService::Stop() {
    if (m_server) m_server->Stop();
    if (m_loginPool) m_loginPool->Stop();
    if (m_storagePool) m_storagePool->Stop();
    m_server.reset();
    m_service.reset();
}

// The password is passed as a stream holding one newline-terminated line. A failed add returns 0,
// so 0 also means failure.
int32_t CSvcTestService::AddUser(const std::string& id, const std::string& handle,
                                 const std::string& password) {
    std::istringstream in(password + "\n");
    int32_t userNo = 0;
    const SSvcStatus st = m_accounts->AddUser(id, handle, in, &userNo);
    return st ? userNo : 0;
}
