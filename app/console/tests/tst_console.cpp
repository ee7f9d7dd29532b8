/*
 * Qt Test suite that drives the console window through its seven buttons and its mode options. It
 * checks the results in the shared settings, the fake dialogs and the child windows. init builds a
 * fresh temporary station, fake dialogs and console for every test, and cleanup tears them down in
 * reverse, console first. Child windows are reached through the console's captureWindow,
 * settingsWindow and helpWindow accessors, and widgets through their object names. Restart tests
 * close a console, reset the in-memory settings and load a new one, so only what was written to
 * the station folder carries over.
 */
#include <QtTest>

#include "base/Failure.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "capture/VideoCaptureControl.h"
#include "capture/fChildCatch.h"
#include "console/KeychainStore.h"
#include "console/fMain.h"
#include "datasource/ConnectionString.h"
#include "datasource/OwnDatabases.h"
#include "datasource/RecordSet.h"
#include "datasource/RunSql.h"
#include "profiles/LastSession.h"
#include "settings/AppSettings.h"
#include "settingswindow/fChildWindows.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/FakeSecretStore.h"
#include "testsupport/TempStation.h"
#include "testsupport/TestRoster.h"
#include "ui/ModeOption.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <memory>

using namespace kelvora;

namespace {
// Expected information text for any settings button pressed while the capture window is open;
// kSettingsMsg is its counterpart for the capture button pressed while the settings window is
// open.
const QString kCaptureMsg =
    QStringLiteral("为保证本系统操作便捷、窗体美观，请先关闭“Tarnivel系统(捕捉拍照窗口)”。");
const QString kSettingsMsg =
    QStringLiteral("为保证本系统操作便捷、窗体美观，请先关闭“Tarnivel系统(设置管理窗口)”。");
} // namespace

