#pragma once

// Internal: the file-source module's code, also linked by the tests that
// look at the code pages directly. Throws FileSourceFault.

#include "datasource/FileSnapshots.h"

namespace kelvora::db::detail {

QString snapshotOfAccess(const QString& mdbFile);
QString snapshotOfDbase(const QString& folder);

} // namespace kelvora::db::detail
