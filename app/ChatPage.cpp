/*
 * Builds the chat page's buttons and paints its two panels with placeholder content. Only the back
 * button is enabled, and its PAGE_COMMAND with CMD_BACK is the one notification acted on,
 * switching the page controller to the lobby. Draw lays down the background, then either the chat
 * panel picture or, in small layouts, a drawn frame, and finally an empty member-list box on the
 * right.
 */
#include "ChatPage.h"

#include "AppMessages.h"
#include "BmpButton.h"
#include "PageCtrl.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <algorithm>

#include <QPainter>

namespace {
constexpr int kMemberListWidth = 280;
}  // namespace

CChatPage::CChatPage(QWidget* view, CPageCtrl* ctrl, int layoutMode)
    : CBasePage(view, ctrl, CPageCtrl::PAGE_CHAT, layoutMode) {
    const bool small = IsSmall();
    // Takes picture 36 and uses that number as its id; it is created disabled, so it never posts a
    // click.
    auto* unused = new CBmpButton(this, WbnMsg::PAGE_COMMAND, 36, small ? width() - 290 : 697, height() - 56);
    unused->SetPicture(36);
    unused->setEnabled(false);
    auto* back = new CBmpButton(this, WbnMsg::PAGE_COMMAND, CMD_BACK, width() - 136, height() - 56);
    back->SetPicture(41);
    // Each of the two top buttons uses its picture number as its id, and both are disabled.
    for (const auto& [picture, x] : {std::pair{48, width() - 137}, std::pair{47, width() - 65}}) {
        auto* button = new CBmpButton(this, WbnMsg::PAGE_COMMAND, picture, x, 7);
        button->SetPicture(picture);
        button->setEnabled(false);
    }
}

void CChatPage::OnNotify(int message, qintptr wparam, qintptr) {
    if (message == WbnMsg::PAGE_COMMAND && wparam == CMD_BACK) PageCtrl()->Switch(CPageCtrl::PAGE_LOBBY, 0);
}

void CChatPage::Draw(QPainter& painter) {
    DrawBackground(painter);
    const QString offline = QStringLiteral("オンラインサービスに接続していません");
    if (IsSmall()) {
        // The tall chat panel does not fit; a plain frame of the same colours takes its place.
        const QRect panel(10, 16, width() - kMemberListWidth - 45, height() - 32);
        painter.fillRect(panel, CWbnGdi::Color(11));
        painter.setPen(CWbnGdi::Color(3));
        painter.drawRect(panel.adjusted(0, 0, -1, -1));
        DrawPanelBox(painter, panel.adjusted(12, 12, -12, -12), offline);
    } else {
        // The panel's picture has the chat window's white area at 15, 13.
        WbnResDraw(&painter, 29, 10, 16, 1);
        painter.setPen(CWbnGdi::Color(7));
        painter.setFont(*CWbnGdi::Font(1));
        painter.drawText(QRect(25, 29, 635, 604), Qt::AlignCenter, offline);
    }
    // The member box is 280 wide and ends 17 pixels from the right edge, starting at y 81. Its
    // height is capped at 544, or shortened on shorter pages so that 70 pixels stay free below it.
    const QRect members(width() - kMemberListWidth - 17, 81, kMemberListWidth,
                        std::min(544, height() - 81 - 70));
    DrawPanelBox(painter, members, QString());
}
