#pragma once

#include "base/SecretStore.h"

namespace kelvora {

// The desktop's secret store through QtKeychain (the Secret Service on Linux,
// the credential store on Windows), in a module of its own (kelvora_keychain,
// built from console/keychain) loaded when the first secret is asked for;
// throws Failure when it cannot be loaded. Never falls back to a file: where
// no store answers, nothing is kept.
class KeychainStore final : public SecretStore
{
public:
    std::optional<QString> read(const QString& name) override;
    bool write(const QString& name, const QString& secret) override;
    void remove(const QString& name) override;
};

// The module's entry point: its SecretStore.
inline constexpr char kKeychainEntry[] = "kelvoraKeychain";

} // namespace kelvora
