#pragma once

#include <QObject>
#include <QPointer>
#include <QtGlobal>

#include <mutex>

// A window and a message number that objects without a window of their own post to (engine
// objects, the room interface). The window is held weakly: once it is destroyed, posts do
// nothing. Any thread may post.
class CZELWin_NotifyCtrl {
public:
    CZELWin_NotifyCtrl() = default;
    CZELWin_NotifyCtrl(const CZELWin_NotifyCtrl&) = delete;
    CZELWin_NotifyCtrl& operator=(const CZELWin_NotifyCtrl&) = delete;

    // Sets the target; a missing window leaves the control as it was.
    void Set(QObject* window, int message);
    // Clears window and message.
    void Reset();
    // Posts (message, wparam, lparam) to the window; false, doing nothing, when none is set.
    bool Post(qintptr wparam, qintptr lparam) const;

    QObject* GetWindow() const;
    int GetMessage() const;

private:
    mutable std::mutex m_lock;
    QPointer<QObject> m_window;
    int m_message = 0;
};
