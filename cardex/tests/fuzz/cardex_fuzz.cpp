// Runs the operations over arbitrary file contents. The first line of the
// input names the section and key to ask for; the whole input is the file.

#include "cardex/Cardex.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdlib>

namespace {

QString fuzzFile()
{
    static const QString path = QDir::temp().filePath(
        QStringLiteral("cardex-fuzz-%1.ini").arg(QCoreApplication::applicationPid()));
    return path;
}

void writeFile(const QString& path, const QByteArray& data)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size)
{
    static const bool quiet = [] {
        cardex::setMessageSink([](cardex::MessageIcon, const QString&, const QString&) {});
        return true;
    }();
    (void)quiet;

    const QByteArray data(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    const QString path = fuzzFile();
    writeFile(path, data);

    const QList<QByteArray> parts = data.left(64).split('\n').first().trimmed().split('=');
    const QString section = QString::fromLatin1(parts.value(0));
    const QString key = QString::fromLatin1(parts.value(1));
    const qint16 index = size > 0 ? static_cast<qint16>(bytes[0] % 8) - 2 : 0;

    cCardex cdx;
    try {
        cdx.ReadKeyVal(path, section, key);
        cdx.SectionExists(path, section);
        cdx.KeyExists(path, section, key);
        cdx.KeyExists2(path, index, key);
        cdx.TotalSections(path);
        cdx.TotalKeys(path);
        cdx.NumKeys(path, section);
        cdx.GetKey(path, section, index);
        cdx.GetKey2(path, index, index);
        cdx.GetSection(path, index);
        cdx.GetSectionIndex(path, section);
        cdx.GetKeyIndex(path, section, key);
        cdx.GetKeyIndex2(path, index, key);
    } catch (const cardex::Failure&) {
        // A position too large for its result is reported to the caller.
    }

    // What is written must read back, whatever surrounds it.
    const QString value = QStringLiteral("v") + QString::number(size);
    if (cdx.WriteKeyVal(path, QStringLiteral("Fuzz"), QStringLiteral("Key"), value) != 1 ||
        cdx.ReadKeyVal(path, QStringLiteral("fuzz"), QStringLiteral(" KEY ")) != value)
        std::abort();
    if (cdx.RenameSection(path, QStringLiteral("Fuzz"), QStringLiteral("Fuzz2")) &&
        cdx.TotalSections(path) < 1)
        std::abort();
    return 0;
}
