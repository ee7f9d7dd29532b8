#pragma once

// Internal: the Access and dBASE readers behind accessSnapshot and
// dbaseSnapshot, in a module of their own (kelvora_filesources, built from
// datasource/files) that is loaded when the first such source is opened.

#include <QString>

namespace kelvora::db::detail {

// What the module throws, its own code knowing no DatabaseError: the caller
// turns it into one.
struct FileSourceFault
{
    QString description;
    QString source;
    QString sqlState = QStringLiteral("HY000");
};

class FileSourceLibrary
{
public:
    virtual ~FileSourceLibrary() = default;
    // As accessSnapshot and dbaseSnapshot, throwing FileSourceFault.
    virtual QString accessSnapshot(const QString& mdbFile) = 0;
    virtual QString dbaseSnapshot(const QString& folder) = 0;
};

// The module's entry point.
inline constexpr char kFileSourceEntry[] = "kelvoraFileSourceLibrary";

} // namespace kelvora::db::detail
