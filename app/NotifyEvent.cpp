/*
 * Builds notification events of one type that Qt registers on first use, and posts them to the
 * target's queue, which then owns them.
 */
#include "NotifyEvent.h"

#include <QCoreApplication>

CNotifyEvent::CNotifyEvent(int message, qintptr wparam, qintptr lparam)
    : QEvent(EventType()), m_message(message), m_wparam(wparam), m_lparam(lparam) {}

QEvent::Type CNotifyEvent::EventType() {
    // A function-local static registers the type once, even under concurrent first calls.
    static const QEvent::Type type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool CNotifyEvent::Post(QObject* target, int message, qintptr wparam, qintptr lparam) {
    if (target == nullptr) return false;
    QCoreApplication::postEvent(target, new CNotifyEvent(message, wparam, lparam));
    return true;
}
