#pragma once

#include <QEvent>
#include <QtGlobal>

class QObject;

// A posted window message: a message number chosen by the receiver and two values. Every
// notification between windows, and from non-window objects to windows, travels as one of
// these through the receiving object's event queue, so the sender's handler always finishes
// before the receiver reacts.
class CNotifyEvent : public QEvent {
public:
    CNotifyEvent(int message, qintptr wparam, qintptr lparam);

    // The event type shared by all notifications, registered once.
    static QEvent::Type EventType();
    // Posts (message, wparam, lparam) to target; false for a missing target.
    static bool Post(QObject* target, int message, qintptr wparam = 0, qintptr lparam = 0);

    int GetMessage() const { return m_message; }
    qintptr GetWParam() const { return m_wparam; }
    qintptr GetLParam() const { return m_lparam; }

private:
    int m_message;
    qintptr m_wparam;
    qintptr m_lparam;
};
