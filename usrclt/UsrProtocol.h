#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The forms of the user-service protocol: what a client and the service say to each other
// inside the data messages (frame type 1) of one TLS connection. Each form has exactly one
// encoder and one decoder here, used by the client library and by the service alike; PROTOCOL.md
// in this folder lays every form out byte by byte.
//
// Every form starts with a 4-byte head: the form code (16-bit big-endian) and two bytes written
// as zero and ignored when read. Integers are big-endian. A text or block travels as its length
// (8, 16 or 32 bits, as the form says) followed by that many bytes; texts are Shift-JIS bytes
// without a terminating zero. A decoder accepts a form only when every length is within its
// limit and the form ends exactly after its last field.
//
// Plain code without sockets or threads.

using UsrBytes = std::vector<uint8_t>;

// The protocol version a log-in or resume carries.
inline constexpr uint16_t kUsrProtocolVersion = 1;

// Form codes.
enum EUsrForm : uint16_t {
    USRFORM_LOGIN = 1,          // client: log in with id and password
    USRFORM_SESSION_ANS = 2,    // service: the answer to LOGIN and RESUME
    USRFORM_RESUME = 3,         // client: continue a session on another server with a ticket
    USRFORM_ANSWER = 4,         // service: the answer to SERVICE_IN, ROOM_IN, SET_HANDLE, TICKET
    USRFORM_SERVICE_IN = 5,     // client: enter a service with its first message
    USRFORM_ROOM_IN = 7,        // client: enter a room of the service
    USRFORM_SET_HANDLE = 9,     // client: choose the handle name
    USRFORM_TICKET = 11,        // client: ask for a ticket to move to another server
    USRFORM_LOGOUT = 13,        // client: end the session (no answer)
    USRFORM_SERVICE_DATA = 21,  // both: service data of a kind (101 for the mahjong service)
    USRFORM_BYE = 31,           // service: why it is about to close the connection
};

// Limits (bytes) the decoders enforce and the encoders refuse to exceed.
inline constexpr int kUsrFormHeadSize = 4;
inline constexpr int kUsrMaxId = 11;           // 1-11, Shift-JIS
inline constexpr int kUsrMaxPassword = 23;     // 1-23, Shift-JIS
inline constexpr int kUsrMaxHandle = 23;       // Shift-JIS; empty in an answer: none chosen yet
inline constexpr int kUsrMaxMessage = 4096;    // answer and bye texts
inline constexpr int kUsrMaxInfo = 65536;      // information block of an answer
inline constexpr int kUsrMaxTicket = 1024;     // 1-1024
inline constexpr int kUsrMaxRoomData = 65536;  // the room named in ROOM_IN
inline constexpr int kUsrMaxData = 1000000;    // service data, first messages, answer data
inline constexpr int kUsrMaxForm = 1020000;    // a whole form: one data message of the framing

// The service number of the mahjong service and the kind of its service data.
inline constexpr uint32_t kUsrServiceMahjong = 101;
inline constexpr uint32_t kUsrKindMahjong = 101;

// Answer codes. The meaning depends on the request answered (PROTOCOL.md); codes of 1000 and
// more always mean the request failed.
enum EUsrAnswerCode : int32_t {
    USRANS_OK = 0,
    USRANS_OK_NOTICE_5260 = 1,          // log-in and service entry: success, notice at 5260 of the info
    USRANS_HANDLE_TAKEN = 1,            // SET_HANDLE: another user has that name; choose again
    USRANS_HANDLE_REFUSED = 2,          // SET_HANDLE: the name is not acceptable; choose again
    USRANS_BAD_LOGIN = 1001,            // unknown id or wrong password
    USRANS_DISABLED = 1002,             // the account is disabled
    USRANS_THROTTLED = 1003,            // too many failed log-ins; try later
    USRANS_PROTOCOL = 1004,             // protocol version not served
    USRANS_BUSY = 1005,                 // the service cannot serve now (overload, internal failure)
    USRANS_TICKET = 1006,               // ticket unknown, expired or not for this server
    USRANS_STATE = 1007,                // the request does not fit the session's state
    USRANS_NO_SERVICE = 1008,           // unknown service number
    USRANS_MALFORMED = 1009,            // the request broke its form
    USRANS_HANDLE_SET = 1010,           // SET_HANDLE: the user already has a handle name
    USRANS_LOGGED_IN_ELSEWHERE = 1011,  // BYE: the same user logged in on another connection
    USRANS_SHUTDOWN = 1012,             // BYE: the service is stopping
    USRANS_VERSION = 9001,              // the client's program version is older than the minimum
};

