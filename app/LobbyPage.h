#pragma once

#include "BasePage.h"

#include <map>

class CBmpButton;

// The lobby: the salons with their tables, the lobby chat and the buttons to open, join or
// watch a table. Everything in it comes from the online service; without a connection the
// page shows its frame with the table commands disabled.
class CLobbyPage : public CBasePage {
    Q_OBJECT

public:
    enum Command {
        CMD_DETAILS = 9,
        CMD_OPEN = 10,
        CMD_JOIN = 11,
        CMD_WATCH = 12,
        CMD_REPORT = 13,
        CMD_CHAT = 14,
        CMD_BACK = 15
    };

    CLobbyPage(QWidget* view, CPageCtrl* ctrl, int layoutMode);

    CBmpButton* GetButton(int command) const;

protected:
    void OnNotify(int message, qintptr wparam, qintptr lparam) override;
    void Draw(QPainter& painter) override;

private:
    std::map<int, CBmpButton*> m_buttons;
};
