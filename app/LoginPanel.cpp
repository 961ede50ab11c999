/*
 * Builds the start page's log-in block: an id field with its select button, a password field, a
 * check box and a bitmap log-in button. The select button, the log-in button and Enter in either
 * field all post the page's message to the page, with CMD_SELECT_ID or CMD_LOGIN as the command.
 * Texts are cut to ID_MAX and PASSWORD_MAX both when filled and when read. At construction the
 * fields take the service client's current user, when there is one.
 */
#include "LoginPanel.h"

#include "BmpButton.h"
#include "NotifyEvent.h"
#include "ServiceLink.h"
#include "SjisText.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

namespace {
// The log-in button's picture.
constexpr int kLoginPicture = 16;
}  // namespace

CLoginPanel::CLoginPanel(QWidget* page, int message) : CWndArea(page, 0, TOP, WIDTH, HEIGHT) {
    SetBackground(15);

    m_id = new QLineEdit(this);
    m_id->setGeometry(78, 30, 150, 25);
    // setMaxLength only limits typing; SetFields and the getters also cut with left(), so text
    // that arrives another way cannot exceed the limit either.
    m_id->setMaxLength(ID_MAX);
    m_id->setObjectName(QStringLiteral("loginId"));

    m_select = new QPushButton(QStringLiteral("選択"), this);
    m_select->setGeometry(228, 29, 50, 27);
    // Tab focus only: a click on the button does not take focus away from the fields.
    m_select->setFocusPolicy(Qt::TabFocus);
    connect(m_select, &QPushButton::clicked, this,
            [page, message] { CNotifyEvent::Post(page, message, CMD_SELECT_ID, 0); });

    m_password = new QLineEdit(this);
    m_password->setGeometry(78, 82, 200, 25);
    m_password->setMaxLength(PASSWORD_MAX);
    m_password->setEchoMode(QLineEdit::Password);
    m_password->setObjectName(QStringLiteral("loginPassword"));

    m_check = new QCheckBox(this);
    m_check->setGeometry(266, 113, 13, 13);
    m_check->setObjectName(QStringLiteral("loginCheck"));

    m_login = new CBmpButton(this, message, CMD_LOGIN, 283, 47);
    m_login->SetPicture(kLoginPicture);
    // The button's command goes to the page, like the commands posted from the lambdas here, not
    // to this panel.
    m_login->SetTarget(page);

    // Enter in either field logs in, as the log-in button would.
    const auto submit = [page, message] { CNotifyEvent::Post(page, message, CMD_LOGIN, 0); };
    connect(m_id, &QLineEdit::returnPressed, this, submit);
    connect(m_password, &QLineEdit::returnPressed, this, submit);

    // Tab goes id, password, check box; the select button joins the tab chain only by its
    // tab-focus policy.
    setTabOrder(m_id, m_password);
    setTabOrder(m_password, m_check);
    LoadCurrentUser();
}

void CLoginPanel::LoadCurrentUser() {
    const SUserRecord* user = CServiceLink::Instance().GetCurrentUser();
    // With no current user the fields keep whatever they hold.
    if (user == nullptr) return;
    SetFields(CSjisText::ToQString(user->GetId()), CSjisText::ToQString(user->GetPassword()),
              user->check != 0);
}

void CLoginPanel::SetFields(const QString& id, const QString& password, bool check) {
    // A stored id of 10 characters shows only its first 8.
    m_id->setText(id.left(ID_MAX));
    m_password->setText(password.left(PASSWORD_MAX));
    m_check->setChecked(check);
}

QString CLoginPanel::GetId() const {
    return m_id->text().left(ID_MAX);
}

QString CLoginPanel::GetPassword() const {
    return m_password->text().left(PASSWORD_MAX);
}

bool CLoginPanel::IsChecked() const {
    return m_check->isChecked();
}

void CLoginPanel::FocusId() {
    m_id->setFocus(Qt::OtherFocusReason);
}
