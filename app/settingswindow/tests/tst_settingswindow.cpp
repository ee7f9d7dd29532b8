// The settings window's frame: tabs, first set-up once per opening, the
// greying of the data-source tab in direct-naming mode, the focus ring and
// the about tab.

#include "SettingsWindowFixture.h"

#include "base/StationFolder.h"
#include "base/Texts.h"
#include "datasource/BinaryFile.h"
#include "datasource/ConnectionString.h"
#include "profiles/ProfileExport.h"
#include "profiles/ProfileImport.h"
#include "settings/SystemConfig.h"
#include "settingswindow/fProgressBar.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBrowser>

using namespace kelvora;
using test::SettingsWindowFixture;

// Each private slot is a Qt Test case, and init and cleanup run around every one of them, so each
// test starts with a new fixture and its own settings window.
class SettingsWindowTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsWindowFixture> f;
    // The tab widget is looked up by object name on each call, so it still finds the right widget
    // after a test builds the window again.
    QTabWidget* tabWidget() const { return f->find<QTabWidget>("settingsTabs"); }

    // The factory settings, their folders made, bound to the demo roster
    // without fields.
    AppSettings& factorySettingsWithDemoRoster()
    {
        // settings() hands back a reference, so the edits below change the very object the window
        // reads, not a copy.
        AppSettings& s = settings();
        LoadSystemConfig(s);
        // The save and output catalogues are made into absolute station paths and created first,
        // so import and export find their folders.
        QDir().mkpath(StationFolder::absolute(s.SaveCatalogue()));
        QDir().mkpath(StationFolder::absolute(s.OutputCatalogue));
        // Only the table, connection string and flag are set; DataFieldTable keeps whatever
        // LoadSystemConfig gave, which is why the roster counts as bound without chosen fields.
        s.rDataBaseTableName = QStringLiteral("学生名单");
        s.rDataBaseConnStr = db::sqliteConnectionString(f->station->file("data/DemoRoster.db"));
        s.rDataBaseConnFlag = QStringLiteral("O");
        return s;
    }

