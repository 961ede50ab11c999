/*
 * Pages through the saved users from CServiceLink one at a time on a user card. In select mode it
 * reports the current user to the parent; otherwise it deletes that user after a yes/no question.
 * m_index is the single cursor: Refresh reloads the list and resets an out-of-range index to 0,
 * Previous and Next wrap around, and UpdateControls pushes the current record into the card,
 * buttons and counter. The arrow buttons reach it as PAGE_COMMAND notify events handled in event.
 */
#include "SelectIdWnd.h"

#include "AppMessages.h"
#include "BmpButton.h"
#include "MsgBox.h"
#include "NotifyEvent.h"
#include "ServiceLink.h"
#include "SjisText.h"
#include "UserInfoWnd.h"
#include "WbnGdi.h"
#include "WbnRes.h"

#include <QPainter>
#include <QPushButton>

namespace {
// Command ids of the two arrow buttons, carried as the wparam of PAGE_COMMAND.
constexpr int kPrevious = 1;
constexpr int kNext = 2;
}  // namespace

CSelectIdWnd::CSelectIdWnd(QWidget* parent, int x, int y, Mode mode, int message)
    : QWidget(parent), m_mode(mode), m_message(message) {
    setGeometry(x, y, WIDTH, HEIGHT);
    m_card = new CUserInfoWnd(this, 20, 40);
    m_previous = new CBmpButton(this, WbnMsg::PAGE_COMMAND, kPrevious, 8, 313);
    m_previous->SetPicture(59);
    m_next = new CBmpButton(this, WbnMsg::PAGE_COMMAND, kNext, 138, 313);
    m_next->SetPicture(60);
    m_choose = new QPushButton(this);
    m_choose->setGeometry(19, 354, 162, 42);
    m_choose->setFont(*CWbnGdi::Font(0));
    connect(m_choose, &QPushButton::clicked, this, &CSelectIdWnd::Choose);
    // Called last, once every child control exists, since UpdateControls writes to all of them.
    Refresh();
}

const SUserRecord* CSelectIdWnd::GetUser(int index) const {
    if (index < 0 || index >= GetCount()) return nullptr;
    return &m_users[static_cast<size_t>(index)];
}

void CSelectIdWnd::Refresh() {
    m_users = CServiceLink::Instance().GetUserList();
    // After the last of three users is deleted, index 2 is no longer below the count of 2 and
    // falls back to 0.
    if (m_index >= GetCount()) m_index = 0;
    UpdateControls();
}

void CSelectIdWnd::Previous() {
    if (GetCount() < 2) return;
    // Wraps around: from index 0 it goes to count - 1.
    m_index = m_index == 0 ? GetCount() - 1 : m_index - 1;
    UpdateControls();
}

void CSelectIdWnd::Next() {
    if (GetCount() < 2) return;
    m_index = m_index + 1 >= GetCount() ? 0 : m_index + 1;
    UpdateControls();
}

QString CSelectIdWnd::GetCounterText() const {
    const int count = GetCount();
    // With fewer than two users the position shows the count itself, so a single user reads 1/1;
    // the field widths give, for example, " 3/10" for index 2 of 10.
    const int position = count < 2 ? count : m_index + 1;
    return QStringLiteral("%1/%2").arg(position, 2).arg(count, -2);
}

QString CSelectIdWnd::GetButtonText() const {
    const SUserRecord* user = GetUser(m_index);
    const QString id = user != nullptr ? CSjisText::ToQString(user->GetId()) : QString();
    return QStringLiteral("【%1】%2")
        .arg(id, -8)
        .arg(m_mode == Mode::Select ? QStringLiteral("選択") : QStringLiteral("削除"));
}

void CSelectIdWnd::UpdateControls() {
    const SUserRecord* user = GetUser(m_index);
    m_card->SetDetail(user != nullptr ? user->detail : nullptr);
    m_previous->setEnabled(GetCount() >= 2);
    m_next->setEnabled(GetCount() >= 2);
    m_choose->setText(GetButtonText());
    m_choose->setEnabled(user != nullptr);
    update();
}

void CSelectIdWnd::Choose() {
    const SUserRecord* user = GetUser(m_index);
    if (user == nullptr) return;
    if (m_mode == Mode::Select) {
        // Posts the index, not the record; the receiver reads it back with GetUser.
        CNotifyEvent::Post(parentWidget(), m_message, m_index, 0);
        return;
    }
    const QString id = CSjisText::ToQString(user->GetId());
    if (!CMsgBox::AskYesNo(this, QStringLiteral("ユーザー情報(%1)を削除しますか？").arg(id))) return;
    CServiceLink::Instance().RemoveUser(user->GetId());
    // Re-reads the list, which also pulls the index back into range.
    Refresh();
}

void CSelectIdWnd::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    WbnResDraw(&painter, 23, 0, 0, 0);
    painter.setFont(*CWbnGdi::Font(0));
    painter.setPen(CWbnGdi::Color(9));
    painter.drawText(QRect(80, 320, 40, 20), Qt::AlignHCenter | Qt::AlignVCenter, GetCounterText());
}

bool CSelectIdWnd::event(QEvent* event) {
    if (event->type() == CNotifyEvent::EventType()) {
        const auto* notify = static_cast<CNotifyEvent*>(event);
        if (notify->GetMessage() == WbnMsg::PAGE_COMMAND) {
            if (notify->GetWParam() == kPrevious) Previous();
            if (notify->GetWParam() == kNext) Next();
        }
        return true;
    }
    return QWidget::event(event);
}
