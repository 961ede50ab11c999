/*
 * Builds the report page's fixed controls and draws its background. The constructor places the
 * back button, two reset buttons that start disabled, and the tab strips. The small layout puts
 * all seven tabs in strip 2, while the normal layout splits them over strips 0 and 1 and adds a
 * user card. OnNotify handles only the back command.
 */
#include "ReportPage.h"

#include "AppMessages.h"
#include "BmpButton.h"
#include "PageCtrl.h"
#include "TabButton.h"
#include "UserInfoWnd.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <QPainter>
#include <QPushButton>

namespace {

struct STab {
    const char* text;
    // For example, 17 is 1 * 16 + 1 and 48 is 3 * 16 + 0.
    int value;  // period * 16 + rule
};

void AddTabs(CTabButton* strip, std::initializer_list<STab> tabs) {
    for (const STab& tab : tabs)
        strip->AddItem(QString::fromUtf8(tab.text), tab.value);
    // Each strip starts on its first entry.
    strip->SetSelected(0);
}

}  // namespace

CReportPage::CReportPage(QWidget* view, CPageCtrl* ctrl, int layoutMode)
    : CBasePage(view, ctrl, CPageCtrl::PAGE_REPORT, layoutMode) {
    const bool small = IsSmall();
    auto* back = new CBmpButton(this, WbnMsg::PAGE_COMMAND, CMD_BACK, width() - 136, height() - 56);
    back->SetPicture(41);

    auto* resetReport = new QPushButton(QStringLiteral("※成績初期化※"), this);
    auto* resetHandle = new QPushButton(QStringLiteral("※ハンドル初期化※"), this);
    resetReport->setGeometry(small ? QRect(361, 460, 160, 30) : QRect(55, 650, 160, 30));
    resetHandle->setGeometry(small ? QRect(361, 420, 160, 30) : QRect(55, 610, 160, 30));
    resetReport->setEnabled(false);
    resetHandle->setEnabled(false);

    if (!small) new CUserInfoWnd(this, 35 + 18, 40);
    if (small) {
        auto* tabs = new CTabButton(this, WbnMsg::TAB_SELECT, 2, 311, 20, 414, 30, 59);
        AddTabs(tabs, {{"総合", 0},
                       {"最近", 48},
                       {"大会", 32},
                       {"公式", 16},
                       {"競技", 17},
                       {"東風", 20},
                       {"東南", 19}});
    } else {
        const int w = width();
        // With a width of 1000, the first strip spans 270 to 480 and the second starts at 515,
        // leaving 35 pixels between them around the centre.
        auto* first = new CTabButton(this, WbnMsg::TAB_SELECT, 0, w / 2 - 230, 20, 210, 30, 70);
        AddTabs(first, {{"総合", 0}, {"最近", 48}, {"大会", 32}});
        auto* second = new CTabButton(this, WbnMsg::TAB_SELECT, 1, w / 2 + 15, 20, 210, 30, 52);
        AddTabs(second, {{"公式", 16}, {"競技", 17}, {"東風", 20}, {"東南", 19}});
    }
}

void CReportPage::OnNotify(int message, qintptr wparam, qintptr) {
    if (message == WbnMsg::PAGE_COMMAND && wparam == CMD_BACK)
        PageCtrl()->Switch(GetActivation() == FROM_LOBBY ? CPageCtrl::PAGE_LOBBY : CPageCtrl::PAGE_MENU, 0);
}

void CReportPage::Draw(QPainter& painter) {
    DrawBackground(painter);
    const int w = width();
    const int h = height();
    if (IsSmall()) {
        // For a height of 548 the vertical offset is (548 - 456) / 2 = 46.
        WbnResDraw(&painter, 19, 35, (h - 456) / 2, 1);
        WbnResDraw(&painter, 18, 311, 50, 1);
        // The small layout stops here, so it draws no summary box.
        return;
    }
    // The summary under the own card.
    DrawPanelBox(painter, QRect(35 + 8, 40 + 265, 180, 278), QString());
    WbnResDraw(&painter, 17, w / 2 - 230, 50, 1);
    WbnResDraw(&painter, 17, w / 2 + 15, 50, 1);
    WbnResDraw(&painter, 19, w - 241, (h - 456) / 2, 1);
}
