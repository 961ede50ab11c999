/*
 * Builds the game client for one table entry, either the computer player for a seat or the
 * spectator client for the watcher entry, and puts it on a framework client manager. The manager
 * owns the channel, which sends through the given sender. Receive then feeds arriving game packets
 * into the channel. The destructor tears down the manager before the client.
 */
#include "BotGameLink.h"

#include <utility>

#include "BotPlayer.h"
#include "BotWatcher.h"
#include "SvcMsgCodes.h"
#include "ZELTGM_ClientMgr.h"

CBotGameLink::CBotGameLink(int entry, int character, const stWBNSVC_TAKUMEMBER_DETAIL& detail, bool fast,
                           CBotGameObserver* observer, CBotGameChannel::Sender send)
    : m_entry(entry) {
    if (entry == SVCMSG_ENTRY_WATCHER) {
        m_client = std::make_unique<CBotWatcher>(observer);
    } else {
        m_client = std::make_unique<CBotPlayer>(character, observer);
        // Only a seated player gets its entry number here; the spectator client is given none.
        m_client->SetEntryNo(entry);
    }
    m_client->SetUserInfo(&detail);
    // The second argument turns pacing off (0) when fast is set and on (1) otherwise.
    m_manager = std::make_unique<CZELTGM_ClientMgr>(m_client.get(), fast ? 0 : 1);
    auto channel = std::make_unique<CBotGameChannel>(std::move(send));
    // A raw pointer is kept so Receive can reach the channel; it stays valid only as long as
    // m_manager lives.
    m_channel = channel.get();
    // Connected from the start: attaching it makes the control enter the game at once.
    m_manager->SetChannel(channel.release());
}

CBotGameLink::~CBotGameLink() {
    // The manager holds a plain pointer to the client, so it must go first.
    m_manager.reset();
    m_client.reset();
}

void CBotGameLink::Receive(const void* data, int len) {
    // Null or empty packets are dropped.
    if (m_channel && data && len > 0) m_channel->NotifyDataRecv(data, len);
}
