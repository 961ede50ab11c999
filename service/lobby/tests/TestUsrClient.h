#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "CmnData.h"
#include "UsrFramer.h"
#include "UsrProtocol.h"
#include "UsrStreamReader.h"

class CZELNet_TLSContext;
struct ssl_st;

// A test's client of the service, speaking the user-service protocol by hand over real TLS so
// that a test sees every form and can send what a well-behaved client never would. Blocking;
// every wait has a limit. Keep-alives are read and dropped, pings answered.
class CTestUsrClient {
public:
    using Bytes = std::vector<uint8_t>;
    struct SRecord {
        int32_t code = 0;
        Bytes data;
    };

    // Connects to 127.0.0.1:port trusting tls. Null when that fails.
    static std::unique_ptr<CTestUsrClient> Connect(uint16_t port, const CZELNet_TLSContext* tls);
    ~CTestUsrClient();

    bool SendForm(const UsrBytes& form);
    // Frames as they are, already numbered or not (for broken input).
    bool SendRaw(const Bytes& bytes);
    // A data message of any content (at least one byte), numbered as the next frames.
    bool SendMessage(const Bytes& payload);

    // ---- the protocol's steps; each waits for its answer (false: none came) ----
    bool Login(const std::string& idSjis, const std::string& password, SUsrSessionAnswer* answer,
               uint32_t programVersion = 10000, uint16_t protocol = kUsrProtocolVersion);
    bool SetHandle(const std::string& handleSjis, SUsrAnswer* answer);
    // first: service message records; the answer's data records land in Records().
    bool ServiceIn(const CCmnData& first, SUsrAnswer* answer, uint32_t service = kUsrServiceMahjong);
    bool RoomIn(SUsrAnswer* answer);
    bool Logout();
    // One service message record as service data.
    bool SendRecord(int32_t code, const CCmnData& data);

    // Waits for the next record with that code (records of other codes stay queued).
    bool WaitRecord(int32_t code, SRecord* record, int timeoutMs = 20000);
    // Waits for room message code (inside record 201); other room messages are dropped.
    bool WaitRoomMessage(uint16_t code, Bytes* data, int timeoutMs = 20000);
    // Records received so far and not taken.
    std::deque<SRecord>& Records() { return m_records; }
    // Reads whatever arrives within timeoutMs.
    void Drain(int timeoutMs);
    // True when the service closed the connection within the time; a BYE before it lands in
    // GetBye.
    bool WaitClosed(int timeoutMs = 20000);
    bool GotBye() const { return m_gotBye; }
    const SUsrBye& GetBye() const { return m_bye; }
    bool IsClosed() const { return m_closed; }
    uint32_t NextSerial() { return ++m_serial; }

private:
    CTestUsrClient() = default;
    // Reads for at most timeoutMs; false when the connection ended or nothing came.
    bool Pump(int timeoutMs);
    bool OnMessage(int type, const uint8_t* p, int len);
    template <class T>
    bool WaitAnswer(uint32_t serial, std::deque<T>& queue, T* out);

    int m_fd = -1;
    ssl_st* m_ssl = nullptr;
    CUsrFramer m_framer;
    CUsrStreamReader m_reader;
    uint32_t m_serial = 0;
    bool m_closed = false;
    bool m_gotBye = false;
    SUsrBye m_bye;
    std::deque<SUsrSessionAnswer> m_sessionAnswers;
    std::deque<SUsrAnswer> m_answers;
    std::deque<SRecord> m_records;
};
