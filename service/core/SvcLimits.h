#pragma once

#include <cstdint>

// What one client connection may do before the service disconnects it. A client breaking a
// limit loses its own connection; nobody else notices.
struct SSvcLimits {
    int maxMessageBytes = 64 * 1024;              // one incoming message, its 16-byte header included
    int requestsPerSecond = 40;                   // incoming messages, sustained
    int requestBurst = 200;                       // incoming messages at once after a quiet time
    int maxOutstanding = 16;                      // requests still being worked on (log-ins, database work)
    int64_t maxSendQueueBytes = 4 * 1024 * 1024;  // answers and room messages it has not read yet
    int handshakeTimeoutMs = 10000;               // TLS handshake
    int authTimeoutMs = 30000;                    // from connecting to a successful log-in
    int idleTimeoutMs = 45000;                    // nothing at all received, not even a keep-alive
    int keepAliveMs = 15000;                      // a keep-alive frame after this long without sending
    int maxConnections = 20000;                   // connections at once, over all clients
};

// Why a connection ended; reported to the connection's handler and in the log. The numbers
// below 20 are those of the TCP transport.
enum ESvcCloseReason : int {
    SVC_CLOSE_NORMAL = 0,        // log-out, or the service closed it
    SVC_CLOSE_TIMEOUT = 2,       // handshake, log-in or silence time-out
    SVC_CLOSE_PROTOCOL = 7,      // broken framing
    SVC_CLOSE_PEER = 8,          // the client closed
    SVC_CLOSE_MAGIC = 9,         // not our framing at all
    SVC_CLOSE_CIPHER = 10,       // an enciphered frame that cannot be read
    SVC_CLOSE_OVERSIZED = 21,    // a message over the size limit
    SVC_CLOSE_FLOOD = 22,        // over the request rate
    SVC_CLOSE_OUTSTANDING = 23,  // too many requests at once
    SVC_CLOSE_SLOW_READER = 24,  // does not read what it is sent
    SVC_CLOSE_BAD_REQUEST = 25,  // a message the service's decoder refused
    SVC_CLOSE_TLS = 26,          // the TLS handshake failed
    SVC_CLOSE_IO = 27,           // the socket failed
    SVC_CLOSE_SHUTDOWN = 28,     // the service stops
    SVC_CLOSE_REPLACED = 29,     // the same user logged in on another connection
    SVC_CLOSE_FULL = 30,         // too many connections
};

// A short English name of a close reason for the log.
const char* SvcCloseReasonText(int reason);
