// The storage half of the tab "照片管理": files or the roster's photo field,
// the checks of "完成", the print resolution and photo size, the greying in
// direct-naming mode, and a capture storing where the tab says.

#include "SettingsWindowFixture.h"

#include "capture/RosterColumn.h"
#include "capture/fChildCatch.h"
#include "datasource/BinaryFile.h"
#include "datasource/RunSql.h"
#include "datasource/tests/TestSources.h"
#include "settingswindow/DataSourceBinding.h"
#include "settingswindow/PhotoTab.h"
#include "settingswindow/StoragePanel.h"
#include "testsupport/FakeSound.h"
#include "testsupport/TestFiles.h"
#include "testsupport/TestRoster.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>

using namespace kelvora;
using test::SettingsWindowFixture;

namespace {

const QString kJpeg = QStringLiteral("JPEG 文件交换格式(*.jpg)");
const QString kGif = QStringLiteral("GIF  图形交换格式(*.gif)");
const QString kBmp = QStringLiteral("BMP  Windows 位图(*.bmp)");
const QString kDone = QStringLiteral("照片存放设置完成。");
const QString kCharsMessage = QStringLiteral("不能包含下列任何字符之一。\r\\ / : * ? \" < > |");

// What the operator does to the panels before "完成".
using Edit = std::function<void(SettingsWindowFixture&)>;

} // namespace

class PhotoStorageTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsWindowFixture> f;

    // Looks up a line edit by its object name through the fixture, as every helper below does for
    // its own widget type.
    QLineEdit* box(const char* name) const { return f->find<QLineEdit>(name); }
    QCheckBox* check(const char* name) const { return f->find<QCheckBox>(name); }
    // Clicks only when the state differs, so a matching call does nothing. Clicking rather than
    // setting the state runs the same handlers as the operator's click; for example, unchecking
    // the suffix empties and disables its box.
    void setChecked(const char* name, bool on)
    {
        if (check(name)->isChecked() != on)
            QTest::mouseClick(check(name), Qt::LeftButton);
    }
    // Qt reports a widget visible only when it and all its ancestors are shown, so this is true
    // only for the panel on the current tab's visible side.
    bool shown(const char* name) const { return f->find<QWidget>(name)->isVisible(); }
    StoragePanel* panel() const { return f->window->photoTab()->storagePanel(); }
    // Gives a path inside the station folder. The default "photos" is the storage folder that init
    // stores as the first file entry.
    QString photos(const QString& relative = QStringLiteral("photos")) const
    {
        return f->station->file(relative);
    }
    // The stored storage settings, to see that a refusal changed none.
    static QStringList storage()
    {
        // Flattens the storage flag, the stored suffix, the end flag as T or F, the five file
        // entries and the three database entries into one list. A single QCOMPARE of two snapshots
        // then catches a change to any of them.
        const AppSettings& s = settings();
        QStringList all{s.PhotoSaveFlag, s.PhotoSaveFileLastName,
                        s.EndSaveFlag ? QStringLiteral("T") : QStringLiteral("F")};
        for (const QString& v : s.PhotoSaveFile)
            all << v;
        for (const QString& v : s.PhotoSaveData)
            all << v;
        return all;
    }
    void showTab()
    {
        // Index 3 is the photo tab. Clearing the fake's boxes afterwards means texts() later holds
        // only the messages raised after this point.
        f->window->selectTab(3);
        f->fake->boxes.clear();
    }
    // The demo roster bound through the data-source tab, with its four fields.
    void bindDemoRoster()
    {
        // Index 2 is the data-source tab. The demo file's table 学生名单 is bound with four fields,
        // and the confirm must answer with kFieldsDone before the photo tab can list the roster's
        // columns.
        f->window->selectTab(2);
        f->bindFile(f->station->file(QStringLiteral("data/DemoRoster.db")),
                    QStringLiteral("学生名单"));
        f->setFields({"学号", "姓名", "班级", "性别"}, {"学号", "姓名", "班级", "性别"},
                     {true, true});
        f->click("fieldConfirmButton");
        QCOMPARE(f->fake->boxes.last().text, kFieldsDone);
    }

    // Closes the settings window, opens the capture window's video, lets
    // `ready` prepare (type a name, note the record) and captures once: no
    // box may appear.
    void captureOnce(const std::function<void(fChildCatch&)>& ready)
    {
        // The settings window is destroyed before the capture window opens. From here on only the
        // stored settings and the fixture's fake boxes are used.
        delete f->window.data();
        AppSettings& s = settings();
        // A capture frame of 102 × 126 on a 640 × 480 picture. databaseStorageFromTheDemoRoster
        // expects the stored JPEG at exactly 102 × 126, so the photo takes the frame's size.
        s.ProofreadFrameWidth = 102;
        s.ProofreadFrameHeight = 126;
        s.ProofreadFrameGap = 4;
        s.CapWidth = 640;
        s.CapHeight = 480;
        s.PhotoTextFlag = QStringLiteral("F");
        s.OptionEzToPicTime = 10;
        // Zeroes the capture timings for the rest of this function, so the capture below does not
        // wait out real delays.
        const ScopedCaptureTimings instant{{0, 0, 0}};
        const test::FakeSound sound;
        fChildCatch capture(nullptr, nullptr);
        capture.show();
        auto* videoSwitch = capture.findChild<QPushButton*>(QStringLiteral("videoSwitch"));
        auto* captureButton = capture.findChild<QPushButton*>(QStringLiteral("captureButton"));
        // The first click opens the video. QTRY_VERIFY then polls until the capture button is
        // enabled, that is, until the video is running.
        QTest::mouseClick(videoSwitch, Qt::LeftButton);
        QTRY_VERIFY(captureButton->isEnabled());
        ready(capture);
        f->fake->boxes.clear();
        QTest::mouseClick(captureButton, Qt::LeftButton);
        // Expecting an empty list makes any message box raised by the capture fail the test.
        QCOMPARE(f->fake->texts(), QStringList());
        // Waits for the capture to finish, then closes the video. It polls until the tag reads
        // "Close" and the switch is enabled again, so the capture window is destroyed at the end
        // of scope with its video already closed.
        QTRY_VERIFY(captureButton->isEnabled());
        QTest::mouseClick(videoSwitch, Qt::LeftButton);
        QTRY_VERIFY(capture.videoTag() == QLatin1String("Close") && videoSwitch->isEnabled());
    }

