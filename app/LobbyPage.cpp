/*
 * Builds the lobby's command buttons from one table, placing all but chat in a column near the
 * right edge, and drops the entries not marked for the small layout. The service link is read once
 * here: when it is not in, only back and chat start enabled. OnNotify handles only report, chat
 * and back, each by switching page; the other commands fall to the default and do nothing here.
 * Draw paints the background, the right strip and the panel boxes, with separate geometry for the
 * small layout.
 */
#include "LobbyPage.h"

#include "AppMessages.h"
#include "BmpButton.h"
#include "PageCtrl.h"
#include "ServiceLink.h"
#include "WbnRes.h"

#include <QPainter>

CLobbyPage::CLobbyPage(QWidget* view, CPageCtrl* ctrl, int layoutMode)
    : CBasePage(view, ctrl, CPageCtrl::PAGE_LOBBY, layoutMode) {
    const bool small = IsSmall();
    // The column's left edge sits 136 px in from the page's right edge, so it follows the page
    // width of the layout mode.
    const int x = width() - 136;
    struct SButton {
        int command;
        int picture;
        int x;
        int y;
        bool inSmall;
    };
    // In the small layout watch and chat are left out, so report moves up to y 294, the slot watch
    // holds in the normal layout.
    const SButton buttons[] = {
        {CMD_DETAILS, 46, x, 78, true},
        {CMD_OPEN, 43, x, 150, true},
        {CMD_JOIN, 44, x, 222, true},
        {CMD_WATCH, 45, x, 294, false},
        {CMD_REPORT, 37, x, small ? 294 : 366, true},
        {CMD_CHAT, 42, 697, 644, false},
        {CMD_BACK, 41, x, height() - 56, true},
    };
    const bool online = CServiceLink::Instance().ServiceIn();
    for (const SButton& entry : buttons) {
        if (small && !entry.inSmall) continue;
        auto* button = new CBmpButton(this, WbnMsg::PAGE_COMMAND, entry.command, entry.x, entry.y);
        button->SetPicture(entry.picture);
        // Back and chat stay usable offline; every other button needs the service link to be in.
        button->setEnabled(entry.command == CMD_BACK || entry.command == CMD_CHAT || online);
        // Keyed by command for GetButton; buttons left out in the small layout have no entry, so
        // GetButton returns nullptr for them.
        m_buttons[entry.command] = button;
    }
}

CBmpButton* CLobbyPage::GetButton(int command) const {
    const auto it = m_buttons.find(command);
    return it == m_buttons.end() ? nullptr : it->second;
}

void CLobbyPage::OnNotify(int message, qintptr wparam, qintptr) {
    if (message != WbnMsg::PAGE_COMMAND) return;
    switch (wparam) {
        case CMD_REPORT:
            PageCtrl()->Switch(CPageCtrl::PAGE_REPORT, 1);
            break;
        case CMD_CHAT:
            PageCtrl()->Switch(CPageCtrl::PAGE_CHAT, 0);
            break;
        case CMD_BACK:
            PageCtrl()->Switch(CPageCtrl::PAGE_MENU, 0);
            break;
        default:
            break;
    }
}

void CLobbyPage::Draw(QPainter& painter) {
    DrawBackground(painter);
    const bool small = IsSmall();
    // The strip is drawn with its second argument true only in the normal layout.
    DrawRightStrip(painter, !small);
    const QString offline = QStringLiteral("オンラインサービスに接続していません");
    if (small) {
        DrawPanelBox(painter, QRect(10, 10, 600, 345), offline);
        DrawPanelBox(painter, QRect(10, 360, 600, 185), QString());
    } else {
        // The normal layout draws resource pictures 27 and 28 where the small one draws a second,
        // empty panel box.
        WbnResDraw(&painter, 27, 0, 5, 1);
        DrawPanelBox(painter, QRect(29, 40, 798, 357), offline);
        WbnResDraw(&painter, 28, 10, 410, 1);
    }
}
