/*
 * Checks that every scoped guard used by the tests restores the value in force before it once it
 * ends, even when guards are nested. Each data row wraps one guard type, its two values and a way
 * to read the value in force into a Check closure. The one test slot fetches that closure and runs
 * it, and nest does the outer, inner and after reads.
 */
#include <QtTest>

#include "base/Environment.h"
#include "base/FileWriting.h"
#include "base/StationFolder.h"
#include "capture/CaptureDevice.h"
#include "capture/fChildCatch.h"
#include "datasource/Database.h"
#include "ui/CueSound.h"

#include <functional>

using namespace kelvora;

namespace {

using Check = std::function<void()>;

// Two guards of a kind, one inside the other: each puts its own value in
// force, and each end brings back the value in force before it began.
template <typename Guard, typename Read, typename Arg, typename Value>
void nest(Read read, Arg& outerArg, Arg& innerArg, const Value& outerValue, const Value& innerValue)
{
    // Whatever was in force before the test is what must be back at the end.
    const auto before = read();
    // The values must differ, or a guard that changed nothing would pass every check below.
    QVERIFY(!(before == outerValue) && !(innerValue == outerValue));
    {
        const Guard outer(outerArg);
        QVERIFY(read() == outerValue);
        {
            const Guard inner(innerArg);
            QVERIFY(read() == innerValue);
        }
        // The inner guard's end must bring back the outer value, not the value from before both.
        QVERIFY(read() == outerValue);
    }
    QVERIFY(read() == before);
}

// Two distinct players to install, which play nothing.
class NoSound final : public SoundPlayer
{
public:
    void play(const QString&) override {}
};

} // namespace

// Lets a std::function serve as a QTest data column.
Q_DECLARE_METATYPE(Check)

class TestGuards : public QObject
{
    Q_OBJECT

private slots:
    void nestedGuardsRestoreTheirPredecessor_data()
    {
        QTest::addColumn<Check>("check");
        QTest::addRow("clock") << Check([] {
            Clock a, b;
            // The read gives the address of the clock in force, so guards are compared by object
            // identity.
            nest<ScopedClock>([] { return &kelvora::clock(); }, a, b, &a, &b);
        });
        QTest::addRow("random source") << Check([] {
            RandomSource a, b;
            nest<ScopedRandomSource>([] { return &randomSource(); }, a, b, &a, &b);
        });
        QTest::addRow("sound player") << Check([] {
            NoSound a, b;
            // The read gives a SoundPlayer pointer, so both values are passed as that type too.
            nest<ScopedSoundPlayer>([] { return &soundPlayer(); }, a, b,
                                    static_cast<SoundPlayer*>(&a), static_cast<SoundPlayer*>(&b));
        });
        QTest::addRow("station folder") << Check([] {
            QTemporaryDir a, b;
            QString pathA = a.path(), pathB = b.path();
            nest<ScopedStationFolder>([] { return StationFolder::path(); }, pathA, pathB, pathA,
                                      pathB);
            // Besides switching the path, the guard seeds the folder with its configuration file.
            QVERIFY(QFileInfo::exists(a.filePath(QStringLiteral("conf/Config.ini"))));
        });
        QTest::addRow("capture timings") << Check([] {
            CaptureTimings a{1, 2, 3}, b{4, 5, 6};
            nest<ScopedCaptureTimings>([] { return captureTimings(); }, a, b, a, b);
        });
        QTest::addRow("SQLite route") << Check([] {
            db::SqliteRoute a = db::SqliteRoute::Odbc, b = db::SqliteRoute::Native;
            nest<db::ScopedSqliteRoute>([] { return db::sqliteRoute(); }, a, b, a, b);
        });
#ifdef Q_OS_UNIX
        QTest::addRow("publish calls") << Check([] {
            PublishCalls a, b;
            nest<ScopedPublishCalls>([] { return &publishCalls(); }, a, b, &a, &b);
        });
#endif
        QTest::addRow("camera factory") << Check([] {
            // Static, so lambdas that capture nothing can still record which factory ran.
            static int made = 0;
            const auto maker = [](int which) -> ScopedCameraFactory::Factory {
                return [which](const CameraChoice&) -> std::unique_ptr<CaptureDevice> {
                    made = which;
                    return nullptr;
                };
            };
            ScopedCameraFactory::Factory a = maker(1), b = maker(2);
            // Opening a camera calls whichever factory is in force, and that factory leaves its
            // number in made; 1 means outer, 2 means inner.
            const auto read = [] {
                made = 0;
                openCamera(CameraChoice::none());
                return made;
            };
            nest<ScopedCameraFactory>(read, a, b, 1, 2);
        });
    }
    void nestedGuardsRestoreTheirPredecessor()
    {
        QFETCH(Check, check);
        check();
    }
};

QTEST_MAIN(TestGuards)
#include "tst_guards.moc"
