/*
 * Makes sure the program's own SQLite files exist under the station folder, each with its one
 * table, and returns a connection string for each. Each call creates the folder and file when
 * missing and runs an idempotent CREATE TABLE.
 */
#include "datasource/OwnDatabases.h"

#include "base/FileWriting.h"
#include "base/StationFolder.h"
#include "datasource/ConnectionString.h"
#include "datasource/Database.h"
#include "datasource/SqliteEngine.h"

#include <QDir>
#include <QFileInfo>

namespace kelvora::db {
namespace {

// The relative path resolves inside the station folder. The parent folder is created first,
// because the SQLite engine opens the file with create set but does not make folders.
QString ensure(const QString& relative, const QString& createTable)
{
    const QString path = StationFolder::file(relative);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        failFileAccess(FileTask::MakeFolder, folder, lastSystemError());
    // The engine lives only inside this block, so the file is closed again before its connection
    // string is handed out.
    try {
        detail::SqliteEngine::Options options;
        options.create = true;
        detail::SqliteEngine engine(path, options);
        engine.execute(createTable, {});
    } catch (const DatabaseError& e) {
        // A database failure here is reported as a file-writing Failure that keeps the driver's
        // description and details.
        throw Failure(e.description(), ErrorNumber::CannotWriteFile, e.details());
    }
    // The string names the file with the platform's native separators, not the forward slashes
    // used to build the path.
    return sqliteConnectionString(QDir::toNativeSeparators(path));
}

} // namespace

QString historyConnectionString()
{
    return ensure(QStringLiteral("data/History.db"),
                  QStringLiteral("CREATE TABLE IF NOT EXISTS tab_history (StoreKind TEXT, "
                                 "StorePlace TEXT, StoreName TEXT, StoreTime DATETIME)"));
}

QString workTableConnectionString()
{
    return ensure(QStringLiteral("tmp/TmpNO.db"),
                  QStringLiteral("CREATE TABLE IF NOT EXISTS tb (id VARCHAR(50) NOT NULL PRIMARY "
                                 "KEY)"));
}

} // namespace kelvora::db
