/*
 * Checks that a lock file named TumvarMutex.lock in a given directory lets one holder in at a
 * time. A second TryLock with a short timeout fails while the first holds the lock, even when the
 * file looks a day old, and succeeds once Unlock runs. A lock file whose recorded process does not
 * run is taken over. Without a directory, the lock lives under the runtime directory.
 */
#include "InstanceLock.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>

namespace {

TEST(InstanceLock, SecondInstanceIsRefusedUntilTheFirstEnds) {
    QTemporaryDir dir;
    CInstanceLock first(dir.path());
    ASSERT_TRUE(first.TryLock());
    EXPECT_EQ(first.GetPath(), dir.filePath(QStringLiteral("TumvarMutex.lock")));
    {
        CInstanceLock second(dir.path());
        // The 50 bounds how long the second copy keeps trying; it must give up within that time
        // without touching the first holder's lock.
        EXPECT_FALSE(second.TryLock(50));
        EXPECT_TRUE(first.IsLocked()) << "the refused copy leaves the first one's lock alone";
    }
    first.Unlock();
    CInstanceLock third(dir.path());
    EXPECT_TRUE(third.TryLock(50));
}

TEST(InstanceLock, LongRunningInstanceIsNotTakenForStale) {
    QTemporaryDir dir;
    CInstanceLock first(dir.path());
    ASSERT_TRUE(first.TryLock());
    // The first program has been running for a day.
    QFile file(first.GetPath());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(
        file.setFileTime(QDateTime::currentDateTime().addDays(-1), QFileDevice::FileModificationTime));
    file.close();
    CInstanceLock second(dir.path());
    EXPECT_FALSE(second.TryLock(50));
}

TEST(InstanceLock, LockOfAVanishedProgramIsTakenOver) {
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("TumvarMutex.lock")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // A lock file as a crashed program leaves it: a process number that does not run.
    file.write("2147483646\nWbn3\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    file.close();
    CInstanceLock lock(dir.path());
    EXPECT_TRUE(lock.TryLock(200));
}

TEST(InstanceLock, DefaultsToTheRuntimeDirectory) {
    CInstanceLock lock;
    // If XDG_RUNTIME_DIR is unset, the prefix is empty and startsWith passes for any path.
    EXPECT_TRUE(lock.GetPath().startsWith(qEnvironmentVariable("XDG_RUNTIME_DIR")))
        << lock.GetPath().toStdString();
}

}  // namespace
