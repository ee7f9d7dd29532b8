#pragma once

#include "base/SecretStore.h"

#include <QHash>

namespace kelvora::test {

// The desktop's secret store while it lives: secrets kept in memory, or, with
// `answers` false, a desktop where no store answers.
class FakeSecretStore final : public SecretStore
{
public:
    std::optional<QString> read(const QString& name) override
    {
        if (!answers || !secrets.contains(name))
            return std::nullopt;
        return secrets.value(name);
    }
    bool write(const QString& name, const QString& secret) override
    {
        if (answers)
            secrets.insert(name, secret);
        return answers;
    }
    void remove(const QString& name) override
    {
        if (answers)
            secrets.remove(name);
    }

    bool answers = true;
    QHash<QString, QString> secrets;

private:
    ScopedSecretStore m_installed{*this};
};

} // namespace kelvora::test
