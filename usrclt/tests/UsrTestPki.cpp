#include "UsrTestPki.h"

#include <stdexcept>

#include "NetCertificate.h"

namespace {

// Turns a failed CNetCertificate::Make into a std::runtime_error carrying the error text, so a
// test stops at once instead of running with empty PEM.
SNetCertPem Make(const char* name, std::vector<std::string> names, bool ca, const SNetCertPem* issuer) {
    SNetCertPem out;
    std::string error;
    if (!CNetCertificate::Make(name, names, 7, ca, issuer, &out, &error)) throw std::runtime_error(error);
    return out;
}

}  // namespace

// Each CA is made before the certificates it issues, since they need it as issuer. Only the leaf
// keys are kept; the CA keys go out of scope here.
CUsrTestPki::CUsrTestPki() {
    const SNetCertPem ca = Make("Tumvar test CA", {}, true, nullptr);
    const SNetCertPem strangerCa = Make("Somebody else's CA", {}, true, nullptr);
    const SNetCertPem server = Make("test service", {"127.0.0.1", "localhost"}, false, &ca);
    const SNetCertPem other = Make("another service", {"127.0.0.2"}, false, &ca);
    const SNetCertPem stranger = Make("stranger", {"127.0.0.1"}, false, &strangerCa);
    caPem = ca.certPem;
    serverCertPem = server.certPem;
    serverKeyPem = server.keyPem;
    otherCertPem = other.certPem;
    otherKeyPem = other.keyPem;
    strangerCertPem = stranger.certPem;
    strangerKeyPem = stranger.keyPem;
}

const CUsrTestPki& CUsrTestPki::Get() {
    static const CUsrTestPki pki;
    return pki;
}

std::shared_ptr<const CZELNet_TLSContext> CUsrTestPki::ServerTLS() {
    // Built once on first call; every caller shares the same context.
    static const auto tls = CZELNet_TLSContext::ServerFromPem(Get().serverCertPem, Get().serverKeyPem);
    return tls;
}

std::shared_ptr<const CZELNet_TLSContext> CUsrTestPki::OtherTLS() {
    static const auto tls = CZELNet_TLSContext::ServerFromPem(Get().otherCertPem, Get().otherKeyPem);
    return tls;
}

std::shared_ptr<const CZELNet_TLSContext> CUsrTestPki::StrangerTLS() {
    static const auto tls = CZELNet_TLSContext::ServerFromPem(Get().strangerCertPem, Get().strangerKeyPem);
    return tls;
}

std::shared_ptr<const CZELNet_TLSContext> CUsrTestPki::ClientTLS() {
    // Built from the test CA certificate alone. Of the server certificates, only server and other
    // are issued by it.
    static const auto tls = CZELNet_TLSContext::ClientFromPem(Get().caPem);
    return tls;
}
