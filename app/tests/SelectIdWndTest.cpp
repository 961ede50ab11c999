/*
 * Tests the ID browser window and its dialog over the fake link's user list: the counter text,
 * wrap-around browsing, disabled arrows for zero or one user, the confirmation before a delete,
 * and the user the dialog hands back. AddUsers takes ids from a fixed list of four, so a count
 * above four would read past it.
 */
#include "AppMessages.h"
#include "BmpButton.h"
#include "FakeServiceLink.h"
#include "MsgRecorder.h"
#include "NotifyEvent.h"
#include "SelectIdDlg.h"
#include "SelectIdWnd.h"
#include "UserInfoWnd.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>

namespace {

class SelectIdWndTest : public ::testing::Test {
protected:
    void AddUsers(int count) {
        static const char* const ids[] = {"alpha", "bravo", "charlie", "delta"};
        for (int i = 0; i < count; ++i)
            m_link->users.push_back(FakeServiceLink::MakeUser(ids[i], "pw", ids[i]));
    }
    ScopedFakeLink m_link;
    QWidget m_parent;
};

// With three users, Previous from index 0 wraps to the last one, index 2, and Next from there
// wraps back to 0.
TEST_F(SelectIdWndTest, BrowsingWrapsAroundThreeUsers) {
    AddUsers(3);
    CSelectIdWnd browser(&m_parent, 0, 0, CSelectIdWnd::Mode::Select, WbnMsg::SELECT_ID);
    EXPECT_EQ(browser.GetCounterText(), QStringLiteral(" 1/3 "));
    EXPECT_TRUE(browser.GetPreviousButton()->isEnabled());
    browser.Previous();
    EXPECT_EQ(browser.GetIndex(), 2);
    EXPECT_EQ(browser.GetCounterText(), QStringLiteral(" 3/3 "));
    EXPECT_EQ(browser.GetCard()->GetName(), QStringLiteral("charlie"));
    EXPECT_EQ(browser.GetButtonText(), QStringLiteral("【charlie 】選択"));
    browser.Next();
    EXPECT_EQ(browser.GetIndex(), 0);
}

TEST_F(SelectIdWndTest, OneOrNoUserDisablesTheArrows) {
    struct SCase {
        int users;
        const char* counter;
        const char* button;
        bool chooseEnabled;
    };
    // Names are padded inside the brackets to eight characters: "alpha" gets three spaces and an
    // empty name gets eight. With no user the choose button is disabled, and the arrows are off in
    // both cases.
    const SCase cases[] = {{1, " 1/1 ", "【alpha   】削除", true}, {0, " 0/0 ", "【        】削除", false}};
    for (const SCase& c : cases) {
        m_link->users.clear();
        AddUsers(c.users);
        CSelectIdWnd browser(&m_parent, 0, 0, CSelectIdWnd::Mode::Delete, WbnMsg::SELECT_ID);
        EXPECT_EQ(browser.GetCounterText(), QString::fromUtf8(c.counter));
        EXPECT_EQ(browser.GetChooseButton()->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(browser.GetChooseButton()->isEnabled(), c.chooseEnabled);
        EXPECT_FALSE(browser.GetPreviousButton()->isEnabled());
        EXPECT_FALSE(browser.GetNextButton()->isEnabled());
        EXPECT_EQ(browser.GetCard()->IsEmpty(), c.users == 0);
    }
}

// After two Next calls the third user, charlie, is chosen. Answering No keeps all three. Yes
// removes the user from the fake link too, and index 2, now beyond a list of two, resets to 0.
TEST_F(SelectIdWndTest, DeleteAsksAndRemovesOnlyOnYes) {
    AddUsers(3);
    CSelectIdWnd browser(&m_parent, 0, 0, CSelectIdWnd::Mode::Delete, WbnMsg::SELECT_ID);
    browser.Next();
    browser.Next();
    {
        MsgRecorder no(false);
        browser.Choose();
        ASSERT_EQ(no.texts.size(), 1);
        EXPECT_EQ(no.texts[0], QStringLiteral("ユーザー情報(charlie)を削除しますか？"));
        EXPECT_EQ(browser.GetCount(), 3);
    }
    MsgRecorder yes(true);
    browser.Choose();
    EXPECT_EQ(browser.GetCount(), 2);
    EXPECT_EQ(browser.GetIndex(), 0) << "an index beyond the shorter list goes back to the first";
    EXPECT_EQ(m_link->users.size(), 2u);
}

// Choose posts its result, so the posted events are delivered to the dialog before its result and
// chosen user are read.
TEST_F(SelectIdWndTest, DialogReturnsTheChosenUser) {
    AddUsers(2);
    CSelectIdDlg dialog(nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("ＩＤを選択して下さい"));
    EXPECT_EQ(dialog.size(), QSize(200, 406));
    dialog.GetBrowser()->Next();
    dialog.GetBrowser()->Choose();
    QCoreApplication::sendPostedEvents(&dialog);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.GetChosen().GetId(), QByteArray("bravo"));
    EXPECT_EQ(dialog.GetChosen().check, 1);
}

}  // namespace
