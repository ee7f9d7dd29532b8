#pragma once

#include <QString>

namespace kelvora {

// The folder that holds tmp, conf, data and res. KELVORA_HOME wins; then the
// executable's own folder when it is writable (a build or portable folder);
// otherwise the user's data folder. An install location is never written.
class StationFolder
{
public:
    // Works out the folder once and seeds it with the factory content.
    static void initialise();
    // For tests: use this folder (seeded the same way).
    static void setPath(const QString& folder);

    static QString path();
    // A path inside the station folder, written with "/" separators ("tmp/x").
    static QString file(const QString& relative);
    static QString tmp() { return file(QStringLiteral("tmp")); }

    // Copies every factory file (compiled in under :/factory/) that the folder lacks.
    static void seed(const QString& folder);

private:
    static QString resolve();
};

} // namespace kelvora
