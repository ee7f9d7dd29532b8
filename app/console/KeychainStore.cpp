#include "console/KeychainStore.h"

#include <QEventLoop>

#include <qt6keychain/keychain.h>

namespace kelvora {
namespace {

const QString kService = QStringLiteral("Kelvora");

// The store answers on its own time; the caller waits without taking the
// operator's input meanwhile.
bool finish(QKeychain::Job& job, const QString& name)
{
    job.setAutoDelete(false);
    job.setInsecureFallback(false);
    job.setKey(name);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    job.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError;
}

} // namespace

std::optional<QString> KeychainStore::read(const QString& name)
{
    QKeychain::ReadPasswordJob job(kService);
    if (!finish(job, name))
        return std::nullopt;
    return job.textData();
}

bool KeychainStore::write(const QString& name, const QString& secret)
{
    QKeychain::WritePasswordJob job(kService);
    job.setTextData(secret);
    return finish(job, name);
}

void KeychainStore::remove(const QString& name)
{
    QKeychain::DeletePasswordJob job(kService);
    finish(job, name);
}

} // namespace kelvora
