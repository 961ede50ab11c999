/*
 * Builds X.509 certificates with OpenSSL and reads back their fingerprint and names. Make checks
 * the names and turns them into subjectAltName text, loads the optional issuer, makes a P-256 key,
 * fills in and extends the certificate, signs it with the issuer's key or its own, and writes both
 * as PEM. Fingerprint and Names parse PEM through ReadCert. Every failure goes through Fail, which
 * records the reason with the oldest OpenSSL error and empties OpenSSL's error queue. The
 * unique_ptr aliases free each OpenSSL object on every return path.
 */
#include "NetCertificate.h"

#include <arpa/inet.h>
#include <openssl/bn.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>

namespace {

// Deleter that calls the given OpenSSL free function, so each alias below releases its object with
// the matching routine.
template <typename T, void (*F)(T*)>
struct SFree {
    void operator()(T* p) const { F(p); }
};
using X509Ptr = std::unique_ptr<X509, SFree<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, SFree<EVP_PKEY, EVP_PKEY_free>>;
using BioPtr = std::unique_ptr<BIO, SFree<BIO, BIO_free_all>>;

// Answers false so callers can write return Fail(...). It sets *error only when error is given,
// and only the oldest queued OpenSSL error is appended after ": ".
bool Fail(std::string* error, const std::string& what) {
    if (error) {
        *error = what;
        if (const unsigned long code = ERR_get_error()) {
            char text[256];
            ERR_error_string_n(code, text, sizeof text);
            *error += ": ";
            *error += text;
        }
    }
    // The queue is cleared even without *error, so a stale error never shows up in a later,
    // unrelated failure.
    ERR_clear_error();
    return false;
}

// Chooses between IP: and DNS: for an alternative name. The 16-byte buffer holds either binary
// form, and inet_pton answers 1 only for a well-formed address.
bool IsIpAddress(const std::string& name) {
    unsigned char buf[16];
    return inet_pton(AF_INET, name.c_str(), buf) == 1 || inet_pton(AF_INET6, name.c_str(), buf) == 1;
}

// Builds one extension from its OpenSSL config text, with ctx giving the issuer and subject it
// refers to.
bool AddExtension(X509* cert, X509V3_CTX* ctx, int nid, const std::string& value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value.c_str());
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores its own copy, so the built extension is freed on success and on failure
    // alike.
    X509_EXTENSION_free(ext);
    return ok;
}

// The memory BIO's data is copied out before the BIO is freed, and a BIO with nothing written
// gives an empty string.
std::string BioText(BIO* bio) {
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    return len > 0 ? std::string(data, static_cast<size_t>(len)) : std::string();
}

// Reads only the first PEM certificate, and gives null when the text holds none.
X509Ptr ReadCert(const std::string& pem) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return X509Ptr(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// Null when the text holds no readable private key.
KeyPtr ReadKey(const std::string& pem) {
    BioPtr bio(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size())));
    return KeyPtr(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
}

// Uses 128 random bits as the serial. False when the random generator fails or the number cannot
// be stored.
bool SetRandomSerial(X509* cert) {
    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) return false;
    serial[0] &= 0x7f;  // a positive number
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool ok = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert));
    BN_free(bn);
    return ok;
}

}  // namespace

