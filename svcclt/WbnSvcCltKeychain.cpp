/*
 * Saves, reads and removes one password per user id in the desktop keyring through QtKeychain.
 * Each call builds a job on the stack and blocks in a local event loop until the keyring answers.
 */
#include "WbnSvcCltKeychain.h"

#include <qt6keychain/keychain.h>
#include <QEventLoop>

namespace {

const QString kService = QStringLiteral("Ombrix Wbn3");

// Runs a keychain job to its end; the keyring answers through the event loop.
bool Run(QKeychain::Job& job) {
    // The job lives on this stack frame, so it must not delete itself when it finishes.
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    job.start();
    // Runs only this loop until the finished signal fires; window events are handled in the
    // meantime.
    loop.exec();
    return job.error() == QKeychain::NoError;
}

}  // namespace

bool CWbnSvcCltKeychain::Write(const std::string& id, const std::string& password) {
    QKeychain::WritePasswordJob job(kService);
    job.setKey(QString::fromStdString(id));
    job.setBinaryData(QByteArray(password.data(), static_cast<qsizetype>(password.size())));
    return Run(job);
}

std::optional<std::string> CWbnSvcCltKeychain::Read(const std::string& id) {
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(QString::fromStdString(id));
    if (!Run(job)) return std::nullopt;
    const QByteArray data = job.binaryData();
    return std::string(data.constData(), static_cast<size_t>(data.size()));
}

void CWbnSvcCltKeychain::Remove(const std::string& id) {
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(QString::fromStdString(id));
    // A failed removal is not reported to the caller.
    Run(job);
}
