#pragma once

#include "ServiceLink.h"

// The service link of a build without the online service: users can be entered, but the
// log-in says that the service cannot be reached.
class COfflineServiceLink : public CServiceLink {
public:
    SUserRecord* GetCurrentUser() override { return &m_current; }
    int Login(QWidget* parent, const QByteArray& id, const QByteArray& password, bool check) override;
    bool ServiceIn() override { return false; }
    int CheckReentry() override { return 0; }
    bool ReentryGame(QWidget*) override { return false; }
    void Logout() override {}
    std::vector<SUserRecord> GetUserList() override { return m_saved; }
    bool RemoveUser(const QByteArray& id) override;

private:
    SUserRecord m_current;
    std::vector<SUserRecord> m_saved;
};
