#pragma once

#include "base/StationFolder.h"

#include <QTemporaryDir>

namespace kelvora::test {

// A fresh, seeded station folder for one test; the folder in force before
// comes back when it ends.
class TempStation
{
public:
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
    ScopedStationFolder m_folder{m_dir.path()};
};

} // namespace kelvora::test
