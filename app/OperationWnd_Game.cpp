/*
 * Drives the playing panel from a COperationCtrl. Refresh enables slots 1..5 and 9 from the
 * control's IsActionEnabled and switches the win button between the win and tsumo pictures. The
 * event filter stamps each button with the decision on offer when it goes down, and OnSlot packs
 * that stamp with the slot's action into message 1125 for the game page. The auto-pass box writes
 * through to both the settings and the control, and is switched off on every hand start and
 * whenever the panel is hidden.
 */
#include "OperationWnd_Game.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QMouseEvent>

#include "BmpButton.h"
#include "MahjongClient.h"
#include "OperationCtrl.h"
#include "SettingCtrl.h"
#include "WbnGdi.h"

namespace {

constexpr int kWinPicture = 70;
constexpr int kTumoPicture = 71;

}  // namespace

COperationWnd_Game::COperationWnd_Game(QWidget* parent, QObject* page, COperationCtrl* ctrl)
    : COperationWnd(parent, page), m_ctrl(ctrl) {
    AddButton(1, 66);
    AddButton(2, 67);
    AddButton(3, 68);
    AddButton(4, 69);
    AddButton(5, kWinPicture);
    AddButton(9, 72);
    // Only slots 1..5 and 9 have buttons, so only they get the filter and a nonzero stamp in
    // m_pressed.
    for (int slot = 1; slot <= kSlots; ++slot)
        if (CBmpButton* button = Button(slot)) button->installEventFilter(this);
    m_autoPass = new QCheckBox(QStringLiteral("自動鳴否"), this);
    m_autoPass->setGeometry(166, 1, 90, 30);
    m_autoPass->setFont(CWbnGdi::Gothic(12));
    m_autoPass->setFocusPolicy(Qt::NoFocus);
    // The setting is saved before the control hears the change; with no control the box only
    // changes the setting.
    connect(m_autoPass, &QCheckBox::toggled, this, [this](bool on) {
        CSettingCtrl::Instance().SetAutoPass(on);
        if (m_ctrl) m_ctrl->SetAutoPass(on);
        // Ticked during a call, the call is passed at once: its buttons go off.
        Refresh();
    });
    Refresh();
}

// 0 means no action: OnSlot posts nothing for it (slots 6..8 and anything outside 1..9).
int COperationWnd_Game::SlotAction(int slot) {
    switch (slot) {
        case 1:
            return COperationCtrl::ACT_PON;
        case 2:
            return COperationCtrl::ACT_CHIE;
        case 3:
            return COperationCtrl::ACT_KAN;
        case 4:
            return COperationCtrl::ACT_RIITI;
        case 5:
            return COperationCtrl::ACT_AGARI;
        case 9:
            return COperationCtrl::ACT_WAIT;
        default:
            return 0;
    }
}

void COperationWnd_Game::OnGameState(int state, int code) {
    // Auto-pass holds for one hand at most: a new hand starts with the user deciding again.
    if (state == COperationCtrl::STATE_HAND_START) AutoPassOff();
    COperationWnd::OnGameState(state, code);
}

void COperationWnd_Game::Refresh() {
    for (int slot = 1; slot <= kSlots; ++slot) {
        CBmpButton* button = Button(slot);
        if (!button) continue;
        const int action = SlotAction(slot);
        // With no control every button is disabled.
        button->setEnabled(m_ctrl && m_ctrl->IsActionEnabled(action));
    }
    bool tumo = false;
    // The tsumo picture shows only while a win can be taken and AmTumoBan reports true; otherwise,
    // including with no game bound, the plain win picture returns.
    if (m_ctrl && m_ctrl->GetGame() && m_ctrl->IsActionEnabled(COperationCtrl::ACT_AGARI))
        tumo = m_ctrl->GetGame()->AmTumoBan();
    CBmpButton* win = Button(5);
    const int picture = tumo ? kTumoPicture : kWinPicture;
    // The picture is set only when it differs from the one shown.
    if (win && win->GetPicture() != picture) win->SetPicture(picture);
}

void COperationWnd_Game::OnSlot(int slot) {
    const int action = SlotAction(slot);
    // The stamp is read and then zeroed, so a later click without a fresh press carries 0, which
    // OnPanelAction takes as the decision now on offer.
    const uint32_t decision = slot >= 1 && slot <= kSlots ? m_pressed[slot - 1] : 0;
    if (slot >= 1 && slot <= kSlots) m_pressed[slot - 1] = 0;
    if (action != 0)
        PostToPage(MSG_COMMAND, CMD_ACTION,
                   static_cast<qintptr>(COperationCtrl::PanelParam(action, decision)));
}

// A left press, a left double click, or Return or Enter on a button counts as going down. The
// stamp is taken then, before the click completes, so a record arriving between press and release
// does not change which decision the click aims at.
bool COperationWnd_Game::eventFilter(QObject* watched, QEvent* event) {
    bool down = false;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)
        down = static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    else if (event->type() == QEvent::KeyPress)
        down = static_cast<QKeyEvent*>(event)->key() == Qt::Key_Return ||
               static_cast<QKeyEvent*>(event)->key() == Qt::Key_Enter;
    if (down && m_ctrl) {
        for (int slot = 1; slot <= kSlots; ++slot)
            if (Button(slot) == watched) m_pressed[slot - 1] = m_ctrl->GetDecision();
    }
    // The filter only observes: the event always continues on to the button.
    return COperationWnd::eventFilter(watched, event);
}

void COperationWnd_Game::hideEvent(QHideEvent* event) {
    AutoPassOff();
    COperationWnd::hideEvent(event);
}

// setChecked(false) on a box that is already unticked emits no toggled signal, so the explicit
// calls still force the setting and the control off.
void COperationWnd_Game::AutoPassOff() {
    m_autoPass->setChecked(false);
    CSettingCtrl::Instance().SetAutoPass(false);
    if (m_ctrl) m_ctrl->SetAutoPass(false);
}