class TestConsole : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> station;
    // Collects the message boxes and password prompts the console raises; tests read them through
    // texts(), boxes and passwordPrompts.
    std::unique_ptr<test::FakeDialogs> fake;
    std::unique_ptr<fMain> console;

    // Buttons are found by the object names consoleButton0 to consoleButton6. The index is the
    // number press() takes and the value OpenChildWindow holds while that button's window is open.
    QPushButton* button(int i)
    {
        return console->findChild<QPushButton*>(QStringLiteral("consoleButton%1").arg(i));
    }
    void press(int i) { QTest::mouseClick(button(i), Qt::LeftButton); }
    ModeOption* option(int k)
    {
        return console->findChild<ModeOption*>(QStringLiteral("modeOption%1").arg(k));
    }
    QTabWidget* tabs() { return console->settingsWindow()->findChild<QTabWidget*>("settingsTabs"); }
    // Dereferences the label directly, so the console must have a consoleHint label.
    QString hint() { return console->findChild<QLabel*>(QStringLiteral("consoleHint"))->text(); }
    // A new console over the settings saved at exit, shown, its last session back.
    void restart()
    {
        // Destroying the old console before wiping the settings leaves only what was written to
        // the station folder for the new console to restore.
        console.reset();
        resetSettings();
        console = std::make_unique<fMain>();
        console->load();
        console->show();
        // restoring() stays true after load until the session is back, so the test polls rather
        // than checking once.
        QTRY_VERIFY(!console->restoring());
    }
    static QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        // An unreadable or missing file gives an empty array, so byte comparisons still work when
        // the file is gone.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init()
    {
        // settings() is shared by every console, so each test resets it before building its own.
        resetSettings();
        // The video tab and the capture window test the camera.
        qputenv("KELVORA_CAMERA", "synthetic");
        // Both are created before the console, so they are already in place when it is built and
        // loaded.
        station = std::make_unique<test::TempStation>();
        fake = std::make_unique<test::FakeDialogs>();
        console = std::make_unique<fMain>();
        console->load();
        // A small roster, so that the capture window opens on real data.
        if (QByteArray(QTest::currentTestFunction()) != "startupState")
            test::bindSqliteRoster(station->file("roster.db"), {{"S1", "张三", "一班"}});
        console->show();
        QVERIFY(QTest::qWaitForWindowExposed(console.get()));
    }
    void cleanup()
    {
        // The console goes before the fakes and the station it may still use while closing.
        console.reset();
        fake.reset();
        station.reset();
        qunsetenv("KELVORA_CAMERA");
    }

    void startupState()
    {
        const AppSettings& s = settings();
        // OpenChildWindow reads 99 at startup and, as later tests show, again after a child window
        // closes.
        QCOMPARE(s.OpenChildWindow, qint16(99));
        QVERIFY(s.TwipsPerPixelX > 0 && s.TwipsPerPixelY > 0);
        QCOMPARE(s.DataFieldTable, QList<DataField>{DataField{}});
        QCOMPARE(console->windowTitle(), QStringLiteral("Tarnivel系统(主控台窗口)"));
        QCOMPARE(console->size(), QSize(1000, 130));
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        QCOMPARE(console->frameGeometry().top(), 5);
        // The console is centred horizontally once it has settled. On a 1920-pixel screen, a
        // 1010-pixel frame sits at left 455.
        QTRY_COMPARE(console->frameGeometry().left(),
                     (screen.width() - console->frameGeometry().width()) / 2);
        const QStringList captions{"视频源设置", "数据源设置", "照片管理",  "数据报表",
                                   "捕捉拍照",   "查看帮助",   "关于本系统"};
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(button(i)->text(), captions[i]);
            QVERIFY(button(i)->isEnabled());
        }
        QCOMPARE(option(0)->text(), QStringLiteral("数据名单采集"));
        QVERIFY(option(0)->isChecked() && !option(1)->isChecked());
        // The working files come right after the console's first paint.
        QTRY_VERIFY(QFileInfo(station->file("tmp/INITemplate.ini")).isFile());
        QVERIFY(fake->boxes.isEmpty());
    }

    // Sequences of console buttons: the child window that ends up open and the
    // messages shown on the way.
    void buttons_data()
    {
        QTest::addColumn<QList<int>>("presses");
        // open is the expected OpenChildWindow. tab is the settings window's current tab, with 0
        // meaning no settings window at all. messages holds the texts of every box, in order.
        QTest::addColumn<int>("open");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("messages");
        QTest::addRow("capture opens") << QList<int>{4} << 4 << 0 << QStringList{};
        QTest::addRow("capture twice does nothing") << QList<int>{4, 4} << 4 << 0 << QStringList{};
        // One refusal each for buttons 0, 1, 2, 3 and 6, hence five copies of the message.
        QTest::addRow("settings refused while capturing")
            << QList<int>{4, 0, 1, 2, 3, 6} << 4 << 0 << QStringList(5, kCaptureMsg);
        QTest::addRow("capture refused while setting up")
            << QList<int>{2, 4} << 2 << 3 << QStringList{kSettingsMsg};
        // Settings buttons only switch the tab of the one settings window: pressing 0, 3 then 6
        // leaves OpenChildWindow at 6 and the window on tab 5.
        QTest::addRow("reports then about switch tabs")
            << QList<int>{0, 3, 6} << 6 << 5 << QStringList{};
        // Button 5 leaves OpenChildWindow and the tab as button 1 set them, while the help window
        // stays open.
        QTest::addRow("help never changes the state")
            << QList<int>{5, 1, 5} << 1 << 2 << QStringList{};
        QTest::addRow("help while capturing") << QList<int>{4, 5} << 4 << 0 << QStringList{};
    }
    void buttons()
    {
        QFETCH(QList<int>, presses);
        QFETCH(int, open);
        QFETCH(int, tab);
        QFETCH(QStringList, messages);
        for (int i : presses)
            press(i);
        QCOMPARE(settings().OpenChildWindow, qint16(open));
        QCOMPARE(fake->texts(), messages);
        for (const auto& b : fake->boxes) {
            QCOMPARE(b.icon, MsgIcon::Information);
            QCOMPARE(b.title, QStringLiteral("系统信息"));
        }
        // The capture window exists exactly when 4 is the open value, and the settings window
        // exactly when a tab is expected.
        QCOMPARE(console->captureWindow() != nullptr, open == 4);
        QCOMPARE(console->settingsWindow() != nullptr, tab != 0);
        if (tab) {
            QCOMPARE(console->settingsWindow()->currentTab(), tab);
            // Only one settings window however often the buttons are pressed.
            QCOMPARE(console->findChildren<fChildWindows*>().size(), 1);
        }
        QCOMPARE(console->helpWindow() != nullptr, presses.contains(5));
    }

    void closingAChildWindowFreesTheConsole()
    {
        press(4);
        console->captureWindow()->close();
        // Closing resets OpenChildWindow at once, but the window pointer clears only later, hence
        // the polling check.
        QCOMPARE(settings().OpenChildWindow, qint16(99));
        QTRY_VERIFY(console->captureWindow() == nullptr);
        press(3);
        QCOMPARE(settings().OpenChildWindow, qint16(3));
        // Marking a tab prepared shows that closing the settings window clears all five flags.
        settings().SettingsTabPrepared[2] = true;
        console->settingsWindow()->close();
        QCOMPARE(settings().OpenChildWindow, qint16(99));
        QCOMPARE(settings().SettingsTabPrepared, (std::array<bool, 5>{}));
        press(4);
        QCOMPARE(settings().OpenChildWindow, qint16(4));
        QVERIFY(fake->boxes.isEmpty());
    }

    void childWindowsSitAgainstTheConsole()
    {
        press(0);
        fChildWindows* w = console->settingsWindow();
        QCOMPARE(w->windowTitle(), QStringLiteral("Tarnivel系统(设置管理窗口)"));
        QCOMPARE(w->size(), QSize(1000, 600));
        QCOMPARE(w->frameGeometry().left(), console->frameGeometry().left());
        // frameGeometry().bottom() is the last row of the console's frame, so +1 puts the settings
        // window's frame on the very next row.
        QCOMPARE(w->frameGeometry().top(), console->frameGeometry().bottom() + 1);
        w->resize(300, 300);
        QCOMPARE(w->size(), QSize(1000, 600));
        w->close();
        // A console in the lower half puts the window above it.
        console->move(console->x(), 600);
        press(4);
        fChildCatch* c = console->captureWindow();
        QCOMPARE(c->windowTitle(), QStringLiteral("Tarnivel系统(捕捉拍照窗口)"));
        // Placed above the console, the capture window's frame ends on the row just before the
        // console's top.
        QCOMPARE(c->frameGeometry().bottom() + 1, console->frameGeometry().top());
    }

    void modeSwitch()
    {
        // Only the left button (or Space and Enter) switches.
        QTest::mouseClick(option(1), Qt::RightButton);
        // ButtonsStat holds the enabled state of the seven console buttons; a right click leaves
        // entry 1 true.
        QVERIFY(settings().ButtonsStat[1]);
        QVERIFY(option(0)->isChecked());

        QTest::mouseClick(option(1), Qt::LeftButton);
        // Direct naming disables only button 1, entry 1 of ButtonsStat.
        QCOMPARE(settings().ButtonsStat,
                 (std::array<bool, 7>{true, false, true, true, true, true, true}));
        QVERIFY(!button(1)->isEnabled());
        QVERIFY(option(1)->isChecked() && !option(0)->isChecked());

        // Choosing the selected option again runs the switch again.
        QTest::mouseClick(option(1), Qt::LeftButton);
        QVERIFY(!button(1)->isEnabled());

        option(0)->setFocus();
        // Space on the focused option switches back and re-enables button 1; Return on the other
        // option switches again.
        QTest::keyClick(option(0), Qt::Key_Space);
        QCOMPARE(settings().ButtonsStat,
                 (std::array<bool, 7>{true, true, true, true, true, true, true}));
        QVERIFY(option(0)->isChecked() && button(1)->isEnabled());
        QTest::keyClick(option(1), Qt::Key_Return);
        QVERIFY(!settings().ButtonsStat[1]);
        // Arrows move the focus without switching.
        QTest::keyClick(option(1), Qt::Key_Up);
        QVERIFY(!settings().ButtonsStat[1] && option(1)->isChecked());
    }

    void modeSwitchRefreshesTheOpenChildWindow()
    {
        press(4);
        auto* roster = console->captureWindow()->findChild<QWidget*>("rosterPanel");
        auto* direct = console->captureWindow()->findChild<QWidget*>("directPanel");
        // The capture window's roster panel is usable in roster mode and its direct panel in
        // direct mode. The switch flips both while the window stays open.
        QVERIFY(roster->isEnabled() && !direct->isEnabled());
        QTest::mouseClick(option(1), Qt::LeftButton);
        QVERIFY(!roster->isEnabled() && direct->isEnabled());
        console->captureWindow()->close();

        press(0);
        // Settings tab 1 is disabled in direct mode and enabled again when the console switches
        // back.
        QVERIFY(!tabs()->isTabEnabled(1));
        QTest::mouseClick(option(0), Qt::LeftButton);
        QVERIFY(tabs()->isTabEnabled(1));
        QVERIFY(fake->boxes.isEmpty());
    }

    void sizeIsLocked()
    {
        console->resize(400, 400);
        QCOMPARE(console->size(), QSize(1000, 130));
        console->setGeometry(0, 0, 1200, 50);
        QCOMPARE(console->size(), QSize(1000, 130));
    }

    void helpShowsTheStationPages_data()
    {
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("Chinese") << UiLanguage::Chinese << "res/help/index.html"
                                 << "Tarnivel系统帮助";
        QTest::newRow("English") << UiLanguage::English << "res/help/index.en.html"
                                 << "Tarnivel System Help";
    }
    void helpShowsTheStationPages()
    {
        QFETCH(UiLanguage, language);
        QFETCH(QString, page);
        QFETCH(QString, title);
        // Sets the interface language for this test only; the page shown is the station's copy for
        // that language.
        const ScopedUiLanguage shown(language);
        press(5);
        auto* help = qobject_cast<QTextBrowser*>(console->helpWindow());
        QVERIFY(help && help->isVisible());
        QCOMPARE(help->source(), QUrl::fromLocalFile(station->file(page)));
        QCOMPARE(help->documentTitle(), title);
        QCOMPARE(help->windowTitle(), title);
    }

    // Every help page comes in English too, and the English pages link only
    // to English pages the station has.
    void englishHelpIsComplete()
    {
        const QDir help(station->file("res/help"));
        const QStringList english = help.entryList({"*.en.html"}, QDir::Files);
        QVERIFY(english.contains("index.en.html"));
        for (const QString& page : help.entryList({"*.html"}, QDir::Files))
            if (!english.contains(page))
                QVERIFY2(english.contains(page.chopped(5) + ".en.html"), qPrintable(page));
        // Every href value must be exactly the name of an English page in the folder, so a link
        // with a folder, a fragment or an outside address fails the check.
        static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
        for (const QString& page : english) {
            const QString text = QString::fromUtf8(fileBytes(help.filePath(page)));
            QVERIFY2(text.contains(QLatin1String("lang=\"en\"")), qPrintable(page));
            for (const auto& m : link.globalMatch(text))
                QVERIFY2(english.contains(m.captured(1)), qPrintable(page + " → " + m.captured(1)));
        }
    }

    void shutdownEmptiesTmp()
    {
        press(4);
        // Opening capture ensures tmp holds working files, so the emptiness checked after close is
        // not vacuous.
        QVERIFY(!QDir(station->file("tmp")).entryList(QDir::Files).isEmpty());
        console->close();
        QCOMPARE(QDir(station->file("tmp")).entryList(QDir::Files), QStringList());
        QVERIFY(QDir(station->file("tmp")).exists());
        QVERIFY(console->captureWindow() == nullptr);
    }

    // Bind the demo roster, quit, start: still bound, in the mode it was left
    // in. A last session that fails its checks is set aside once.
    void lastSessionSurvivesARestart()
    {
        // s refers to settings() and stays in use across the restarts below, reading each new
        // console's restored values.
        AppSettings& s = settings();
        s.rDataBaseTableName = QStringLiteral("学生名单");
        s.rDataBaseConnStr = db::sqliteConnectionString(station->file("data/DemoRoster.db"));
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.DataFieldTable = {{"学号", "学号"}, {"姓名", "姓名"}, {"班级", "班级"}, {}};
        s.CheckStat = 2;
        // The switch to direct naming is part of what the session file must keep.
        QTest::mouseClick(option(1), Qt::LeftButton);
        QVERIFY(!button(1)->isEnabled());
        const QList<DataField> fields = s.DataFieldTable;
        console->close();
        const QString last = station->file("data/LastSession.ini");
        QVERIFY(QFileInfo(last).isFile());

        // Closed before its last session came back, a console keeps that one.
        const QByteArray saved = fileBytes(last);
        // This console is loaded but never shown, so it is still restoring when closed, and
        // closing it then must leave the saved file byte for byte as it was.
        console.reset();
        resetSettings();
        console = std::make_unique<fMain>();
        console->load();
        QVERIFY(console->restoring());
        console->close();
        QCOMPARE(fileBytes(last), saved);

        restart();
        QCOMPARE(s.rDataBaseTableName, QStringLiteral("学生名单"));
        QCOMPARE(s.DataFieldTable, fields);
        QCOMPARE(s.CheckStat, qint16(2));
        QVERIFY(!s.rosterMode() && !button(1)->isEnabled() && option(1)->isChecked());
        QVERIFY(fake->boxes.isEmpty());

        console->close();
        QFile broken(last);
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A section header followed by a key with no value gives a file that the restore rejects,
        // with the key-missing cause.
        broken.write(QByteArray("[USERSETINFO]\r\nButtonsStat1"));
        broken.close();
        restart();
        // A rejected session leaves the defaults in place: no roster table, and roster mode with
        // button 1 enabled.
        QVERIFY(s.rDataBaseTableName.isEmpty());
        QVERIFY(s.rosterMode() && button(1)->isEnabled());
        // The rejected file no longer stands under its own name, and exactly one LastSession-*.ini
        // file appears beside it.
        QVERIFY(!QFileInfo(last).exists());
        const QStringList aside =
            QDir(station->file("data")).entryList({"LastSession-*.ini"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        // One notice, once the console runs.
        QTRY_COMPARE(fake->texts(),
                     QStringList{lastSessionSetAsideMessage(kProfileKeyMissing, aside[0])});
    }

    // A roster password where no secret store answers, and an export folder
    // on a stick gone by the next start: the password is asked for once, the
    // roster comes back, the factory export folder stands in, and one notice
    // says which folder and why.
    void lastSessionWithoutStoreOrStick()
    {
        test::FakeSecretStore store;
        // With answers false, the fake stands for a store that does not answer, so the password
        // has to be asked for.
        store.answers = false;
        AppSettings& s = settings();
        const QString factoryExport = s.OutputCatalogue;
        // Gives the roster bound in init a password, which the restore has to bring back into the
        // connection string.
        s.rDataBaseConnStr += QStringLiteral(";PWD=pw");
        const QString connection = s.rDataBaseConnStr;
        auto stick = std::make_unique<QTemporaryDir>();
        const QString exportFolder = stick->path();
        s.OutputCatalogue = exportFolder;
        console->close();
        // Deleting the temporary folder after the session is saved leaves the saved export folder
        // missing at the next start.
        stick.reset();

        // Queues the answer the fake gives to the roster password prompt.
        fake->enterPassword(QStringLiteral("pw"));
        // The operator presses everything on the console while the restore
        // runs: nothing starts, the hint line says why.
        QStringList hintsMeanwhile;
        // The callback runs while the restore is still going. It records the hint and presses
        // every button and the direct-naming option; the checks below show none of it took effect.
        fake->meanwhile([&] {
            hintsMeanwhile << hint();
            for (int i = 0; i < 7; ++i)
                press(i);
            QTest::mouseClick(option(1), Qt::LeftButton);
        });
        console.reset();
        resetSettings();
        console = std::make_unique<fMain>();
        console->load();
        // Before show, the restore has begun and the capture button is already disabled.
        QVERIFY(console->restoring() && !button(4)->isEnabled());
        console->show();
        QTRY_VERIFY(!console->restoring());
        QCOMPARE(hintsMeanwhile, QStringList{kRestoringLastSession});
        QVERIFY(hint().isEmpty());
        QVERIFY(!console->captureWindow() && !console->settingsWindow() && !console->helpWindow());
        QCOMPARE(s.OpenChildWindow, qint16(kNoChildWindow));
        QVERIFY(s.rosterMode() && option(0)->isChecked());

        // The connection string comes back whole, with the password taken from the prompt's
        // answer.
        QCOMPARE(s.rDataBaseConnStr, connection);
        QCOMPARE(s.OutputCatalogue, factoryExport);
        QCOMPARE(fake->passwordPrompts, QStringList{kRosterPasswordPrompt});
        const QStringList notice{
            lastSessionFoldersMessage({profileExportFolderMessage(exportFolder)})};
        QTRY_COMPARE(fake->texts(), notice);
        // Afterwards the console works, and the notice is not said again.
        press(4);
        QVERIFY(console->captureWindow());
        // close() returns true, so the capture window accepts closing here; the 50 ms wait gives a
        // repeated notice the chance to appear.
        QVERIFY(console->captureWindow()->close());
        QTest::qWait(50);
        QCOMPARE(fake->texts(), notice);
    }

    // The desktop's own store, where a Secret Service answers.
    void desktopSecretStore()
    {
        KeychainStore store;
        // The station path makes the entry's name differ from one run to the next.
        const QString name = QStringLiteral("kelvora-test@") + station->path();
        const QString secret = QStringLiteral("DSN=roster;PWD=pw");
        if (!store.write(name, secret))
            QSKIP("no Secret Service answers here: the desktop's store is not tried");
        QCOMPARE(store.read(name), std::optional<QString>(secret));
        store.remove(name);
        QCOMPARE(store.read(name), std::nullopt);
    }

    void unanticipatedFailureShowsItsDescription()
    {
        // runGuarded returns false when its callable throws a Failure, and it shows one box with
        // no icon whose text is the failure's description.
        QVERIFY(!runGuarded([] { throw Failure(QStringLiteral("Disk full")); }));
        QCOMPARE(fake->boxes.size(), 1);
        QCOMPARE(fake->boxes[0].icon, MsgIcon::None);
        QCOMPARE(fake->boxes[0].text, QStringLiteral("Disk full"));
    }

    // The newcomer's path: direct naming, open the video, type a name, capture.
    void directNamingCaptureFromTheConsole()
    {
        // All three capture timings are zero while this object lives.
        const ScopedCaptureTimings instant({0, 0, 0});
        QTest::mouseClick(option(1), Qt::LeftButton);
        press(4);
        fChildCatch* w = console->captureWindow();
        QVERIFY(w);
        QTest::mouseClick(w->findChild<QPushButton*>("videoSwitch"), Qt::LeftButton);
        // The capture button is enabled only once the video is running, which the test has to wait
        // for, hence the polling.
        QTRY_VERIFY(w->findChild<QPushButton*>("captureButton")->isEnabled());
        QTest::keyClicks(w->findChild<QLineEdit*>("directName"), QStringLiteral("S17"));
        QTest::mouseClick(w->findChild<QPushButton*>("captureButton"), Qt::LeftButton);
        QCOMPARE(fake->texts(), QStringList());
        const QStringList stored =
            QDir(settings().SaveCatalogue()).entryList({QStringLiteral("*S17*")}, QDir::Files);
        QCOMPARE(stored.size(), 1);
        // The capture also adds exactly one row to tab_history in the history database, and column
        // 2 of that row holds the stored file's name.
        auto history = RunSql(QStringLiteral("SELECT * FROM tab_history"), QStringLiteral("M"),
                              db::historyConnectionString());
        QCOMPARE(history->recordCount(), 1);
        QCOMPARE(history->value(2).toString(), stored.first());
        QTest::mouseClick(w->findChild<QPushButton*>("videoSwitch"), Qt::LeftButton);
        // close() is retried until the window accepts it after the video has been switched off.
        QTRY_VERIFY(w->close());
    }
};

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
