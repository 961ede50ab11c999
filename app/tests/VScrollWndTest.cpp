/*
 * Tests the phrase list's vertical scrolling and selection by sending it real Qt wheel and mouse
 * events and posted scroll-step notifications. Each test starts from a reset settings singleton
 * filled with numbered phrases, so the list has the fixed line count the assertions rely on.
 * TearDown resets it again, so later tests in the program see default settings. Scroll position is
 * read back through GetFirstLine, and selection through GetSelected.
 */
#include "AppMessages.h"
#include "NotifyEvent.h"
#include "PhraseListWnd.h"
#include "SettingCtrl.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace {

class VScrollWndTest : public ::testing::Test {
protected:
    void SetUp() override {
        CSettingCtrl::Instance() = CSettingCtrl();
        for (int i = 0; i < CSettingCtrl::PHRASE_COUNT; ++i)
            CSettingCtrl::Instance().SetPhrase(i, QStringLiteral("定番%1").arg(i + 1));
        // 18-px lines in 90 px: five visible of 27.
        m_list = std::make_unique<CPhraseListWnd>(nullptr, 0, 0, 200, 90);
    }
    void TearDown() override { CSettingCtrl::Instance() = CSettingCtrl(); }

    // The delta goes into angleDelta's y value, and a negative value scrolls down. The test
    // expects one line per 120 units, with any remainder carried over to the next event.
    void Wheel(int delta) {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(m_list.get(), &event);
    }
    void Click(int y) {
        QMouseEvent event(QEvent::MouseButtonPress, QPointF(20, y), QPointF(20, y), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_list.get(), &event);
    }

    std::unique_ptr<CPhraseListWnd> m_list;
};

TEST_F(VScrollWndTest, WheelScrollsOneLinePer120Units) {
    ASSERT_EQ(m_list->GetLineCount(), 27);
    ASSERT_EQ(m_list->GetVisibleLines(), 5);
    Wheel(-240);
    EXPECT_EQ(m_list->GetFirstLine(), 2);
    Wheel(-60);
    EXPECT_EQ(m_list->GetFirstLine(), 2) << "half a step waits for the other half";
    Wheel(-60);
    EXPECT_EQ(m_list->GetFirstLine(), 3);
    Wheel(120);
    EXPECT_EQ(m_list->GetFirstLine(), 2);
    // Scrolling far past the end stops the first line at 27 − 5 = 22.
    Wheel(-120 * 100);
    EXPECT_EQ(m_list->GetFirstLine(), 22) << "the last page stays full";
    Wheel(120 * 100);
    EXPECT_EQ(m_list->GetFirstLine(), 0);
}

TEST_F(VScrollWndTest, ArrowsStepAndClicksSelectTheLineUnderTheMouse) {
    // Posted notifications arrive only once sendPostedEvents runs, so both steps land together.
    CNotifyEvent::Post(m_list.get(), WbnMsg::SCROLL_STEP, 1, 0);
    CNotifyEvent::Post(m_list.get(), WbnMsg::SCROLL_STEP, 1, 0);
    QCoreApplication::sendPostedEvents(m_list.get());
    EXPECT_EQ(m_list->GetFirstLine(), 2);
    Click(18 * 3 + 5);
    EXPECT_EQ(m_list->GetSelected(), 5);
    Click(18 * 3 + 5);
    EXPECT_EQ(m_list->GetSelected(), -1) << "clicking the chosen phrase again clears the choice";
    m_list->SetLineCount(3);
    EXPECT_EQ(m_list->GetFirstLine(), 0) << "a shorter list scrolls back";
    // After the list shrinks to 3 lines, y = 80 falls on row 4, which is past the last line.
    Click(80);
    EXPECT_EQ(m_list->GetSelected(), -1) << "below the last line nothing is chosen";
}

}  // namespace
