/*
 * Builds the outgoing frames of one connection. Every public call goes through Message, which lets
 * the frame encoder split the payload and stamps each frame with a running count; the count is
 * kept only when encoding succeeds, so a failed form leaves neither frames nor used numbers.
 */
#include "UsrFramer.h"

#include "NetFrame.h"
#include "ZELNet_TCPErrors.h"

int CUsrFramer::Message(int type, const uint8_t* data, int n, bool priority, UsrBytes* out) {
    const size_t start = out->size();
    uint32_t sent = m_sent;
    const int code =
        CNetFrame::EncodeMessage(type, data, n, priority, false, nullptr, [&](const uint8_t* frame, int len) {
            const size_t at = out->size();
            out->insert(out->end(), frame, frame + len);
            // The count is cast to a byte, so sequence numbers wrap: with m_sent at 255, a
            // two-frame form gets 255 and 0 and leaves m_sent at 257.
            CNetFrame::SetSequence(out->data() + at, static_cast<uint8_t>(sent++));
            return true;
        });
    if (code != ZELNET_TCP_OK) {
        out->resize(start);
        return code;
    }
    m_sent = sent;
    return ZELNET_TCP_OK;
}

int CUsrFramer::Form(const UsrBytes& form, UsrBytes* out) {
    if (form.empty()) return ZELNET_TCP_PROTOCOL;
    if (form.size() > static_cast<size_t>(kUsrMaxForm)) return ZELNET_TCP_PROTOCOL;
    return Message(NETMSG_DATA, form.data(), static_cast<int>(form.size()), false, out);
}

void CUsrFramer::KeepAlive(UsrBytes* out) {
    Message(NETMSG_KEEPALIVE, nullptr, 0, true, out);
}

void CUsrFramer::Ping(UsrBytes* out) {
    Message(NETMSG_PING, nullptr, 0, true, out);
}

void CUsrFramer::PingAnswer(UsrBytes* out) {
    Message(NETMSG_PING_ANSWER, nullptr, 0, false, out);
}
