#pragma once

#include <memory>

#include "BotGameChannel.h"
#include "PlayerInfo.h"

class CBotGameObserver;
class CMahjongClient;
class CZELTGM_ClientMgr;

// The link between one game at the bot's table and the service connection, as the desktop
// client makes it: the bot's game client (the computer player for a seat, the spectator client
// for entry 254) on a framework client manager whose channel sends room message 99. It owns
// the client, the manager and (through the manager) the channel; the channel reports itself
// connected at once, so a player enters the game with its details and a spectator asks for
// the table.
//
// Threads: made, fed and destroyed on the connection's delivery thread (or while nothing is
// delivered); packets go out from there too.
class CBotGameLink {
public:
    // entry 1-4 plays that seat with the computer player of character (0: the next one), entry
    // 254 watches. detail: the user's own details, sent with the entry. fast: no pacing.
    CBotGameLink(int entry, int character, const stWBNSVC_TAKUMEMBER_DETAIL& detail, bool fast,
                 CBotGameObserver* observer, CBotGameChannel::Sender send);
    // The manager (channel, then control) before the client it drives.
    ~CBotGameLink();
    CBotGameLink(const CBotGameLink&) = delete;
    CBotGameLink& operator=(const CBotGameLink&) = delete;

    // One framework packet from the game server.
    void Receive(const void* data, int len);

    int GetEntry() const { return m_entry; }
    CMahjongClient* GetClient() const { return m_client.get(); }

private:
    const int m_entry;
    std::unique_ptr<CMahjongClient> m_client;
    std::unique_ptr<CZELTGM_ClientMgr> m_manager;
    CBotGameChannel* m_channel = nullptr;  // owned by m_manager
};
