/*
 * Drives the picture, repeat and tab buttons with events sent directly, and collects the clicks
 * the buttons post to their parent as notify events. Pump delivers the posted events queued so
 * far, so click counts are checked only after it. The tests cover size, the state of each mouse
 * and enable step, click posting and cancelling, the Enter key, target redirection, the timing of
 * held repeats, and tab selection.
 */
#include "BmpButton.h"
#include "ContinButton.h"
#include "NotifyEvent.h"
#include "TabButton.h"
#include "WbnRes.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <vector>

namespace {

// A parent window that counts the clicks its buttons post.
class Parent : public QWidget {
public:
    // The message is recorded with wparam as the button id and lparam as the value. Other events
    // go to QWidget.
    bool event(QEvent* event) override {
        if (event->type() != CNotifyEvent::EventType()) return QWidget::event(event);
        const auto* notify = static_cast<CNotifyEvent*>(event);
        clicks.push_back({notify->GetMessage(), static_cast<int>(notify->GetWParam()),
                          static_cast<int>(notify->GetLParam())});
        return true;
    }
    struct SClick {
        int message;
        int id;
        int value;
    };
    std::vector<SClick> clicks;
};

void SendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
    // Presses and releases name the left button and moves name none, while held gives the buttons
    // still down: NoButton on release.
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

void Press(QWidget* w) {
    SendMouse(w, QEvent::MouseButtonPress, QPoint(2, 2), Qt::LeftButton);
}
void Release(QWidget* w, QPoint at = QPoint(2, 2)) {
    SendMouse(w, QEvent::MouseButtonRelease, at, Qt::NoButton);
}

void Pump() {
    QCoreApplication::sendPostedEvents();
}

// The menu's exit button: a picture every build of the resource library has.
constexpr int kPicture = 41;

class BmpButtonTest : public ::testing::Test {
protected:
    // Sized so that buttons placed at (0, 0) lie inside the parent.
    void SetUp() override { m_parent.resize(400, 300); }
    Parent m_parent;
};

TEST_F(BmpButtonTest, SizeIsTheWidthAndAQuarterOfThePicture) {
    int w = 0;
    int h = 0;
    ASSERT_TRUE(WbnResGetSize(kPicture, &w, &h));
    // The picture stacks four state bands, so a picture 120 pixels high gives a 30-pixel button.
    // An unknown picture gives 0x0.
    EXPECT_EQ(CBmpButton::SizeOfPicture(kPicture), QSize(w, h / 4));
    CBmpButton button(&m_parent, 700, 1, 10, 20);
    button.SetPicture(kPicture);
    EXPECT_EQ(button.size(), QSize(w, h / 4));
    EXPECT_EQ(button.pos(), QPoint(10, 20));
    EXPECT_EQ(CBmpButton::SizeOfPicture(99999), QSize(0, 0)) << "an unknown picture gives no button";
}

TEST_F(BmpButtonTest, StatesFollowMouseFocusAndEnable) {
    CBmpButton button(&m_parent, 700, 3, 0, 0);
    button.SetPicture(kPicture);
    EXPECT_EQ(button.GetState(), CBmpButton::STATE_NORMAL);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_EQ(button.GetState(), CBmpButton::STATE_FOCUS);
    Press(&button);
    EXPECT_EQ(button.GetState(), CBmpButton::STATE_PRESSED);
    Release(&button);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    EXPECT_EQ(button.GetState(), CBmpButton::STATE_NORMAL);
    button.setEnabled(false);
    EXPECT_EQ(button.GetState(), CBmpButton::STATE_DISABLED);
}

TEST_F(BmpButtonTest, ReleaseInsidePostsMessageAndId) {
    CBmpButton button(&m_parent, 777, 5, 0, 0);
    button.SetPicture(kPicture);
    Press(&button);
    Pump();
    EXPECT_TRUE(m_parent.clicks.empty()) << "nothing happens on the press itself";
    Release(&button);
    Pump();
    ASSERT_EQ(m_parent.clicks.size(), 1u);
    EXPECT_EQ(m_parent.clicks[0].message, 777);
    EXPECT_EQ(m_parent.clicks[0].id, 5);
}

TEST_F(BmpButtonTest, LeavingWhilePressedCancelsTheClick) {
    CBmpButton button(&m_parent, 777, 5, 0, 0);
    button.SetPicture(kPicture);
    Press(&button);
    // Moving 30 px past the right edge while pressed drops the state to normal. Coming back and
    // releasing inside then posts nothing, so leaving cancels the click for good.
    SendMouse(&button, QEvent::MouseMove, QPoint(button.width() + 30, 2), Qt::LeftButton);
    EXPECT_EQ(button.GetState(), CBmpButton::STATE_NORMAL);
    SendMouse(&button, QEvent::MouseMove, QPoint(2, 2), Qt::LeftButton);
    Release(&button);
    Pump();
    EXPECT_TRUE(m_parent.clicks.empty());
}

TEST_F(BmpButtonTest, EnterKeyClicksAndDisabledButtonsStayQuiet) {
    CBmpButton button(&m_parent, 777, 6, 0, 0);
    button.SetPicture(kPicture);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &enter);
    Pump();
    EXPECT_EQ(m_parent.clicks.size(), 1u);
    button.setEnabled(false);
    QCoreApplication::sendEvent(&button, &enter);
    // A direct Click on a disabled button posts nothing either.
    button.Click();
    Pump();
    EXPECT_EQ(m_parent.clicks.size(), 1u);
}

