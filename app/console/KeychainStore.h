#pragma once

#include "base/SecretStore.h"

namespace kelvora {

// The desktop's secret store through QtKeychain (the Secret Service on Linux,
// the credential store on Windows). Never falls back to a file: where no
// store answers, nothing is kept.
class KeychainStore final : public SecretStore
{
public:
    std::optional<QString> read(const QString& name) override;
    bool write(const QString& name, const QString& secret) override;
    void remove(const QString& name) override;
};

} // namespace kelvora
