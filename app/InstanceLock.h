#pragma once

#include <QLockFile>
#include <QString>

#include <memory>

// Keeps the program to a single instance per user: a lock file "TumvarMutex.lock" in the
// user's runtime directory. A lock left behind by a program that no longer runs is taken over;
// a lock held by a running instance is never treated as stale, however old it is.
class CInstanceLock {
public:
    static constexpr int WAIT_MS = 500;

    // dir empty: the user's runtime directory.
    explicit CInstanceLock(const QString& dir = QString());
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Waits at most timeoutMs to own the lock.
    bool TryLock(int timeoutMs = WAIT_MS);
    void Unlock();
    bool IsLocked() const;
    const QString& GetPath() const { return m_path; }

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
