// A failure that escapes whatever an event runs — a slot, a timer, an event
// filter, an event handler, a worker thread — becomes one message and one line
// in the station log, and the station goes on taking events.

#include "base/Failure.h"
#include "base/StationLog.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/StationTestMain.h"
#include "testsupport/TempStation.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <memory>
#include <thread>

using namespace kelvora;

namespace {

const QString kFailure = QStringLiteral("写入失败 Driver={SQLite3};Database=/r.db;PWD=geheim;");

class ThrowingFilter final : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress)
            throw Failure(kFailure);
        return false;
    }
};

class ThrowingBox final : public QLineEdit
{
protected:
    void keyPressEvent(QKeyEvent*) override { throw Failure(kFailure); }
};

QStringList logLines()
{
    QFile f(stationLogPath());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

class Barrier : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> station;
    std::unique_ptr<test::FakeDialogs> fake;

private slots:
    void init()
    {
        station = std::make_unique<test::TempStation>();
        fake = std::make_unique<test::FakeDialogs>();
    }
    void cleanup()
    {
        fake.reset();
        station.reset();
    }

    void failureEscapingAnEvent_data()
    {
        QTest::addColumn<int>("where");
        QTest::newRow("button's slot") << 0;
        QTest::newRow("timer") << 1;
        QTest::newRow("key filter") << 2;
        QTest::newRow("event handler") << 3;
        QTest::newRow("worker thread") << 4;
    }
    void failureEscapingAnEvent()
    {
        QFETCH(int, where);
        QWidget window;
        auto* button = new QPushButton(QStringLiteral("导出"), &window);
        QObject::connect(button, &QPushButton::clicked, [] { throw Failure(kFailure); });
        auto* filtered = new QLineEdit(&window);
        ThrowingFilter filter;
        filtered->installEventFilter(&filter);
        auto* box = new ThrowingBox;
        box->setParent(&window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        switch (where) {
        case 0:
            QTest::mouseClick(button, Qt::LeftButton);
            break;
        case 1:
            QTimer::singleShot(0, [] { throw Failure(kFailure); });
            break;
        case 2:
            QTest::keyClick(filtered, Qt::Key_A);
            break;
        case 3:
            QTest::keyClick(box, Qt::Key_A);
            break;
        case 4: {
            std::thread worker([] {
                try {
                    throw Failure(kFailure);
                } catch (...) {
                    showCurrentFailure();
                }
            });
            worker.join();
            break;
        }
        }
        QTRY_COMPARE(fake->texts(), QStringList{kFailure});
        QCOMPARE(fake->boxes[0].buttons, MsgButtons::Ok);

        // The station goes on: the next event is delivered as usual.
        bool delivered = false;
        QTimer::singleShot(0, [&] { delivered = true; });
        QTRY_VERIFY(delivered);
        QCOMPARE(fake->boxes.size(), 1);

        const QStringList lines = logLines();
        QCOMPARE(lines.size(), 1);
        QVERIFY(
            lines[0].endsWith(QStringLiteral("写入失败 Driver={SQLite3};Database=/r.db;PWD=***;")));
        QVERIFY(!lines[0].contains(QStringLiteral("geheim")));
    }

    void secretsNeverReachTheLog_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("logged");
        QTest::newRow("connection string") << "DSN=x;UID=u;PWD=s3cret;Port=1"
                                           << "DSN=x;UID=u;PWD=***;Port=1";
        QTest::newRow("braced password") << "Password={a;b};X=1"
                                         << "Password=***;X=1";
        // A value runs as the connection-string reader reads it: to ";",
        // blanks and commas included, or to its closing brace or quote.
        QTest::newRow("setting key") << "SysPassword = abc, next"
                                     << "SysPassword = ***";
        QTest::newRow("blanks") << "PWD=my secret pass;UID=u"
                                << "PWD=***;UID=u";
        QTest::newRow("comma") << "PWD=a,b;UID=u"
                               << "PWD=***;UID=u";
        QTest::newRow("doubled brace") << "PWD={ab}}cd;ef};X=1"
                                       << "PWD=***;X=1";
        QTest::newRow("quoted") << "Jet OLEDB:Database Password=\"a;\"\"b\";Mode=1"
                                << "Jet OLEDB:Database Password=***;Mode=1";
        QTest::newRow("password-like keys") << "PASSWORD1=x;Pass=y;DBPWD=z;pwd = w"
                                            << "PASSWORD1=***;Pass=***;DBPWD=***;pwd = ***";
        QTest::newRow("inside a message") << "无法连接 DRIVER={x};PWD=s p; 请检查"
                                          << "无法连接 DRIVER={x};PWD=***; 请检查";
        QTest::newRow("profile key") << "ProfileKey=k1"
                                     << "ProfileKey=***";
        QTest::newRow("url") << "postgres://me:pw@host/db"
                             << "postgres://me:***@host/db";
        QTest::newRow("no secret") << "普通文字 /a/b.jpg"
                                   << "普通文字 /a/b.jpg";
    }
    void secretsNeverReachTheLog()
    {
        QFETCH(QString, text);
        QFETCH(QString, logged);
        QCOMPARE(withoutSecrets(text), logged);
    }

    // The log keeps its newest lines and one older file, never more.
    void theLogIsRotated()
    {
        const QString line(1000, u'x');
        for (int i = 0; i < 600; ++i)
            logStationEvent(line);
        const QFileInfo current(stationLogPath());
        const QFileInfo older(stationLogPath() + QStringLiteral(".1"));
        QVERIFY(older.isFile());
        QVERIFY(older.size() > 200 * 1024 && older.size() < 300 * 1024);
        QVERIFY(current.size() < older.size());
        QVERIFY(!QFileInfo::exists(stationLogPath() + QStringLiteral(".2")));
    }
};

KELVORA_STATION_TEST_MAIN(Barrier)
#include "tst_barrier.moc"
