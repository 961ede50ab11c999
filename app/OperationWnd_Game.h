#pragma once

#include <cstdint>

#include "OperationWnd.h"

class COperationCtrl;
class QCheckBox;

// The panel for playing: pon, chi, kan, riichi and win (slots 1..5), the wait request (slot 9)
// and the auto-pass box. A button is enabled exactly when its action can be taken now; a click
// goes to the game page as message 1125 with the action, and the page hands it to the table view
// and from there to the operation control, together with the decision that was on offer when
// the button went down, so that a click the game has overtaken does not act on the next one.
class COperationWnd_Game : public COperationWnd {
    Q_OBJECT

public:
    COperationWnd_Game(QWidget* parent, QObject* page, COperationCtrl* ctrl);

    void OnGameState(int state, int code) override;
    void Refresh() override;
    QCheckBox* AutoPassBox() const { return m_autoPass; }
    // The action of a slot (0 for none).
    static int SlotAction(int slot);

protected:
    void OnSlot(int slot) override;
    void hideEvent(QHideEvent* event) override;
    // Notes the decision on offer when a button goes down (mouse or key).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AutoPassOff();

    COperationCtrl* m_ctrl;
    QCheckBox* m_autoPass;
    // By slot - 1: the decision on offer when the slot's button went down (0: not known).
    uint32_t m_pressed[kSlots] = {};
};
