/*
 * Checks CSvcCertificate. A self-signed certificate names the given addresses, and a client that
 * trusts only that certificate completes a real handshake, run between a CRawPeer listener and a
 * connecting thread. Malformed names are refused. EnsureInDir creates cert.pem and key.pem once,
 * with fixed file modes and a fingerprint, and reports a broken or half pair instead of replacing
 * it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "RawPeer.h"
#include "SvcCertificate.h"
#include "ZELNet_TLSContext.h"

namespace fs = std::filesystem;

namespace {

// mkdtemp fills in the name buffer in place; the directory and everything in it are removed when
// the object goes.
struct STempDir {
    STempDir() {
        char name[] = "/tmp/svccert-XXXXXX";
        path = mkdtemp(name);
    }
    ~STempDir() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::string path;
};

// Keeps the permission bits alone, so a result compares directly with 0644 or 0600.
mode_t ModeOf(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

}  // namespace

TEST(SvcCertificate, SelfSignedNamesItsAddressesAndIsTrustedAsItself) {
    std::string cert, key, error;
    ASSERT_TRUE(CSvcCertificate::MakeSelfSigned({"127.0.0.1", "svc.example", "::1"}, 30, &cert, &key, &error))
        << error;
    // The names come back in the order given, the IPv6 address included.
    EXPECT_EQ(CSvcCertificate::Names(cert), (std::vector<std::string>{"127.0.0.1", "svc.example", "::1"}));

    // A client that trusts exactly this certificate completes a handshake with a server using it
    // and checking the address 127.0.0.1.
    const auto server = CZELNet_TLSContext::ServerFromPem(cert, key, &error);
    ASSERT_TRUE(server) << error;
    const auto client = CZELNet_TLSContext::ClientFromPem(cert, &error);
    ASSERT_TRUE(client) << error;
    auto listener = CRawPeer::Listen();
    ASSERT_TRUE(listener);
    std::unique_ptr<CRawPeer> connected;
    // Connect blocks through the handshake, so it runs on its own thread while Accept serves the
    // server side with a 10000 ms limit.
    std::thread t([&] { connected = CRawPeer::Connect(listener->GetPort(), client.get()); });
    EXPECT_TRUE(listener->Accept(server.get(), 10000));
    t.join();
    EXPECT_TRUE(connected);

    // Another certificate for the same address is not trusted.
    std::string cert2, key2;
    ASSERT_TRUE(CSvcCertificate::MakeSelfSigned({"127.0.0.1"}, 30, &cert2, &key2, &error));
    const auto other = CZELNet_TLSContext::ServerFromPem(cert2, key2, &error);
    auto listener2 = CRawPeer::Listen();
    std::unique_ptr<CRawPeer> refused;
    // The client trusts only the first certificate, so its handshake with this server fails and
    // Connect yields null; the server side's result is not checked.
    std::thread t2([&] { refused = CRawPeer::Connect(listener2->GetPort(), client.get()); });
    listener2->Accept(other.get(), 10000);
    t2.join();
    EXPECT_FALSE(refused);
}

TEST(SvcCertificate, RefusesNamesThatCannotBeCertificateNames) {
    std::string cert, key, error;
    // An empty list, a name with a comma and a name with a space each make MakeSelfSigned fail.
    EXPECT_FALSE(CSvcCertificate::MakeSelfSigned({}, 30, &cert, &key, &error));
    EXPECT_FALSE(CSvcCertificate::MakeSelfSigned({"a,b"}, 30, &cert, &key, &error));
    EXPECT_FALSE(CSvcCertificate::MakeSelfSigned({"host name"}, 30, &cert, &key, &error));
}

TEST(SvcCertificate, MadeOnceInTheDataDirectoryWithThePrivateKeyKeptPrivate) {
    STempDir dir;
    SSvcCertInfo first, second;
    std::string error;
    ASSERT_TRUE(CSvcCertificate::EnsureInDir(dir.path, {"127.0.0.1"}, &first, &error)) << error;
    EXPECT_TRUE(first.created);
    EXPECT_EQ(first.certPath, dir.path + "/cert.pem");
    // The certificate can be read by everyone, the key only by its owner.
    EXPECT_EQ(ModeOf(first.certPath), 0644u);
    EXPECT_EQ(ModeOf(first.keyPath), 0600u);
    EXPECT_EQ(first.fingerprint.size(), 32u * 3 - 1);  // "AB:" x 32 without the last colon

    ASSERT_TRUE(CSvcCertificate::EnsureInDir(dir.path, {"127.0.0.1"}, &second, &error)) << error;
    // The second call loads the existing pair: created stays false and the fingerprint is the
    // same.
    EXPECT_FALSE(second.created);
    EXPECT_EQ(second.fingerprint, first.fingerprint);
    std::string error2;
    EXPECT_TRUE(CZELNet_TLSContext::ServerFromFiles(second.certPath.c_str(), second.keyPath.c_str(), &error2))
        << error2;
}

TEST(SvcCertificate, HalfAPairIsRefusedNotReplaced) {
    STempDir dir;
    SSvcCertInfo info;
    std::string error;
    ASSERT_TRUE(CSvcCertificate::EnsureInDir(dir.path, {"127.0.0.1"}, &info, &error));
    fs::remove(info.keyPath);
    // With key.pem removed, the call fails, names the missing file, and writes no new key.
    EXPECT_FALSE(CSvcCertificate::EnsureInDir(dir.path, {"127.0.0.1"}, &info, &error));
    EXPECT_NE(error.find("key.pem is missing"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(info.keyPath));

    // A file that holds no certificate is reported, not overwritten.
    STempDir dir2;
    // Each temporary stream writes its text and closes at the end of the statement.
    std::ofstream(dir2.path + "/cert.pem") << "not a certificate";
    std::ofstream(dir2.path + "/key.pem") << "not a key";
    EXPECT_FALSE(CSvcCertificate::EnsureInDir(dir2.path, {"127.0.0.1"}, &info, &error));
    EXPECT_NE(error.find("no certificate"), std::string::npos) << error;
}
