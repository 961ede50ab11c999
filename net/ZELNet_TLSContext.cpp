/*
 * Builds the OpenSSL contexts behind CZELNet_TLSContext. Each factory makes a TLS 1.3 context
 * through NewContext and then loads either a server's certificate chain and key or a client's
 * trusted certificates. On any failure it frees the context and returns null, with the reason
 * written by Fail. Server factories end in Check, which tests that the key matches the certificate
 * before wrapping; client factories wrap directly. Once wrapped, the SSL_CTX belongs to the
 * object, which frees it in its destructor, so it lives as long as the shared pointer.
 */
#include "ZELNet_TLSContext.h"

#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace {

// The reason of the latest OpenSSL failure, with what was being done.
void Fail(std::string* error, const char* what) {
    if (!error) {
        ERR_clear_error();
        return;
    }
    *error = what;
    // ERR_get_error returns 0 on an empty queue, and then only the what text is kept.
    if (const unsigned long code = ERR_get_error()) {
        char text[256];
        ERR_error_string_n(code, text, sizeof text);
        *error += ": ";
        *error += text;
    }
    ERR_clear_error();
}

// Settings shared by both sides. The caller owns the result and must SSL_CTX_free it on any later
// failure; null comes back only when OpenSSL cannot create the context.
SSL_CTX* NewContext(bool server, std::string* error) {
    SSL_CTX* ctx = SSL_CTX_new(server ? TLS_server_method() : TLS_client_method());
    if (!ctx) {
        Fail(error, "cannot create a TLS context");
        return nullptr;
    }
    // Every protocol below TLS 1.3 is refused, so a peer offering only older versions fails the
    // handshake.
    SSL_CTX_set_min_proto_version(ctx, TLS1_3_VERSION);
    // A peer that drops the connection without TLS's closing message is a peer that closed:
    // the framing carries its own message boundaries, so nothing can be cut off unnoticed.
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    if (server) {
        // Connections live long and are never resumed: no session tickets.
        SSL_CTX_set_num_tickets(ctx, 0);
    } else {
        // Clients keep no sessions and require the server's certificate to verify against the
        // trusted certificates the factories load next; with SSL_VERIFY_PEER and no callback, a
        // failed check ends the handshake.
        SSL_CTX_set_session_cache_mode(ctx, SSL_SESS_CACHE_OFF);
        SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    }
    return ctx;
}

// Final step of both server factories. On success, wrap takes ownership of ctx; on a key mismatch,
// ctx is freed here. Either way the caller must not touch ctx after the call. wrap is a plain
// function pointer, to which the factories' captureless lambdas convert.
std::shared_ptr<const CZELNet_TLSContext> Check(SSL_CTX* ctx, std::string* error,
                                                std::shared_ptr<const CZELNet_TLSContext> (*wrap)(SSL_CTX*)) {
    if (SSL_CTX_check_private_key(ctx) != 1) {
        Fail(error, "the private key does not belong to the certificate");
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return wrap(ctx);
}

}  // namespace

// Plain-TCP objects hold no SSL_CTX, hence the null test.
CZELNet_TLSContext::~CZELNet_TLSContext() {
    if (m_ctx) SSL_CTX_free(m_ctx);
}

