/*
 * Filters the messages that the transport's frame reader completes. Each one is checked for an
 * allowed type and payload length and then handed to the sink. The first error is latched in
 * m_error, so every later Feed returns it without reading more bytes.
 */
#include "UsrStreamReader.h"

#include "NetFrame.h"
#include "ZELNet_TCPErrors.h"

int CUsrStreamReader::Feed(const void* data, int n, const UsrMessageSink& sink) {
    if (m_error) return m_error;
    const int code = m_reader.Feed(data, n, nullptr, [&](bool, const CCmnData& message) {
        // The frame reader's error for a refused message is 5; a protocol fault found here is
        // kept aside so that the stream reports 7 instead.
        if (m_error) return false;
        // Byte 5 of the frame header holds the message type, and the payload starts right after
        // the fixed header.
        const int type = message.Data(0)[5];
        const int len = message.Size() - kNetFrameHeaderSize;
        const uint8_t* payload = message.Data(kNetFrameHeaderSize);
        bool allowed = false;
        switch (type) {
            case NETMSG_KEEPALIVE:
            case NETMSG_PING:
            case NETMSG_PING_ANSWER:
                allowed = len == 0;
                break;
            case NETMSG_DATA:
                allowed = len > 0;
                break;
            default:
                break;
        }
        if (!allowed) {
            m_error = ZELNET_TCP_PROTOCOL;
            return false;
        }
        if (!sink(type, payload, len)) {
            m_error = ZELNET_TCP_QUEUE;
            return false;
        }
        return true;
    });
    if (m_error) return m_error;
    if (code) m_error = code;
    return m_error;
}

void CUsrStreamReader::Reset() {
    m_reader.Reset();
    m_error = 0;
}
