/*
 * Picks the secret store in force: a scoped replacement first, then the standing store from
 * start-up, then a store that reads nothing, refuses writes and ignores removals.
 */
#include "base/SecretStore.h"

namespace kelvora {
namespace {

class NoSecretStore final : public SecretStore
{
public:
    std::optional<QString> read(const QString&) override { return std::nullopt; }
    bool write(const QString&, const QString&) override { return false; }
    void remove(const QString&) override {}
};

SecretStore* g_replacement = nullptr;
SecretStore* g_standing = nullptr;

} // namespace

SecretStore& secretStore()
{
    static NoSecretStore none;
    if (g_replacement)
        return *g_replacement;
    return g_standing ? *g_standing : none;
}

void setStandingSecretStore(SecretStore* store)
{
    g_standing = store;
}

ScopedSecretStore::ScopedSecretStore(SecretStore& replacement)
    : ScopedReplacement(g_replacement, replacement)
{
}

} // namespace kelvora