std::shared_ptr<const CZELNet_TLSContext> CZELNet_TLSContext::ServerFromFiles(const char* certChainFile,
                                                                              const char* keyFile,
                                                                              std::string* error) {
    // Null paths are refused before any context exists, so there is nothing to free.
    if (!certChainFile || !keyFile) {
        if (error) *error = "a certificate file and a key file are needed";
        return nullptr;
    }
    SSL_CTX* ctx = NewContext(true, error);
    if (!ctx) return nullptr;
    // Reads the file's first certificate as the leaf and the certificates after it as the chain.
    if (SSL_CTX_use_certificate_chain_file(ctx, certChainFile) != 1) {
        Fail(error, "cannot read the certificate chain");
        SSL_CTX_free(ctx);
        return nullptr;
    }
    if (SSL_CTX_use_PrivateKey_file(ctx, keyFile, SSL_FILETYPE_PEM) != 1) {
        Fail(error, "cannot read the private key");
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return Check(ctx, error, [](SSL_CTX* c) {
        return std::shared_ptr<const CZELNet_TLSContext>(new CZELNet_TLSContext(c, true));
    });
}

std::shared_ptr<const CZELNet_TLSContext> CZELNet_TLSContext::ServerFromPem(const std::string& certChainPem,
                                                                            const std::string& keyPem,
                                                                            std::string* error) {
    SSL_CTX* ctx = NewContext(true, error);
    if (!ctx) return nullptr;
    bool ok = false;
    // The memory BIO reads certChainPem in place, without a copy, so the string must outlive it.
    // If the BIO cannot be made, ok stays false.
    if (BIO* bio = BIO_new_mem_buf(certChainPem.data(), static_cast<int>(certChainPem.size()))) {
        if (X509* leaf = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
            // SSL_CTX_use_certificate keeps its own reference, so the local one is released at
            // once.
            ok = SSL_CTX_use_certificate(ctx, leaf) == 1;
            X509_free(leaf);
            // Whatever follows the leaf is its chain towards the CA.
            while (ok) {
                X509* extra = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
                if (!extra) break;
                // add0 takes ownership only on success, which is why the certificate is freed here
                // only when adding failed.
                ok = SSL_CTX_add0_chain_cert(ctx, extra) == 1;
                if (!ok) X509_free(extra);
            }
            if (ok) ERR_clear_error();  // the end of the text reads as a failure
        }
        BIO_free(bio);
    }
    // ok is also false when certChainPem holds no certificate at all, so empty text is reported
    // here.
    if (!ok) {
        Fail(error, "cannot read the certificate chain");
        SSL_CTX_free(ctx);
        return nullptr;
    }
    ok = false;
    if (BIO* bio = BIO_new_mem_buf(keyPem.data(), static_cast<int>(keyPem.size()))) {
        if (EVP_PKEY* key = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr)) {
            // SSL_CTX_use_PrivateKey keeps its own reference to the key, so the local one is freed
            // right after; only the first key in keyPem is read.
            ok = SSL_CTX_use_PrivateKey(ctx, key) == 1;
            EVP_PKEY_free(key);
        }
        BIO_free(bio);
    }
    if (!ok) {
        Fail(error, "cannot read the private key");
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return Check(ctx, error, [](SSL_CTX* c) {
        return std::shared_ptr<const CZELNet_TLSContext>(new CZELNet_TLSContext(c, true));
    });
}

std::shared_ptr<const CZELNet_TLSContext> CZELNet_TLSContext::ClientFromFile(const char* caFile,
                                                                             std::string* error) {
    SSL_CTX* ctx = NewContext(false, error);
    if (!ctx) return nullptr;
    // A null or empty caFile falls back to OpenSSL's default verify locations.
    const bool loaded = caFile && *caFile ? SSL_CTX_load_verify_locations(ctx, caFile, nullptr) == 1
                                          : SSL_CTX_set_default_verify_paths(ctx) == 1;
    if (!loaded) {
        Fail(error, "cannot read the trusted certificates");
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return std::shared_ptr<const CZELNet_TLSContext>(new CZELNet_TLSContext(ctx, false));
}

std::shared_ptr<const CZELNet_TLSContext> CZELNet_TLSContext::ClientFromPem(const std::string& caPem,
                                                                            std::string* error) {
    SSL_CTX* ctx = NewContext(false, error);
    if (!ctx) return nullptr;
    // added counts every certificate parsed, whether or not the store took it. ok turns false for
    // good once any add fails. Text with no certificate is refused through added == 0.
    int added = 0;
    bool ok = true;
    if (BIO* bio = BIO_new_mem_buf(caPem.data(), static_cast<int>(caPem.size()))) {
        X509_STORE* store = SSL_CTX_get_cert_store(ctx);
        while (X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr)) {
            ok = ok && X509_STORE_add_cert(store, cert) == 1;
            X509_free(cert);
            ++added;
        }
        BIO_free(bio);
    }
    if (!ok || added == 0) {
        Fail(error, "cannot read the trusted certificates");
        SSL_CTX_free(ctx);
        return nullptr;
    }
    // The read loop ends on a PEM read failure that leaves an error queued, which is cleared here
    // on success.
    ERR_clear_error();
    return std::shared_ptr<const CZELNet_TLSContext>(new CZELNet_TLSContext(ctx, false));
}

// Never fails. The null handle makes IsPlain true; RawPeer, for one, skips TLS when Handle() is
// null.
std::shared_ptr<const CZELNet_TLSContext> CZELNet_TLSContext::PlainTCP() {
    return std::shared_ptr<const CZELNet_TLSContext>(new CZELNet_TLSContext(nullptr, false));
}
