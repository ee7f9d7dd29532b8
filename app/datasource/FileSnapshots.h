#pragma once

// Internal: Access files and dBASE folders read into SQLite snapshots.

#include <QString>

namespace kelvora::db::detail {

// The path of an SQLite snapshot of the source, built on first use and built
// again whenever the source files change. Throws DatabaseError.
QString accessSnapshot(const QString& mdbFile);
QString dbaseSnapshot(const QString& folder);

inline const QString kAccessSource = QStringLiteral("Access reader");
inline const QString kDbaseSource = QStringLiteral("dBASE reader");
QString accessReadOnlyMessage(const QString& mdbFile);
QString dbaseReadOnlyMessage(const QString& folder);

} // namespace kelvora::db::detail
