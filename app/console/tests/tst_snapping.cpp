// The console and its child windows with the window snapping. Mouse events go
// through the window system layer so that held buttons are known; the test
// moves windows as a window manager does while a title bar is held.
#define QTEST_QPA_MOUSE_HANDLING
#include <QtTest>

#include "capture/fChildCatch.h"
#include "console/fMain.h"
#include "settings/AppSettings.h"
#include "settingswindow/fChildWindows.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"

#include <QPushButton>

#include <memory>
#include <snapwell/Snapwell.h>

using namespace kelvora;

class TestSnapping : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> station;
    std::unique_ptr<test::FakeDialogs> fake;
    std::unique_ptr<fMain> console;

    void press(int i)
    {
        QTest::mouseClick(
            console->findChild<QPushButton*>(QStringLiteral("consoleButton%1").arg(i)),
            Qt::LeftButton);
    }

    // Holds the console by its title bar, moves it by `d` and lets go.
    void dragConsole(QPoint d)
    {
        const QPoint grip(40, 5);
        QPoint pointer = console->frameGeometry().topLeft() + grip;
        QCursor::setPos(pointer);
        QTest::mousePress(console->windowHandle(), Qt::LeftButton, {}, grip);
        pointer += d;
        QCursor::setPos(pointer);
        console->move(pointer - grip);
        QTest::mouseRelease(console->windowHandle(), Qt::LeftButton, {}, grip);
        QTest::qWait(60);
    }

private slots:
    void init()
    {
        resetSettings();
        station = std::make_unique<test::TempStation>();
        fake = std::make_unique<test::FakeDialogs>();
        console = std::make_unique<fMain>();
        console->load();
        console->show();
        QVERIFY(QTest::qWaitForWindowExposed(console.get()));
        QTRY_COMPARE(console->frameGeometry().top(), 5);
    }
    void cleanup()
    {
        console.reset();
        fake.reset();
        station.reset();
    }

    // Each child window registers on opening, placed against the console it
    // is glued to it and follows it; on closing it unregisters.
    void childWindowsFollowTheConsole_data()
    {
        QTest::addColumn<int>("button");
        QTest::addRow("capture window") << 4;
        QTest::addRow("settings window") << 0;
    }
    void childWindowsFollowTheConsole()
    {
        QFETCH(int, button);
        cSnapwell* snap = console->snapping();
        QVERIFY(snap);
        QVERIFY(!snap->AddWindow(console.get(), nullptr)); // registered at start-up

        press(button);
        QWidget* child = button == 4 ? static_cast<QWidget*>(console->captureWindow())
                                     : console->settingsWindow();
        QVERIFY(QTest::qWaitForWindowExposed(child));
        QVERIFY(!snap->AddWindow(child, console.get()));
        QTest::qWait(0);
        const QPoint at = child->pos();
        dragConsole({30, 40});
        QCOMPARE(child->pos(), at + QPoint(30, 40));
        QCOMPARE(child->frameGeometry().top(), console->frameGeometry().bottom() + 1);

        child->close();
        QTRY_VERIFY(console->findChildren<fChildCatch*>().isEmpty() &&
                    console->findChildren<fChildWindows*>().isEmpty());
        dragConsole({-30, 60});
        QCOMPARE(console->frameGeometry().top(), 105);
    }
};

QTEST_MAIN(TestSnapping)
#include "tst_snapping.moc"
