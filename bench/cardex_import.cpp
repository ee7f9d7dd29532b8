// The profile calls of a settings import: a key check and, for most keys, a
// read, on a 50-line profile. Each call should stay well under 1 ms.

#include "cardex/Cardex.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Every read and key check in this file looks in this section.
const QString kSection = QStringLiteral("USERSETINFO");

// A profile as an export writes it: the header and 49 keys.
struct Profile
{
    Profile()
    {
        QFile f(dir.filePath(QStringLiteral("profile.ini")));
        path = f.fileName();
        if (!f.open(QIODevice::WriteOnly))
            std::abort();
        f.write("[USERSETINFO]");
        // The file is closed so the header is on disk before cCardex writes any key to the same
        // path.
        f.close();
        cCardex cdx;
        for (int i = 0; i < 49; ++i) {
            // The 23 named keys come first, so the rest are Extra23 to Extra48; Extra48 is the key
            // written last.
            const QString key = i < keys().size() ? keys()[i] : QStringLiteral("Extra%1").arg(i);
            // Each value is the index times 37 after a leading space, for example " 74" for i = 2.
            cdx.WriteKeyVal(path, kSection, key, QStringLiteral(" %1").arg(i * 37));
        }
    }
    static const QStringList& keys()
    {
        static const QStringList k{"ButtonsStat1",        "ProofreadFrameGap",
                                   "ProofreadFrameWidth", "ProofreadFrameHeight",
                                   "ProofreadFrameColor", "CapWidth",
                                   "CapHeight",           "rDataBaseTableName",
                                   "rDataBaseConnStr",    "rDataBaseConnFlag",
                                   "rDataBaseTableCols",  "CheckStat",
                                   "PhotoWidthDPI",       "PhotoHeightDPI",
                                   "PhotoTextTop",        "PhotoTextLeft",
                                   "PhotoTextTrans",      "PhotoTextFlag",
                                   "PhotoTextFontColor",  "PhotoTextFontName",
                                   "PhotoTextFontBold",   "PhotoSaveFlag",
                                   "OptionClear"};
        return k;
    }

    QTemporaryDir dir;
    QString path;
};

const Profile& profile()
{
    // Built once, on the first call and before any timed loop, and shared by all three benchmarks;
    // its QTemporaryDir, and so the profile, lasts until the program ends.
    static const Profile p;
    return p;
}

void importCalls(benchmark::State& state)
{
    const Profile& p = profile();
    cCardex cdx;
    int calls = 0;
    for (auto _ : state) {
        // Reset on each pass, so after the loop it holds one pass's count: 2 × 23 = 46.
        calls = 0;
        for (const QString& key : Profile::keys()) {
            benchmark::DoNotOptimize(cdx.KeyExists(p.path, kSection, key));
            benchmark::DoNotOptimize(cdx.ReadKeyVal(p.path, kSection, key));
            calls += 2;
        }
    }
    state.counters["calls"] = calls;
    // Seconds per call.
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(calls) * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(importCalls)->Unit(benchmark::kMillisecond);

void keyExistsLastKey(benchmark::State& state)
{
    const Profile& p = profile();
    cCardex cdx;
    for (auto _ : state)
        benchmark::DoNotOptimize(cdx.KeyExists(p.path, kSection, QStringLiteral("Extra48")));
}
BENCHMARK(keyExistsLastKey)->Unit(benchmark::kMicrosecond);

void readKeyValLastKey(benchmark::State& state)
{
    const Profile& p = profile();
    cCardex cdx;
    for (auto _ : state)
        benchmark::DoNotOptimize(cdx.ReadKeyVal(p.path, kSection, QStringLiteral("Extra48")));
}
BENCHMARK(readKeyValLastKey)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
