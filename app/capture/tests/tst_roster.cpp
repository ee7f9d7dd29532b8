/*
 * Qt Test suite that drives the capture window's roster column through its named child widgets and
 * checks what the record panel, the current record set and the faked message boxes show. Before
 * each test, init resets the settings and the kept query state, builds a temporary station with
 * fake dialogs and sound, and binds a four-row SQLite roster. It then opens a fresh window. Tests
 * that change settings after the window is open call SetFrame4 before checking. The cleanup step
 * deletes the window first and then the fakes and station, in the reverse of the order init
 * creates them.
 */
#include <QtTest>

#include "capture/RosterColumn.h"
#include "capture/fChildCatch.h"
#include "capture/tests/PipelineTestHost.h"
#include "datasource/RecordSet.h"
#include "datasource/tests/TestSources.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/FakeSound.h"
#include "testsupport/TempStation.h"
#include "testsupport/TestRoster.h"
#include "ui/WorkingFiles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include <memory>

using namespace kelvora;

class TestRoster : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> station;
    // Records every message box the window raises; tests read its boxes (text, title, icon) and
    // texts() to check both that a message appeared and that no unexpected one did.
    std::unique_ptr<test::FakeDialogs> fake;
    std::unique_ptr<test::FakeSound> sound;
    // A QPointer becomes null once the window object is destroyed, which is what reopen waits on
    // before building a new window.
    QPointer<fChildCatch> window;

    // Looks a widget up by objectName; a missing name gives null, so a renamed widget makes the
    // calling test crash rather than fail softly.
    template <typename T> T* child(const char* name)
    {
        return window->findChild<T*>(QLatin1String(name));
    }
    // Clicks the button named navN. As the tests use them, 0 is first, 1 previous, 2 next, 3 last,
    // 4 refresh and 5 jump to the typed number.
    void nav(int i)
    {
        QTest::mouseClick(child<QPushButton>(qPrintable(QStringLiteral("nav%1").arg(i))),
                          Qt::LeftButton);
    }
    // The panel's first top-level item: its column 0 is the header naming the storage and mode,
    // and its children are the fields, one per row, with the value in column 1.
    QTreeWidgetItem* category() { return child<QTreeWidget>("recordPanel")->topLevelItem(0); }
    // The values the record panel shows, in row order.
    QStringList shown()
    {
        QStringList v;
        // The panel can be empty (no current record), so a null category yields an empty list
        // instead of crashing.
        if (QTreeWidgetItem* c = category())
            for (int i = 0; i < c->childCount(); ++i)
                v << c->child(i)->text(1);
        return v;
    }
    void openWindow()
    {
        window = new fChildCatch(nullptr, nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    // The old window must really be gone before the new one opens, so that the new window can only
    // see state that outlives windows, such as a kept search.
    void reopen()
    {
        QVERIFY(window->close());
        QTRY_VERIFY(window.isNull());
        openWindow();
    }
    // The label is chosen by index, the operator by its visible text. If findText finds nothing it
    // returns -1, which leaves no operator selected.
    void search(int label, const QString& op, const QString& value)
    {
        child<QComboBox>("searchLabel")->setCurrentIndex(label);
        auto* ops = child<QComboBox>("searchOperator");
        ops->setCurrentIndex(ops->findText(op));
        child<QLineEdit>("searchValue")->setText(value);
        QTest::mouseClick(child<QPushButton>("searchButton"), Qt::LeftButton);
    }

private slots:
    void init()
    {
        resetSettings();
        // Search state outlives the window, so it is cleared here to keep one test's search from
        // leaking into the next.
        RosterColumn::resetQueryState();
        station = std::make_unique<test::TempStation>();
        fake = std::make_unique<test::FakeDialogs>();
        sound = std::make_unique<test::FakeSound>();
        UnpackWorkingFiles();
        AppSettings& s = settings();
        s.ProofreadFrameGap = 4;
        s.ProofreadFrameWidth = 102;
        s.ProofreadFrameHeight = 126;
        s.CapWidth = 640;
        s.CapHeight = 480;
        s.PhotoSaveFlag = QStringLiteral("F");
        s.PhotoTextFlag = QStringLiteral("T");
        // Rows are (no, name, class). In key order they are S17, S18, S19 and S20, which fixes
        // what first, previous, next and last reach. S19 has an empty class, not NULL.
        test::bindSqliteRoster(station->file("roster.db"), {{"S17", "张三", "一班"},
                                                            {"S18", "李四", "二班"},
                                                            {"S19", "Xavier", ""},
                                                            {"S20", "Xu", "二班"}});
        openWindow();
    }
    void cleanup()
    {
        delete window.data();
        sound.reset();
        fake.reset();
        station.reset();
    }

    // In a file-storage roster the panel shows three fields, the file-name list offers three
    // choices (item 1 joins two labels), there are ten search operators, and the direct-naming
    // panel stays disabled.
    void normalQueryShowsTheFirstRecord()
    {
        QCOMPARE(category()->text(0), QStringLiteral("当前数据[照片储存为文件][正常模式]]"));
        QCOMPARE(shown(), (QStringList{"S17", "张三", "一班"}));
        QCOMPARE(window->rosterColumn()->currentRecord()->fieldCount(), 3);
        auto* names = child<QComboBox>("fileNameList");
        QCOMPARE(names->count(), 3);
        QCOMPARE(names->itemText(1), QStringLiteral("学号 * 姓名"));
        QCOMPARE(child<QComboBox>("stampLabelList")->count(), 3);
        QCOMPARE(child<QComboBox>("searchOperator")->count(), 10);
        QVERIFY(!child<QWidget>("directPanel")->isEnabled());
        QVERIFY(fake->boxes.isEmpty());
    }

    // The roster holds what the column shows and the key; photos are read
    // one record at a time when they are needed.
    void databaseStorageNeverReadsPhotos()
    {
        // D stores photos in the database, and PhotoSaveData names the photo field, the extension
        // field and the format filter. The current record still has only the three shown fields
        // and no photo column, and file naming is disabled.
        settings().PhotoSaveFlag = QStringLiteral("D");
        settings().PhotoSaveData = {QStringLiteral(" photo "), QStringLiteral("ext"),
                                    QStringLiteral("JPEG 文件交换格式(*.jpg)")};
        window->SetFrame4();
        QCOMPARE(category()->text(0), QStringLiteral("当前数据[照片储存至数据库][正常模式]"));
        QCOMPARE(window->rosterColumn()->currentRecord()->fieldCount(), 3);
        QCOMPARE(window->rosterColumn()->currentRecord()->fieldIndex(QStringLiteral("photo")), -1);
        QCOMPARE(shown().size(), 3);
        QVERIFY(!child<QComboBox>("fileNameList")->isEnabled());
    }

    // A change of the current record that the roster refuses when the
    // operator moves on: the database's error, and the record stays.
    void refusedChangeKeepsTheRecord()
    {
        // The edit stays pending in the current record. Renaming the table makes the write fail
        // when nav(2) tries to leave the record, so the error box appears and the position stays
        // at 0.
        db::RecordSet* record = window->rosterColumn()->currentRecord();
        record->setValue(QStringLiteral("name"), QStringLiteral("王五"));
        RunSql(QStringLiteral("ALTER TABLE people RENAME TO gone"), QStringLiteral("O"),
               settings().rDataBaseConnStr);
        nav(2);
        QVERIFY(!fake->boxes.isEmpty());
        QVERIFY(fake->boxes[0].text.startsWith(QStringLiteral("Error   #")));
        QCOMPARE(fake->boxes[0].title, QStringLiteral("错误信息"));
        QCOMPARE(shown().first(), QStringLiteral("S17"));
        QCOMPARE(window->rosterColumn()->currentRecord()->position(), 0);
    }

    void navigationEnds()
    {
        nav(1);
        QCOMPARE(fake->texts(), QStringList{"当前数据记录即最前一条数据记录。"});
        QCOMPARE(shown().first(), QStringLiteral("S17"));
        nav(3);
        QCOMPARE(shown().first(), QStringLiteral("S20"));
        nav(2);
        QCOMPARE(fake->texts().last(), QStringLiteral("当前数据记录即最后一条数据记录。"));
        QCOMPARE(shown().first(), QStringLiteral("S20"));
        nav(1);
        QCOMPARE(shown().first(), QStringLiteral("S19"));
        nav(0);
        QCOMPARE(shown().first(), QStringLiteral("S17"));
        // Exactly two boxes: one for previous at the first record and one for next at the last.
        // First, last and other moves raise none.
        QCOMPARE(fake->boxes.size(), 2);
    }

    // Columns are the text typed, the expected message (empty means none) and the first shown
    // value afterwards. The valid range is 1 to 4 because the roster holds four records.
    void jump_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("record");
        QTest::addRow("0") << "0"
                           << "快速移动至指定序号最小值为1。"
                           << "S17";
        QTest::addRow("beyond the count") << "5"
                                          << "快速移动至指定序号最大值为4。"
                                          << "S17";
        QTest::addRow("letters") << "ab"
                                 << "快速移动至指定序号应为数字型数据。"
                                 << "S17";
        QTest::addRow("1") << "1"
                           << ""
                           << "S17";
        QTest::addRow("last") << "4"
                              << ""
                              << "S20";
    }
    void jump()
    {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, record);
        auto* box = child<QLineEdit>("jumpNumber");
        box->setText(typed);
        nav(5);
        QCOMPARE(fake->texts(), message.isEmpty() ? QStringList() : QStringList{message});
        QCOMPARE(shown().first(), record);
        // A successful jump leaves the typed number in place, while a refused one clears the box.
        QCOMPARE(box->text(), message.isEmpty() ? typed : QString());
        // Enter in the box jumps and empties it.
        nav(0);
        box->setText(QStringLiteral("2"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(shown().first(), QStringLiteral("S18"));
        QVERIFY(box->text().isEmpty());
    }

    void searchBindsTheTypedValue()
    {
        // Label 1 is the name field. LIKE X% matches Xavier and Xu, so the result holds 2 records
        // and starts at S19. The searched field is then drawn grey and bold, and the jump tooltip
        // counts within the results.
        search(1, QStringLiteral("LIKE"), QStringLiteral("X%"));
        QCOMPARE(category()->text(0), QStringLiteral("当前数据[照片储存为文件][查找模式]"));
        QCOMPARE(window->rosterColumn()->currentRecord()->recordCount(), 2);
        QCOMPARE(shown(), (QStringList{"S19", "Xavier", ""}));
        QCOMPARE(category()->child(0)->background(1).color(), QColor(205, 205, 205));
        QVERIFY(category()->child(0)->font(1).bold());
        QCOMPARE(child<QPushButton>("nav5")->toolTip(),
                 QStringLiteral("快速移动至查找结果下指定位置 (首条查找记录位置为1)"));

        // A typed value never becomes SQL.
        search(1, QStringLiteral("="), QStringLiteral("x' OR '1'='1"));
        QCOMPARE(window->rosterColumn()->currentRecord(), nullptr);
        QCOMPARE(category()->childCount(), 0);
        // The habit of quoting text still works.
        search(2, QStringLiteral("="), QStringLiteral("'二班'"));
        QCOMPARE(window->rosterColumn()->currentRecord()->recordCount(), 2);

        // Restoring returns to normal mode with all 4 records and the plain jump tooltip.
        QTest::mouseClick(child<QPushButton>("restoreButton"), Qt::LeftButton);
        QCOMPARE(category()->text(0), QStringLiteral("当前数据[照片储存为文件][正常模式]]"));
        QCOMPARE(window->rosterColumn()->currentRecord()->recordCount(), 4);
        QCOMPARE(child<QPushButton>("nav5")->toolTip(), QStringLiteral("快速移动至指定序号"));
        QVERIFY(fake->boxes.isEmpty());
    }

    void nullOperators()
    {
        auto* value = child<QLineEdit>("searchValue");
        value->setText(QStringLiteral("left over"));
        auto* ops = child<QComboBox>("searchOperator");
        ops->setCurrentIndex(ops->findText(QStringLiteral("IS NULL")));
        // Choosing a NULL operator clears any leftover value, and once focused the value box
        // becomes read-only. QTRY waits for that because focus changes arrive through the event
        // loop.
        QVERIFY(value->text().isEmpty());
        ops->setFocus();
        value->setFocus();
        QTRY_VERIFY(value->isReadOnly());
        // S19's class turns from an empty string into NULL. IS NULL then finds only S19, and IS
        // NOT NULL finds the other 3, so an empty string does not count as NULL.
        RunSql(QStringLiteral("UPDATE people SET class = NULL WHERE no = 'S19'"),
               QStringLiteral("O"), settings().rDataBaseConnStr);
        search(2, QStringLiteral("IS NULL"), QString());
        QCOMPARE(shown(), (QStringList{"S19", "Xavier", ""}));
        search(2, QStringLiteral("IS NOT NULL"), QString());
        QCOMPARE(window->rosterColumn()->currentRecord()->recordCount(), 3);
    }

    void searchOutlivesTheWindow()
    {
        // no >= S19 matches S19 and S20, giving 2. After reopening, the header still says search
        // mode, a refresh returns the same 2, and the value box is refilled.
        search(0, QStringLiteral(">="), QStringLiteral("S19"));
        QCOMPARE(window->rosterColumn()->currentRecord()->recordCount(), 2);
        reopen();
        // Refresh (and the opening itself) repeats the kept search.
        QCOMPARE(category()->text(0), QStringLiteral("当前数据[照片储存为文件][查找模式]"));
        nav(4);
        QCOMPARE(window->rosterColumn()->currentRecord()->recordCount(), 2);
        QCOMPARE(child<QLineEdit>("searchValue")->text(), QStringLiteral("S19"));
    }

    // Stations sharing one roster: the operator works through the records
    // without a photo, and a refresh drops the one another station stored
    // meanwhile.
    void refreshShowsOtherStationsCaptures_data() { test::addEngineRows(); }
    void refreshShowsOtherStationsCaptures()
    {
        KV_FETCH_SOURCE(source);
        // All three people start without a photo or extension; the photo column uses the engine's
        // own blob type.
        source.run({QStringLiteral("CREATE TABLE people (no VARCHAR(10) PRIMARY KEY, name "
                                   "VARCHAR(20), photo %1, ext VARCHAR(5))")
                        .arg(source.blobType),
                    QStringLiteral("INSERT INTO people (no, name) VALUES ('S17', '张三'), "
                                   "('S18', '李四'), ('S19', '王五')")});
        AppSettings& s = settings();
        s.rDataBaseConnStr = source.connStr;
        s.DataFieldTable = {{"no", "学号"}, {"name", "姓名"}, {"ext", "格式"}, {}};
        s.PhotoSaveFlag = QStringLiteral("D");
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"),
                           QStringLiteral("JPEG 文件交换格式(*.jpg)")};
        s.PhotoTextFlag = QStringLiteral("F");
        s.EndSaveFlag = true;
        s.PhotoWidthDPI = s.PhotoHeightDPI = 300;
        window->SetFrame4();
        // With this field table, label 2 is ext. All three ext values are NULL, so the search
        // holds 3 records.
        search(2, QStringLiteral("IS NULL"), QString());
        QCOMPARE(window->rosterColumn()->currentRecord()->recordCount(), 3);

        // The other station, through the same capture code.
        test::TestHost other;
        db::Connection c;
        c.open(source.connStr);
        const auto s18 = c.openRecordSet(QStringLiteral("SELECT no FROM people WHERE no = 'S18'"));
        other.record = s18.get();
        runCapture(other, s);
        QCOMPARE(fake->texts(), QStringList());
        QCOMPARE(other.previews.size(), 1);

        // Refresh repeats IS NULL. S18 now has an extension, so 2 remain: the first is S17 and
        // next goes straight to S19. The third shown value is the still-empty ext.
        nav(4);
        QCOMPARE(window->rosterColumn()->currentRecord()->recordCount(), 2);
        QCOMPARE(shown(), (QStringList{"S17", "张三", ""}));
        nav(2);
        QCOMPARE(shown(), (QStringList{"S19", "王五", ""}));
    }

    void noFieldsChosen()
    {
        // A field table with only an empty entry leaves nothing to show. The window raises one
        // information box, keeps no current record, and a later move raises nothing more.
        settings().DataFieldTable = {DataField{}};
        window->SetFrame4();
        QCOMPARE(fake->texts(), QStringList{"请确认数据源设置是否正确。"});
        QCOMPARE(fake->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(window->rosterColumn()->currentRecord(), nullptr);
        nav(2); // nothing to move: ignored
        QCOMPARE(fake->boxes.size(), 1);
    }

    void directNaming()
    {
        // Turning off this button state switches to direct naming: the roster panel is disabled
        // and the direct panel enabled. Which direct field is editable follows PhotoTextFlag, T
        // for directText and F for directName.
        settings().ButtonsStat[1] = false;
        window->SetFrame4();
        QVERIFY(!child<QWidget>("rosterPanel")->isEnabled());
        QVERIFY(child<QWidget>("directPanel")->isEnabled());
        QVERIFY(child<QLineEdit>("directText")->isEnabled());
        settings().PhotoTextFlag = QStringLiteral("F");
        window->SetFrame4();
        QVERIFY(!child<QLineEdit>("directText")->isEnabled());
        QVERIFY(child<QLineEdit>("directName")->isEnabled());
    }

    // Dates read as people read them; a date the source could not decode is
    // no date, and the tool tip shows what the source gave.
    void datesInTheRecordPanel()
    {
        // The three rows cover a midnight time, which shows as a date alone, a time of day, which
        // shows in full, and a day of 00. That last value gives an empty cell, and its tooltip
        // keeps the raw text.
        RunSql(QStringLiteral("CREATE TABLE dated (no TEXT PRIMARY KEY, born DATETIME)"),
               QStringLiteral("O"), settings().rDataBaseConnStr);
        RunSql(QStringLiteral("INSERT INTO dated VALUES ('D1', '2021-12-02 00:00:00'), "
                              "('D2', '2021-12-02 08:30:00'), ('D3', '1900-01-00 00:00:00')"),
               QStringLiteral("O"), settings().rDataBaseConnStr);
        settings().rDataBaseTableName = QStringLiteral("dated");
        settings().DataFieldTable = {{"no", "学号"}, {"born", "出生"}, {}};
        window->SetFrame4();
        // Child 1 is the second field, born, because the field table lists no first.
        const auto born = [&] { return category()->child(1); };
        QCOMPARE(born()->text(1), QStringLiteral("2021-12-02"));
        nav(2);
        QCOMPARE(born()->text(1), QStringLiteral("2021-12-02 08:30:00"));
        QCOMPARE(born()->toolTip(1), QStringLiteral("2021-12-02 08:30:00"));
        nav(2);
        QCOMPARE(born()->text(1), QString());
        QCOMPARE(born()->toolTip(1), QStringLiteral("1900-01-00 00:00:00"));
        QVERIFY(fake->boxes.isEmpty());
    }

    // A search lives across openings of the window while the binding stays;
    // another table starts afresh in normal mode with its own records.
    void anotherBindingStartsAFreshSearch()
    {
        // The search survives a reopen while the same roster stays bound. Binding other.db instead
        // starts in normal mode with an empty value and no label selected.
        search(1, QStringLiteral("LIKE"), QStringLiteral("X%"));
        QCOMPARE(shown().first(), QStringLiteral("S19"));
        reopen();
        QCOMPARE(category()->text(0), QStringLiteral("当前数据[照片储存为文件][查找模式]"));
        QCOMPARE(child<QLineEdit>("searchValue")->text(), QStringLiteral("X%"));

        QVERIFY(window->close());
        QTRY_VERIFY(window.isNull());
        test::bindSqliteRoster(station->file("other.db"), {{"T1", "王五", "三班"}});
        openWindow();
        QCOMPARE(category()->text(0), QStringLiteral("当前数据[照片储存为文件][正常模式]]"));
        QCOMPARE(shown(), (QStringList{"T1", "王五", "三班"}));
        QCOMPARE(child<QLineEdit>("searchValue")->text(), QString());
        QCOMPARE(child<QComboBox>("searchLabel")->currentIndex(), -1);
        QVERIFY(fake->boxes.isEmpty());
    }
};

// QTEST_MAIN supplies the application and main(); the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestRoster)
#include "tst_roster.moc"
