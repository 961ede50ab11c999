#pragma once

#include <string>
#include <vector>

// A certificate and its private key, both in PEM form.
struct SNetCertPem {
    std::string certPem;
    std::string keyPem;
};

// Makes the certificates that TLS connections present: the service's own self-signed one made
// on its first start, and the throw-away authorities and server certificates of tests and
// benchmarks. Keys are EC P-256 (quick to make, accepted by every TLS 1.3 peer).
class CNetCertificate {
public:
    // A new key and a certificate for it, valid from an hour ago for days days, with a random
    // serial number. names become its subject alternative names (IPv4 and IPv6 addresses as IP
    // names, anything else as DNS names); commonName is its subject. An authority (ca) may sign
    // others and names nothing; any other certificate is a server's end entity. Signed by
    // issuer, or by itself when issuer is null. False with the reason in *error.
    static bool Make(const std::string& commonName, const std::vector<std::string>& names, int days, bool ca,
                     const SNetCertPem* issuer, SNetCertPem* out, std::string* error);
    // The SHA-256 fingerprint of the first certificate of a PEM text, as "AB:CD:...".
    static bool Fingerprint(const std::string& certPem, std::string* fingerprint, std::string* error);
    // The names a certificate is valid for (its subject alternative names, addresses as text).
    static std::vector<std::string> Names(const std::string& certPem);
};
