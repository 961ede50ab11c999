/*
 * Forwards each game notification to the window as a posted event.
 */
#include "GameNotifyTarget.h"

#include "NotifyEvent.h"

void CGameNotifyTarget::Post(int message, int code, uint32_t seq) {
    CNotifyEvent::Post(m_window, message, code, static_cast<qintptr>(seq));
}
