#pragma once

#include "UserRecord.h"

#include <QByteArray>

#include <memory>
#include <vector>

class QWidget;

// What the windows need from the online service client: the current and the saved users, and
// the log-in. The program talks to the service only through this, so that the real client,
// the offline stand-in and the tests' fakes are interchangeable.
class CServiceLink {
public:
    // Log-in results.
    static constexpr int LOGIN_OK = 0;
    static constexpr int LOGIN_FAILED = 1;
    static constexpr int LOGIN_CLOSE_PROGRAM = 2;

    virtual ~CServiceLink() = default;

    // The link in use; the offline stand-in until another one is installed.
    static CServiceLink& Instance();
    // Installs a link (none restores the offline stand-in); returns the previous one.
    static std::unique_ptr<CServiceLink> Install(std::unique_ptr<CServiceLink> link);

    // The current user's record, which a launch file fills with id and password.
    virtual SUserRecord* GetCurrentUser() = 0;
    // 0 logged in, 2 the program must close, anything else a failure the link has reported.
    virtual int Login(QWidget* parent, const QByteArray& id, const QByteArray& password, bool check) = 0;
    virtual bool ServiceIn() = 0;
    // Non-zero when an interrupted network game waits for the user.
    virtual int CheckReentry() = 0;
    virtual bool ReentryGame(QWidget* parent) = 0;
    virtual void Logout() = 0;
    // The saved users, most recent first.
    virtual std::vector<SUserRecord> GetUserList() = 0;
    virtual bool RemoveUser(const QByteArray& id) = 0;

    // The rule kind (0..4) of a salon; -1 for a salon the service does not know.
    virtual int GetSalonRuleKind(int /*salonId*/) { return -1; }
    // The salon's name (Shift-JIS); empty when unknown.
    virtual QByteArray GetSalonName(int /*salonId*/) { return {}; }
    // Enters the lobby again after a table; false when the service refused or cannot be reached.
    virtual bool JoinLobby() { return false; }
};
