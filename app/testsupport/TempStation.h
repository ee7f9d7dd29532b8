#pragma once

#include "base/StationFolder.h"

#include <QTemporaryDir>

namespace kelvora::test {

// A fresh, seeded station folder for one test; the next one replaces it.
class TempStation
{
public:
    TempStation() { StationFolder::setPath(m_dir.path()); }
    QString path() const { return m_dir.path(); }
    QString file(const QString& relative) const { return m_dir.filePath(relative); }

private:
    QTemporaryDir m_dir;
};

} // namespace kelvora::test
