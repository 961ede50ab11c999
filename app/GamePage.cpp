#include "GamePage.h"

#include "AppMessages.h"
#include "BmpButton.h"
#include "GameCtrl.h"
#include "PageCtrl.h"
#include "SettingCtrl.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QPushButton>

CGamePage::CGamePage(QWidget* view, CPageCtrl* ctrl, int layoutMode)
    : CBasePage(view, ctrl, CPageCtrl::PAGE_GAME, layoutMode) {
    m_leave = new CBmpButton(this, WbnMsg::GAME_COMMAND, CMD_LEAVE, 0, 0);
    m_leave->SetPicture(85);
    m_toggle = new CBmpButton(this, WbnMsg::GAME_COMMAND, CMD_TOGGLE_SIDE, 0, 0);
    m_toggle->SetPicture(86);
    m_topLeft = new CBmpButton(this, WbnMsg::GAME_COMMAND, 48, 0, 0);
    m_topLeft->SetPicture(48);
    m_topLeft->setEnabled(false);
    m_topRight = new CBmpButton(this, WbnMsg::GAME_COMMAND, 47, 0, 0);
    m_topRight->SetPicture(47);
    m_topRight->setEnabled(false);
    m_takuStatus = new QPushButton(QStringLiteral("卓状況"), this);
    m_takuStatus->setEnabled(false);
    PlaceControls();
}

bool CGamePage::AskLogFile(QWidget* parent) {
    CSettingCtrl& settings = CSettingCtrl::Instance();
    const QString path =
        QFileDialog::getOpenFileName(parent, QStringLiteral("ログファイルを選択してください"),
                                     settings.GetLastLogDir(), QStringLiteral("Tumvarログファイル(*.wlg)"));
    if (path.isEmpty()) return false;
    settings.SetLogFile(QFileInfo(path).absoluteFilePath());
    return true;
}

bool CGamePage::IsSidePanelShown() const {
    return GetLayoutMode() == 1 || GetLayoutMode() == 3;
}

QString CGamePage::ModeTitle() const {
    switch (GetActivation()) {
        case CPageCtrl::GAME_SOLO:
            return QStringLiteral("一人対局");
        case CPageCtrl::GAME_REPLAY:
            return QStringLiteral("ログ再生");
        case CPageCtrl::GAME_ONLINE:
            return QStringLiteral("ネットワーク対戦");
        case CPageCtrl::GAME_WATCH:
            return QStringLiteral("観戦");
        default:
            return QStringLiteral("対局");
    }
}

void CGamePage::OnActivate(int) {
    static constexpr int kKinds[] = {CGameCtrl::KIND_NONE, CGameCtrl::KIND_SOLO, CGameCtrl::KIND_REPLAY,
                                     CGameCtrl::KIND_ONLINE, CGameCtrl::KIND_WATCH};
    const int mode = GetActivation();
    CGameCtrl::Instance().SetKind(mode >= 1 && mode <= 4 ? kKinds[mode] : CGameCtrl::KIND_NONE);
    m_takuStatus->setEnabled(GetActivation() == CPageCtrl::GAME_ONLINE ||
                             GetActivation() == CPageCtrl::GAME_WATCH);
    update();
}

void CGamePage::OnLayoutChanged() {
    PlaceControls();
}

void CGamePage::OnShowPage() {
    window()->setWindowTitle(QStringLiteral("Tumvar"));
}

void CGamePage::OnHidePage() {
    window()->setWindowTitle(QStringLiteral("Tumvar"));
}

void CGamePage::PlaceControls() {
    const bool small = IsSmall();
    const int h = height();
    m_leave->move(0, h - 55);
    m_toggle->move(small ? 604 : 697, h - 55);
    const bool side = IsSidePanelShown();
    m_topLeft->move(width() - 137, 7);
    m_topRight->move(width() - 65, 7);
    m_topLeft->setVisible(side);
    m_topRight->setVisible(side);
    m_takuStatus->setGeometry(small ? QRect(655, 67, 100, 30) : QRect(748, 15, 90, 30));
    m_takuStatus->setVisible(side);
}

