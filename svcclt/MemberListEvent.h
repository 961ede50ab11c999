#pragma once

#include <QEvent>
#include <cstdint>

// Posted to the window that asked for a member list when the list arrived; the list itself is
// read with WbnSvcClt_GetRoomMemberList.
class CMemberListEvent : public QEvent {
public:
    CMemberListEvent(int type, uint8_t salonNo, uint8_t takuNo)
        : QEvent(static_cast<QEvent::Type>(type)), m_salonNo(salonNo), m_takuNo(takuNo) {}
    uint8_t SalonNo() const { return m_salonNo; }
    uint8_t TakuNo() const { return m_takuNo; }

private:
    uint8_t m_salonNo;
    uint8_t m_takuNo;
};
