#include "export/ExportFiles.h"

#include "base/Failure.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <atomic>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kelvora {
namespace {

std::atomic<unsigned> g_temporarySerial{0};

QString temporaryName()
{
    return QStringLiteral(".kelvora-export-%1-%2.part")
        .arg(QCoreApplication::applicationPid())
        .arg(++g_temporarySerial);
}

[[noreturn]] void fail(const QString& what, const QString& path, const QString& reason)
{
    throw Failure(what + QStringLiteral(" ") + QDir::toNativeSeparators(path) +
                      QStringLiteral(": ") + reason,
                  ErrorNumber::PathFileAccess);
}

#ifdef Q_OS_UNIX

QString lastError()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// An open file descriptor, closed once.
class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    // Closes now: a write the kernel deferred can still fail here.
    bool close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

// A temporary file in the target folder; removed unless it was published.
class Temporary
{
public:
    explicit Temporary(const QString& folder)
        : m_path(QFile::encodeName(folder + QLatin1Char('/') + temporaryName())),
          m_fd(::open(m_path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666))
    {
        if (m_fd.get() < 0)
            fail(QStringLiteral("Cannot write into"), folder, lastError());
    }
    ~Temporary()
    {
        if (!m_published)
            ::unlink(m_path.constData());
    }
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;

    int fd() const { return m_fd.get(); }

    // Gives the complete file its name.
    void publish(const QString& target, Existing existing)
    {
        if (!m_fd.close())
            fail(QStringLiteral("Cannot write"), target, lastError());
        const QByteArray to = QFile::encodeName(target);
        if (existing == Existing::Replace) {
            if (::rename(m_path.constData(), to.constData()) != 0)
                fail(QStringLiteral("Cannot write"), target, lastError());
        } else {
            // A link fails on a file that is there already; rename would replace it.
            if (::link(m_path.constData(), to.constData()) != 0)
                fail(QStringLiteral("Cannot write"), target, lastError());
            ::unlink(m_path.constData());
        }
        m_published = true;
    }

    void writeAll(const char* data, qsizetype size, const QString& target)
    {
        while (size > 0) {
            const ssize_t n = ::write(fd(), data, size_t(size));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                fail(QStringLiteral("Cannot write"), target, lastError());
            data += n;
            size -= n;
        }
    }

private:
    QByteArray m_path;
    Fd m_fd;
    bool m_published = false;
};

// The kernel copies without the data passing through the program; where it
// cannot (other file systems, old kernels), a plain read and write loop.
void copyContents(int from, Temporary& to, const QString& source, const QString& target)
{
    bool kernel = true;
    for (;;) {
        if (kernel) {
            const ssize_t n = ::copy_file_range(from, nullptr, to.fd(), nullptr, 1 << 30, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return;
            if (errno == EINTR)
                continue;
            if (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL) {
                kernel = false;
                continue;
            }
            fail(QStringLiteral("Cannot write"), target, lastError());
        }
        char buffer[64 * 1024];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        if (n == 0)
            return;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            fail(QStringLiteral("Cannot read"), source, lastError());
        }
        to.writeAll(buffer, n, target);
    }
}

#endif

} // namespace

bool isPlainName(const QString& name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    return std::none_of(name.begin(), name.end(), [](QChar c) {
#ifdef Q_OS_WIN
        if (c == QLatin1Char('\\') || c == QLatin1Char(':'))
            return true;
#endif
        return c.unicode() < 0x20 || c == QLatin1Char('/');
    });
}

void FolderMaker::make(const QString& path)
{
    if (m_known.contains(path))
        return;
#ifdef Q_OS_UNIX
    const QByteArray p = QFile::encodeName(path);
    if (::mkdir(p.constData(), 0777) != 0) {
        const int error = errno;
        struct stat st = {};
        if (error != EEXIST || ::stat(p.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) {
            errno = error;
            fail(QStringLiteral("Cannot make the folder"), path, lastError());
        }
    }
#else
    if (!QFileInfo(path).isDir() && !QDir().mkdir(path))
        fail(QStringLiteral("Cannot make the folder"), path, QStringLiteral("refused"));
#endif
    m_known.insert(path);
}

#ifdef Q_OS_UNIX

void copyInto(const QString& source, const QString& folder, const QString& name, Existing existing)
{
    const QString target = folder + QLatin1Char('/') + name;
    const Fd from(::open(QFile::encodeName(source).constData(), O_RDONLY | O_CLOEXEC));
    if (from.get() < 0)
        fail(QStringLiteral("Cannot read"), source, lastError());
    Temporary to(folder);
    copyContents(from.get(), to, source, target);
    to.publish(target, existing);
}

void writeInto(const QByteArray& bytes, const QString& folder, const QString& name,
               Existing existing)
{
    const QString target = folder + QLatin1Char('/') + name;
    Temporary to(folder);
    to.writeAll(bytes.constData(), bytes.size(), target);
    to.publish(target, existing);
}

#else

namespace {

void publish(const QString& temporary, const QString& target, Existing existing)
{
    if (existing == Existing::Replace)
        QFile::remove(target);
    if (!QFile::rename(temporary, target)) {
        QFile::remove(temporary);
        fail(QStringLiteral("Cannot write"), target, QStringLiteral("refused"));
    }
}

} // namespace

void copyInto(const QString& source, const QString& folder, const QString& name, Existing existing)
{
    const QString temporary = folder + QLatin1Char('/') + temporaryName();
    if (!QFile::copy(source, temporary)) {
        QFile::remove(temporary);
        fail(QStringLiteral("Cannot copy"), source, QStringLiteral("refused"));
    }
    publish(temporary, folder + QLatin1Char('/') + name, existing);
}

void writeInto(const QByteArray& bytes, const QString& folder, const QString& name,
               Existing existing)
{
    const QString temporary = folder + QLatin1Char('/') + temporaryName();
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        file.close();
        QFile::remove(temporary);
        fail(QStringLiteral("Cannot write"), folder + QLatin1Char('/') + name, file.errorString());
    }
    file.close();
    publish(temporary, folder + QLatin1Char('/') + name, existing);
}

#endif

} // namespace kelvora
