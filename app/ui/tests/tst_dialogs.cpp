#include <QtTest>

#include "base/Messages.h"
#include "base/StationFolder.h"
#include "testsupport/TempStation.h"
#include "ui/ChildPlacement.h"
#include "ui/OperatorDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>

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

    void boxPosition_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QRect>("window");
        QTest::addColumn<QRect>("screen");
        QTest::addColumn<QPoint>("position");
        const QRect screen(0, 0, 1920, 1080);
        QTest::addRow("centred over the window")
            << QSize(200, 100) << QRect(100, 100, 600, 400) << screen << QPoint(300, 250);
        QTest::addRow("odd sizes round down")
            << QSize(201, 101) << QRect(100, 100, 600, 400) << screen << QPoint(299, 249);
        QTest::addRow("window past the right edge")
            << QSize(200, 100) << QRect(1700, 100, 600, 400) << screen << QPoint(1720, 250);
        QTest::addRow("window above the top")
            << QSize(200, 100) << QRect(100, -400, 600, 400) << screen << QPoint(300, 0);
        QTest::addRow("no window: the screen's centre")
            << QSize(200, 100) << QRect() << screen << QPoint(860, 490);
        QTest::addRow("no window, second screen")
            << QSize(200, 100) << QRect() << QRect(1920, 0, 1280, 1024) << QPoint(2460, 462);
        QTest::addRow("box larger than the screen")
            << QSize(2000, 1200) << QRect(100, 100, 600, 400) << screen << QPoint(0, 0);
    }
    void boxPosition()
    {
        QFETCH(QSize, box);
        QFETCH(QRect, window);
        QFETCH(QRect, screen);
        QFETCH(QPoint, position);
        QCOMPARE(kelvora::boxPosition(box, window, screen), position);
    }

    // A real box over the window that asked, and on the screen's centre when
    // no window is in front.
    void realBoxIsCentred()
    {
        useWindowBoxes();
        QWidget window;
        window.setGeometry(200, 150, 700, 500);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QRect box;
        QTimer::singleShot(0, [&box] {
            QWidget* shown = QApplication::activeModalWidget();
            QVERIFY(shown);
            box = shown->frameGeometry();
            qobject_cast<QMessageBox*>(shown)->accept();
        });
        showNotice(QStringLiteral("选项设置成功。"));
        QVERIFY(box.isValid());
        QCOMPARE(box.center(), window.frameGeometry().center());
    }

    // The system's text lies behind a details button named in Chinese, also
    // once it has been opened and closed again.
    void realBoxWithDetails()
    {
        useWindowBoxes();
        QStringList seen;
        QTimer::singleShot(0, [&seen] {
            auto* shown = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            QVERIFY(shown);
            seen << shown->detailedText();
            QAbstractButton* details = nullptr;
            for (QAbstractButton* b : shown->buttons()) {
                if (shown->buttonRole(b) == QMessageBox::ActionRole)
                    details = b;
            }
            QVERIFY(details);
            seen << details->text();
            details->click();
            details->click();
            seen << details->text();
            shown->accept();
        });
        showPlain(QStringLiteral("无法写入文件夹“/tmp/ro”：只读文件系统。"),
                  QStringLiteral("Cannot write into /tmp/ro: Read-only file system"));
        QCOMPARE(seen,
                 (QStringList{QStringLiteral("Cannot write into /tmp/ro: Read-only file system"),
                              QStringLiteral("详细信息"), QStringLiteral("详细信息")}));
    }

    // The password box hides what is typed, counts as a prompt while open,
    // and its Cancel gives nothing back.
    void realPasswordBox()
    {
        QList<bool> hidden;
        auto answer = [&hidden](bool accept) {
            QTimer::singleShot(0, [&hidden, accept] {
                auto* shown = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
                QVERIFY(shown);
                hidden << (shown->textEchoMode() == QLineEdit::Password && operatorPromptOpen());
                shown->setTextValue(QStringLiteral("pw;1"));
                accept ? shown->accept() : shown->reject();
            });
        };
        answer(true);
        QCOMPARE(dialogs().password(QStringLiteral("请输入名单数据库密码：")),
                 std::optional<QString>(QStringLiteral("pw;1")));
        answer(false);
        QCOMPARE(dialogs().password(QStringLiteral("请输入名单数据库密码：")), std::nullopt);
        QCOMPARE(hidden, (QList<bool>{true, true}));
        QVERIFY(!operatorPromptOpen());
    }
};

QTEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
