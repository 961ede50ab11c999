#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "SvcAccounts.h"
#include "SvcService.h"
#include "SvcServiceConfig.h"
#include "SvcStorage.h"
#include "SvcTlsServer.h"
#include "SvcWorkPool.h"

// The service as tests run it in their own process: SQLite in a temporary directory, accounts
// hashed at the minimum cost, and the TLS server on 127.0.0.1 (an ephemeral port) with the test
// PKI's certificate. The test adjusts Config() (and the server's limits) before Start.
class CSvcTestService {
public:
    // Makes the directory (/tmp/PREFIX-XXXXXX) and opens the database; false with the reason.
    bool Open(const std::string& prefix, std::string* error);
    // Stops the service and removes the directory.
    ~CSvcTestService();

    SSvcServiceConfig& Config() { return m_config; }
    // Starts the service with the test PKI's server certificate and the given limits.
    bool Start(const SSvcLimits& limits, std::string* error);
    bool Start(std::string* error) { return Start(SSvcLimits{}, error); }
    // Connections first, then the work that may still hold them, then the rest; the storage
    // stays open. Harmless when not started.
    void Stop();
    // Stops accepting and closes every connection, the service object staying (a lost service
    // as its clients see it).
    void StopServer();

    // A new account with the password "pw" (or the one given); its user number.
    int32_t AddUser(const std::string& id, const std::string& handle, const std::string& password = "pw");

    uint16_t GetPort() const { return m_server ? m_server->GetPort() : 0; }
    const std::string& Dir() const { return m_dir; }
    CSvcStorage& Storage() { return *m_storage; }
    CSvcAccounts& Accounts() { return *m_accounts; }
    CSvcService& Service() { return *m_service; }

private:
    std::string m_dir;
    SSvcServiceConfig m_config;
    std::unique_ptr<CSvcStorage> m_storage;
    std::unique_ptr<CSvcAccounts> m_accounts;
    std::unique_ptr<CSvcWorkPool> m_loginPool;
    std::unique_ptr<CSvcWorkPool> m_storagePool;
    std::unique_ptr<CSvcService> m_service;
    std::unique_ptr<CSvcTlsServer> m_server;
};
