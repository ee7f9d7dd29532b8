#pragma once

#include "base/FileWriting.h"

#include <QByteArray>
#include <QSet>
#include <QString>

namespace kelvora {

// Names that come from photos and rosters, and the levels cut from them,
// name one entry directly inside a folder: not empty, not "." or "..", with
// no separator and no control character. Anything else could leave the
// export folder or name a folder that is already there.
bool isPlainName(const QString& name);

// The folders one export run made or found, so that each is made once.
class FolderMaker
{
public:
    // Makes the folder (one level) unless this run made or found it before;
    // throws Failure when it cannot be made or something else has its name.
    void make(const QString& path);

private:
    QSet<QString> m_known;
};

// Copies `source` to folder/name as writeInto writes bytes there: through
// a temporary file that takes the name only once it is complete. Throws
// Failure.
void copyInto(const QString& source, const QString& folder, const QString& name, Existing existing);

} // namespace kelvora
