#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CZELNet_TLSContext;

// The user-service client library (CZELUsrCltIF) as a test drives it, recording the service
// data it delivers. Its header stays out of this one: it brings its own stSERVER_ADDRESS, which
// the service messages' headers declare as well.
class CTestRealClient {
public:
    using Bytes = std::vector<uint8_t>;

    CTestRealClient(uint16_t port, std::shared_ptr<const CZELNet_TLSContext> trust);
    ~CTestRealClient();

    // The calls of the library; each true when the service answered with code 0.
    bool Login(const std::string& id, const std::string& password);
    bool LoginService(const Bytes& first, Bytes* answer);
    bool RoomIn();
    bool Send(const Bytes& records);
    void Logout();
    int32_t GetUserNo() const;

    // Waits until service data holding a record with that code arrived; that record's data.
    bool WaitRecord(int32_t code, Bytes* data, int timeoutMs = 20000);
    // Records of that code received so far, taken out.
    std::vector<Bytes> TakeRecords(int32_t code);

private:
    class CImpl;
    std::unique_ptr<CImpl> m;
};
