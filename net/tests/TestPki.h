#pragma once

#include <memory>
#include <string>

#include "ZELNet_TLSContext.h"

// Certificates made when a test first asks for them, never stored: a test CA, a server
// certificate it signed for 127.0.0.1 and the name localhost, one it signed for 127.0.0.2 only
// (another address), and a certificate for 127.0.0.1 from a CA nobody trusts. EC P-256 keys,
// so making them is quick. The network's and the user-service library's tests share them.
class CTestPki {
public:
    static const CTestPki& Get();

    // A server context with the certificate for 127.0.0.1.
    static std::shared_ptr<const CZELNet_TLSContext> ServerTLS();
    // Server contexts with the certificate for 127.0.0.2, and with the untrusted one.
    static std::shared_ptr<const CZELNet_TLSContext> OtherTLS();
    static std::shared_ptr<const CZELNet_TLSContext> StrangerTLS();
    // A client context trusting the test CA only.
    static std::shared_ptr<const CZELNet_TLSContext> ClientTLS();

    std::string caPem;
    std::string serverCertPem, serverKeyPem;      // 127.0.0.1 and localhost, signed by the test CA
    std::string otherCertPem, otherKeyPem;        // 127.0.0.2, signed by the test CA
    std::string strangerCertPem, strangerKeyPem;  // 127.0.0.1, signed by an unknown CA

private:
    CTestPki();
};
