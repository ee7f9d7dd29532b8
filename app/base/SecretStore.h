#pragma once

#include "base/ScopedReplacement.h"

#include <QString>

#include <optional>

namespace kelvora {

// The desktop's store of secrets, for what the station must not keep in its
// own files (a roster's password). Where no store answers, nothing is kept.
class SecretStore
{
public:
    virtual ~SecretStore() = default;
    // The secret kept under `name`; none when nothing is kept there or no
    // store answers.
    virtual std::optional<QString> read(const QString& name) = 0;
    // False when no store took it.
    virtual bool write(const QString& name, const QString& secret) = 0;
    virtual void remove(const QString& name) = 0;
};

// The store in force: a replacement (tests), else the standing one, else a
// store that never answers.
SecretStore& secretStore();
// Start-up puts the desktop's store here.
void setStandingSecretStore(SecretStore* store);

// While it lives, secretStore() answers with `replacement`.
class ScopedSecretStore : public ScopedReplacement<SecretStore>
{
public:
    explicit ScopedSecretStore(SecretStore& replacement);
};

} // namespace kelvora