private slots:
    void init()
    {
        // Each test starts from these stored values: a 295 × 413 frame, 300 DPI on both axes with
        // 600 as the maximum, and file storage into the station's "photos" folder as JPEG with
        // ".jpg" and the end flag set.
        f = std::make_unique<SettingsWindowFixture>();
        AppSettings& s = settings();
        s.ProofreadFrameWidth = 295;
        s.ProofreadFrameHeight = 413;
        s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
        s.PhotoWidthDPIMax = s.PhotoHeightDPIMax = 600;
        s.PhotoSaveFlag = QStringLiteral("F");
        // The five file entries are the folder, format, backup folder, prefix and suffix, in that
        // order. filesStoredAndCaptured checks the same order after a confirm.
        s.PhotoSaveFile = {photos(), kJpeg, QString(), QString(), QString()};
        s.PhotoSaveFileLastName = QStringLiteral(".jpg");
        s.EndSaveFlag = true;
    }
    void cleanup() { f.reset(); }

    // Each check of "完成" with its message, settings untouched; a refused
    // prefix or suffix box is emptied.
    void storageRefusals_data()
    {
        // Each row gives the edit, the expected messages in order, and the object name of a box
        // that must end up empty. An empty name means no box is checked.
        QTest::addColumn<Edit>("edit");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("emptied");

        const auto text = [](const char* name, const QString& value) {
            return [=](SettingsWindowFixture& w) { w.find<QLineEdit>(name)->setText(value); };
        };
        // Ticks the check only if it is unticked, then fills its box. Ticking first enables the
        // box, as the operator would have to do before typing.
        const auto checked = [](const char* check, const char* box, const QString& value) {
            return [=](SettingsWindowFixture& w) {
                auto* c = w.find<QCheckBox>(check);
                if (!c->isChecked())
                    QTest::mouseClick(c, Qt::LeftButton);
                w.find<QLineEdit>(box)->setText(value);
            };
        };
        // Switches to the database kind. Then, for each of the three lists, it clears the
        // selection to index -1 when the value is empty, or chooses the value otherwise, so one
        // empty argument leaves exactly one choice missing.
        const auto database = [](const QString& photo, const QString& ext, const QString& fmt) {
            return [=](SettingsWindowFixture& w) {
                w.pressPanelOption("storageDatabaseOption");
                for (auto [list, value] :
                     {std::pair{"photoFieldList", photo}, std::pair{"extensionFieldList", ext},
                      std::pair{"databaseFormatList", fmt}}) {
                    if (value.isEmpty())
                        w.list(list)->setCurrentIndex(-1);
                    else
                        w.choose(list, value);
                }
            };
        };
        // The forbidden-character message is the box's label followed by kCharsMessage; the suffix
        // row builds its own the same way.
        const QString prefixChars = QStringLiteral("文件主名前缀") + kCharsMessage;

        QTest::addRow("no storage folder") << Edit(text("storageFolderBox", QString()))
                                           << QStringList{"请选择储存文件夹路径。"} << "";
        // Three blanks count as no folder at all, so the folder text is judged after trimming.
        QTest::addRow("a folder of blanks")
            << Edit(text("storageFolderBox", "   ")) << QStringList{"请选择储存文件夹路径。"} << "";
        QTest::addRow("no format") << Edit([](SettingsWindowFixture& w) {
            w.list("storageFormatList")->setCurrentIndex(-1);
        }) << QStringList{"请选择文件格式。"}
                                   << "";
        QTest::addRow("backup checked, box empty")
            << Edit(checked("backupFolderCheck", "backupFolderBox", QString()))
            << QStringList{"请选择备份文件夹路径。"} << "";
        // The '/' is one of the forbidden characters, so the prefix is refused and its box
        // emptied.
        QTest::addRow("prefix AB/1") << Edit(checked("prefixCheck", "prefixBox", "AB/1"))
                                     << QStringList{prefixChars} << "prefixBox";
        // Seven characters exceed the six allowed, so this is a length refusal rather than a
        // character one.
        QTest::addRow("prefix of seven")
            << Edit(checked("prefixCheck", "prefixBox", "ABCDEFG"))
            << QStringList{"请确认“文件主名前缀”最多为6个字符、数字或汉字。"} << "prefixBox";
        QTest::addRow("prefix with a line break")
            << Edit(checked("prefixCheck", "prefixBox", "A\nB"))
            << QStringList{"文件主名前缀不能包含换行符等控制字符。"} << "prefixBox";
        QTest::addRow("suffix checked, empty")
            << Edit(checked("suffixCheck", "suffixBox", ""))
            << QStringList{"请键入“文件主名后缀”。"} << "suffixBox";
        QTest::addRow("suffix with a colon")
            << Edit(checked("suffixCheck", "suffixBox", "a:b"))
            << QStringList{"文件主名后缀" + kCharsMessage} << "suffixBox";
        // Writability is found out here, not at the first capture.
        QTest::addRow("storage folder is a file") << Edit([](SettingsWindowFixture& w) {
            w.find<QLineEdit>("storageFolderBox")
                ->setText(w.station->file(QStringLiteral("data/DemoRoster.db")));
        }) << QStringList{"储存文件夹无法写入，请重新选择。"}
                                                  << "";
        QTest::addRow("storage folder two levels missing") << Edit([](SettingsWindowFixture& w) {
            // A relative path whose two parent levels do not exist is refused. By contrast,
            // filesStoredAndCaptured accepts the missing folder photos2, one level below the
            // station.
            w.find<QLineEdit>("storageFolderBox")->setText(QStringLiteral("no/such/photos"));
        }) << QStringList{"储存文件夹无法写入，请重新选择。"}
                                                           << "";
        // Captures the checked helper by value and calls it with the fixture, aiming the backup at
        // the existing Config.ini file.
        QTest::addRow("backup folder is a file") << Edit([=](SettingsWindowFixture& w) {
            checked("backupFolderCheck", "backupFolderBox",
                    w.station->file(QStringLiteral("conf/Config.ini")))(w);
        }) << QStringList{"备份文件夹无法写入，请重新选择。"}
                                                 << "";
        QTest::addRow("backup is the storage folder, spelt otherwise")
            << Edit([=](SettingsWindowFixture& w) {
                   // The relative "photos" and station/data/../photos/ name the same folder once
                   // ".." and the trailing slash are resolved. The refusal therefore compares
                   // resolved paths, not the typed text.
                   w.find<QLineEdit>("storageFolderBox")->setText(QStringLiteral("photos"));
                   checked("backupFolderCheck", "backupFolderBox",
                           w.station->file(QStringLiteral("data/../photos/")))(w);
               })
            << QStringList{"备份文件夹不能与储存文件夹相同，请重新选择。"} << "";
        QTest::addRow("no photo field") << Edit(database(QString(), QStringLiteral("ext"), kJpeg))
                                        << QStringList{"请选择照片储存字段。"} << "";
        QTest::addRow("no extension field")
            << Edit(database(QStringLiteral("photo"), QString(), kJpeg))
            << QStringList{"请选择扩展名储存字段。"} << "";
        QTest::addRow("no database format")
            << Edit(database(QStringLiteral("photo"), QStringLiteral("ext"), QString()))
            << QStringList{"请选择文件格式。"} << "";
    }
    // Binds a one-row SQLite roster first, so the database rows find "photo" and "ext" among the
    // column lists to choose from.
    void storageRefusals()
    {
        QFETCH(Edit, edit);
        QFETCH(QStringList, messages);
        QFETCH(QString, emptied);
        test::bindSqliteRoster(f->station->file(QStringLiteral("roster.db")),
                               {{"S1", "张三", "一班"}});
        showTab();
        edit(*f);
        // Taken after the edit but before the click. Edits alone store nothing, and comparing
        // after the click shows the refusal stored nothing either.
        const QStringList stored = storage();
        f->click("storageConfirmButton");
        QCOMPARE(f->fake->texts(), messages);
        // Every refusal is a critical box titled 错误信息.
        for (const auto& b : f->fake->boxes) {
            QCOMPARE(b.icon, MsgIcon::Critical);
            QCOMPARE(b.title, QStringLiteral("错误信息"));
        }
        QCOMPARE(storage(), stored);
        if (!emptied.isEmpty())
            QVERIFY(box(emptied.toLatin1().constData())->text().isEmpty());
    }

