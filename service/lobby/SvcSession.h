#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "PlayerInfo.h"
#include "SvcSerialQueue.h"

// What the service knows of one connection's user. Its fields are read and written on the
// connection's strand only (CSvcConnection::Post brings finished work back there); work on
// other threads takes copies.
class CSvcSession {
public:
    enum class EState {
        Connected,  // waiting for LOGIN
        LoggingIn,  // the password is being checked
        LoggedIn,   // logged in, not yet in the service
        InService,  // inside the mahjong service
    };

    explicit CSvcSession(std::shared_ptr<CSvcSerialQueue> work) : m_work(std::move(work)) {}

    EState state = EState::Connected;
    int32_t userNo = 0;
    std::string idSjis;
    std::string handleSjis;               // empty until chosen
    stWBNSVC_TAKUMEMBER_DETAIL detail{};  // the user's own details (host form), kept current
    uint8_t salon = 0;                    // the room the user is in; 0: none
    uint8_t table = 0;
    bool inRoom = false;

    // The user's storage work, in the order asked.
    CSvcSerialQueue& Work() { return *m_work; }

private:
    std::shared_ptr<CSvcSerialQueue> m_work;
};
