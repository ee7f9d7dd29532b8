#include <QtTest>

#include "base/StationFolder.h"
#include "testsupport/TempStation.h"
#include "ui/OperatorDialogs.h"

using namespace kelvora;

namespace {

// "@" in a table row stands for the station folder.
QString inStation(QString path)
{
    return path.replace(QLatin1Char('@'), StationFolder::path());
}

} // namespace

class TestDialogs : public QObject
{
    Q_OBJECT

private slots:
    void startFolder_data()
    {
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("otherwise");
        QTest::addColumn<QString>("start");
        QTest::addRow("nothing named") << ""
                                       << ""
                                       << "@";
        QTest::addRow("blanks") << "  "
                                << ""
                                << "@";
        QTest::addRow("a file") << "@/photos/a.jpg"
                                << ""
                                << "@/photos";
        QTest::addRow("a folder") << "@/photos"
                                  << ""
                                  << "@/photos";
        QTest::addRow("a file that is gone") << "@/photos/gone.jpg"
                                             << ""
                                             << "@/photos";
        QTest::addRow("a folder that is gone") << "/no/such/folder/a.jpg"
                                               << ""
                                               << "@";
        QTest::addRow("relative to the station") << "photos/a.jpg"
                                                 << ""
                                                 << "@/photos";
        QTest::addRow("blanks around a file") << " @/photos/a.jpg "
                                              << ""
                                              << "@/photos";
        QTest::addRow("nothing named, another start") << ""
                                                      << "@/photos"
                                                      << "@/photos";
        QTest::addRow("named beats another start") << "@/conf"
                                                   << "@/photos"
                                                   << "@/conf";
        QTest::addRow("another start that is gone") << ""
                                                    << "/no/such/folder"
                                                    << "@";
    }
    void startFolder()
    {
        QFETCH(QString, named);
        QFETCH(QString, otherwise);
        QFETCH(QString, start);
        const test::TempStation station;
        QVERIFY(QDir(station.path()).mkpath(QStringLiteral("photos")));
        QFile photo(station.file(QStringLiteral("photos/a.jpg")));
        QVERIFY(photo.open(QIODevice::WriteOnly));
        photo.close();
        QCOMPARE(dialogStartFolder(inStation(named), inStation(otherwise)), inStation(start));
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
