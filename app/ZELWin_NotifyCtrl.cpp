/*
 * Each accessor takes the same mutex. A post made on another thread therefore sees a window and
 * message that were set together, never one from an old Set and one from a new.
 */
#include "ZELWin_NotifyCtrl.h"

#include "NotifyEvent.h"

void CZELWin_NotifyCtrl::Set(QObject* window, int message) {
    // A null window is ignored, so the earlier target stays.
    if (window == nullptr) return;
    std::lock_guard lock(m_lock);
    m_window = window;
    m_message = message;
}

void CZELWin_NotifyCtrl::Reset() {
    std::lock_guard lock(m_lock);
    m_window.clear();
    m_message = 0;
}

bool CZELWin_NotifyCtrl::Post(qintptr wparam, qintptr lparam) const {
    std::lock_guard lock(m_lock);
    // data() is null once the window has been destroyed, so a post after that has no window to go
    // to.
    return CNotifyEvent::Post(m_window.data(), m_message, wparam, lparam);
}

QObject* CZELWin_NotifyCtrl::GetWindow() const {
    std::lock_guard lock(m_lock);
    return m_window.data();
}

int CZELWin_NotifyCtrl::GetMessage() const {
    std::lock_guard lock(m_lock);
    return m_message;
}
