#pragma once

#include "BasePage.h"

class CBmpButton;
class QPushButton;

// The game page: the table, the game-information side panel, the chat and the operation
// strip. Its activation is the page mode: 1 solo game, 2 replay, 3 online game, 4 spectator.
// The side-panel button switches between the full layout and the table alone.
class CGamePage : public CBasePage {
    Q_OBJECT

public:
    static constexpr int CMD_LEAVE = 8;
    static constexpr int CMD_TOGGLE_SIDE = 9;

    CGamePage(QWidget* view, CPageCtrl* ctrl, int layoutMode);

    // Asks for the log file to replay, starting in the last log directory; false when the
    // user cancelled. The chosen file becomes the log file to open.
    static bool AskLogFile(QWidget* parent);
    bool IsSidePanelShown() const;
    // The caption of the current page mode.
    QString ModeTitle() const;

protected:
    void OnActivate(int value) override;
    void OnLayoutChanged() override;
    void OnNotify(int message, qintptr wparam, qintptr lparam) override;
    void OnShowPage() override;
    void OnHidePage() override;
    void Draw(QPainter& painter) override;

private:
    void PlaceControls();

    CBmpButton* m_leave;
    CBmpButton* m_toggle;
    CBmpButton* m_topLeft;
    CBmpButton* m_topRight;
    QPushButton* m_takuStatus;
};
