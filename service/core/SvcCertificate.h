#pragma once

#include <string>
#include <vector>

// Where the service's certificate and key are, and what clients compare.
struct SSvcCertInfo {
    std::string certPath;
    std::string keyPath;
    std::string fingerprint;  // SHA-256 of the certificate (DER), "AB:CD:..."
    bool created = false;     // made by this start
};

// The service's TLS certificate. Without one given on the command line the service makes its
// own on the first start: a self-signed certificate that names the addresses clients use, which
// clients are told to trust (the certificate file, checked against its fingerprint).
class CSvcCertificate {
public:
    // A self-signed certificate for names (IPv4 and IPv6 addresses become IP names, everything
    // else DNS names; the first is also the subject's common name) and a new EC P-256 key, both
    // in PEM, valid from an hour ago for days days. False with the reason in *error.
    static bool MakeSelfSigned(const std::vector<std::string>& names, int days, std::string* certPem,
                               std::string* keyPem, std::string* error);
    // Uses DIR/cert.pem and DIR/key.pem, making them with MakeSelfSigned when neither exists
    // (the certificate readable by all, the key by its owner only). One without the other, or
    // files that cannot be read, are refused rather than replaced.
    static bool EnsureInDir(const std::string& dir, const std::vector<std::string>& names, SSvcCertInfo* info,
                            std::string* error);
    // The SHA-256 fingerprint of the first certificate of a PEM text.
    static bool Fingerprint(const std::string& certPem, std::string* fingerprint, std::string* error);
    // The same for a PEM file.
    static bool FingerprintOfFile(const std::string& path, std::string* fingerprint, std::string* error);
    // The names a certificate is valid for (its subject alternative names, IP addresses as text).
    static std::vector<std::string> Names(const std::string& certPem);
};
