#pragma once

#include <memory>
#include <string>

#include "ZELNet_TLSContext.h"

// Certificates made when a test first asks for them, never stored: a test CA; a server
// certificate it signed for 127.0.0.1 and the name localhost; one it signed for 127.0.0.2 only
// (another address); and one for 127.0.0.1 from a CA nobody trusts. EC P-256 keys.
class CUsrTestPki {
public:
    static const CUsrTestPki& Get();

    static std::shared_ptr<const CZELNet_TLSContext> ServerTLS();    // 127.0.0.1, localhost
    static std::shared_ptr<const CZELNet_TLSContext> OtherTLS();     // 127.0.0.2
    static std::shared_ptr<const CZELNet_TLSContext> StrangerTLS();  // untrusted CA
    static std::shared_ptr<const CZELNet_TLSContext> ClientTLS();    // trusts the test CA

    std::string caPem;
    std::string serverCertPem, serverKeyPem;
    std::string otherCertPem, otherKeyPem;
    std::string strangerCertPem, strangerKeyPem;

private:
    CUsrTestPki();
};