void CGamePage::OnNotify(int message, qintptr wparam, qintptr) {
    if (message != WbnMsg::GAME_COMMAND) return;
    if (wparam == CMD_LEAVE) {
        PageCtrl()->Switch(CPageCtrl::PAGE_MENU, 0);
    } else if (wparam == CMD_TOGGLE_SIDE) {
        // 1 <-> 2 in the normal layout, 3 <-> 4 in the small one.
        static constexpr int kToggled[] = {0, 2, 1, 4, 3};
        const int mode = GetLayoutMode();
        if (mode >= 1 && mode <= 4) PageCtrl()->Resize(kToggled[mode]);
    }
}

void CGamePage::Draw(QPainter& painter) {
    DrawBackground(painter);
    const bool small = IsSmall();
    const CSettingCtrl& settings = CSettingCtrl::Instance();
    // The table in the style the table option gives: solid for option 1, and for option 0
    // outside a replay; flat otherwise, small in the small layout.
    QRect table;
    if (small) {
        WbnResDraw(&painter, 174, 0, 0, 0);
        table = QRect(0, 0, 625, 491);
    } else {
        WbnResDraw(&painter, 2, 0, 0, 0);
        const int option = settings.GetTakuOption();
        const bool solid = option == 1 || (option == 0 && GetActivation() != CPageCtrl::GAME_REPLAY);
        if (!solid) WbnResDraw(&painter, 173, 23, 22, 1);
        table = QRect(0, 0, 718, 660);
    }

    QString text =
        QStringLiteral("対局画面はまだ用意できていません。\n左下のボタンでスタート画面に戻れます。");
    if (GetActivation() == CPageCtrl::GAME_REPLAY && !settings.GetLogFile().isEmpty())
        text = QStringLiteral("%1\n\n%2").arg(QFileInfo(settings.GetLogFile()).fileName(), text);
    const QSize notice(small ? 380 : 440, GetActivation() == CPageCtrl::GAME_REPLAY ? 130 : 104);
    DrawNotice(painter, QRect(table.center() - QPoint(notice.width() / 2, notice.height() / 2), notice),
               ModeTitle(), text);

    // The strip under the table: short chat display and chat entry.
    const int h = height();
    painter.fillRect(QRect(0, table.bottom() + 1, small ? 625 : 718, h - table.bottom() - 1),
                     CWbnGdi::Color(9));
    DrawPanelBox(painter, small ? QRect(30, h - 55, 277, 55) : QRect(31, h - 54, 368, 54), QString());
    DrawPanelBox(painter, small ? QRect(307, h - 22, 297, 22) : QRect(400, h - 22, 298, 22), QString());

    if (!IsSidePanelShown()) return;
    const QRect info = small ? QRect(625, 108, 160, h - 108) : QRect(728, 60, 262, 325);
    painter.fillRect(QRect(info.left(), info.top(), info.width(), 24), CWbnGdi::Color(2));
    painter.setPen(CWbnGdi::Color(8));
    painter.setFont(*CWbnGdi::Font(0));
    painter.drawText(QRect(info.left() + 8, info.top(), 80, 24), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("ルール"));
    DrawPanelBox(painter, info.adjusted(0, 24, 0, 0), QString());
    painter.setPen(CWbnGdi::Color(9));
    // A solo game shows its rule; the other kinds learn theirs from the log or the salon.
    const CGameCtrl& game = CGameCtrl::Instance();
    QStringList lines{QStringLiteral("【%1】").arg(ModeTitle())};
    if (GetActivation() == CPageCtrl::GAME_SOLO) {
        lines = QStringList{QStringLiteral("【%1】").arg(game.RuleName(game.GetRuleKind())),
                            CGameCtrl::TimeName(game.GetTimeKind())} +
                game.RuleText(game.GetRuleKind());
    }
    painter.setFont(*CWbnGdi::Font(small ? 1 : 0));
    painter.drawText(info.adjusted(10, 32, -8, -8), Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere,
                     lines.join(QLatin1Char('\n')));
    if (!small) DrawPanelBox(painter, QRect(728, 405, 262, 295 - (715 - h)), QString());
}
