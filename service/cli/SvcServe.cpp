/*
 * Starts wbn-svcd as a long-running service. Run first blocks SIGINT and SIGTERM, then builds the
 * service settings with MakeConfig, which reads notice files through ReadText. It then makes the
 * data directory, opens the storage, and loads either the --tls-cert files or a certificate found
 * or made in the data directory for the names CertificateNames lists. It builds two work pools,
 * the service and the TLS listener inside one scope and waits in sigwait. After a stop signal it
 * stops the listener and then both pools before that scope ends, and releases the storage last.
 */
#include "SvcServe.h"

#include "SvcTables.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "SvcCertificate.h"
#include "SvcLog.h"
#include "SvcService.h"
#include "SvcStorage.h"
#include "SvcTexts.h"
#include "SvcTlsServer.h"
#include "SvcUserCommand.h"
#include "SvcWorkPool.h"
#include "ZELNet_TLSContext.h"

namespace {

// Turns a UTF-8 text file into the Shift-JIS form clients show. False, naming what and path in
// *error, when the file cannot be opened or converted, or when it is over 4096 bytes once
// converted.
bool ReadText(const std::string& path, const char* what, std::string* sjis, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read the " + std::string(what) + " " + path;
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    std::string utf8 = text.str();
    while (!utf8.empty() && (utf8.back() == '\n' || utf8.back() == '\r'))
        utf8.pop_back();
    // Clients show the text with Windows line ends.
    std::string crlf;
    // Every CR is dropped and a CR is put before each LF, so LF and CR LF files both end up CR LF.
    // For example "a\r\nb\n\n" is trimmed to "a\r\nb" and comes out as "a\r\nb", while a lone CR
    // vanishes.
    for (char c : utf8) {
        if (c == '\r') continue;
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    *sjis = CSvcTexts::ToSjis(crlf);
    // An empty result from non-empty text is taken as a failed conversion.
    if (sjis->empty() && !crlf.empty()) {
        *error = "the " + std::string(what) + " " + path + " is no UTF-8 text that Shift-JIS can carry";
        return false;
    }
    // The limit counts the converted bytes, not the UTF-8 input.
    if (sjis->size() > 4096) {
        *error = "the " + std::string(what) + " " + path + " is over 4096 bytes in Shift-JIS";
        return false;
    }
    return true;
}

// The wildcard listen addresses, which CertificateNames leaves out; the bracketed IPv6 form is
// matched as well.
bool IsUnspecified(const std::string& host) {
    return host == "0.0.0.0" || host == "::" || host == "[::]";
}

}  // namespace

std::vector<std::string> CSvcServe::CertificateNames(const SSvcOptions& options) {
    std::vector<std::string> names;
    // Skips empty names and names already present, so the list keeps its first-seen order. With
    // --public-host localhost, localhost comes first and the later add("localhost") does nothing.
    auto add = [&](const std::string& name) {
        if (!name.empty() && std::find(names.begin(), names.end(), name) == names.end())
            names.push_back(name);
    };
    add(options.publicHost);
    if (!IsUnspecified(options.listenHost)) add(options.listenHost);
    char host[256] = {};
    // gethostname is given one byte less than the buffer, so the zeroed last byte always ends the
    // string even if the name is cut short.
    if (gethostname(host, sizeof host - 1) == 0) add(host);
    add("localhost");
    add("127.0.0.1");
    add("::1");
    return names;
}

// Fills a local config and copies it to *config only after every check passed, so *config is left
// unchanged on any failure. A file or value is checked only when its option was given.
bool CSvcServe::MakeConfig(const SSvcOptions& options, SSvcServiceConfig* config, std::string* error) {
    SSvcServiceConfig c;
    if (!options.salonsFile.empty() && !CSvcSalons::Load(options.salonsFile, &c.salons, error)) return false;
    if (!options.minVersion.empty() && !SvcParseVersion(options.minVersion, &c.minVersion)) {
        *error = "--min-version wants MAJOR.MINOR.PATCH, each 0-99, not '" + options.minVersion + "'";
        return false;
    }
    if (!options.updateUrl.empty()) {
        // Only characters 0x21 to 0x7E pass, so a space or a control character makes the URL fail.
        const bool printable = std::all_of(options.updateUrl.begin(), options.updateUrl.end(),
                                           [](char ch) { return ch > ' ' && ch < 127; });
        if (!printable || options.updateUrl.size() > 127) {
            *error = "--update-url wants an address of at most 127 printable ASCII characters";
            return false;
        }
        c.updateUrl = options.updateUrl;
    }
    if (!options.updateFile.empty() &&
        !ReadText(options.updateFile, "update notice", &c.updateNotice, error)) {
        return false;
    }
    if (!options.noticeFile.empty() && !ReadText(options.noticeFile, "notice", &c.notice, error))
        return false;
    c.fast = options.fast;
    // Without --data no log directory is set; with --data /srv/d the logs go to /srv/d/logs.
    if (!options.dataDir.empty()) c.logDir = (std::filesystem::path(options.dataDir) / "logs").string();
    // Clients are sent to --public-host when given, else to the listen host as typed.
    c.reentryHost = options.publicHost.empty() ? options.listenHost : options.publicHost;
    c.hashCost = CSvcUserCommand::HashCost();
    *config = c;
    return true;
}

int CSvcServe::Run(const SSvcOptions& options) {
    // The signals are taken by sigwait below; every thread started from here inherits the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    // The mask is set before any thread starts, so the signals stay pending for sigwait instead of
    // ending the process.
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    // A write to a closed connection then fails with an error instead of ending the process.
    signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto fail = [&](const std::string& what) {
        std::cerr << "wbn-svcd: " << what << '\n';
        return 1;
    };
    SSvcServiceConfig config;
    if (!MakeConfig(options, &config, &error)) return fail(error);

    std::error_code ec;
    // Succeeds also when the directory already exists.
    std::filesystem::create_directories(options.dataDir, ec);
    if (ec) return fail("cannot create the data directory " + options.dataDir + ": " + ec.message());

    SSvcStatus st;
    std::unique_ptr<CSvcStorage> storage = CSvcStorage::Open(CSvcUserCommand::DatabaseUrl(options), &st);
    if (!storage) return fail("cannot open the database: " + st.message);

    std::shared_ptr<const CZELNet_TLSContext> tls;
    if (!options.tlsCert.empty()) {
        tls = CZELNet_TLSContext::ServerFromFiles(options.tlsCert.c_str(), options.tlsKey.c_str(), &error);
        if (!tls) return fail(error);
        std::string fingerprint;
        CSvcCertificate::FingerprintOfFile(options.tlsCert, &fingerprint, &error);
        std::cout << "certificate: " << options.tlsCert << "\nSHA-256 fingerprint: " << fingerprint << '\n';
    } else {
        // Without --tls-cert, a certificate in the data directory is used or made for the names
        // from CertificateNames, and cert.created tells which happened.
        SSvcCertInfo cert;
        if (!CSvcCertificate::EnsureInDir(options.dataDir, CertificateNames(options), &cert, &error))
            return fail(error);
        tls = CZELNet_TLSContext::ServerFromFiles(cert.certPath.c_str(), cert.keyPath.c_str(), &error);
        if (!tls) return fail(error);
        std::cout << "certificate: " << cert.certPath
                  << (cert.created ? " (self-signed, made now)" : " (self-signed)")
                  << "\nSHA-256 fingerprint: " << cert.fingerprint
                  << "\nclients trust it by taking this file as their CA certificate\n";
    }

    CSvcLog::SetVerbose(true);
    SSvcServerConfig server;
    server.host = options.listenHost;
    server.port = options.listenPort;
    server.ioThreads = options.ioThreads;
    server.tls = tls;
    // Read before RelaxForFastGames runs, so no change that call makes to the limits reaches
    // config.keepAliveMs.
    config.keepAliveMs = static_cast<uint32_t>(server.limits.keepAliveMs);
    if (options.fast) CSvcTables::RelaxForFastGames(&server.limits);

    int status = 0;
    {
        // The pools are declared before the service and the listener, so they are destroyed after
        // them.
        CSvcWorkPool loginPool(options.workThreads);
        CSvcWorkPool storagePool(options.workThreads);
        CSvcService service(*storage, loginPool, storagePool, config);
        CSvcTlsServer listener(service);
        if (!listener.Start(server, &error)) {
            status = fail(error);
        } else {
            // GetPort gives the bound port, so --listen with port 0 prints the port the system
            // chose; tests read the port from this line.
            std::cout << "wbn-svcd listening on " << options.listenHost << ':' << listener.GetPort()
                      << std::endl;
            CSvcLog::Note("started: " + std::to_string(config.salons.GetList().size()) +
                          " salons, database " + storage->GetBackend());
            int signo = 0;
            // Blocks until SIGINT or SIGTERM arrives; nothing else here ends the wait.
            sigwait(&stopSignals, &signo);
            CSvcLog::Note(std::string("stopping (") + (signo == SIGINT ? "SIGINT" : "SIGTERM") + ")");
            listener.Stop();
        }
        // The connections are gone; what the pools still hold finishes before the service goes.
        loginPool.Stop();
        storagePool.Stop();
    }
    // Released only after the scope holding the service that uses it has ended.
    storage.reset();
    if (status == 0) CSvcLog::Note("stopped");
    return status;
}
