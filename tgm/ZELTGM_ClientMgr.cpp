#include "ZELTGM_ClientMgr.h"

#include <mutex>

#include "ZELNet_ClientChannel.h"
#include "ZELTGM_ClientCtrl.h"

CZELTGM_ClientMgr::CZELTGM_ClientMgr(CZELTGM_BaseClient* client, int wait)
    : m_ctrl(std::make_unique<CZELTGM_ClientCtrl>(client, nullptr, wait)) {}

CZELTGM_ClientMgr::~CZELTGM_ClientMgr() {
    {
        std::lock_guard<CCmnMutex> guard(m_lock);
        m_channel.reset();
    }
    m_ctrl.reset();
}

void CZELTGM_ClientMgr::SetChannel(CZELNet_ClientChannel* channel) {
    std::lock_guard<CCmnMutex> guard(m_lock);
    if (channel == m_channel.get()) return;
    // The old channel goes before the new one is attached: its destruction lets go of the
    // control, and none of its packets can mix with the new channel's.
    m_channel.reset();
    m_channel.reset(channel);
    if (channel) channel->AttachIF(m_ctrl.get());
}

CZELNet_ClientChannel* CZELTGM_ClientMgr::GetChannnel() {
    std::lock_guard<CCmnMutex> guard(m_lock);
    return m_channel.get();
}
