#pragma once

#include <string>
#include <vector>

#include "SvcOptions.h"
#include "SvcServiceConfig.h"

// Runs wbn-svcd as a service: opens the database, finds or makes the certificate, starts the
// TLS server with the service on it, and stops cleanly on SIGINT or SIGTERM.
class CSvcServe {
public:
    // Exit status: 0 stopped by a signal; 1 the service could not start (the reason on
    // standard error).
    static int Run(const SSvcOptions& options);

    // The service's settings from the options (salons, version, notices, hashing cost). False
    // with the reason in *error.
    static bool MakeConfig(const SSvcOptions& options, SSvcServiceConfig* config, std::string* error);
    // The names a certificate the service makes for itself carries: the public host, the listen
    // address unless it is the unspecified one, this machine's name, localhost and the loopback
    // addresses; each once.
    static std::vector<std::string> CertificateNames(const SSvcOptions& options);
};
