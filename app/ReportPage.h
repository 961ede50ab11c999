#pragma once

#include "BasePage.h"

class QPushButton;

// The reports page: the own card with its summary, the statistics windows by period and rule,
// and the yakuman counts. The figures come from the online service.
class CReportPage : public CBasePage {
    Q_OBJECT

public:
    static constexpr int CMD_BACK = 1;
    // Activation value of a page opened from the lobby.
    static constexpr int FROM_LOBBY = 1;

    CReportPage(QWidget* view, CPageCtrl* ctrl, int layoutMode);

protected:
    void OnNotify(int message, qintptr wparam, qintptr lparam) override;
    void Draw(QPainter& painter) override;
};
