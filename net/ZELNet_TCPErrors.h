#pragma once

// Error codes of the TCP transport: the reason a connection closed, what GetLastErrorCode
// answers and what a refused send reports.
//
// 1-10 are the transport's own. The TLS codes lie above the operating system's range of error
// numbers (Linux keeps errno values below 4096), so they can never be mistaken for one. Any
// other value is the errno of a failed socket call (ECONNREFUSED, ECONNRESET, ...).
enum ZELNetTCPError : int {
    ZELNET_TCP_OK = 0,          // none, or a close the owner asked for
    ZELNET_TCP_NOSOCKET = 1,    // no connection (or a send before the handshake completed)
    ZELNET_TCP_TIMEOUT = 2,     // handshake not completed in time, or the peer fell silent
    ZELNET_TCP_NODATA = 3,      // a send without data or with a length of 0 or less
    ZELNET_TCP_FRAME = 4,       // a frame could not be built
    ZELNET_TCP_QUEUE = 5,       // a queue or the reassembly store failed
    ZELNET_TCP_THREAD = 6,      // a thread could not be started
    ZELNET_TCP_PROTOCOL = 7,    // message too long, wrong sequence byte, oversized frame, bad
                                // hello or ping, unknown message type, chunks out of order
    ZELNET_TCP_PEERCLOSED = 8,  // the peer closed the connection
    ZELNET_TCP_MAGIC = 9,       // a frame without the magic 0x01 0x00
    ZELNET_TCP_CIPHER = 10,     // enciphering without a key, deciphering failed, or a hello
                                // reply with the wrong challenge

    ZELNET_TCP_TLS_NOCONTEXT = 10001,  // no TLS context was given (connections never go plain
                                       // unless plain TCP was asked for explicitly)
    ZELNET_TCP_TLS_HANDSHAKE = 10002,  // the TLS handshake failed: the peer does not speak
                                       // TLS 1.3 (plain TCP, say) or broke the handshake off
    ZELNET_TCP_TLS_UNTRUSTED = 10003,  // the server's certificate does not lead to a trusted CA
    ZELNET_TCP_TLS_ADDRESS = 10004,    // the certificate is not for the address connected to
    ZELNET_TCP_TLS_RECORD = 10005,     // a TLS record failed on an established connection
};
