#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#ifdef Q_OS_UNIX
#include "base/FileWriting.h"

#include <cerrno>
#include <functional>
#endif

namespace kelvora::test {

// A file's bytes; empty when it cannot be read.
inline QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Replaces a file's content; the running test fails when it cannot.
inline void writeAll(const QString& path, const QByteArray& data)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(data);
}

#ifdef Q_OS_UNIX

// While it lives, files are published as on a file system that lacks some
// of the calls: a call given an error fails with it whatever is there, the
// others are the system's.
class LimitedFileSystem : public PublishCalls
{
public:
    explicit LimitedFileSystem(int linkError, int renameError = 0, int createError = 0)
        : m_linkError(linkError), m_renameError(renameError), m_createError(createError)
    {
    }

    int link(const char* from, const char* to) override
    {
        if (beforeLink)
            beforeLink(QFile::decodeName(to));
        return m_linkError ? refuse(m_linkError) : PublishCalls::link(from, to);
    }
    int renameNoReplace(const char* from, const char* to) override
    {
        return m_renameError ? refuse(m_renameError) : PublishCalls::renameNoReplace(from, to);
    }
    int createNew(const char* path) override
    {
        return m_createError ? refuse(m_createError) : PublishCalls::createNew(path);
    }

    // Runs as a name is about to be published: another station stores first.
    std::function<void(const QString& target)> beforeLink;

private:
    static int refuse(int error)
    {
        errno = error;
        return -1;
    }

    int m_linkError;
    int m_renameError;
    int m_createError;
    ScopedPublishCalls m_inForce{*this};
};

// File systems without hard links: one row for each way a publication then
// takes, and each error that sends it there.
struct NoHardLinks
{
    const char* name;
    int linkError;
    int renameError;
};
inline constexpr NoHardLinks kNoHardLinks[] = {
    {"link EPERM, rename keeping a file", EPERM, 0},
    {"link ENOTSUP, rename EINVAL: a new file filled", ENOTSUP, EINVAL},
    {"link EMLINK, rename ENOSYS: a new file filled", EMLINK, ENOSYS},
};

#endif

} // namespace kelvora::test
