#pragma once

#include <cstdint>
#include <memory>

class CSvcConnection;

// What the service does with its connections. Calls for one connection never overlap and come
// in order: open, messages, closed. A connection whose TLS handshake fails is never reported.
class CSvcConnHandler {
public:
    virtual ~CSvcConnHandler() = default;

    // The TLS handshake is done; the connection may be used.
    virtual void OnConnOpen(const std::shared_ptr<CSvcConnection>& conn) = 0;
    // One complete data message (keep-alives and pings are dealt with below this): len bytes,
    // at least one, valid during the call only.
    virtual void OnConnMessage(const std::shared_ptr<CSvcConnection>& conn, const uint8_t* payload,
                               int len) = 0;
    // The connection ended, with the first reason given (ESvcCloseReason).
    virtual void OnConnClosed(const std::shared_ptr<CSvcConnection>& conn, int reason) = 0;
};