#ifdef Q_OS_UNIX
    // "完成" publishes a probe into each folder as the capture publishes a
    // photo: a folder that takes none is refused before the picture day, and
    // one that takes it keeps nothing of the probe.
    void storageProbesTheFolders()
    {
        const QString backup = photos(QStringLiteral("copies"));
        // Both folders exist beforehand, so the only reason to refuse them is the failing file
        // calls below.
        QVERIFY(QDir().mkpath(photos()) && QDir().mkpath(backup));
        showTab();
        setChecked("backupFolderCheck", true);
        box("backupFolderBox")->setText(backup);
        const QStringList before = storage();
        {
            // The named error codes make file publishing fail only inside these braces. The second
            // click below therefore runs with normal file calls.
            const test::LimitedFileSystem nothingPublished(EPERM, EINVAL, EACCES);
            f->click("storageConfirmButton");
        }
        // Only the storage folder is named, so that folder is probed and refused before the backup
        // is tried.
        QCOMPARE(f->fake->texts(), QStringList{"储存文件夹无法写入，请重新选择。"});
        QCOMPARE(storage(), before);

        f->fake->boxes.clear();
        f->click("storageConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{kDone});
        // Both folders are empty after an accepted confirm, hidden entries included, so each probe
        // is removed again.
        for (const QString& folder : {photos(), backup})
            QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                     QStringList());
    }
