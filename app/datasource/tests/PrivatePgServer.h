#pragma once

#include "datasource/tests/TestSources.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace kelvora::test {

// A PostgreSQL server of one test's own, listening only on a socket in a
// temporary folder, which the test may stop and start again without
// disturbing the server the other tests share.
class PrivatePgServer
{
public:
    // nullptr with skipReason set when the server programs are missing or
    // the server does not start.
    static std::unique_ptr<PrivatePgServer> start(QString* skipReason);
    ~PrivatePgServer();

    void stop();
    void restart();
    // The server's "postgres" database.
    TestSource source() const;

private:
    PrivatePgServer() = default;
    bool control(const QString& program, const QStringList& arguments, QString* output = nullptr);

    QTemporaryDir m_dir{QStringLiteral("/tmp/kvpg-XXXXXX")};
    QString m_bin;
    bool m_running = false;
};

} // namespace kelvora::test
