/*
 * Wraps the user-service client library for tests. Service data the library delivers is split into
 * code/length records and queued under one mutex. WaitRecord and TakeRecords consume that queue,
 * and a condition variable wakes waiters on each delivery. The other calls pass straight through
 * to the library. Login and LoginService count as success only when the library call succeeds and
 * the answer code is 0.
 */
#include "TestRealClient.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>

#include "ZELUsrCltIF.h"

namespace {

// Reads four bytes as a big-endian signed value; for example, 00 00 01 02 gives 258.
int32_t Be32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]);
}

}  // namespace

class CTestRealClient::CImpl : public CZELUsrCltIF {
public:
    // Logs out before the library base is destroyed, so the connection ends while this object's
    // callbacks still exist.
    ~CImpl() override { Logout(); }

    std::mutex lock;
    std::condition_variable arrived;
    // Received records in arrival order, each a code and its data without the 8-byte header.
    std::deque<std::pair<int32_t, Bytes>> records;

protected:
    // Called by the library for each delivery; the record queue is filled under `lock`.
    void OnServiceData(int kind, const unsigned char* data, int size) override {
        const std::lock_guard<std::mutex> guard(lock);
        // A run of records: code, length, data.
        for (int pos = 0; pos + 8 <= size;) {
            const int32_t code = Be32(data + pos);
            const int32_t len = Be32(data + pos + 4);
            // A negative length, or one running past the buffer, stops the walk and drops the rest
            // of the delivery. For example, with size 20 and a first record of length 4, the next
            // header at position 12 may only carry length 0.
            if (len < 0 || len > size - pos - 8) break;
            records.emplace_back(code, Bytes(data + pos + 8, data + pos + 8 + len));
            pos += 8 + len;
        }
        // Waiters are woken even when nothing was parsed. They rescan and go back to waiting.
        arrived.notify_all();
    }
};

CTestRealClient::CTestRealClient(uint16_t port, std::shared_ptr<const CZELNet_TLSContext> trust)
    : m(std::make_unique<CImpl>()) {
    m->SetServer("127.0.0.1", port);
    m->SetTrustContext(std::move(trust));
}

CTestRealClient::~CTestRealClient() = default;

bool CTestRealClient::Login(const std::string& id, const std::string& password) {
    return m->Login(id.c_str(), password.c_str()) && m->GetAnswerCode() == 0;
}

bool CTestRealClient::LoginService(const Bytes& first, Bytes* answer) {
    CCmnData data;
    // The answer data is copied out only when the call succeeded with answer code 0; otherwise
    // *answer is left untouched.
    if (!m->LoginService(101, 0x1000000, first.data(), static_cast<int>(first.size()), &data) ||
        m->GetAnswerCode() != 0) {
        return false;
    }
    answer->assign(data.Data(), data.Data() + data.Size());
    return true;
}

bool CTestRealClient::RoomIn() {
    return m->RoomIn(nullptr, 0, nullptr) && m->GetAnswerCode() == 0;
}

bool CTestRealClient::Send(const Bytes& records) {
    return m->SendServiceData(records.data(), static_cast<int>(records.size()));
}

void CTestRealClient::Logout() {
    m->Logout();
}

int32_t CTestRealClient::GetUserNo() const {
    return m->GetUserNo();
}

// Returns the oldest queued record with that code and removes it, so a second call waits for the
// next one. Records that arrived before the call are found by the first scan.
bool CTestRealClient::WaitRecord(int32_t code, Bytes* data, int timeoutMs) {
    std::unique_lock<std::mutex> guard(m->lock);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        for (auto it = m->records.begin(); it != m->records.end(); ++it) {
            if (it->first == code) {
                *data = std::move(it->second);
                m->records.erase(it);
                return true;
            }
        }
        // Spurious wakeups just rescan. Once the deadline passes, it returns false without a final
        // scan.
        if (m->arrived.wait_until(guard, deadline) == std::cv_status::timeout) return false;
    }
}

// Removes every queued record with that code, oldest first, without waiting.
std::vector<CTestRealClient::Bytes> CTestRealClient::TakeRecords(int32_t code) {
    const std::lock_guard<std::mutex> guard(m->lock);
    std::vector<Bytes> out;
    for (auto it = m->records.begin(); it != m->records.end();) {
        if (it->first == code) {
            out.push_back(std::move(it->second));
            it = m->records.erase(it);
        } else {
            ++it;
        }
    }
    return out;
}