bool CNetCertificate::Make(const std::string& commonName, const std::vector<std::string>& names, int days,
                           bool ca, const SNetCertPem* issuer, SNetCertPem* out, std::string* error) {
    // An authority may have no names, but a server certificate without any would match no host.
    if (!ca && names.empty()) return Fail(error, "a server certificate needs at least one name");
    std::string alt;
    for (const std::string& name : names) {
        // alt is the comma-separated config text of subjectAltName, so a comma or whitespace
        // inside one name would split or break it. Such names are refused rather than escaped.
        if (name.empty() || name.find_first_of(", \t\r\n") != std::string::npos)
            return Fail(error, "'" + name + "' cannot be a certificate name");
        if (!alt.empty()) alt += ',';
        alt += (IsIpAddress(name) ? "IP:" : "DNS:") + name;
    }
    X509Ptr issuerCert;
    KeyPtr issuerKey;
    if (issuer) {
        issuerCert = ReadCert(issuer->certPem);
        issuerKey = ReadKey(issuer->keyPem);
        // Both halves of the issuer must be readable, or nothing is made.
        if (!issuerCert || !issuerKey) return Fail(error, "the issuer's certificate or key cannot be read");
    }

    KeyPtr key(EVP_EC_gen("P-256"));
    X509Ptr cert(X509_new());
    if (!key || !cert) return Fail(error, "cannot make a key");
    X509_NAME* subject = X509_get_subject_name(cert.get());
    // Version value 2 is X.509 v3, which the extensions below need. notBefore is an hour back so
    // that a peer whose clock lags by less than that still accepts the certificate, and notAfter
    // is days from now. The issuer name is the issuer's subject, or this certificate's own subject
    // when it is self-signed. The && chain stops at the first failing step.
    bool ok =
        SetRandomSerial(cert.get()) && X509_set_version(cert.get(), 2) == 1 &&
        X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) &&
        X509_time_adj_ex(X509_getm_notAfter(cert.get()), days, 0, nullptr) &&
        X509_set_pubkey(cert.get(), key.get()) == 1 &&
        X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1,
                                   0) == 1 &&
        X509_set_issuer_name(cert.get(), issuerCert ? X509_get_subject_name(issuerCert.get()) : subject) == 1;
    if (!ok) return Fail(error, "cannot fill in the certificate");

    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // The issuer side of ctx is the issuer's certificate, or this certificate itself when
    // self-signed, and the key identifier extensions read it.
    X509V3_set_ctx(&ctx, issuerCert ? issuerCert.get() : cert.get(), cert.get(), nullptr, nullptr, 0);
    // "hash" derives the subject key identifier from the public key set above, so set_pubkey must
    // come first.
    ok = AddExtension(cert.get(), &ctx, NID_subject_key_identifier, "hash");
    // An authority gets CA:TRUE, and signing certificates and revocation lists are its only key
    // uses.
    if (ca) {
        ok = ok && AddExtension(cert.get(), &ctx, NID_basic_constraints, "critical,CA:TRUE") &&
             AddExtension(cert.get(), &ctx, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // An end entity: it vouches for this server and for nothing else.
        ok = ok && AddExtension(cert.get(), &ctx, NID_basic_constraints, "critical,CA:FALSE") &&
             AddExtension(cert.get(), &ctx, NID_key_usage, "critical,digitalSignature") &&
             AddExtension(cert.get(), &ctx, NID_ext_key_usage, "serverAuth");
    }
    // Without names, as for an authority, no alternative-name extension is added at all.
    if (ok && !alt.empty()) ok = AddExtension(cert.get(), &ctx, NID_subject_alt_name, alt);
    // Only a certificate with a separate issuer carries the issuer's key identifier.
    if (ok && issuerCert) ok = AddExtension(cert.get(), &ctx, NID_authority_key_identifier, "keyid:always");
    if (!ok) return Fail(error, "cannot add the certificate's extensions");
    // Signed with the issuer's key when there is one, otherwise with the new key itself. X509_sign
    // answers the signature size, so 0 or less means failure.
    if (X509_sign(cert.get(), issuerKey ? issuerKey.get() : key.get(), EVP_sha256()) <= 0)
        return Fail(error, "cannot sign the certificate");

    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    // The private key is written without a passphrase.
    if (!certBio || !keyBio || PEM_write_bio_X509(certBio.get(), cert.get()) != 1 ||
        PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return Fail(error, "cannot write the certificate");
    }
    // out must not be null, and it is written only after every step has succeeded.
    out->certPem = BioText(certBio.get());
    out->keyPem = BioText(keyBio.get());
    return true;
}

// *fingerprint must not be null, and it is left as it was on failure.
bool CNetCertificate::Fingerprint(const std::string& certPem, std::string* fingerprint, std::string* error) {
    const X509Ptr cert = ReadCert(certPem);
    if (!cert) return Fail(error, "no certificate in PEM form");
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (X509_digest(cert.get(), EVP_sha256(), md, &len) != 1)
        return Fail(error, "cannot digest the certificate");
    std::string text;
    char hex[4];
    // The digest covers the certificate's DER encoding and is written byte by byte as upper-case
    // hex joined by colons. Bytes AB 01 give "AB:01", and SHA-256's 32 bytes give 95 characters.
    for (unsigned int i = 0; i < len; ++i) {
        // hex holds ":AB" and its terminator, and the first byte has no colon.
        std::snprintf(hex, sizeof hex, i ? ":%02X" : "%02X", md[i]);
        text += hex;
    }
    *fingerprint = text;
    return true;
}

// Unreadable PEM and a certificate without subjectAltName both give an empty list.
std::vector<std::string> CNetCertificate::Names(const std::string& certPem) {
    std::vector<std::string> names;
    const X509Ptr cert = ReadCert(certPem);
    if (!cert) return names;
    auto* alts =
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert.get(), NID_subject_alt_name, nullptr, nullptr));
    if (!alts) return names;
    for (int i = 0; i < sk_GENERAL_NAME_num(alts); ++i) {
        const GENERAL_NAME* g = sk_GENERAL_NAME_value(alts, i);
        // Only DNS and IP entries are kept, and e-mail, URI and other kinds are skipped.
        if (g->type == GEN_DNS) {
            const ASN1_IA5STRING* s = g->d.dNSName;
            names.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                               static_cast<size_t>(ASN1_STRING_length(s)));
        } else if (g->type == GEN_IPADD) {
            const ASN1_OCTET_STRING* s = g->d.iPAddress;
            char text[INET6_ADDRSTRLEN] = {};
            const int len = ASN1_STRING_length(s);
            // The raw address is 4 bytes for IPv4 and 16 for IPv6. Any other length is skipped, as
            // is an address that inet_ntop cannot print.
            const int family = len == 4 ? AF_INET : len == 16 ? AF_INET6 : 0;
            if (family && inet_ntop(family, ASN1_STRING_get0_data(s), text, sizeof text))
                names.emplace_back(text);
        }
    }
    // Frees the decoded stack together with its entries.
    GENERAL_NAMES_free(alts);
    return names;
}
