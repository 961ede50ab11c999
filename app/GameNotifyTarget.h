#pragma once

#include "MahjongNotifyTarget.h"

class QObject;

// Hands a game object's notifications to a window as posted messages: the engine calls Post on
// its own thread, the window reads the game after the message arrives on the window thread.
// The window must outlive the game object that posts to it (the game controller destroys the
// game before the page goes).
class CGameNotifyTarget : public CMahjongNotifyTarget {
public:
    explicit CGameNotifyTarget(QObject* window) : m_window(window) {}
    // message, wparam = notification code, lparam = sequence number.
    void Post(int message, int code, uint32_t seq) override;

private:
    QObject* const m_window;
};
