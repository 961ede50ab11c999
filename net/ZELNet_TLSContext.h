#pragma once

#include <memory>
#include <string>

struct ssl_ctx_st;

// The TLS side of the TCP transport: every connection runs inside TLS 1.3, and the framing,
// the hello and the cipher flag travel unchanged inside it. A server context holds the
// server's certificate chain and private key; a client context holds the certificates it
// trusts (a CA file, or the system's store) and checks that the server's certificate names the
// address it connected to.
//
// One context serves any number of connections and threads; servers and clients keep it alive
// through the shared pointer. PlainTCP() is the one way to run without TLS: it exists for
// measuring what TLS costs and for tests that play a plain peer, never for the product.
class CZELNet_TLSContext {
public:
    ~CZELNet_TLSContext();
    CZELNet_TLSContext(const CZELNet_TLSContext&) = delete;
    CZELNet_TLSContext& operator=(const CZELNet_TLSContext&) = delete;

    // Server from PEM files: the certificate chain (leaf first) and its private key. Null, with
    // the reason in *error when given, when they cannot be read or do not belong together.
    static std::shared_ptr<const CZELNet_TLSContext> ServerFromFiles(const char* certChainFile,
                                                                     const char* keyFile,
                                                                     std::string* error = nullptr);
    // The same from PEM text.
    static std::shared_ptr<const CZELNet_TLSContext> ServerFromPem(const std::string& certChainPem,
                                                                   const std::string& keyPem,
                                                                   std::string* error = nullptr);
    // Client trusting the CA certificates of a PEM file; null or empty: the system's store.
    static std::shared_ptr<const CZELNet_TLSContext> ClientFromFile(const char* caFile,
                                                                    std::string* error = nullptr);
    // Client trusting the CA certificates of PEM text.
    static std::shared_ptr<const CZELNet_TLSContext> ClientFromPem(const std::string& caPem,
                                                                   std::string* error = nullptr);
    // No TLS at all: frames travel in the clear. Measurements and tests only.
    static std::shared_ptr<const CZELNet_TLSContext> PlainTCP();

    bool IsPlain() const { return m_ctx == nullptr; }
    bool IsServer() const { return m_server; }
    // The OpenSSL context; null for plain TCP.
    ssl_ctx_st* Handle() const { return m_ctx; }

private:
    CZELNet_TLSContext(ssl_ctx_st* ctx, bool server) : m_ctx(ctx), m_server(server) {}

    ssl_ctx_st* m_ctx;
    bool m_server;
};