#endif

    // A storage flag that names neither kind selects none; "完成" then asks
    // for one and stores nothing.
    void neitherKindSelected()
    {
        // "?" matches neither kind, so the tab opens with neither radio button checked.
        settings().PhotoSaveFlag = QStringLiteral("?");
        const QStringList before = storage();
        showTab();
        QVERIFY(!f->find<QRadioButton>("storageFileOption")->isChecked());
        QVERIFY(!f->find<QRadioButton>("storageDatabaseOption")->isChecked());
        f->click("storageConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{"请选择照片存放方式。"});
        QCOMPARE(f->fake->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(storage(), before);
    }

    // Files with a GIF format, a backup chosen through "...", a prefix, and a
    // suffix unchecked again; a relative folder is kept as typed and the
    // capture puts the photo and its copy into the station's folders.
    void filesStoredAndCaptured()
    {
        showTab();
        QVERIFY(shown("storageFilePanel"));
        QVERIFY(!shown("storageDatabasePanel"));
        // Both format lists hold the same three entries in the same order.
        QCOMPARE(f->items("storageFormatList"), (QStringList{kJpeg, kGif, kBmp}));
        QCOMPARE(f->items("databaseFormatList"), (QStringList{kJpeg, kGif, kBmp}));
        QCOMPARE(box("storageFolderBox")->text(), photos());
        QVERIFY(!check("backupFolderCheck")->isChecked());
        // With the backup check off, its box and "..." button are disabled. Ticking it enables the
        // button.
        QVERIFY(!box("backupFolderBox")->isEnabled());
        QVERIFY(!f->find<QPushButton>("backupFolderButton")->isEnabled());

        // The surrounding blanks are trimmed on confirm: the stored folder is "photos2", kept
        // relative as typed.
        box("storageFolderBox")->setText(QStringLiteral("  photos2 "));
        f->choose("storageFormatList", kGif);
        setChecked("backupFolderCheck", true);
        QVERIFY(f->find<QPushButton>("backupFolderButton")->isEnabled());
        // Neither folder exists yet: the capture makes them.
        const QString backup = f->station->file(QStringLiteral("copies"));
        // Primes the fake dialog to return an empty folder, which acts as a cancel, so the box
        // stays empty.
        f->fake->chooseFolder(QString()); // cancelled: nothing changes
        f->click("backupFolderButton");
        QVERIFY(box("backupFolderBox")->text().isEmpty());
        f->fake->chooseFolder(backup);
        f->click("backupFolderButton");
        // An accepted choice is shown with native separators, and that form is also what gets
        // stored.
        QCOMPARE(box("backupFolderBox")->text(), QDir::toNativeSeparators(backup));
        // The storage folder's dialog starts where its box points: photos2
        // does not exist yet, so in the station folder.
        f->fake->chooseFolder(QString());
        f->click("storageFolderButton");
        // Two backup dialogs, one per click, then one for the storage folder, with titles in that
        // order.
        QCOMPARE(f->fake->dialogTitles,
                 (QStringList{"请选择备份文件夹", "请选择备份文件夹", "请选择储存文件夹"}));
        // photos2 does not exist yet, so the storage dialog starts at the station folder. The
        // cancel leaves the untrimmed text untouched.
        QCOMPARE(f->fake->dialogFolders.last(), f->station->path());
        QCOMPARE(box("storageFolderBox")->text(), QStringLiteral("  photos2 "));

        setChecked("prefixCheck", true);
        // " A " is stored as "A", so the prefix is trimmed like the folder.
        box("prefixBox")->setText(QStringLiteral(" A "));
        setChecked("suffixCheck", true);
        box("suffixBox")->setText(QStringLiteral("X"));
        // Unchecking the suffix empties and disables its box, so "X" is never stored and the
        // suffix entry stays "".
        setChecked("suffixCheck", false);
        QVERIFY(box("suffixBox")->text().isEmpty());
        QVERIFY(!box("suffixBox")->isEnabled());

        f->click("storageConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{kDone});
        QCOMPARE(f->fake->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(f->fake->boxes[0].title, QStringLiteral("系统信息"));
        AppSettings& s = settings();
        QCOMPARE(s.PhotoSaveFile, (std::array<QString, 5>{
                                      "photos2", kGif, QDir::toNativeSeparators(backup), "A", ""}));
        // The stored suffix follows the chosen format: kGif gives ".gif".
        QCOMPARE(s.PhotoSaveFileLastName, QStringLiteral(".gif"));
        QCOMPARE(s.PhotoSaveFlag, QStringLiteral("F"));
        QVERIFY(s.EndSaveFlag);

        s.ButtonsStat[1] = false; // direct naming
        captureOnce([](fChildCatch& capture) {
            // In direct naming the typed name is the photo's main name.
            capture.findChild<QLineEdit*>(QStringLiteral("directName"))
                ->setText(QStringLiteral("S9"));
        });
        // The name is prefix + typed name + suffix: "A" + "S9" + ".gif" gives AS9.gif, inside
        // photos2 relative to the station.
        const QString stored = photos(QStringLiteral("photos2/AS9.gif"));
        QVERIFY(QFileInfo(stored).isFile());
        // The backup folder receives a byte-for-byte copy of the stored photo.
        QCOMPARE(db::loadBinaryFile(backup + QStringLiteral("/AS9.gif")),
                 db::loadBinaryFile(stored));
    }

    // Clicking a kind shows the stored values, never an unconfirmed choice,
    // and tells the export group which kind is shown.
    void switchingKindsShowsStoredValues()
    {
        test::bindSqliteRoster(f->station->file(QStringLiteral("roster.db")),
                               {{"S1", "张三", "一班"}});
        showTab();
        // The spy records each storageKindShown; the argument is true when the database kind is
        // shown and false for files.
        QSignalSpy kinds(panel(), &StoragePanel::storageKindShown);
        // An unconfirmed folder, which the kind switch below must discard.
        box("storageFolderBox")->setText(QStringLiteral("elsewhere"));

        f->pressPanelOption("storageDatabaseOption");
        QVERIFY(shown("storageDatabasePanel"));
        QVERIFY(!shown("storageFilePanel"));
        QVERIFY(f->find<QRadioButton>("storageDatabaseOption")->isChecked());
        // The folder box shows the stored folder again, not the "elsewhere" just typed.
        QCOMPARE(box("storageFolderBox")->text(), photos());
        f->choose("photoFieldList", QStringLiteral("photo"));
        f->choose("extensionFieldList", QStringLiteral("ext"));

        f->pressPanelOption("storageFileOption");
        f->pressPanelOption("storageDatabaseOption");
        // Nothing is stored for database storage yet, so returning to that kind clears both lists
        // to -1 and drops the earlier choices.
        QCOMPARE(f->list("photoFieldList")->currentIndex(), -1);
        QCOMPARE(f->list("extensionFieldList")->currentIndex(), -1);
        // A right press changes no panel but still shows the stored values.
        f->choose("photoFieldList", QStringLiteral("photo"));
        f->pressPanelOption("storageFileOption", Qt::RightButton);
        QVERIFY(shown("storageDatabasePanel"));
        QCOMPARE(f->list("photoFieldList")->currentIndex(), -1);
        // Three signals come from the three left presses; the right press emits none.
        QCOMPARE(kinds.size(), 3);
        QCOMPARE(kinds[0][0].toBool(), true);
        QCOMPARE(kinds[1][0].toBool(), false);

        // Confirmed database storage: the file boxes are emptied and the
        // stored columns come back after a look at the file panel.
        f->choose("photoFieldList", QStringLiteral("photo"));
        f->choose("extensionFieldList", QStringLiteral("ext"));
        f->choose("databaseFormatList", kBmp);
        f->click("storageConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{kDone});
        QCOMPARE(settings().PhotoSaveData,
                 (std::array<QString, 3>{QStringLiteral("photo"), QStringLiteral("ext"), kBmp}));
        QCOMPARE(settings().PhotoSaveFlag, QStringLiteral("D"));
        // Confirming database storage leaves the stored file folder as it was.
        QCOMPARE(settings().SaveCatalogue(), photos()); // the file set stays as it was
        f->pressPanelOption("storageFileOption");
        // With database storage stored, the file panel shows emptied boxes and no format.
        QVERIFY(box("storageFolderBox")->text().isEmpty());
        QCOMPARE(f->list("storageFormatList")->currentIndex(), -1);
        f->choose("photoFieldList", QStringLiteral("no"));
        f->pressPanelOption("storageDatabaseOption");
        // The unconfirmed choice "no" is dropped, and the stored "photo" and kBmp come back.
        QCOMPARE(f->list("photoFieldList")->currentText(), QStringLiteral("photo"));
        QCOMPARE(f->list("databaseFormatList")->currentText(), kBmp);
        // Selecting the tab again selects the stored kind.
        f->pressPanelOption("storageFileOption");
        f->window->selectTab(1);
        f->window->selectTab(3);
        // Tab 1 and back shows the stored database kind, although the file kind was pressed last.
        QVERIFY(shown("storageDatabasePanel"));
    }

    // The column lists come from the bound roster; without one they stay
    // empty and nothing is said. Database storage chosen here then takes the
    // captured photo into the record.
    void databaseStorageFromTheDemoRoster()
    {
        showTab();
        // No roster is bound yet: the lists are empty and no box is raised.
        QVERIFY(f->items("photoFieldList").isEmpty());
        QVERIFY(f->fake->boxes.isEmpty());

        bindDemoRoster();
        showTab();
        // The lists hold every column of the table, including 照片 and 扩展名, not only the four bound
        // fields.
        const QStringList columns{"学号", "姓名", "班级", "性别", "照片", "扩展名"};
        QCOMPARE(f->items("photoFieldList"), columns);
        QCOMPARE(f->items("extensionFieldList"), columns);

        f->pressPanelOption("storageDatabaseOption");
        f->choose("photoFieldList", QStringLiteral("照片"));
        f->choose("extensionFieldList", QStringLiteral("扩展名"));
        f->choose("databaseFormatList", kJpeg);
        f->click("storageConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{kDone});

        QString no;
        captureOnce([&](fChildCatch& capture) {
            // Records the 学号 of the capture window's current record, the row that should receive
            // the photo.
            no = capture.rosterColumn()->currentRecord()->value(QStringLiteral("学号")).toString();
        });
        QVERIFY(!no.isEmpty());
        const AppSettings& s = settings();
        // Reads that row back through the stored roster connection.
        const auto rows =
            RunSql(QStringLiteral("SELECT 照片, 扩展名 FROM 学生名单 WHERE 学号 = '%1'").arg(no),
                   s.rDataBaseConnFlag, s.rDataBaseConnStr);
        QVERIFY(rows && rows->recordCount() == 1);
        const QByteArray photo = rows->value(0).toByteArray();
        QImage picture;
        QVERIFY(picture.loadFromData(photo, "JPG"));
        // The stored bytes decode as JPEG at the frame's 102 × 126.
        QCOMPARE(picture.size(), QSize(102, 126));
        // The extension column gets "jpg", with no leading dot, unlike the stored file suffix
        // ".jpg".
        QCOMPARE(rows->value(1).toString(), QStringLiteral("jpg"));
    }

    // A PostgreSQL roster's columns, in column order.
    void photoFieldListsFromPostgres()
    {
        QString skip;
        // Without a reachable PostgreSQL server, freshSource returns nothing and fills skip with
        // the reason.
        const auto src = test::freshSource(test::Engine::Postgres, &skip);
        if (!src)
            QSKIP(qPrintable(skip));
        // The table name holds a space and every identifier is quoted, so the column lookup must
        // quote names too. The lists keep the table's column order, BYTEA column included.
        src->run({QStringLiteral("CREATE TABLE \"名单 表\" (\"学号\" VARCHAR(10), \"姓名\" "
                                 "VARCHAR(20), \"照片\" BYTEA, \"扩展名\" VARCHAR(8))")});
        AppSettings& s = settings();
        s.rDataBaseConnStr = src->connStr;
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.rDataBaseTableName = QStringLiteral("名单 表");
        showTab();
        const QStringList columns{"学号", "姓名", "照片", "扩展名"};
        QCOMPARE(f->items("photoFieldList"), columns);
        QCOMPARE(f->items("extensionFieldList"), columns);
        QVERIFY(f->fake->boxes.isEmpty());
    }

    // The resolution pair: its limits, the range messages, halves to even,
    // and the print size that follows the stored resolution.
    void resolution_data()
    {
        QTest::addColumn<QString>("horizontal");
        // Each row gives the two typed values, the single expected message, the DPI pair that must
        // be stored afterwards, and the print-size label.
        QTest::addColumn<QString>("vertical");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("storedX");
        QTest::addColumn<int>("storedY");
        QTest::addColumn<QString>("printSize");
        const QString done = QStringLiteral("已成功对照片打印分辨率进行设置。");
        QTest::addRow("horizontal 0")
            << "0"
            << "300"
            << "横向打印精度最小值为1。" << 300 << 300 << "打印尺寸：2.50 × 3.50 厘米";
        QTest::addRow("horizontal above max")
            << "601"
            << "300"
            << "横向打印精度最大值为600。" << 300 << 300 << "打印尺寸：2.50 × 3.50 厘米";
        QTest::addRow("vertical empty")
            << "300"
            << ""
            << "纵向打印精度不可为空。" << 300 << 300 << "打印尺寸：2.50 × 3.50 厘米";
        QTest::addRow("vertical just above max")
            << "299.5"
            << "600.5"
            << "纵向打印精度最大值为600。" << 300 << 300 << "打印尺寸：2.50 × 3.50 厘米";
        QTest::addRow("299.5 and 300.5")
            << "299.5"
            << "300.5" << done << 300 << 300 << "打印尺寸：2.50 × 3.50 厘米";
        QTest::addRow("600 and 150")
            << "600"
            << " 150 " << done << 600 << 150 << "打印尺寸：1.25 × 6.99 厘米";
    }
    void resolution()
    {
        QFETCH(QString, horizontal);
        QFETCH(QString, vertical);
        QFETCH(QString, message);
        QFETCH(int, storedX);
        QFETCH(int, storedY);
        QFETCH(QString, printSize);
        showTab();
        // The spin limits follow the stored maximum of 600 and a minimum of 1.
        QCOMPARE(f->find<QSpinBox>("dpiXSpin")->maximum(), 600);
        QCOMPARE(f->find<QSpinBox>("dpiXSpin")->minimum(), 1);
        QCOMPARE(box("dpiXBox")->text(), QStringLiteral("300"));
        QCOMPARE(box("photoWidthBox")->text(), QStringLiteral("295"));
        QCOMPARE(box("photoHeightBox")->text(), QStringLiteral("413"));
        // The photo size shows the capture frame and cannot be typed into.
        QVERIFY(box("photoWidthBox")->isReadOnly());
        box("dpiXBox")->setText(horizontal);
        box("dpiYBox")->setText(vertical);
        f->click("resolutionConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{message});
        QCOMPARE(settings().PhotoWidthDPI, qint16(storedX));
        QCOMPARE(settings().PhotoHeightDPI, qint16(storedY));
        QCOMPARE(f->find<QLabel>("photoPrintSizeLabel")->text(), printSize);
    }

    void explanations()
    {
        showTab();
        // Each help button raises one information box, with the texts in click order.
        f->click("resolutionHelpButton");
        f->click("photoSizeHelpButton");
        QCOMPARE(
            f->fake->texts(),
            (QStringList{
                "（1）提示：如果捕捉对校框设置为常用制式格式，请在此为其设置正确的打印分辨率；\r"
                "（2）提示：打印分辨率设置对“.gif”格式无效【gif格式打印分辨率为96*96DPI】。",
                "提示：照片尺寸即捕捉对校框尺寸。\r"
                "如需更改请点击“视频源设置”后，更改捕捉对校框的宽度与高度。"}));
        for (const auto& b : f->fake->boxes) {
            QCOMPARE(b.icon, MsgIcon::Information);
            QCOMPARE(b.title, QStringLiteral("系统信息"));
        }
    }

    // Direct naming greys the database kind and forces file storage; roster
    // capture brings the database kind back.
    void directNamingForcesFiles()
    {
        AppSettings& s = settings();
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("照片"), QStringLiteral("扩展名"), kJpeg};
        showTab();
        QVERIFY(shown("storageDatabasePanel"));
        // The coloured picture is shown while the database kind is allowed.
        QVERIFY(shown("databasePictureColour"));
        QSignalSpy kinds(panel(), &StoragePanel::storageKindShown);

        s.ButtonsStat[1] = false;
        // SetXPTabStar reads ButtonsStat again. In direct naming it stores "F" at once, without
        // "完成".
        f->window->SetXPTabStar();
        QCOMPARE(s.PhotoSaveFlag, QStringLiteral("F"));
        QVERIFY(!f->find<QWidget>("storageDatabaseOption")->isEnabled());
        QVERIFY(!f->list("photoFieldList")->isEnabled());
        QVERIFY(!f->list("databaseFormatList")->isEnabled());
        QVERIFY(f->find<QRadioButton>("storageFileOption")->isChecked());
        QVERIFY(!f->find<QRadioButton>("storageDatabaseOption")->isChecked());
        QVERIFY(shown("storageFilePanel"));
        QVERIFY(!shown("storageDatabasePanel"));
        // When the kind is greyed, the coloured picture is hidden and the grey one is shown.
        QVERIFY(f->find<QWidget>("databasePictureColour")->isHidden());
        QVERIFY(!f->find<QWidget>("databasePictureGrey")->isHidden());
        QCOMPARE(box("storageFolderBox")->text(), photos());
        // The last kind signal says files are shown.
        QVERIFY(!kinds.isEmpty() && !kinds.last()[0].toBool());
        // A press on the greyed kind does nothing.
        f->pressPanelOption("storageDatabaseOption");
        QVERIFY(shown("storageFilePanel"));

        s.ButtonsStat[1] = true;
        f->window->SetXPTabStar();
        QVERIFY(f->find<QWidget>("storageDatabaseOption")->isEnabled());
        QVERIFY(f->list("photoFieldList")->isEnabled());
        QVERIFY(!f->find<QWidget>("databasePictureColour")->isHidden());
        QVERIFY(f->find<QWidget>("databasePictureGrey")->isHidden());
        // Roster capture enables the database kind again but does not switch the stored flag back.
        QCOMPARE(s.PhotoSaveFlag, QStringLiteral("F"));
    }
};

QTEST_MAIN(PhotoStorageTest)
#include "tst_phototab_storage.moc"
