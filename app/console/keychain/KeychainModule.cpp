/*
 * Implements SecretStore over the desktop keychain through QtKeychain. Each read, write or remove
 * builds a job under the service name, and finish runs that job to completion synchronously,
 * reporting only success or failure.
 */
#include "base/SecretStore.h"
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
    // The job lives on the caller's stack, so it must not delete itself when done.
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
    // If finished already fired inside start, quit came before exec, so the loop is skipped rather
    // than entered with nothing left to end it.
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return job.error() == QKeychain::NoError;
}

// The desktop's own store.
class Keychain final : public SecretStore
{
public:
    std::optional<QString> read(const QString& name) override
    {
        QKeychain::ReadPasswordJob job(kService);
        if (!finish(job, name))
            return std::nullopt;
        return job.textData();
    }

    bool write(const QString& name, const QString& secret) override
    {
        QKeychain::WritePasswordJob job(kService);
        job.setTextData(secret);
        return finish(job, name);
    }

    void remove(const QString& name) override
    {
        QKeychain::DeletePasswordJob job(kService);
        finish(job, name);
    }
};

} // namespace
} // namespace kelvora

// Exported under an unmangled name. Every call returns the same function-local store, built on the
// first call.
extern "C" Q_DECL_EXPORT kelvora::SecretStore* kelvoraKeychain()
{
    static kelvora::Keychain keychain;
    return &keychain;
}
