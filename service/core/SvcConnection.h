#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// One client's connection as the service's message handlers see it, whatever carries it (TLS
// over TCP in the service, a recording stand-in in tests). Every operation may be called from
// any thread. Messages are delivered to the handler one at a time per connection (never two
// of the same connection at once), in the order they arrived.
class CSvcConnection {
public:
    virtual ~CSvcConnection() = default;

    // Numbered from 1 in the order of connecting; never reused while the process runs.
    virtual uint64_t GetId() const = 0;
    // The client's address (IP text), for the log and for throttling log-ins.
    virtual const std::string& GetPeerAddress() const = 0;

    // Queues one message of the given framing type; false when the connection is closed or
    // closing, or the message cannot be framed (over 1,020,000 bytes).
    virtual bool Send(int type, const void* data, int len) = 0;
    // Ends the connection (once; later calls do nothing). The handler hears of it with the
    // first reason given.
    virtual void Close(int reason) = 0;
    // Ends the connection after what is queued has been sent (a last answer, a farewell): no
    // more is sent or read, and at most a few seconds later the connection is closed.
    virtual void Finish(int reason) = 0;
    virtual bool IsClosed() const = 0;

    // Runs fn after the messages delivered so far, never at the same time as the delivery of
    // another message of this connection: work finished on another thread comes back here to
    // touch the connection's state. Dropped when the connection is closed.
    virtual void Post(std::function<void()> fn) = 0;

    // A request the service works on elsewhere (a log-in, database work) starts: false when the
    // connection has too many at once, and then the connection is closed.
    virtual bool BeginWork() = 0;
    virtual void EndWork() = 0;

    // The client logged in: the log-in time-out no longer applies.
    virtual void SetAuthenticated() = 0;

    // The handler's own state for this connection.
    void SetContext(std::shared_ptr<void> context) { m_context = std::move(context); }
    const std::shared_ptr<void>& GetContext() const { return m_context; }

private:
    std::shared_ptr<void> m_context;
};
