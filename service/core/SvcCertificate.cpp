#include "SvcCertificate.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {

template <typename T, void (*F)(T*)>
struct SFree {
    void operator()(T* p) const { F(p); }
};
using X509Ptr = std::unique_ptr<X509, SFree<X509, X509_free>>;
using KeyPtr = std::unique_ptr<EVP_PKEY, SFree<EVP_PKEY, EVP_PKEY_free>>;
using BioPtr = std::unique_ptr<BIO, SFree<BIO, BIO_free_all>>;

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
    ERR_clear_error();
    return false;
}

bool IsIpAddress(const std::string& name) {
    unsigned char buf[16];
    return inet_pton(AF_INET, name.c_str(), buf) == 1 || inet_pton(AF_INET6, name.c_str(), buf) == 1;
}

bool AddExtension(X509* cert, X509V3_CTX* ctx, int nid, const std::string& value) {
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, ctx, nid, value.c_str());
    if (!ext) return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    X509_EXTENSION_free(ext);
    return ok;
}

std::string BioText(BIO* bio) {
    char* data = nullptr;
    const long len = BIO_get_mem_data(bio, &data);
    return len > 0 ? std::string(data, static_cast<size_t>(len)) : std::string();
}

bool ReadFile(const std::string& path, std::string* text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    *text = s.str();
    return !in.bad();
}

// Writes a new file with the given permissions; never replaces an existing one.
bool WriteNewFile(const std::string& path, const std::string& text, mode_t mode, std::string* error) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return Fail(error, "cannot create " + path + ": " + std::strerror(errno));
    // The umask may have taken permissions away; the certificate must stay readable.
    ::fchmod(fd, mode);
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const std::string reason = std::strerror(errno);
            ::close(fd);
            ::unlink(path.c_str());
            return Fail(error, "cannot write " + path + ": " + reason);
        }
        done += static_cast<size_t>(n);
    }
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(path.c_str());
        return Fail(error, "cannot write " + path);
    }
    return true;
}

}  // namespace

bool CSvcCertificate::MakeSelfSigned(const std::vector<std::string>& names, int days, std::string* certPem,
                                     std::string* keyPem, std::string* error) {
    if (names.empty()) return Fail(error, "a certificate needs at least one name");
    KeyPtr key(EVP_EC_gen("P-256"));
    X509Ptr cert(X509_new());
    if (!key || !cert) return Fail(error, "cannot make a key");

    unsigned char serial[16];
    if (RAND_bytes(serial, sizeof serial) != 1) return Fail(error, "no random numbers for the serial number");
    serial[0] &= 0x7f;  // a positive number
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    const bool serialSet = bn && BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);

    bool ok = serialSet && X509_set_version(cert.get(), 2) == 1 &&
              X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) &&
              X509_time_adj_ex(X509_getm_notAfter(cert.get()), days, 0, nullptr) &&
              X509_set_pubkey(cert.get(), key.get()) == 1;
    X509_NAME* subject = X509_get_subject_name(cert.get());
    ok = ok &&
         X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>("Tumvar service"), -1, -1,
                                    0) == 1 &&
         X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_UTF8,
                                    reinterpret_cast<const unsigned char*>(names[0].c_str()), -1, -1,
                                    0) == 1 &&
         X509_set_issuer_name(cert.get(), subject) == 1;
    if (!ok) return Fail(error, "cannot fill in the certificate");

    std::string alt;
    for (const std::string& name : names) {
        if (name.empty() || name.find_first_of(", \t\r\n") != std::string::npos) {
            return Fail(error, "'" + name + "' cannot be a certificate name");
        }
        if (!alt.empty()) alt += ',';
        alt += (IsIpAddress(name) ? "IP:" : "DNS:") + name;
    }
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert.get(), cert.get(), nullptr, nullptr, 0);
    // Its own issuer, and an end entity: it vouches for this service and for nothing else.
    ok = AddExtension(cert.get(), &ctx, NID_basic_constraints, "critical,CA:FALSE") &&
         AddExtension(cert.get(), &ctx, NID_key_usage, "critical,digitalSignature") &&
         AddExtension(cert.get(), &ctx, NID_ext_key_usage, "serverAuth") &&
         AddExtension(cert.get(), &ctx, NID_subject_key_identifier, "hash") &&
         AddExtension(cert.get(), &ctx, NID_subject_alt_name, alt);
    if (!ok) return Fail(error, "cannot add the certificate's names");
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0)
        return Fail(error, "cannot sign the certificate");

    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    if (!certBio || !keyBio || PEM_write_bio_X509(certBio.get(), cert.get()) != 1 ||
        PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        return Fail(error, "cannot write the certificate");
    }
    *certPem = BioText(certBio.get());
    *keyPem = BioText(keyBio.get());
    return true;
}

