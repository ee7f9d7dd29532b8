#pragma once

#include <QString>

namespace kelvora {

// The folder that holds tmp, conf, data and res. KELVORA_HOME wins; then the
// executable's own folder when it is writable (a build or portable folder)
// and not an installed program's bin/; otherwise the user's data folder
// (~/.local/share/kelvora). An install location is never written.
class StationFolder
{
public:
    // Works out the folder; writes nothing, so a second instance can still
    // be turned away before it touches the station.
    static void locate();

    // Locates the folder on first use.
    static QString path();
    // Whether the folder has been located (or set by a test) already.
    static bool isLocated();
    // A path inside the station folder, written with "/" separators ("tmp/x").
    static QString file(const QString& relative);
    static QString tmp() { return file(QStringLiteral("tmp")); }
    // A folder or file as the station reads a setting: a relative path lies
    // inside the station folder. Empty stays empty.
    static QString absolute(const QString& path);

    // Creates the folder and copies in the factory files (compiled in under
    // :/factory/) that it lacks. A folder that is not new gets back only the
    // pages under res/, never a configuration or data of the factory's.
    static void seed(const QString& folder);
    // New: no folder yet, or none of tmp, conf, data and res in it (an
    // executable's folder on its first run).
    static bool isNew(const QString& folder);

private:
    static QString resolve();
};

// While it lives, the station folder is `folder`, seeded; the folder in force
// before (or none located yet) comes back at its end. For tests and benchmarks.
class ScopedStationFolder
{
public:
    explicit ScopedStationFolder(const QString& folder);
    ~ScopedStationFolder();
    ScopedStationFolder(const ScopedStationFolder&) = delete;
    ScopedStationFolder& operator=(const ScopedStationFolder&) = delete;

private:
    QString m_previous;
};

} // namespace kelvora
