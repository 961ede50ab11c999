/*
 * Makes one client connection attempt. The socket connect, the TLS handshake and the hello
 * handshake share one time budget, and each failure is recorded on the channel so that
 * GetLastErrorCode can report it.
 */
#include "ZELNet_TCPClient.h"

#include "CmnTick.h"
#include "NetSocketStream.h"
#include "ZELNet_TCPErrors.h"
#include "ZELNet_TLSContext.h"

CZELNet_TCPClient::CZELNet_TCPClient(CZELNet_ClientIF* ifc)
    : m_channel(std::make_unique<CZELNet_ClientChannelTCP>()) {
    m_channel->AttachIF(ifc);
}

CZELNet_TCPClient::~CZELNet_TCPClient() {
    m_channel.reset();
}

void CZELNet_TCPClient::AttachIF(CZELNet_ClientIF* ifc) {
    m_channel->AttachIF(ifc);
}

bool CZELNet_TCPClient::Connect(const char* host, unsigned short port) {
    // Drops any earlier connection and its error, so GetLastErrorCode reports only this attempt.
    m_channel->Close(ZELNET_TCP_OK);
    m_channel->ResetError();
    // Refuses a missing context or a server context; only a plain context or a client context may
    // connect.
    if (!m_tls || !(m_tls->IsPlain() || !m_tls->IsServer())) {
        m_channel->RecordError(ZELNET_TCP_TLS_NOCONTEXT);
        return false;
    }
    const uint32_t start = CmnGetTick();
    // Time left of the budget, e.g. with 10000 ms and 3000 ms spent on the connect it answers
    // 7000; it can go negative once the budget is spent.
    auto left = [&] { return m_handshakeMs - static_cast<int>(CmnGetTick() - start); };
    int fd = -1;
    int code = CNetSocketStream::Connect(host, port, m_handshakeMs, &fd);
    if (code != ZELNET_TCP_OK) {
        m_channel->RecordError(code);
        return false;
    }
    auto stream = std::make_unique<CNetSocketStream>(fd);
    code = stream->Handshake(*m_tls, host, left(), nullptr);
    if (code != ZELNET_TCP_OK) {
        m_channel->RecordError(code);
        return false;
    }
    // The key and the times come with the server's hello.
    m_channel->SetSessionParams(nullptr, 0, 0);
    std::shared_ptr<SNetHandshake> handshake;
    code = m_channel->Attach(std::move(stream), &handshake);
    if (code == ZELNET_TCP_OK) code = handshake->Wait(left(), nullptr);
    if (code == ZELNET_TCP_OK) return true;
    // A close records its own reason; a time-out leaves the connection open.
    m_channel->RecordError(code);
    return false;
}

void CZELNet_TCPClient::Close() {
    m_channel->Close(ZELNET_TCP_OK);
}
