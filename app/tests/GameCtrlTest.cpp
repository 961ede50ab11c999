#include "AppMessages.h"
#include "GameCtrl.h"
#include "NotifyEvent.h"
#include "SelectRuleDlg.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>

namespace {

TEST(GameCtrl, RuleAndTimeNames) {
    CGameCtrl game;
    EXPECT_EQ(game.RuleName(2), QStringLiteral("競技ルール（喰い断無）"));
    EXPECT_EQ(game.RuleText(2).at(1), QStringLiteral("・喰い断なし"));
    EXPECT_EQ(game.RuleText(4).constFirst(), QStringLiteral("・東風戦"));
    EXPECT_EQ(game.RuleText(3).size(), 17);
    EXPECT_EQ(game.RuleText(1).size(), 11);
    EXPECT_EQ(CGameCtrl::TimeName(2), QStringLiteral("５秒ルール"));
    EXPECT_TRUE(CGameCtrl::TimeName(3).isEmpty());

    game.SetRule(3, 1);
    EXPECT_EQ(game.RuleName(7), QStringLiteral("雀荘ルール（東南戦）"))
        << "a kind above 4 means the current one";
    game.SetRule(5, 0);
    game.SetRule(1, 3);
    EXPECT_EQ(game.GetRuleKind(), 3);
    EXPECT_EQ(game.GetTimeKind(), 1);
}

TEST(SelectRuleDlg, OkStoresTheChoice) {
    CGameCtrl::Instance().SetRule(0, 0);
    CSelectRuleDlg dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ルール設定"));
    EXPECT_EQ(dialog.GetRuleList()->count(), 5);
    EXPECT_EQ(dialog.GetTimeList()->currentIndex(), 0) << "the first entries are preselected";
    dialog.GetRuleList()->setCurrentIndex(4);
    dialog.GetTimeList()->setCurrentIndex(2);
    CNotifyEvent::Post(&dialog, WbnMsg::PAGE_COMMAND, CSelectRuleDlg::CMD_OK, 0);
    QCoreApplication::sendPostedEvents(&dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(CGameCtrl::Instance().GetRuleKind(), 4);
    EXPECT_EQ(CGameCtrl::Instance().GetTimeKind(), 2);
    CGameCtrl::Instance().SetRule(0, 0);
}

}  // namespace