TEST_F(BmpButtonTest, TargetReceivesInsteadOfParent) {
    Parent target;
    CBmpButton button(&m_parent, 1, 2, 0, 0);
    button.SetTarget(&target);
    button.Click();
    Pump();
    EXPECT_TRUE(m_parent.clicks.empty());
    EXPECT_EQ(target.clicks.size(), 1u);
}

TEST_F(BmpButtonTest, HeldRepeatButtonKeepsClickingAndOnceMoreOnRelease) {
    CContinButton button(&m_parent, 800, 1, 0, 0);
    button.SetPicture(kPicture);
    Press(&button);
    // First after 500 ms, then every 100 ms: six clicks by one second of holding.
    QDeadlineTimer deadline(30000);
    while (m_parent.clicks.size() < 6 && !deadline.hasExpired())
        QTest::qWait(20);
    ASSERT_GE(m_parent.clicks.size(), 6u);
    Pump();  // a repeat that is already posted belongs to the held phase
    const size_t held = m_parent.clicks.size();
    Release(&button);
    Pump();
    EXPECT_EQ(m_parent.clicks.size(), held + 1);
    // A running repeat would add about three clicks in 300 ms.
    QTest::qWait(300);
    EXPECT_EQ(m_parent.clicks.size(), held + 1) << "released buttons stop repeating";
}

TEST_F(BmpButtonTest, RepeatStopsWhenTheMouseLeaves) {
    CContinButton button(&m_parent, 800, 1, 0, 0);
    button.SetPicture(kPicture);
    Press(&button);
    SendMouse(&button, QEvent::MouseMove, QPoint(-20, -20), Qt::LeftButton);
    // 800 ms covers the 500 ms first repeat and three more, so any repeat left running would be
    // seen.
    QTest::qWait(800);
    Release(&button);
    Pump();
    EXPECT_TRUE(m_parent.clicks.empty());
}

TEST_F(BmpButtonTest, TabStripSelectsAndPostsTheItemValue) {
    CTabButton tabs(&m_parent, 900, 4, 0, 0, 390, 30, 130);
    tabs.AddItem(QStringLiteral("東"), 11);
    tabs.AddItem(QStringLiteral("南"), 22);
    // Items are 130 px wide: 0..129 is item 0 and 130..259 is item 1. 300 would be a third item,
    // and with only two that gives -1.
    EXPECT_EQ(tabs.ItemAt(129), 0);
    EXPECT_EQ(tabs.ItemAt(130), 1);
    EXPECT_EQ(tabs.ItemAt(300), -1) << "beyond the last item";
    SendMouse(&tabs, QEvent::MouseButtonPress, QPoint(140, 10), Qt::LeftButton);
    Pump();
    EXPECT_EQ(tabs.GetSelected(), 1);
    ASSERT_EQ(m_parent.clicks.size(), 1u);
    EXPECT_EQ(m_parent.clicks[0].message, 900);
    EXPECT_EQ(m_parent.clicks[0].id, 4);
    EXPECT_EQ(m_parent.clicks[0].value, 22);
    // A press beyond the last item neither selects nor posts.
    SendMouse(&tabs, QEvent::MouseButtonPress, QPoint(300, 10), Qt::LeftButton);
    Pump();
    EXPECT_EQ(m_parent.clicks.size(), 1u);
}

}  // namespace
