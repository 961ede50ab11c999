/*
 * Login always shows a warning and returns LOGIN_FAILED; RemoveUser erases a saved user by id.
 */
#include "OfflineServiceLink.h"

#include "MsgBox.h"

#include <algorithm>

int COfflineServiceLink::Login(QWidget* parent, const QByteArray&, const QByteArray&, bool) {
    CMsgBox::Show(parent,
                  QStringLiteral("オンラインサービスに接続できません。\r\n"
                                 "この版ではオンライン対戦をご利用いただけません。\r\n"
                                 "一人対局とログ再生はそのままお使いいただけます。"),
                  CMsgBox::Icon::Warning);
    return LOGIN_FAILED;
}

bool COfflineServiceLink::RemoveUser(const QByteArray& id) {
    // Only the first record with this id is removed.
    const auto it =
        std::find_if(m_saved.begin(), m_saved.end(), [&](const SUserRecord& r) { return r.GetId() == id; });
    // An unknown id returns false and leaves the list unchanged.
    if (it == m_saved.end()) return false;
    m_saved.erase(it);
    return true;
}