struct SUsrLogin {
    uint32_t serial = 0;
    uint16_t protocol = kUsrProtocolVersion;
    uint32_t programVersion = 0;
    std::string id;        // Shift-JIS, 1-11 bytes
    std::string password;  // Shift-JIS, 1-23 bytes
};

struct SUsrResume {
    uint32_t serial = 0;
    uint16_t protocol = kUsrProtocolVersion;
    uint32_t programVersion = 0;
    UsrBytes ticket;  // 1-1024 bytes
};

// The answer to a log-in or a resume.
struct SUsrSessionAnswer {
    uint32_t serial = 0;
    int32_t code = 0;
    int32_t userNo = 0;
    uint32_t keepAliveMs = 0;  // the interval both sides keep; 0: no keep-alive
    std::string handle;        // 0-23 bytes; empty: the user has none yet
    std::string message;       // 0-4096 bytes
    UsrBytes info;             // 0-65536 bytes
};

struct SUsrServiceIn {
    uint32_t serial = 0;
    uint32_t service = 0;
    uint32_t flags = 0;
    UsrBytes first;  // 0-1,000,000 bytes
};

struct SUsrRoomIn {
    uint32_t serial = 0;
    UsrBytes room;  // 0-65536 bytes; empty: the service's entrance room
};

struct SUsrSetHandle {
    uint32_t serial = 0;
    std::string handle;  // 1-23 bytes
};

struct SUsrTicket {
    uint32_t serial = 0;
};

// The answer to SERVICE_IN, ROOM_IN, SET_HANDLE and TICKET.
struct SUsrAnswer {
    uint32_t serial = 0;
    int32_t code = 0;
    std::string message;  // 0-4096 bytes
    UsrBytes info;        // 0-65536 bytes
    UsrBytes data;        // 0-1,000,000 bytes (TICKET: the ticket)
};

struct SUsrServiceData {
    uint32_t kind = 0;
    UsrBytes data;  // 1-1,000,000 bytes
};

struct SUsrBye {
    int32_t code = 0;
    std::string message;  // 0-4096 bytes
};

class CUsrProtocol {
public:
    // The form code of a form, or -1 when it is shorter than the head.
    static int PeekForm(const uint8_t* p, int len);

    // Encoders: false (out untouched) when a field is beyond its limit.
    static bool EncodeLogin(const SUsrLogin& in, UsrBytes* out);
    static bool EncodeResume(const SUsrResume& in, UsrBytes* out);
    static bool EncodeSessionAnswer(const SUsrSessionAnswer& in, UsrBytes* out);
    static bool EncodeServiceIn(const SUsrServiceIn& in, UsrBytes* out);
    static bool EncodeRoomIn(const SUsrRoomIn& in, UsrBytes* out);
    static bool EncodeSetHandle(const SUsrSetHandle& in, UsrBytes* out);
    static bool EncodeTicket(const SUsrTicket& in, UsrBytes* out);
    static bool EncodeAnswer(const SUsrAnswer& in, UsrBytes* out);
    static bool EncodeLogout(UsrBytes* out);
    static bool EncodeServiceData(uint32_t kind, const void* data, int len, UsrBytes* out);
    static bool EncodeBye(const SUsrBye& in, UsrBytes* out);

    // Decoders: false when the bytes are not that form (wrong code, a length beyond its limit,
    // too short, or bytes left over). out may be partly written then.
    static bool DecodeLogin(const uint8_t* p, int len, SUsrLogin* out);
    static bool DecodeResume(const uint8_t* p, int len, SUsrResume* out);
    static bool DecodeSessionAnswer(const uint8_t* p, int len, SUsrSessionAnswer* out);
    static bool DecodeServiceIn(const uint8_t* p, int len, SUsrServiceIn* out);
    static bool DecodeRoomIn(const uint8_t* p, int len, SUsrRoomIn* out);
    static bool DecodeSetHandle(const uint8_t* p, int len, SUsrSetHandle* out);
    static bool DecodeTicket(const uint8_t* p, int len, SUsrTicket* out);
    static bool DecodeAnswer(const uint8_t* p, int len, SUsrAnswer* out);
    static bool DecodeLogout(const uint8_t* p, int len);
    static bool DecodeServiceData(const uint8_t* p, int len, SUsrServiceData* out);
    static bool DecodeBye(const uint8_t* p, int len, SUsrBye* out);
};
