#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

#include "SvcMsgAnswers.h"

class QObject;

// The member list of one salon lobby or table, as last asked for (request 3), and the window
// told when it arrives (a CMemberListEvent of the asked type).
class CMemberListCtrl {
public:
    // Remembers what was asked for and forgets the previous list. The window must stay alive
    // until the next Request or Clear.
    void Request(QObject* wnd, int message, uint8_t salonNo, uint8_t takuNo);
    // A member list arrived: kept (and the window told) when it is the one asked for.
    bool OnList(const SSvcMemberList& list);
    // The members when the list is for that salon and table.
    bool Get(uint8_t salonNo, uint8_t takuNo, std::vector<stWBNSVC_TAKUMEMBER>* out) const;
    void Clear();

private:
    mutable std::mutex m_lock;
    QObject* m_wnd = nullptr;
    int m_message = 0;
    bool m_asked = false;
    bool m_received = false;
    uint8_t m_salonNo = 0;
    uint8_t m_takuNo = 0;
    std::vector<stWBNSVC_TAKUMEMBER> m_members;
};
