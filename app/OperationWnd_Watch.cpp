/*
 * Enables the spectator view buttons once any state of 3 or above arrives, and keeps open hands
 * off while the fuse is set. Every click goes to ViewSlot.
 */
#include "OperationWnd_Watch.h"

#include "BmpButton.h"

COperationWnd_Watch::COperationWnd_Watch(QWidget* parent, QObject* page) : COperationWnd(parent, page) {
    AddButton(7, 77);
    AddButton(8, 76);
    AddButton(9, 75);
    Refresh();
}

void COperationWnd_Watch::OnGameState(int state, int code) {
    if (state >= 3) m_started = true;
    COperationWnd::OnGameState(state, code);
}

void COperationWnd_Watch::Refresh() {
    Button(7)->setEnabled(m_started && !m_fuse);
    Button(8)->setEnabled(m_started);
    Button(9)->setEnabled(m_started);
}

void COperationWnd_Watch::SetWatchFuse(bool on) {
    m_fuse = on;
    Refresh();
}

void COperationWnd_Watch::OnSlot(int slot) {
    ViewSlot(slot);
}
