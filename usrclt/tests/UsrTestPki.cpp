#include "UsrTestPki.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace {

template <typename Write>
std::string ToPem(Write write) {
    BIO* bio = BIO_new(BIO_s_mem());
    write(bio);
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    std::string out(data, static_cast<size_t>(len));
    BIO_free(bio);
    return out;
}

std::string CertPem(X509* cert) {
    return ToPem([cert](BIO* bio) { PEM_write_bio_X509(bio, cert); });
}

std::string KeyPem(EVP_PKEY* key) {
    return ToPem(
        [key](BIO* bio) { PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr); });
}

void AddExtension(X509* cert, X509V3_CTX* ctx, int nid, const char* value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value);
    if (!ext || X509_add_ext(cert, ext, -1) != 1) throw std::runtime_error("certificate extension");
    X509_EXTENSION_free(ext);
}

// A certificate for key, signed by issuer (self-signed when issuer is null). A CA when names is
// null; otherwise a server certificate with those subject alternative names.
X509* MakeCert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuerKey, const char* names) {
    static long serial = 1;
    X509* cert = X509_new();
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), serial++);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 7 * 86400);
    X509_set_pubkey(cert, key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert), "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(cert, X509_get_subject_name(issuer ? issuer : cert));
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer ? issuer : cert, cert, nullptr, nullptr, 0);
    AddExtension(cert, &ctx, NID_subject_key_identifier, "hash");
    if (names) {
        AddExtension(cert, &ctx, NID_basic_constraints, "critical,CA:FALSE");
        AddExtension(cert, &ctx, NID_key_usage, "critical,digitalSignature");
        AddExtension(cert, &ctx, NID_ext_key_usage, "serverAuth");
        AddExtension(cert, &ctx, NID_subject_alt_name, names);
        AddExtension(cert, &ctx, NID_authority_key_identifier, "keyid:always");
    } else {
        AddExtension(cert, &ctx, NID_basic_constraints, "critical,CA:TRUE");
        AddExtension(cert, &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
    }
    if (X509_sign(cert, issuerKey ? issuerKey : key, EVP_sha256()) <= 0) throw std::runtime_error("signing");
    return cert;
}

}  // namespace

CUsrTestPki::CUsrTestPki() {
    EVP_PKEY* caKey = EVP_EC_gen("P-256");
    EVP_PKEY* strangerCaKey = EVP_EC_gen("P-256");
    EVP_PKEY* serverKey = EVP_EC_gen("P-256");
    EVP_PKEY* otherKey = EVP_EC_gen("P-256");
    EVP_PKEY* strangerKey = EVP_EC_gen("P-256");
    if (!caKey || !strangerCaKey || !serverKey || !otherKey || !strangerKey) throw std::runtime_error("keys");
    X509* ca = MakeCert(caKey, "Tumvar test CA", nullptr, nullptr, nullptr);
    X509* strangerCa = MakeCert(strangerCaKey, "Somebody else's CA", nullptr, nullptr, nullptr);
    X509* server = MakeCert(serverKey, "test service", ca, caKey, "IP:127.0.0.1,DNS:localhost");
    X509* other = MakeCert(otherKey, "another service", ca, caKey, "IP:127.0.0.2");
    X509* stranger = MakeCert(strangerKey, "stranger", strangerCa, strangerCaKey, "IP:127.0.0.1");
    caPem = CertPem(ca);
    serverCertPem = CertPem(server);
    serverKeyPem = KeyPem(serverKey);
    otherCertPem = CertPem(other);
    otherKeyPem = KeyPem(otherKey);
    strangerCertPem = CertPem(stranger);
    strangerKeyPem = KeyPem(strangerKey);
    for (X509* cert : {ca, strangerCa, server, other, stranger})
        X509_free(cert);
    for (EVP_PKEY* key : {caKey, strangerCaKey, serverKey, otherKey, strangerKey})
        EVP_PKEY_free(key);
}

const CUsrTestPki& CUsrTestPki::Get() {
    static const CUsrTestPki pki;
    return pki;
}

std::shared_ptr<const CZELNet_TLSContext> CUsrTestPki::ServerTLS() {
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
    static const auto tls = CZELNet_TLSContext::ClientFromPem(Get().caPem);
    return tls;
}
