#pragma once

#include "BasePage.h"

// The chat page: the lobby chat in a tall panel and the lobby's member list.
class CChatPage : public CBasePage {
    Q_OBJECT

public:
    static constexpr int CMD_BACK = 1;

    CChatPage(QWidget* view, CPageCtrl* ctrl, int layoutMode);

protected:
    void OnNotify(int message, qintptr wparam, qintptr lparam) override;
    void Draw(QPainter& painter) override;
};