private slots:
    // A new fixture per test means a new window whose tabs have not been prepared yet.
    void init() { f = std::make_unique<SettingsWindowFixture>(); }
    // Destroying the fixture after each test tears down its window before the next init builds
    // another.
    void cleanup() { f.reset(); }

    void tabs()
    {
        // The tab widget sits at a fixed place: 20 from the left, 35 from the top, 960 × 550.
        QCOMPARE(tabWidget()->geometry(), QRect(20, 35, 960, 550));
        const QStringList captions{"视频源设置", "数据源设置", "照片管理", "数据报表",
                                   "关于本系统"};
        QCOMPARE(tabWidget()->count(), 5);
        // Tabs are 0-based in tabText and tabRect but 1-based in page(), so tab i is checked
        // against page i + 1, named pageGroup1 to pageGroup5.
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(tabWidget()->tabText(i), captions[i]);
            QCOMPARE(tabWidget()->tabBar()->tabRect(i).width(), 70);
            QCOMPARE(f->window->page(i + 1)->objectName(),
                     QStringLiteral("pageGroup%1").arg(i + 1));
        }
        // selectTab and currentTab count from 1 like page(); after choosing 4 the earlier
        // data-source page is hidden and page 4 is shown.
        f->window->selectTab(4);
        QCOMPARE(f->window->currentTab(), 4);
        QVERIFY(!f->window->page(2)->isVisible() && f->window->page(4)->isVisible());
    }

    // The connection panel is set up once per opening: its state survives
    // switching tabs, a new opening starts afresh.
    void firstSetUpOncePerOpening()
    {
        // Opening tab 2 prepares it at once: the class list holds its two entries, and only index
        // 1 of the 0-based SettingsTabPrepared array is set.
        f->window->selectTab(2);
        QCOMPARE(f->items("classList"),
                 (QStringList{"dBASE 系列数据库", "Microsoft Access数据库"}));
        QCOMPARE(settings().SettingsTabPrepared,
                 (std::array<bool, 5>{false, true, false, false, false}));
        // The panel is switched to ODBC and then tabs 3 and 1 are visited, which marks indices 2
        // and 0. Returning to tab 2 must not run its set-up again: the ODBC panel stays and the
        // class list still has 2 entries, not 4.
        f->pressPanelOption("odbcOption");
        f->window->selectTab(3);
        f->window->selectTab(1);
        f->window->selectTab(2);
        QVERIFY(f->find<QWidget>("odbcPanel")->isVisible());
        QCOMPARE(f->list("classList")->count(), 2);
        QCOMPARE(settings().SettingsTabPrepared,
                 (std::array<bool, 5>{true, true, true, false, false}));

        // Closing clears all five prepared flags and sets OpenChildWindow back to kNoChildWindow,
        // so the next opening prepares every tab afresh.
        f->window->close();
        QCOMPARE(settings().SettingsTabPrepared, (std::array<bool, 5>{}));
        QCOMPARE(settings().OpenChildWindow, qint16(kNoChildWindow));
        // The window is deleted later, so the test waits until the pointer has become null before
        // it builds a new one.
        QTRY_VERIFY(f->window.isNull());
        f->window = new fChildWindows(nullptr, nullptr);
        f->window->show();
        f->window->selectTab(2);
        // The new window shows the direct panel again, which proves the ODBC choice lived only in
        // the closed window.
        QVERIFY(f->find<QWidget>("directPanel")->isVisible());
        QVERIFY(!f->find<QWidget>("odbcPanel")->isVisible());
    }

    // Direct naming greys the data-source tab: grey decorations, the grey
    // explanation pages, reference state read from the boxes; roster mode
    // brings the colours back.
    void directNamingGreysTheTab()
    {
        f->window->selectTab(2);
        // Clicking the box flips the first reference, and SetXPTabStar later reads CheckStat from
        // the boxes. The value 1 that results matches the import test below, where bit 1 set goes
        // with reference1Check unchecked.
        QTest::mouseClick(f->find<QCheckBox>("reference1Check"), Qt::LeftButton);
        // isHidden is used rather than isVisible because, once the selection leaves tab 2, no
        // label on that page is visible. isHidden only tells whether the label itself was hidden.
        auto colour = [&](const char* name) { return !f->find<QLabel>(name)->isHidden(); };
        auto page = [&](const char* name) {
            // Only the file name of the browser's source is compared, so the station folder in the
            // path does not matter.
            return f->find<QTextBrowser>(name)->source().fileName();
        };
        // In roster mode the coloured decorations show and the "T" explanation pages are loaded.
        QVERIFY(colour("sideArtColour") && colour("connIconColour") && colour("fieldIconColour"));
        QCOMPARE(page("connPage"), QStringLiteral("ReadLabel1TTmp.html"));
        QVERIFY(
            f->find<QTextBrowser>("fieldPage")->toPlainText().contains(QStringLiteral("索引字段")));

        // ButtonsStat[1] false is direct naming, and SetXPTabStar applies it to the tab strip and
        // to the data-source page.
        settings().ButtonsStat[1] = false;
        f->window->SetXPTabStar();
        // The data-source tab is disabled, not removed.
        QVERIFY(!tabWidget()->isTabEnabled(1));
        // Qt leaves a disabled tab: the selection moved on to the photo tab.
        QCOMPARE(f->window->currentTab(), 3);
        // CheckStat is read back from the boxes while greying, giving 1 after the click above.
        QCOMPARE(settings().CheckStat, qint16(1));
        // Each coloured decoration is swapped for its grey twin, and both explanation browsers
        // move to the "F" pages.
        QVERIFY(!colour("sideArtColour") && colour("sideArtGrey"));
        QVERIFY(!colour("connIconColour") && colour("connIconGrey"));
        QVERIFY(!colour("fieldIconColour") && colour("fieldIconGrey"));
        QCOMPARE(page("connPage"), QStringLiteral("ReadLabel1FTmp.html"));
        QCOMPARE(page("fieldPage"), QStringLiteral("ReadLabel2FTmp.html"));
        // Every control that would change the data source is disabled; QVERIFY2 names the one that
        // failed.
        for (const char* name : {"classList", "reference1Check", "connConfirmButton",
                                 "fieldConfirmButton", "odbcConnectButton", "connStatusButton"})
            QVERIFY2(!f->find<QWidget>(name)->isEnabled(), name);

        // Setting CheckStat to 2 by hand before leaving direct naming shows that the boxes follow
        // it: bit 1 is clear, so reference 1's field list is enabled, and bit 2 is set, so
        // reference 2's is not.
        settings().ButtonsStat[1] = true;
        settings().CheckStat = 2;
        f->window->SetXPTabStar();
        QVERIFY(tabWidget()->isTabEnabled(1));
        QVERIFY(colour("sideArtColour") && !colour("sideArtGrey"));
        QCOMPARE(page("fieldPage"), QStringLiteral("ReadLabel2TTmp.html"));
        QVERIFY(f->list("reference1FieldList")->isEnabled());
        QVERIFY(!f->list("reference2FieldList")->isEnabled());
        QVERIFY(f->find<QWidget>("fieldConfirmButton")->isEnabled());
    }

    // Each explanation page in the language texts are shown in, the grey
    // ones of a greyed data-source tab included.
    void explanationPagesInEachLanguage_data()
    {
        // Each row gives the language, whether the data-source tab is greyed, the tab to open, the
        // browser's object name, the expected file under tmp and the document title.
        QTest::addColumn<UiLanguage>("language");
        QTest::addColumn<bool>("greyed");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("browser");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("title");
        const UiLanguage zh = UiLanguage::Chinese, en = UiLanguage::English;
        // English pages carry ".en" before ".html"; Chinese pages have no language part.
        QTest::newRow("connection zh") << zh << false << 2 << "connPage"
                                       << "ReadLabel1TTmp.html"
                                       << "数据库连接说明";
        QTest::newRow("connection en") << en << false << 2 << "connPage"
                                       << "ReadLabel1TTmp.en.html"
                                       << "Database Connection Guide";
        // Greyed rows open tab 3, because the disabled data-source tab cannot be selected. The
        // browser is still found by name on its hidden page.
        QTest::newRow("connection greyed en") << en << true << 3 << "connPage"
                                              << "ReadLabel1FTmp.en.html"
                                              << "Database Connection Guide";
        QTest::newRow("fields zh") << zh << false << 2 << "fieldPage"
                                   << "ReadLabel2TTmp.html"
                                   << "数据字段设置说明";
        QTest::newRow("fields en") << en << false << 2 << "fieldPage"
                                   << "ReadLabel2TTmp.en.html"
                                   << "Data Fields Guide";
        QTest::newRow("fields greyed en") << en << true << 3 << "fieldPage"
                                          << "ReadLabel2FTmp.en.html"
                                          << "Data Fields Guide";
        // The report and licence pages have no grey variant, so they have only ungreyed rows.
        QTest::newRow("reports zh") << zh << false << 4 << "reportExplanation"
                                    << "ReadReport.html"
                                    << "数据报表说明";
        QTest::newRow("reports en") << en << false << 4 << "reportExplanation"
                                    << "ReadReport.en.html"
                                    << "Reports Guide";
        QTest::newRow("licence zh") << zh << false << 5 << "licenceBrowser"
                                    << "Protocol.html"
                                    << "软件许可协议";
        QTest::newRow("licence en") << en << false << 5 << "licenceBrowser"
                                    << "Protocol.en.html"
                                    << "Software License Agreement";
    }
    void explanationPagesInEachLanguage()
    {
        QFETCH(UiLanguage, language);
        QFETCH(bool, greyed);
        QFETCH(int, tab);
        QFETCH(QString, browser);
        QFETCH(QString, file);
        QFETCH(QString, title);
        // The language is held for the whole test, and the fixture is rebuilt inside that scope.
        const ScopedUiLanguage shown(language);
        // The window is built in the language it opens in.
        f.reset();
        f = std::make_unique<SettingsWindowFixture>();
        // Greying is applied before the tab is chosen, so SetXPTabStar has already switched the
        // browsers to the "F" files.
        if (greyed) {
            settings().ButtonsStat[1] = false;
            f->window->SetXPTabStar();
        }
        f->window->selectTab(tab);
        auto* page = f->find<QTextBrowser>(qPrintable(browser));
        // The source must be the local file under the station's tmp folder, and the title is read
        // from the loaded document itself.
        QCOMPARE(page->source(), QUrl::fromLocalFile(f->station->file("tmp/" + file)));
        QCOMPARE(page->documentTitle(), title);
    }

    // Tab leaves the strip for the tab's first control and the last control
    // for the strip; on tab 2 in direct naming the strip moves to tab 3.
    void focusRing()
    {
        // Key clicks only move focus in an active window, so the test activates the window and
        // waits for that first.
        QApplication::setActiveWindow(f->window);
        QVERIFY(QTest::qWaitForWindowActive(f->window));
        f->window->selectTab(1);
        QTabBar* strip = tabWidget()->tabBar();
        // On tab 1 the ring runs from the strip to videoSourceButton, and from frameConfirm, the
        // last control, back to the strip.
        strip->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(strip, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->find<QWidget>("videoSourceButton"));
        f->find<QWidget>("frameConfirm")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), strip);

        // Tab 2 has its own ring from connIntroButton to fieldConfirmButton, and that ring holds
        // in roster mode.
        f->window->selectTab(2);
        strip->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(strip, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->find<QWidget>("connIntroButton"));
        f->find<QWidget>("fieldConfirmButton")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), strip);

        // With the ODBC panel shown, Tab from the table list goes on to the connection confirm
        // button, so the ring follows the panel that is shown.
        f->pressPanelOption("odbcOption");
        f->list("odbcTableList")->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), f->find<QWidget>("connConfirmButton"));

        // Without a ring the ordinary order goes on from the strip.
        f->window->selectTab(5);
        strip->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(strip, Qt::Key_Tab);
        // Only the ring is absent on tab 5, so the test checks just that focus leaves the strip.
        QVERIFY(QApplication::focusWidget() != strip);
    }

    void aboutTab()
    {
        // The about tab loads the Chinese licence from the station's tmp folder by default.
        f->window->selectTab(5);
        auto* licence = f->find<QTextBrowser>("licenceBrowser");
        QCOMPARE(licence->source(),
                 QUrl::fromLocalFile(f->station->file(QStringLiteral("tmp/Protocol.html"))));
        QVERIFY(
            licence->toPlainText().contains(QStringLiteral("请在使用本系统之前仔细阅读本协议")));
        QCOMPARE(f->find<QLabel>("productLabel")->text(), QStringLiteral("Tarnivel系统"));
        QCOMPARE(f->find<QWidget>("licenceGroup")->property("title").toString(),
                 QStringLiteral("许可协议栏"));
        // The notes group holds exactly ten labels.
        QCOMPARE(f->find<QWidget>("notesGroup")->findChildren<QLabel*>().size(), 10);
        QCOMPARE(f->find<QWidget>("profileFilesGroup")->property("title").toString(),
                 QStringLiteral("导入导出配置文件"));
        // Opening the about tab shows no message box.
        QVERIFY(f->fake->boxes.isEmpty());
    }

    // Export, change, import back through the about tab's buttons and the
    // import window.
    void profileButtons()
    {
        // Zero import timings let the progress window finish its work and close itself at once.
        // importWindowTimers shows the first value holding the working phase and the second the
        // stay afterwards.
        const ScopedImportTimings quick({0, 0});
        AppSettings& s = settings();
        // The factory settings and their folders, as in factorySettingsWithDemoRoster, but with no
        // roster bound.
        LoadSystemConfig(s);
        QDir().mkpath(StationFolder::absolute(s.SaveCatalogue()));
        QDir().mkpath(StationFolder::absolute(s.OutputCatalogue));
        f->window->selectTab(5);
        const QString path = f->station->file("mine.ini");

        // chooseFile scripts the answer of the next file dialog; export then reports kExportDone
        // and shows the path with native separators.
        f->fake->chooseFile(path);
        f->click("profileExportButton");
        QCOMPARE(f->fake->texts(), QStringList{kExportDone});
        QCOMPARE(f->fake->dialogTitles, QStringList{kExportDialogTitle});
        QCOMPARE(f->find<QLineEdit>("profileExportPath")->text(), QDir::toNativeSeparators(path));
        // This copy is the snapshot the import must bring back.
        AppSettings exported = s;

        // Two values are changed so that equality after the import proves the profile was applied.
        s.ProofreadFrameGap = 7;
        s.OptionCover = !s.OptionCover;
        f->fake->boxes.clear();
        QPointer<fProgressBar> shown;
        QTimer::singleShot(0, [&] { shown = f->window->findChild<fProgressBar*>(); });
        f->fake->chooseFile(path);
        f->click("profileImportButton");
        QCOMPARE(f->fake->texts(), QStringList{kImportDone});
        QCOMPARE(f->fake->boxes.front().title, kNoticeTitle);
        // VideoTestResult is taken from the live settings because the import writes a new camera
        // measurement there.
        exported.VideoTestResult = s.VideoTestResult; // the import measured the camera
        QVERIFY(s == exported);
        QCOMPARE(f->find<QLineEdit>("profileImportPath")->text(), QDir::toNativeSeparators(path));
        QVERIFY(!shown); // closed itself and gone

        // A profile that fails: its message, then the failure; nothing changed.
        QFile broken(path);
        // "[XY" is written over the profile, truncating it. The import reports kProfileKeyMissing
        // among its messages, ends with kImportFailed under the error title, and leaves the
        // settings as exported.
        QVERIFY(broken.open(QIODevice::WriteOnly | QIODevice::Truncate));
        broken.write(QByteArray("[XY"));
        broken.close();
        f->fake->boxes.clear();
        f->fake->chooseFile(path);
        f->click("profileImportButton");
        QCOMPARE(f->fake->texts().last(), kImportFailed);
        QCOMPARE(f->fake->boxes.last().title, kErrorTitle);
        QVERIFY(f->fake->texts().contains(kProfileKeyMissing));
        QVERIFY(s == exported);

        // Cancelling shows nothing and keeps the path.
        f->fake->boxes.clear();
        // An empty chosen path is a cancelled dialog. Nothing is shown, the path box keeps the
        // last path, and scriptUsedUp checks that every scripted answer was taken.
        f->fake->chooseFile(QString());
        f->click("profileImportButton");
        QVERIFY(f->fake->boxes.isEmpty());
        QCOMPARE(f->find<QLineEdit>("profileImportPath")->text(), QDir::toNativeSeparators(path));
        QVERIFY(f->fake->scriptUsedUp());
    }

    // A roster profile without chosen fields binds the roster and lists its
    // columns for choosing.
    void rosterProfileWithoutFields()
    {
        const ScopedImportTimings quick({0, 0});
        AppSettings& s = factorySettingsWithDemoRoster();
        const QString path = f->station->file("roster.ini");
        // The profile is exported while the roster is bound; clearing the three fields afterwards
        // means only the import can bind it again.
        QVERIFY(ExportProfile(s, path));
        s.rDataBaseTableName.clear();
        s.rDataBaseConnStr.clear();
        s.rDataBaseConnFlag.clear();

        f->fake->boxes.clear();
        f->window->selectTab(5);
        f->fake->chooseFile(path);
        f->click("profileImportButton");
        QCOMPARE(f->fake->texts(), QStringList{kImportDone});
        QCOMPARE(s.rDataBaseTableName, QStringLiteral("学生名单"));
        // With no chosen fields the table holds just one empty DataField, the same entry that
        // importKeepsTheReferenceFields appends after its fields.
        QCOMPARE(s.DataFieldTable, QList<DataField>{DataField{}});
        // The index field list is filled with the roster's columns so fields can be chosen.
        QCOMPARE(f->items("indexFieldList"),
                 (QStringList{"学号", "姓名", "班级", "性别", "照片", "扩展名"}));
    }

    // A roster profile keeps its reference fields through the import: the
    // tab shows them as the profile has them, and exported again the
    // profile is the same file.
    void importKeepsTheReferenceFields_data()
    {
        // checkStat is a bit set: bit 1 turns reference 1 off and bit 2 turns reference 2 off. So
        // 3 uses neither, 1 only the second, 2 only the first, and the field lists hold two key
        // fields plus each reference in use.
        QTest::addColumn<int>("checkStat");
        QTest::addColumn<QStringList>("fields");
        QTest::newRow("neither reference") << 3 << QStringList{"学号", "姓名"};
        QTest::newRow("the second only") << 1 << QStringList{"学号", "姓名", "性别"};
        QTest::newRow("the first only") << 2 << QStringList{"学号", "姓名", "班级"};
    }
    void importKeepsTheReferenceFields()
    {
        QFETCH(int, checkStat);
        QFETCH(QStringList, fields);
        const ScopedImportTimings quick({0, 0});
        AppSettings& s = factorySettingsWithDemoRoster();
        s.CheckStat = qint16(checkStat);
        s.DataFieldTable.clear();
        // Each field maps to itself, and an empty DataField ends the list.
        for (const QString& field : fields)
            s.DataFieldTable.append(DataField{field, field});
        s.DataFieldTable.append(DataField{});
        const QString profile = f->station->file("roster.ini");
        QVERIFY(ExportProfile(s, profile));
        // Zeroing CheckStat means the value seen after the import can only come from the profile.
        s.CheckStat = 0; // as bound before, with both references in use
        f->fake->boxes.clear();

        f->window->selectTab(5);
        f->fake->chooseFile(profile);
        f->click("profileImportButton");
        QCOMPARE(f->fake->texts(), QStringList{kImportDone});
        QCOMPARE(s.CheckStat, qint16(checkStat));
        // A box is checked and its field list enabled exactly when its bit is clear; for example,
        // checkStat 2 checks reference 1 and unchecks reference 2.
        QCOMPARE(f->find<QCheckBox>("reference1Check")->isChecked(), (checkStat & 1) == 0);
        QCOMPARE(f->find<QCheckBox>("reference2Check")->isChecked(), (checkStat & 2) == 0);
        QCOMPARE(f->list("reference1FieldList")->isEnabled(), (checkStat & 1) == 0);
        QCOMPARE(f->list("reference2FieldList")->isEnabled(), (checkStat & 2) == 0);

        const QString again = f->station->file("again.ini");
        f->fake->chooseFile(again);
        f->click("profileExportButton");
        QCOMPARE(f->fake->texts().last(), kExportDone);
        // The second export must be byte for byte the first, so the import lost no part of the
        // reference state.
        QCOMPARE(db::loadBinaryFile(again), db::loadBinaryFile(profile));
    }

    // The import window refuses to close while it works and closes itself after.
    void importWindowTimers()
    {
        AppSettings& s = settings();
        const QString none = f->station->file("none.ini");
        // The progress window is built alone with a video test that always answers Fits, so only
        // its timers are under test.
        auto fits = [](qint16, qint16) { return VideoTest::Fits; };
        {
            // With 60 seconds of work, close() returns false and the window stays visible. Leaving
            // the block destroys it.
            const ScopedImportTimings waiting({60000, 0});
            fProgressBar window(nullptr, s, none, fits, nullptr);
            QCOMPARE(window.windowTitle(), QStringLiteral("导入配置文件"));
            window.show();
            QVERIFY(window.working());
            QVERIFY(!window.close());
            QVERIFY(window.isVisible());
        }
        // Work ends at once, but the window would stay 60 seconds. The missing profile fails with
        // kProfileDecipherFailed, ImportSucceeded is false, and closing is allowed once work has
        // stopped.
        const ScopedImportTimings staying({0, 60000});
        fProgressBar window(nullptr, s, none, fits, nullptr);
        window.show();
        QTRY_VERIFY(!window.working());
        QCOMPARE(f->fake->texts(), QStringList{kProfileDecipherFailed});
        QVERIFY(!window.ImportSucceeded());
        QVERIFY(window.close());
    }
};

// QTEST_MAIN builds the application and runs every slot; the moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(SettingsWindowTest)
#include "tst_settingswindow.moc"
