#include "base/StationLog.h"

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
    // Connection strings (PWD=…;), URLs' user:password@ and the settings'
    // own password keys.
    static const QRegularExpression keyed(
        QStringLiteral(
            R"(\b(pwd|password|passwd|syspassword|profilekey)(\s*[=:]\s*)(\{[^}]*\}|"[^"]*"|[^;\s,]*))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression inUrl(QStringLiteral(R"((://[^:/@\s]+:)[^@\s]*@)"));
    text.replace(keyed, QStringLiteral("\\1\\2***"));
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
