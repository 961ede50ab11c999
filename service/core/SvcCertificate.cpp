/*
 * Provides the service's TLS certificate pair. EnsureInDir looks for cert.pem and key.pem in a
 * directory and, when neither exists, makes a self-signed pair through MakeSelfSigned, which hands
 * the work to CNetCertificate. It writes each file with exclusive creation, then reads the
 * certificate back to compute its fingerprint. Failures come back as false, with a message in
 * *error built by Fail, which appends the earliest queued OpenSSL error and then empties OpenSSL's
 * error queue.
 */
#include "SvcCertificate.h"

#include "NetCertificate.h"

#include <fcntl.h>
#include <openssl/err.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Always returns false, so callers can write return Fail(...). The OpenSSL queue is cleared even
// when error is null, so a leftover entry cannot be appended to a later, unrelated message.
bool Fail(std::string* error, const std::string& what) {
    if (error) {
        *error = what;
        // ERR_get_error pops the earliest queued error; zero means the queue is empty, and the
        // message stays as given.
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

// False only when the file cannot be opened or the read fails badly; an empty file gives true with
// an empty text.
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
    // O_EXCL makes open fail when the path exists, so a file already there is never overwritten;
    // mode only applies when the file is created.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd < 0) return Fail(error, "cannot create " + path + ": " + std::strerror(errno));
    // The umask may have taken permissions away; the certificate must stay readable.
    ::fchmod(fd, mode);
    size_t done = 0;
    // write may take fewer bytes than asked, so the loop resumes at offset done; EINTR retries
    // without counting anything.
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            // errno is saved before close and unlink, which may change it. The partly written file
            // is removed so a later start never finds half a key or certificate.
            const std::string reason = std::strerror(errno);
            ::close(fd);
            ::unlink(path.c_str());
            return Fail(error, "cannot write " + path + ": " + reason);
        }
        done += static_cast<size_t>(n);
    }
    // fsync pushes the contents to storage before success is reported; when it or close fails, the
    // file is removed.
    if (::fsync(fd) != 0 || ::close(fd) != 0) {
        ::unlink(path.c_str());
        return Fail(error, "cannot write " + path);
    }
    return true;
}

}  // namespace

bool CSvcCertificate::MakeSelfSigned(const std::vector<std::string>& names, int days, std::string* certPem,
                                     std::string* keyPem, std::string* error) {
    // names[0] becomes the subject, so an empty list is refused before anything is made.
    if (names.empty()) return Fail(error, "a certificate needs at least one name");
    SNetCertPem made;
    if (!CNetCertificate::Make(names[0], names, days, false, nullptr, &made, error)) return false;
    *certPem = made.certPem;
    *keyPem = made.keyPem;
    return true;
}

bool CSvcCertificate::EnsureInDir(const std::string& dir, const std::vector<std::string>& names,
                                  SSvcCertInfo* info, std::string* error) {
    namespace fs = std::filesystem;
    const std::string certPath = (fs::path(dir) / "cert.pem").string();
    const std::string keyPath = (fs::path(dir) / "key.pem").string();
    std::error_code ec;
    // With an error_code, fs::exists does not throw; a check that fails reads as false.
    const bool haveCert = fs::exists(certPath, ec);
    const bool haveKey = fs::exists(keyPath, ec);
    bool created = false;
    // Exactly one of the pair is present, so the pair is refused. For example, with only cert.pem
    // present the message starts "DIR/key.pem is missing while DIR/cert.pem exists".
    if (haveCert != haveKey) {
        return Fail(error, (haveCert ? keyPath : certPath) + " is missing while " +
                               (haveCert ? certPath : keyPath) +
                               " exists; restore it, or remove both to have a new pair made");
    }
    if (!haveCert) {
        std::string certPem;
        std::string keyPem;
        // 3650 days, about ten years.
        if (!MakeSelfSigned(names, 3650, &certPem, &keyPem, error)) return false;
        // The key first: a certificate without its key would block the next start.
        if (!WriteNewFile(keyPath, keyPem, 0600, error)) return false;
        // When the certificate cannot be written, the key just written is removed. The directory
        // then holds neither file, and the next start can make a fresh pair.
        if (!WriteNewFile(certPath, certPem, 0644, error)) {
            ::unlink(keyPath.c_str());
            return false;
        }
        created = true;
    }
    std::string fingerprint;
    // The fingerprint is read from the file on disk for a new pair and an existing one alike.
    if (!FingerprintOfFile(certPath, &fingerprint, error)) return false;
    // info is filled only on full success.
    info->certPath = certPath;
    info->keyPath = keyPath;
    info->fingerprint = fingerprint;
    info->created = created;
    return true;
}

bool CSvcCertificate::Fingerprint(const std::string& certPem, std::string* fingerprint, std::string* error) {
    return CNetCertificate::Fingerprint(certPem, fingerprint, error);
}

bool CSvcCertificate::FingerprintOfFile(const std::string& path, std::string* fingerprint,
                                        std::string* error) {
    std::string pem;
    if (!ReadFile(path, &pem)) return Fail(error, "cannot read " + path);
    // Fail replaces the message Fingerprint left in *error with "no certificate in PATH".
    if (!Fingerprint(pem, fingerprint, error)) return Fail(error, "no certificate in " + path);
    return true;
}

std::vector<std::string> CSvcCertificate::Names(const std::string& certPem) {
    return CNetCertificate::Names(certPem);
}
