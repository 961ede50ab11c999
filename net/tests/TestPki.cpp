/*
 * Builds the shared test certificates once, on the first call to Get, and builds each TLS context
 * on its own factory's first call. Every certificate comes from CNetCertificate::Make, and a
 * failure there is thrown with its error text, so a broken setup shows up as an exception and not
 * as an empty PEM. The constructor makes two CAs: the test CA signs the server and other
 * certificates, and the second CA signs only the stranger certificate.
 */
#include "TestPki.h"

#include <stdexcept>

#include "NetCertificate.h"

namespace {

// Turns a false result from CNetCertificate::Make into a std::runtime_error carrying the error
// string it filled in.
SNetCertPem Make(const char* name, std::vector<std::string> names, bool ca, const SNetCertPem* issuer) {
    SNetCertPem out;
    std::string error;
    if (!CNetCertificate::Make(name, names, 7, ca, issuer, &out, &error)) throw std::runtime_error(error);
    return out;
}

}  // namespace

CTestPki::CTestPki() {
    // The CAs are made first because each leaf certificate takes its issuer's PEM pair by pointer.
    const SNetCertPem ca = Make("Tumvar test CA", {}, true, nullptr);
    const SNetCertPem strangerCa = Make("Somebody else's CA", {}, true, nullptr);
    const SNetCertPem server = Make("test server", {"127.0.0.1", "localhost"}, false, &ca);
    const SNetCertPem other = Make("another server", {"127.0.0.2"}, false, &ca);
    const SNetCertPem stranger = Make("stranger", {"127.0.0.1"}, false, &strangerCa);
    // Only the test CA's certificate is kept; the stranger CA and both CA keys go out of scope at
    // the end of the constructor.
    caPem = ca.certPem;
    serverCertPem = server.certPem;
    serverKeyPem = server.keyPem;
    otherCertPem = other.certPem;
    otherKeyPem = other.keyPem;
    strangerCertPem = stranger.certPem;
    strangerKeyPem = stranger.keyPem;
}

const CTestPki& CTestPki::Get() {
    // A function-local static is initialised once even when several threads call at the same time.
    // If the constructor throws, the static stays unbuilt and the next call tries again.
    static const CTestPki pki;
    return pki;
}

std::shared_ptr<const CZELNet_TLSContext> CTestPki::ServerTLS() {
    // Each context is built once and the same shared_ptr is handed to every caller. ClientTLS
    // below is given only caPem, the test CA.
    static const auto tls = CZELNet_TLSContext::ServerFromPem(Get().serverCertPem, Get().serverKeyPem);
    return tls;
}

std::shared_ptr<const CZELNet_TLSContext> CTestPki::OtherTLS() {
    static const auto tls = CZELNet_TLSContext::ServerFromPem(Get().otherCertPem, Get().otherKeyPem);
    return tls;
}

std::shared_ptr<const CZELNet_TLSContext> CTestPki::StrangerTLS() {
    static const auto tls = CZELNet_TLSContext::ServerFromPem(Get().strangerCertPem, Get().strangerKeyPem);
    return tls;
}

std::shared_ptr<const CZELNet_TLSContext> CTestPki::ClientTLS() {
    static const auto tls = CZELNet_TLSContext::ClientFromPem(Get().caPem);
    return tls;
}
