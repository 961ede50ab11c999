#include "ZELNet_TCPConnecter.h"

CZELNet_TCPConnecter::CZELNet_TCPConnecter() : m_client(std::make_unique<CZELNet_TCPClient>(this)) {}

CZELNet_TCPConnecter::~CZELNet_TCPConnecter() {
    // No request may wait while the connection goes, and no reply may arrive on a half-dead
    // interface.
    Stop();
    m_client.reset();
}
