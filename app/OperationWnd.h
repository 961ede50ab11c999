#pragma once

#include <QPointer>
#include <QWidget>

class CBmpButton;

// The operation panel under the table: a strip of nine 32 x 32 picture buttons (slots 1..9,
// from x 3, 32 px apart). Each button posts its slot to the panel, and the variant turns the
// slot into an action for the game page. Slots without a button stay hidden.
class COperationWnd : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 297;
    static constexpr int kHeight = 33;
    static constexpr int kSlots = 9;
    // Messages to the game page.
    // wparam CMD_ACTION, lparam the action with the decision its button went down on
    // (COperationCtrl::PanelParam).
    static constexpr int MSG_COMMAND = 1125;
    static constexpr int MSG_OPEN_HANDS = 1128;  // open-hands toggle
    static constexpr int MSG_WATCH_SEAT = 1129;  // wparam -1 left / 1 right
    static constexpr int CMD_ACTION = 2;
    // The buttons' message to the panel (wparam: slot).
    static constexpr int MSG_SLOT = 1;

    // page receives the panel's messages.
    COperationWnd(QWidget* parent, QObject* page);

    // A game page state change (with the notification code of state 5).
    virtual void OnGameState(int state, int code);
    // Brings the buttons up to date.
    virtual void Refresh() {}
    // The button of a slot 1..9, null when the slot has none.
    CBmpButton* Button(int slot) const;
    QObject* GetPage() const { return m_page; }

protected:
    CBmpButton* AddButton(int slot, int picture);
    // A button of the slot was clicked.
    virtual void OnSlot(int slot) = 0;
    void PostToPage(int message, qintptr wparam = 0, qintptr lparam = 0);
    // The view buttons shared by the replay and spectator panels: 7 open hands, 8 the seat to
    // the left, 9 the seat to the right. False for any other slot.
    bool ViewSlot(int slot);

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointer<QObject> m_page;
    CBmpButton* m_buttons[kSlots] = {};
};
