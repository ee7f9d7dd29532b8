#include "base/StationLog.h"

#include "base/ConnectionText.h"
#include "base/Environment.h"
#include "base/StationFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QRegularExpression>

namespace kelvora {
namespace {

constexpr qint64 kLogLimit = 256 * 1024;

QMutex& logLock()
{
    static QMutex m;
    return m;
}

} // namespace

QString stationLogPath()
{
    return StationFolder::file(QStringLiteral("data/Station.log"));
}

QString withoutSecrets(QString text)
{
    // A password-like key (the connection-string reader's rule, and the
    // settings' own profile key) before "=" or ":": its value, read as the
    // reader reads it, braced, quoted or up to ";", becomes "***".
    static const QRegularExpression keyed(QStringLiteral(R"(([A-Za-z][\w ]*?)(\s*[=:]\s*))"));
    qsizetype from = 0;
    for (;;) {
        const QRegularExpressionMatch m = keyed.match(text, from);
        if (!m.hasMatch())
            break;
        const QString key = m.captured(1).section(QLatin1Char(' '), -1);
        const qsizetype start = m.capturedEnd(2);
        if (!isPasswordKey(key) &&
            key.compare(QLatin1String("ProfileKey"), Qt::CaseInsensitive) != 0) {
            from = m.capturedEnd(1);
            continue;
        }
        const qsizetype end = connectionValueEnd(text, start);
        text.replace(start, end - start, QStringLiteral("***"));
        from = start + 3;
    }
    // URLs' user:password@.
    static const QRegularExpression inUrl(QStringLiteral(R"((://[^:/@\s]+:)[^@\s]*@)"));
    text.replace(inUrl, QStringLiteral("\\1***@"));
    return text;
}

void logStationEvent(const QString& text)
{
    // Tests without a station folder of their own write nowhere.
    if (!StationFolder::isLocated())
        return;
    const QMutexLocker locked(&logLock());
    const QString path = stationLogPath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile log(path);
    if (log.size() > kLogLimit) {
        QFile::remove(path + QStringLiteral(".1"));
        QFile::rename(path, path + QStringLiteral(".1"));
    }
    if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
        return;
    QString line = withoutSecrets(text);
    line.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    log.write(clock().now().toString(Qt::ISODate).toUtf8() + ' ' + line.toUtf8() + '\n');
}

} // namespace kelvora
