#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "CmnData.h"
#include "UsrProtocol.h"
#include "ZELUsrClt_Errors.h"
#include "ZELUsrClt_ServerAddress.h"

class CUsrConnection;
class CZELNet_TLSContext;

// The client's connection to the user service: one TLS connection that logs a user in, enters
// the service and its rooms, moves to other servers, and carries service data both ways
// (PROTOCOL.md describes what travels).
//
// Calls that wait for the service's answer (Login, LoginService, RoomIn, SetHandle,
// ChangeRoom) run one at a time on the caller's thread and wait at most the answer time (20 s
// unless set). They answer true when the service answered (the answer's code and texts are
// then read with GetAnswerCode, GetAnswerMsg and GetInfo) and false when it did not, with the
// reason in GetLastErrorCode. Logout may be called from any thread at any time and ends a
// waiting call at once.
//
// The service's data and the loss of the connection are delivered through the virtual
// operations OnServiceData and OnDisconnect, one at a time, on the library's own thread; a
// derived class must call Logout in its own destructor, so that nothing is delivered to a
// half-destroyed object. Those operations may send (SendServiceData) and may call Logout, but
// a waiting call made from them fails at once (11011): its answer would have to come through
// the very thread that waits.
class CZELUsrCltIF {
public:
    CZELUsrCltIF();
    virtual ~CZELUsrCltIF();
    CZELUsrCltIF(const CZELUsrCltIF&) = delete;
    CZELUsrCltIF& operator=(const CZELUsrCltIF&) = delete;

    // ---- Settings (before Login) ----
    // The service's address: a dotted IPv4 address or a host name, and the port.
    bool SetServer(const char* host, unsigned short port);
    // Trust the CA certificates of a PEM file; null or empty: the system's store. False (error
    // 11010) when the file cannot be read; the previous trust then stays.
    bool SetTrust(const char* caFile);
    // Trust as a ready client context (a test's own CA, say). Null: the system's store.
    void SetTrustContext(std::shared_ptr<const CZELNet_TLSContext> tls);
    // The program version the log-in carries (major x 10000 + minor x 100 + patch); by default
    // this library's own.
    void SetProgramVersion(uint32_t version);
    // Time limits in ms for an answer (default 20000) and for connecting with TLS (10000).
    void SetAnswerTimeout(int ms);
    void SetConnectTimeout(int ms);

    // ---- Session ----
    // Connects and logs in. True when the service answered: codes 0-99 leave the user logged
    // in (IsOnline), every other code ends the connection again. id (1-11 bytes) and password
    // (1-23 bytes) are Shift-JIS.
    bool Login(const char* id, const char* password);
    // Enters the service with its first message (size bytes, may be 0); the answer's data is
    // copied to answer (when given). True when the service answered.
    bool LoginService(int service, unsigned int flags, const void* first, int size, CCmnData* answer);
    // Enters a room of the service; null and 0: the service's entrance room. The answer's data
    // is copied to answer (when given). True when the service answered.
    bool RoomIn(const void* room, int size, CCmnData* answer);
    // Moves the session to the server at address (PROTOCOL.md, "Room moves"). True when the
    // session is there; false leaves it where it was (11004 when the service refused).
    bool ChangeRoom(const stSERVER_ADDRESS* address);
    // Sends service data of kind 101 (1 to 1,000,000 bytes) without waiting.
    bool SendServiceData(const void* data, int size);
    // Chooses the handle name (1-23 bytes, Shift-JIS). True when the service answered; code 0
    // means it is set (GetHandle).
    bool SetHandle(const char* name);
    // Ends the session: tells the service (when online), closes the connection and ends any
    // waiting call. No OnDisconnect follows, and once it returns no OnServiceData runs: it waits
    // for one in progress (unless called from it), so the caller must not hold anything those
    // operations wait for. Safe at any time, from any thread.
    void Logout();

    // ---- State ----
    int GetLastErrorCode() const { return m_lastError.load(); }
    int GetUserNo() const { return m_userNo.load(); }
    bool IsOnline() const;
    // The handle name the service knows for the user; empty when none is chosen yet.
    std::string GetHandle() const;
    // The last answer (of the last call that got one).
    int GetAnswerCode() const;
    // Zero-terminated Shift-JIS; valid until the next waiting call.
    const char* GetAnswerMsg() const;
    // Copies the answer's information block to out (when given); its size.
    int GetInfo(CCmnData* out) const;
    // The reason and text of the service's last BYE (0 and empty when none came).
    int GetByeCode() const;
    std::string GetByeMsg() const;

protected:
    // The connection was lost (not after Logout): error is GetLastErrorCode.
    virtual void OnDisconnect(int error) {}
    // Service data arrived; kind 101 is the mahjong service's.
    virtual void OnServiceData(int kind, const unsigned char* data, int size) {}

private:
    struct SPending;

    bool Fail(int error);
    bool CanWait();
    std::shared_ptr<CUsrConnection> NewConnection();
    // Opens conn to host:port; 0 or the error.
    int Open(const std::shared_ptr<CUsrConnection>& conn, const std::string& host, uint16_t port);
    // Sends form on conn and waits for the answer of the given form and serial. 0 or the error.
    int Request(const std::shared_ptr<CUsrConnection>& conn, const UsrBytes& form, uint16_t answerForm,
                uint32_t serial);
    // Waits for a request made on the current connection with a SUsrAnswer reply.
    bool AnswerRequest(const UsrBytes& form, uint32_t serial, CCmnData* answer);
    uint32_t NextSerial() { return ++m_serial; }
    std::shared_ptr<CUsrConnection> Current() const;
    void KeepAnswer(int code, const std::string& message, const UsrBytes& info);
    void ReleaseRetired();

    // On a connection's receive thread.
    void HandleForm(CUsrConnection* conn, const uint8_t* form, int len);
    void HandleClosed(CUsrConnection* conn, int error);

    // Settings.
    mutable std::mutex m_settingsLock;
    std::string m_host;
    uint16_t m_port = 0;
    std::shared_ptr<const CZELNet_TLSContext> m_tls;
    uint32_t m_programVersion;
    std::atomic<int> m_answerTimeoutMs{20000};
    std::atomic<int> m_connectTimeoutMs{10000};

    std::mutex m_callLock;  // one waiting call at a time

    // The connection and the waiting request; guarded by m_lock.
    mutable std::mutex m_lock;
    std::condition_variable m_answered;
    std::shared_ptr<CUsrConnection> m_conn;                  // the logged-in connection
    std::shared_ptr<CUsrConnection> m_opening;               // a connection being opened for Login or a move
    std::vector<std::shared_ptr<CUsrConnection>> m_retired;  // closed, their threads not yet waited for
    std::unique_ptr<SPending> m_pending;
    uint64_t m_generation = 0;  // counts Logouts, so a call started before one fails

    // One delivery at a time; Logout takes it too, so that no delivery runs once it returns
    // (recursive: Logout may be called from a delivery).
    std::recursive_mutex m_deliverLock;

    std::atomic<int> m_lastError{0};
    std::atomic<int> m_userNo{0};
    std::atomic<uint32_t> m_serial{0};
    std::string m_handle;  // guarded by m_lock

    // The last answer: written by the waiting calls, read after them.
    int m_answerCode = 0;
    std::string m_answerMsg;
    UsrBytes m_info;
    int m_byeCode = 0;  // guarded by m_lock
    std::string m_byeMsg;
};
