/*
 * Forwards read, write and remove to the SecretStore that featureLibrary returns for the
 * kelvora_keychain module's entry point, fetched through keychain() on every call.
 */
#include "console/KeychainStore.h"

#include "base/FeatureModule.h"

namespace kelvora {
namespace {

SecretStore& keychain()
{
    return featureLibrary<SecretStore>("kelvora_keychain", kKeychainEntry);
}

} // namespace

std::optional<QString> KeychainStore::read(const QString& name)
{
    return keychain().read(name);
}

bool KeychainStore::write(const QString& name, const QString& secret)
{
    return keychain().write(name, secret);
}

void KeychainStore::remove(const QString& name)
{
    keychain().remove(name);
}

} // namespace kelvora
