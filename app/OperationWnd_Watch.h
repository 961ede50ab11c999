#pragma once

#include "OperationWnd.h"

// The panel for spectators: the open-hands toggle (slot 7) and the seat to the left and right
// (slots 8, 9). The buttons wake up with the game start; open hands stays off when the room
// hides the hands from spectators.
class COperationWnd_Watch : public COperationWnd {
    Q_OBJECT

public:
    COperationWnd_Watch(QWidget* parent, QObject* page);

    void OnGameState(int state, int code) override;
    void Refresh() override;
    // The room hides the hands from spectators.
    void SetWatchFuse(bool on);

protected:
    void OnSlot(int slot) override;

private:
    bool m_started = false;
    bool m_fuse = false;
};
