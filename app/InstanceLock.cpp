#include "InstanceLock.h"

#include <QDir>
#include <QStandardPaths>

CInstanceLock::CInstanceLock(const QString& dir) {
    QString base = dir;
    if (base.isEmpty()) base = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (base.isEmpty()) base = QDir::tempPath();
    QDir().mkpath(base);
    m_path = QDir(base).filePath(QStringLiteral("TumvarMutex.lock"));
    m_lock = std::make_unique<QLockFile>(m_path);
    // Staleness by age would let a second copy take the lock from a first one that has simply
    // been running for a while; only a lock whose process is gone counts as stale.
    m_lock->setStaleLockTime(0);
}

CInstanceLock::~CInstanceLock() {
    Unlock();
}

bool CInstanceLock::TryLock(int timeoutMs) {
    return m_lock->isLocked() || m_lock->tryLock(timeoutMs);
}

void CInstanceLock::Unlock() {
    if (m_lock->isLocked()) m_lock->unlock();
}

bool CInstanceLock::IsLocked() const {
    return m_lock->isLocked();
}
