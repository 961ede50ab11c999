/*
 * Provides a CServiceLink whose answers all come from public fields that a test sets, plus
 * counters and a call log that show what the code under test asked for. ScopedFakeLink installs
 * one for the length of a scope and reinstalls the previous link when the scope ends. Tests reach
 * the fake through the guard, while the code under test finds it as the installed link.
 */
#pragma once

#include "ServiceLink.h"

#include <QString>

#include <cstring>
#include <memory>
#include <vector>

// A service link whose users and answers the test decides, installed for one test's lifetime.
class FakeServiceLink : public CServiceLink {
public:
    struct SLoginCall {
        QByteArray id;
        QByteArray password;
        bool check;
    };

    SUserRecord* GetCurrentUser() override { return &current; }
    // Records every call with its arguments, then returns loginResult whatever the credentials.
    int Login(QWidget*, const QByteArray& id, const QByteArray& password, bool check) override {
        logins.push_back({id, password, check});
        return loginResult;
    }
    bool ServiceIn() override { return serviceIn; }
    int CheckReentry() override { return reentry; }
    bool ReentryGame(QWidget*) override { return reentryOk; }
    void Logout() override { ++logouts; }
    std::vector<SUserRecord> GetUserList() override { return users; }
    // Removes only the first user with a matching id and reports whether one was found.
    bool RemoveUser(const QByteArray& id) override {
        for (auto it = users.begin(); it != users.end(); ++it) {
            if (it->GetId() == id) {
                users.erase(it);
                return true;
            }
        }
        return false;
    }

    // Only the configured salon id gets an answer; any other id yields -1 or an empty name.
    int GetSalonRuleKind(int salonId) override { return salonId == salon ? salonRule : -1; }
    QByteArray GetSalonName(int salonId) override { return salonId == salon ? salonName : QByteArray(); }
    bool JoinLobby() override {
        ++lobbyJoins;
        return lobbyOk;
    }

    // A saved user with a handle name in its member details.
    static SUserRecord MakeUser(const char* id, const char* password, const char* name) {
        SUserRecord user;
        user.SetIdAndPassword(id, password);
        user.check = 1;
        // The handle name goes 4 bytes into the member details, at most 23 bytes.
        std::strncpy(reinterpret_cast<char*>(user.detail + 4), name, 23);
        return user;
    }

    SUserRecord current;
    std::vector<SUserRecord> users;
    std::vector<SLoginCall> logins;
    // By default the service refuses logins, has not been joined, offers no re-entry and fails to
    // join the lobby.
    int loginResult = LOGIN_FAILED;
    bool serviceIn = false;
    int reentry = 0;
    bool reentryOk = false;
    int logouts = 0;
    int salon = 0;
    int salonRule = -1;
    QByteArray salonName;
    bool lobbyOk = false;
    int lobbyJoins = 0;
};

// Installs a fake link and restores the previous one at the end of the scope.
class ScopedFakeLink {
public:
    ScopedFakeLink() {
        auto fake = std::make_unique<FakeServiceLink>();
        m_fake = fake.get();
        // Install takes ownership of the fake; m_fake only lets the test reach it.
        m_previous = CServiceLink::Install(std::move(fake));
    }
    // Puts the previous link back, so the pointer from this guard must not be used after the scope
    // ends.
    ~ScopedFakeLink() { CServiceLink::Install(std::move(m_previous)); }
    FakeServiceLink* operator->() const { return m_fake; }
    FakeServiceLink& operator*() const { return *m_fake; }

private:
    FakeServiceLink* m_fake;
    std::unique_ptr<CServiceLink> m_previous;
};
