#pragma once

#include <QString>

#include <memory>

namespace kelvora {

// One running program per user and station folder. The lock dies with the
// process, so a crashed instance never blocks the next start.
class SingleInstance
{
public:
    explicit SingleInstance(const QString& stationFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // False when another instance holds the lock.
    bool acquire();
    QString lockPath() const { return m_path; }

private:
    struct Lock;
    QString m_path;
    std::unique_ptr<Lock> m_lock;
};

} // namespace kelvora
