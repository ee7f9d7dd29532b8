/*
 * Builds SQLite snapshots of Access files and dBASE folders through the separately loaded
 * file-source module and supplies the read-only messages those engines report. Module faults are
 * rethrown as DatabaseError, so callers see a single error type.
 */
#include "datasource/FileSnapshots.h"

#include "base/FeatureModule.h"
#include "datasource/Database.h"
#include "datasource/FileSourceLibrary.h"

namespace kelvora::db::detail {
namespace {

// The module's answer, its faults as the access layer's own.
template <typename Call> QString snapshotFromModule(Call&& call)
{
    try {
        // The module is looked up by name and entry point on each call; only FileSourceFault is
        // converted, keeping its description, source and state, and any other exception passes on
        // unchanged.
        return call(featureLibrary<FileSourceLibrary>("kelvora_filesources", kFileSourceEntry));
    } catch (const FileSourceFault& fault) {
        throw DatabaseError(fault.description, fault.source, fault.sqlState);
    }
}

} // namespace

QString accessReadOnlyMessage(const QString& mdbFile)
{
    return QStringLiteral("The Access database is read-only on this station (no Access ODBC "
                          "driver is installed): ") +
           mdbFile;
}

QString dbaseReadOnlyMessage(const QString& folder)
{
    return QStringLiteral("The dBASE tables are read-only on this station (no dBASE ODBC driver "
                          "is installed): ") +
           folder;
}

QString accessSnapshot(const QString& mdbFile)
{
    return snapshotFromModule([&](FileSourceLibrary& l) { return l.accessSnapshot(mdbFile); });
}

QString dbaseSnapshot(const QString& folder)
{
    return snapshotFromModule([&](FileSourceLibrary& l) { return l.dbaseSnapshot(folder); });
}

} // namespace kelvora::db::detail