bool CSvcCertificate::EnsureInDir(const std::string& dir, const std::vector<std::string>& names,
                                  SSvcCertInfo* info, std::string* error) {
    namespace fs = std::filesystem;
    const std::string certPath = (fs::path(dir) / "cert.pem").string();
    const std::string keyPath = (fs::path(dir) / "key.pem").string();
    std::error_code ec;
    const bool haveCert = fs::exists(certPath, ec);
    const bool haveKey = fs::exists(keyPath, ec);
    bool created = false;
    if (haveCert != haveKey) {
        return Fail(error, (haveCert ? keyPath : certPath) + " is missing while " +
                               (haveCert ? certPath : keyPath) +
                               " exists; restore it, or remove both to have a new pair made");
    }
    if (!haveCert) {
        std::string certPem;
        std::string keyPem;
        if (!MakeSelfSigned(names, 3650, &certPem, &keyPem, error)) return false;
        // The key first: a certificate without its key would block the next start.
        if (!WriteNewFile(keyPath, keyPem, 0600, error)) return false;
        if (!WriteNewFile(certPath, certPem, 0644, error)) {
            ::unlink(keyPath.c_str());
            return false;
        }
        created = true;
    }
    std::string fingerprint;
    if (!FingerprintOfFile(certPath, &fingerprint, error)) return false;
    info->certPath = certPath;
    info->keyPath = keyPath;
    info->fingerprint = fingerprint;
    info->created = created;
    return true;
}

bool CSvcCertificate::Fingerprint(const std::string& certPem, std::string* fingerprint, std::string* error) {
    BioPtr bio(BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size())));
    X509Ptr cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!cert) return Fail(error, "no certificate in PEM form");
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    if (X509_digest(cert.get(), EVP_sha256(), md, &len) != 1)
        return Fail(error, "cannot digest the certificate");
    std::string out;
    char hex[4];
    for (unsigned int i = 0; i < len; ++i) {
        std::snprintf(hex, sizeof hex, i ? ":%02X" : "%02X", md[i]);
        out += hex;
    }
    *fingerprint = out;
    return true;
}

bool CSvcCertificate::FingerprintOfFile(const std::string& path, std::string* fingerprint,
                                        std::string* error) {
    std::string pem;
    if (!ReadFile(path, &pem)) return Fail(error, "cannot read " + path);
    if (!Fingerprint(pem, fingerprint, error)) return Fail(error, "no certificate in " + path);
    return true;
}

std::vector<std::string> CSvcCertificate::Names(const std::string& certPem) {
    std::vector<std::string> names;
    BioPtr bio(BIO_new_mem_buf(certPem.data(), static_cast<int>(certPem.size())));
    X509Ptr cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    if (!cert) return names;
    auto* alts =
        static_cast<GENERAL_NAMES*>(X509_get_ext_d2i(cert.get(), NID_subject_alt_name, nullptr, nullptr));
    if (!alts) return names;
    for (int i = 0; i < sk_GENERAL_NAME_num(alts); ++i) {
        const GENERAL_NAME* g = sk_GENERAL_NAME_value(alts, i);
        if (g->type == GEN_DNS) {
            const ASN1_IA5STRING* s = g->d.dNSName;
            names.emplace_back(reinterpret_cast<const char*>(ASN1_STRING_get0_data(s)),
                               static_cast<size_t>(ASN1_STRING_length(s)));
        } else if (g->type == GEN_IPADD) {
            const ASN1_OCTET_STRING* s = g->d.iPAddress;
            char text[INET6_ADDRSTRLEN] = {};
            const int len = ASN1_STRING_length(s);
            const int family = len == 4 ? AF_INET : len == 16 ? AF_INET6 : 0;
            if (family && inet_ntop(family, ASN1_STRING_get0_data(s), text, sizeof text))
                names.emplace_back(text);
        }
    }
    GENERAL_NAMES_free(alts);
    return names;
}
