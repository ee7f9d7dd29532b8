// Binding real rosters through the data-source tab: dBASE and Access files
// through the direct panel, SQLite and PostgreSQL through the data link, and
// the checks of the field choice.

#include "SettingsWindowFixture.h"
#include "base/StationFolder.h"
#include "capture/RosterColumn.h"
#include "capture/fChildCatch.h"
#include "datasource/ConnectionString.h"
#include "datasource/RunSql.h"
#include "datasource/tests/TestSources.h"
#include "settingswindow/DataSourceBinding.h"
#include "testsupport/TestFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <shapefil.h>

using namespace kelvora;
using test::SettingsWindowFixture;

namespace {

// Path of the Access sample that accessFile binds; that test skips itself when the file is absent,
// so this path must point into the shared fixtures folder.
const QString kNwind = QStringLiteral(KELVORA_SHARED_FIXTURES "/access/nwind.mdb");
// The roster table name has a blank and Chinese characters. The same constant creates the SQLite
// table, binds it, and builds the expected check messages, so every query the tab sends must quote
// it to succeed.
const QString kRosterTable = QStringLiteral("学生 名单");

// Returns the SHA-256 of the whole file's contents, or an empty QByteArray when the file cannot be
// opened. accessFile compares two calls to show that binding and field checks leave the Access
// file byte for byte unchanged.
QByteArray digest(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

// Encodes the text with Qt's GBK encoder, so the dBASE field names and values are written as those
// bytes rather than as UTF-8; the tests then expect the tab to read the Chinese names back.
QByteArray gbk(const QString& text)
{
    QStringEncoder enc("GBK");
    return enc.encode(text);
}

// A dBASE table in code page 936 with a text number, a name and a class.
void writeDbf(const QString& file, const QStringList& numbers)
{
    // QFile::encodeName gives the local 8-bit form of the path that the shapelib C API needs. The
    // second argument is the code page marker written into the table header. A failed QVERIFY here
    // returns from this helper only, though the test is still marked failed.
    DBFHandle dbf = DBFCreateEx(QFile::encodeName(file).constData(), "LDID/77");
    QVERIFY(dbf);
    // Field 0 is a 10-wide text column and field 1 a 20-wide text column. Field 2 is an integer
    // column, which dbaseFolder uses to provoke the index type message.
    DBFAddField(dbf, gbk(QStringLiteral("学号")).constData(), FTString, 10, 0);
    DBFAddField(dbf, gbk(QStringLiteral("姓名")).constData(), FTString, 20, 0);
    DBFAddField(dbf, gbk(QStringLiteral("班级")).constData(), FTInteger, 3, 0);
    // Writes one record per entry in numbers. Record r gets the name 学生r and the class 1 + r % 3;
    // for example, r = 0, 1, 2, 3 gives classes 1, 2, 3, 1.
    for (int r = 0; r < numbers.size(); ++r) {
        // toLatin1 is enough because the callers pass only ASCII numbers such as "S1" and "T1".
        DBFWriteStringAttribute(dbf, r, 0, numbers[r].toLatin1().constData());
        DBFWriteStringAttribute(dbf, r, 1, gbk(QStringLiteral("学生%1").arg(r)).constData());
        DBFWriteIntegerAttribute(dbf, r, 2, 1 + r % 3);
    }
    // The table on disk is complete only after DBFClose, so the browse in dbaseFolder must come
    // after this call.
    DBFClose(dbf);
}

// The roster of the field checks: one good index column and one column for
// each way an index can be wrong.
const QStringList kRosterColumns{"学号", "姓名", "班级", "重号", "空号", "缺号", "编号"};
// Each column is built for one check. 学号 is unique (S1 to S3), 重号 holds A twice, 空号 has an empty
// string in row 2, 缺号 has a NULL in row 3, and 编号 is INTEGER. The extra table 其他 makes the source
// offer more than one table. The statements run in list order.
void writeSqliteRoster(const test::TestSource& src)
{
    src.run(
        {QStringLiteral("CREATE TABLE \"学生 名单\" (学号 TEXT, 姓名 TEXT, 班级 TEXT, 重号 TEXT, "
                        "空号 TEXT, 缺号 TEXT, 编号 INTEGER)"),
         QStringLiteral(
             "INSERT INTO \"学生 名单\" VALUES ('S1', '张三', '一班', 'A', 'x', 'x', 1)"),
         QStringLiteral("INSERT INTO \"学生 名单\" VALUES ('S2', '李四', '一班', 'A', '', 'y', 2)"),
         QStringLiteral(
             "INSERT INTO \"学生 名单\" VALUES ('S3', '王五', '二班', 'B', 'z', NULL, 3)"),
         QStringLiteral("CREATE TABLE 其他 (x TEXT)")});
}

// Builds the expected text of the six-character limit for one label name; fieldChecks uses it for
// the index label row and the reference label row.
QString lengthMessage(const QString& label)
{
    return QStringLiteral("请确认“%1”最多为6个字符、数字或汉字。").arg(label);
}

} // namespace

// Each test slot gets its own SettingsWindowFixture from init and loses it in cleanup, so no
// window state, fake message boxes or settings carry over between tests or data rows.
class DataSourceTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<SettingsWindowFixture> f;

    // A fresh SQLite roster bound through the data link.
    std::optional<test::TestSource> bindSqliteRoster()
    {
        // The skip reason is ignored here. Callers wrap the call in QVERIFY, so a missing SQLite
        // engine fails the test instead of skipping it.
        QString skip;
        auto src = test::freshSource(test::Engine::SqliteNative, &skip);
        if (!src)
            return std::nullopt;
        writeSqliteRoster(*src);
        // Tab index 2 is the tab under test. Every test selects it before it touches any of its
        // widgets.
        f->window->selectTab(2);
        // bindFile completes both the data link and the connection confirmation.
        // failingCheckQueries expects this to produce the two messages kOdbcConnected and
        // kConnectionDone.
        f->bindFile(src->file, kRosterTable);
        return src;
    }

private slots:
    // Qt Test runs init before every test function and before every data row, so each row sees a
    // newly built window.
    void init() { f = std::make_unique<SettingsWindowFixture>(); }
    void cleanup() { f.reset(); }

    // The direct panel with the dBASE class: keys refused, the folder as the
    // source, tables gathered across browses, confirmation and fields.
    void dbaseFolder()
    {
        // The temporary folder and both .DBF files are removed when dir goes out of scope at the
        // end of the test.
        QTemporaryDir dir;
        writeDbf(dir.filePath(QStringLiteral("STUDENT.DBF")), {"S1", "S2", "S3"});
        writeDbf(dir.filePath(QStringLiteral("TEACHER.DBF")), {"T1"});
        f->window->selectTab(2);
        auto* password = f->find<QLineEdit>("passwordBox");
        auto* user = f->find<QLineEdit>("userNameBox");

        // Nothing works before a class is chosen.
        QTest::keyClicks(password, QStringLiteral("a"));
        // Before any class is chosen, both the password keystroke and the browse press give the
        // choose-class message, which makes two boxes, and the keystroke is not kept.
        f->click("browseButton");
        QCOMPARE(f->fake->texts(), QStringList(2, kChooseClassFirst));
        QVERIFY(password->text().isEmpty());

        // Class 0 is the dBASE class, as the rows of fileDialogOffersTheClassFiles show. Clearing
        // the boxes makes the later counts start at zero.
        f->chooseClass(0);
        f->fake->boxes.clear();
        // Each of the three keystrokes, two in the user box and one in the password box, is
        // refused on its own, so three identical critical boxes appear and both boxes stay empty.
        QTest::keyClicks(user, QStringLiteral("ab"));
        QTest::keyClicks(password, QStringLiteral("c"));
        QCOMPARE(f->fake->texts(), QStringList(3, kDbaseClass + kNoUserForClass));
        QVERIFY(user->text().isEmpty() && password->text().isEmpty());
        QCOMPARE(f->fake->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(f->fake->boxes[0].title, kErrorTitle);

        f->fake->boxes.clear();
        // chooseFile queues the path that the fake file dialog returns on its next opening.
        f->fake->chooseFile(dir.filePath(QStringLiteral("STUDENT.DBF")));
        f->click("browseButton");
        QCOMPARE(f->fake->dialogTitles.last(),
                 QStringLiteral("请选择数据库类别为【dBASE 系列数据库】的库文件"));
        // Nothing named yet: the dialog starts in the station folder.
        QCOMPARE(f->fake->dialogFolders.last(), StationFolder::path());
        // For dBASE the source is the folder in native separators, not the chosen file, so every
        // .DBF file in that folder belongs to the same connection.
        const QString folder = QDir::toNativeSeparators(dir.path());
        QCOMPARE(settings().PendingConnStr,
                 QStringLiteral("Provider=MSDASQL.1;Driver=Microsoft Visual Foxpro "
                                "Driver;SourceType=DBF;SourceDB=") +
                     folder);
        QCOMPARE(settings().PendingConnFlag, QStringLiteral("D"));
        // Only the first file has been browsed so far. Its table is offered under the base name
        // without the extension.
        QCOMPARE(f->items("directTableList"), QStringList{"STUDENT"});
        QCOMPARE(f->fake->texts(), QStringList{kDbaseClass + kBrowseConnected});
        QCOMPARE(f->fake->boxes[0].icon, MsgIcon::Information);
        QCOMPARE(f->fake->boxes[0].title, kNoticeTitle);

        // A second file joins the list; a cancelled dialog changes nothing.
        f->fake->chooseFile(dir.filePath(QStringLiteral("TEACHER.DBF")));
        // The second browse adds TEACHER. The third returns an empty path, which stands for a
        // cancel and leaves the list and the file box as they were.
        f->click("browseButton");
        f->fake->chooseFile(QString());
        f->click("browseButton");
        // With a file named, in that file's folder.
        QCOMPARE(f->fake->dialogFolders.mid(1), QStringList(2, dir.path()));
        QCOMPARE(f->items("directTableList"), (QStringList{"STUDENT", "TEACHER"}));
        QCOMPARE(f->find<QLineEdit>("fileBox")->text(),
                 QDir::toNativeSeparators(dir.filePath(QStringLiteral("TEACHER.DBF"))));
        // Two boxes: one notice for each successful browse, and none for the cancelled one.
        QCOMPARE(f->fake->boxes.size(), 2);

        f->fake->boxes.clear();
        // STUDENT is chosen while the file box still names TEACHER. The stored file is the last
        // one browsed, but the stored table is the one chosen in the list.
        f->choose("directTableList", QStringLiteral("STUDENT"));
        f->click("connConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{kConnectionDone});
        const AppSettings& s = settings();
        QCOMPARE(s.rDataBaseConnFlag, QStringLiteral("D"));
        QCOMPARE(s.rDataBaseClass, kDbaseClass);
        QCOMPARE(s.rDataBaseTableName, QStringLiteral("STUDENT"));
        QCOMPARE(s.rDataBaseFile,
                 QDir::toNativeSeparators(dir.filePath(QStringLiteral("TEACHER.DBF"))));
        // The field lists offer all three dBASE columns, decoded back from their encoded names.
        QCOMPARE(f->items("indexFieldList"), (QStringList{"学号", "姓名", "班级"}));
        QCOMPARE(f->items("reference2FieldList"), (QStringList{"学号", "姓名", "班级"}));
        // Back on the explanation page with empty connection inputs.
        QVERIFY(f->find<QWidget>("connPage")->isVisible());
        // After confirmation the class choice is reset to -1 and the table list is emptied, ready
        // for a new connection.
        QCOMPARE(f->list("classList")->currentIndex(), -1);
        QVERIFY(f->items("directTableList").isEmpty());

        f->click("connStatusButton");
        QVERIFY(f->find<QWidget>("directStatusPanel")->isVisible());
        QCOMPARE(f->find<QLineEdit>("statusClassBox")->text(), kDbaseClass);
        QCOMPARE(f->find<QLineEdit>("statusTableBox")->text(), QStringLiteral("STUDENT"));

        // A numeric index column is refused; a text one is taken.
        f->fake->boxes.clear();
        // The third argument holds the two reference check states. Choosing the integer column 班级
        // as the index is refused with the type message naming the table and the column.
        f->setFields({"班级", "姓名"}, {"班", "名"}, {false, false});
        f->click("fieldConfirmButton");
        QCOMPARE(f->fake->texts(),
                 QStringList{indexTypeMessage(QStringLiteral("STUDENT"), QStringLiteral("班级"))});
        f->fake->boxes.clear();
        f->setFields({"学号", "姓名"}, {"学号", "姓名"}, {false, false});
        f->click("fieldConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{kFieldsDone});
        // The stored table holds the two chosen fields followed by one default DataField.
        QCOMPARE(s.DataFieldTable, (QList<DataField>{{"学号", "学号"}, {"姓名", "姓名"}, {}}));
    }

    // The file dialog of each class offers that class's files, in either
    // case, and nothing else.
    void fileDialogOffersTheClassFiles_data()
    {
        // Each row gives a class index (0 for dBASE, 1 for Access), a file name, and whether the
        // class's dialog filter should match that name.
        QTest::addColumn<int>("cls");
        QTest::addColumn<QString>("file");
        QTest::addColumn<bool>("offered");
        QTest::newRow("dBASE") << 0 << "student.dbf" << true;
        QTest::newRow("dBASE, upper case") << 0 << "STUDENT.DBF" << true;
        QTest::newRow("dBASE, not Access") << 0 << "roster.mdb" << false;
        QTest::newRow("Access 97 to 2003") << 1 << "roster.mdb" << true;
        QTest::newRow("Access 97 to 2003, upper case") << 1 << "ROSTER.MDB" << true;
        QTest::newRow("Access 2007 on") << 1 << "roster.accdb" << true;
        QTest::newRow("Access 2007 on, upper case") << 1 << "ROSTER.ACCDB" << true;
        // The .bak name must fail because each pattern has to match the whole name, not only its
        // start.
        QTest::newRow("Access, not a backup") << 1 << "roster.accdb.bak" << false;
        QTest::newRow("Access, not dBASE") << 1 << "student.dbf" << false;
    }
    void fileDialogOffersTheClassFiles()
    {
        QFETCH(int, cls);
        QFETCH(QString, file);
        QFETCH(bool, offered);
        f->window->selectTab(2);
        f->chooseClass(cls);
        f->fake->chooseFile(QString());
        f->click("browseButton");
        // The dialog must receive exactly one filter string, so no "all files" entry appears
        // beside it.
        QCOMPARE(f->fake->dialogFilters.size(), 1);
        // The patterns between the first parentheses, matched as the file
        // dialog matches them on Linux: with case.
        const QString patterns =
            f->fake->dialogFilters[0].section(QLatin1Char('('), 1).section(QLatin1Char(')'), 0, 0);
        bool matched = false;
        // wildcardToRegularExpression anchors the pattern to the whole name, and matching is
        // case-sensitive, so an upper-case name is offered only when an upper-case pattern is
        // present.
        for (const QString& p : patterns.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            matched =
                matched || QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
                               .match(file)
                               .hasMatch();
        QCOMPARE(matched, offered);
    }

    // The direct panel with the Access class: the trimmed user name in the
    // string, the catalog as the table list, the file never written.
    void accessFile()
    {
        if (!QFile::exists(kNwind))
            QSKIP("the Access sample is not beside the source tree (../shared/fixtures/access)");
        // Takes the digest before any binding, so the final compare covers the browse, the
        // confirmation and both field checks.
        const QByteArray before = digest(kNwind);
        f->window->selectTab(2);
        f->chooseClass(1);
        // The box keeps the blanks around " admin ", but the connection string compared next holds
        // only "admin", so the tab trims the name when it builds the string.
        QTest::keyClicks(f->find<QLineEdit>("userNameBox"), QStringLiteral(" admin "));
        QCOMPARE(f->find<QLineEdit>("userNameBox")->text(), QStringLiteral(" admin "));
        f->fake->chooseFile(kNwind);
        f->click("browseButton");
        // The Access string carries the file path exactly as chosen, without native separators,
        // followed by the trimmed user and an empty password.
        QCOMPARE(settings().PendingConnStr,
                 QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=") + kNwind +
                     QStringLiteral(";User Id = admin;Password = "));
        QCOMPARE(settings().PendingConnFlag, QStringLiteral("M"));
        // The user tables only: no MSys… system table is offered.
        QCOMPARE(f->items("directTableList"),
                 (QStringList{"Order Details", "Orders", "Products", "Shippers", "Categories",
                              "Customers", "Employees", "Suppliers", "Umsätze"}));
        QCOMPARE(f->fake->texts(), QStringList{kAccessClass + kBrowseConnected});

        f->fake->boxes.clear();
        f->choose("directTableList", QStringLiteral("Shippers"));
        f->click("connConfirmButton");
        QCOMPARE(f->items("subjectFieldList"), (QStringList{"ShipperID", "CompanyName", "Phone"}));
        QCOMPARE(settings().rDataBaseClass, kAccessClass);

        f->fake->boxes.clear();
        // ShipperID is refused as the index with the type message. The stored table stays a single
        // default DataField, the state of a fresh fixture.
        f->setFields({"ShipperID", "CompanyName"}, {"编号", "公司"}, {false, false});
        f->click("fieldConfirmButton");
        QCOMPARE(f->fake->texts().last(),
                 indexTypeMessage(QStringLiteral("Shippers"), QStringLiteral("ShipperID")));
        QCOMPARE(settings().DataFieldTable, QList<DataField>{DataField{}});
        f->fake->boxes.clear();
        // Three fields are given with only the first reference checked, and the ShipperID third
        // field is stored as a reference row. So the type rule applies to the index only.
        f->setFields({"CompanyName", "Phone", "ShipperID"}, {"公司", "电话", "编号"},
                     {true, false});
        f->click("fieldConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{kFieldsDone});
        QCOMPARE(settings().DataFieldTable,
                 (QList<DataField>{
                     {"CompanyName", "公司"}, {"Phone", "电话"}, {"ShipperID", "编号"}, {}}));
        // An unchanged digest shows that nothing in the test wrote to the sample file.
        QCOMPARE(digest(kNwind), before);
    }

    // A roster file that cannot be read as the kind chosen says so once, as
    // it is chosen: the file and why, the reader's text in the details; no
    // table is offered.
    void unreadableRosterFile_data()
    {
        QTest::addColumn<bool>("link"); // the data link's SQLite entry, or the Access class
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        // fillRange writes 4096 / 4 = 1024 quint32 values, so every byte of the buffer is filled.
        // The fixed seed 17 gives the same noise on each run, which keeps a failure reproducible.
        QByteArray noise(4096, Qt::Uninitialized);
        QRandomGenerator seeded(17);
        seeded.fillRange(reinterpret_cast<quint32*>(noise.data()), noise.size() / 4);
        QTest::addRow("random bytes as Access") << false << "noise.mdb" << noise;
        QTest::addRow("text as Access") << false << "notes.mdb" << QByteArray("not a database");
        // 2048 'x' bytes is too short and the wrong shape to be read as an SQLite database.
        QTest::addRow("text as SQLite") << true << "roster.sqlite" << QByteArray(2048, 'x');
        QTest::addRow("random bytes as SQLite") << true << "roster.db" << noise;
    }
    void unreadableRosterFile()
    {
        QFETCH(bool, link);
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        test::writeAll(file, content);
        f->window->selectTab(2);
        f->fake->chooseFile(file);
        // On the SQLite path the link dialog selects SQLite3, browses (taking the queued file) and
        // is then cancelled. The error must appear during the browse, because the cancel binds
        // nothing.
        if (link) {
            f->pressPanelOption("odbcOption");
            SettingsWindowFixture::whenLinkDialogShows([](DataLinkDialog& d) {
                QVERIFY(SettingsWindowFixture::selectTarget(d, QStringLiteral("SQLite3")));
                SettingsWindowFixture::press(d, "linkBrowseButton");
                SettingsWindowFixture::press(d, "linkCancelButton");
            });
            f->click("odbcConnectButton");
        } else {
            // On the Access path the error comes from the browse press, and the table list must
            // stay empty.
            f->chooseClass(1);
            f->click("browseButton");
            QVERIFY(f->items("directTableList").isEmpty());
        }
        // The kind named in the message differs by path: the SQLite label, or the Access class
        // name.
        const QString kind = link ? QStringLiteral("SQLite数据库") : kAccessClass;
        QCOMPARE(f->fake->texts(),
                 QStringList{unreadableFileMessage(
                     file, kind, QStringLiteral("文件已损坏，或不是这种数据库"))});
        QCOMPARE(f->fake->boxes[0].title, kErrorTitle);
        // The reader's own error text must be in the box's details, while the main text holds only
        // the file, the kind and the fixed reason.
        QVERIFY(!f->fake->boxes[0].details.isEmpty());
    }

    // Every check of the field choice, in order, on an SQLite roster whose
    // table name has a blank and Chinese characters.
    void fieldChecks_data()
    {
        QTest::addColumn<QStringList>("fields");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<bool>("first");
        QTest::addColumn<bool>("second");
        QTest::addColumn<QString>("message");
        // The index of the label box expected to be emptied after a failure, or -1 when no box is
        // emptied.
        QTest::addColumn<int>("emptiedLabel");
        // Only read on failing rows. Rows stopped by input checks expect 0, the duplicate-choice
        // row expects 2, and rows stopped by value checks on the roster expect 3.
        QTest::addColumn<int>("checkStat");    // after a failure
        QTest::addColumn<QStringList>("rows"); // "name=label" of the stored table

        const QStringList twoLabels{"学号", "姓名"};
        // The rows follow the order of the checks: index field, index label, subject label,
        // subject field, references, duplicate choice, then checks against the roster's values.
        QTest::addRow("no index field") << QStringList{"", "姓名"} << twoLabels << false << false
                                        << QString(kChooseIndexField) << -1 << 0 << QStringList{};
        // Seven characters is one over the limit of six, so label box 0 is expected to be emptied.
        QTest::addRow("index label of seven")
            << QStringList{"学号", "姓名"} << QStringList{"一二三四五六七", "姓名"} << false
            << false << lengthMessage(QStringLiteral("索引字段显示标签")) << 0 << 0
            << QStringList{};
        QTest::addRow("empty subject label")
            << QStringList{"学号", "姓名"} << QStringList{"学号", ""} << false << false
            << QStringLiteral("请键入“主题字段显示标签”。") << 1 << 0 << QStringList{};
        QTest::addRow("no subject field")
            << QStringList{"学号", ""} << twoLabels << false << false
            << QString(kChooseSubjectField) << -1 << 0 << QStringList{};
        QTest::addRow("checked reference without field")
            << QStringList{"学号", "姓名", "", "班级"} << QStringList{"学号", "姓名", "", "班"}
            << true << true << QString(kChooseReferenceField) << -1 << 0 << QStringList{};
        // "abcdefg" has seven characters; the second reference's label box (index 3) is emptied.
        QTest::addRow("second reference label too long")
            << QStringList{"学号", "姓名", "", "班级"} << QStringList{"学号", "姓名", "", "abcdefg"}
            << false << true << lengthMessage(QStringLiteral("参考字段显示标签")) << 3 << 0
            << QStringList{};
        // The index field chosen again as a checked reference is refused. The next row shows that
        // the same choice is ignored when that reference is unchecked, and only 班级 from the second
        // reference is stored.
        QTest::addRow("index again as checked reference")
            << QStringList{"学号", "姓名", "学号"} << QStringList{"学号", "姓名", "号"} << true
            << false << QString(kDuplicateFieldChoice) << -1 << 2 << QStringList{};
        QTest::addRow("index again as unchecked reference")
            << QStringList{"学号", "姓名", "学号", "班级"} << QStringList{"学号", "姓名", "", "班"}
            << false << true << QString(kFieldsDone) << -1 << 1
            << QStringList{"学号=学号", "姓名=姓名", "班级=班"};
        // Six characters pass the limit, and " 姓名 " is stored trimmed as 姓名.
        QTest::addRow("six Chinese characters, both references")
            << QStringList{"学号", "姓名", "班级", "重号"}
            << QStringList{"一二三四五六", " 姓名 ", "班", "重"} << true << true
            << QString(kFieldsDone) << -1 << 0
            << QStringList{"学号=一二三四五六", "姓名=姓名", "班级=班", "重号=重"};
        QTest::addRow("no references")
            << QStringList{"学号", "姓名"} << twoLabels << false << false << QString(kFieldsDone)
            << -1 << 3 << QStringList{"学号=学号", "姓名=姓名"};
        // These four rows rely on the roster's values: 重号 repeats A, 空号 holds '', 缺号 holds NULL,
        // and 编号 is INTEGER. NULL and '' give the same empty-value message.
        QTest::addRow("duplicate index values")
            << QStringList{"重号", "姓名"} << twoLabels << false << false
            << duplicateIndexMessage(kRosterTable, QStringLiteral("重号")) << -1 << 3
            << QStringList{};
        QTest::addRow("empty index value")
            << QStringList{"空号", "姓名"} << twoLabels << false << false
            << emptyIndexMessage(kRosterTable, QStringLiteral("空号")) << -1 << 3 << QStringList{};
        QTest::addRow("NULL index value")
            << QStringList{"缺号", "姓名"} << twoLabels << false << false
            << emptyIndexMessage(kRosterTable, QStringLiteral("缺号")) << -1 << 3 << QStringList{};
        QTest::addRow("numeric index column")
            << QStringList{"编号", "姓名"} << twoLabels << false << false
            << indexTypeMessage(kRosterTable, QStringLiteral("编号")) << -1 << 3 << QStringList{};
    }
    void fieldChecks()
    {
        QFETCH(QStringList, fields);
        QFETCH(QStringList, labels);
        QFETCH(bool, first);
        QFETCH(bool, second);
        QFETCH(QString, message);
        QFETCH(int, emptiedLabel);
        QFETCH(int, checkStat);
        QFETCH(QStringList, rows);

        QVERIFY(bindSqliteRoster());
        // All seven roster columns are offered in creation order, and the unrelated table's column
        // is not among them.
        QCOMPARE(f->items("indexFieldList"), kRosterColumns);
        // A choice stored before stays when a later one fails.
        const QList<DataField> before{{"old", "旧"}, {"x", "y"}, {}};
        settings().DataFieldTable = before;
        f->fake->boxes.clear();
        f->setFields(fields, labels, {first, second});
        f->click("fieldConfirmButton");

        QCOMPARE(f->fake->texts(), QStringList{message});
        // A failing row expects the error title; a successful row, one with stored rows, expects
        // the notice title.
        QCOMPARE(f->fake->boxes[0].title, rows.isEmpty() ? kErrorTitle : kNoticeTitle);
        const char* boxes[4] = {"indexLabelBox", "subjectLabelBox", "reference1LabelBox",
                                "reference2LabelBox"};
        if (rows.isEmpty()) {
            // Set from the boxes once the inputs have passed their checks.
            QCOMPARE(settings().CheckStat, qint16(checkStat));
            QCOMPARE(settings().DataFieldTable, before);
            // On failure every label box keeps its typed text except the emptied one.
            // labels.value(r) gives an empty string past the list's end, so two-label rows expect
            // boxes 2 and 3 empty.
            for (int r = 0; r < 4; ++r)
                QCOMPARE(f->find<QLineEdit>(boxes[r])->text(),
                         r == emptiedLabel ? QString() : labels.value(r));
            return;
        }
        QList<DataField> expected;
        // Splits each "name=label" entry at the first '='; for example, "学号=一二三四五六" gives the name
        // 学号 and the label 一二三四五六.
        for (const QString& row : rows)
            expected.append(
                {row.section(QLatin1Char('='), 0, 0), row.section(QLatin1Char('='), 1)});
        expected.append(DataField{});
        QCOMPARE(settings().DataFieldTable, expected);
        // Afterwards: empty inputs, both boxes checked, the status on request.
        QVERIFY(f->items("indexFieldList").isEmpty());
        QVERIFY(f->find<QCheckBox>("reference1Check")->isChecked());
        QCOMPARE(settings().CheckStat, qint16(0));
        f->click("fieldStatusButton");
        // Status boxes 0 to 3 show one line per stored row; the trailing default entry is
        // excluded. With two stored rows, boxes 2 and 3 stay empty.
        for (int r = 0; r < 4; ++r)
            QCOMPARE(
                f->find<QLineEdit>(QStringLiteral("fieldStatusBox%1").arg(r).toLatin1())->text(),
                r < expected.size() - 1 ? fieldStatusLine(expected[r]) : QString());
    }

    // A check query the source fails shows the source's errors and nothing
    // else: not the type message, as if the column were wrong.
    void failingCheckQueries_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("afterBinding");
        QTest::addColumn<QString>("error");
        // Renaming the table after binding makes the first check query fail with SQLite's "no such
        // table" error.
        QTest::addRow("table renamed after binding")
            << kRosterTable << "ALTER TABLE \"学生 名单\" RENAME TO 旧名单"
            << "no such table";
        // The view's column overflows only on the row with an empty number, so
        // the duplicates pass and the query for empty values fails.
        QTest::addRow("view failing on the empty values") << "名单视图"
                                                          << ""
                                                          << "integer overflow";
    }
    void failingCheckQueries()
    {
        QFETCH(QString, table);
        QFETCH(QString, afterBinding);
        QFETCH(QString, error);
        QString skip;
        auto src = test::freshSource(test::Engine::SqliteNative, &skip);
        QVERIFY2(src, qPrintable(skip));
        writeSqliteRoster(*src);
        // SQLite's abs raises "integer overflow" for the smallest 64-bit integer. Only the row
        // whose 空号 is '' evaluates that branch, so a query reads the view without error until it
        // reaches that row.
        src->run(
            {QStringLiteral("CREATE VIEW 名单视图 AS SELECT 空号, 姓名, CASE WHEN 空号 = '' "
                            "THEN abs(-9223372036854775807 - 1) END AS 溢出 FROM \"学生 名单\"")});
        f->window->selectTab(2);
        f->bindFile(src->file, table);
        // The binding itself must succeed in both rows, so the failure seen later comes only from
        // the field checks.
        QCOMPARE(f->fake->texts(), (QStringList{kOdbcConnected, kConnectionDone}));
        if (!afterBinding.isEmpty())
            src->run({afterBinding});
        const QList<DataField> before{{"old", "旧"}, {}};
        settings().DataFieldTable = before;

        f->fake->boxes.clear();
        // 空号 is a text column, so the type check passes and the value queries are the first to
        // touch the table.
        f->setFields({"空号", "姓名"}, {"号", "名"}, {false, false});
        f->click("fieldConfirmButton");
        QVERIFY(!f->fake->boxes.isEmpty());
        // The first box carries the engine's error text. Every box is an error titled with the
        // "Error   #" prefix, so no type or value message is mixed in.
        QVERIFY2(f->fake->boxes[0].text.contains(error), qPrintable(f->fake->boxes[0].text));
        for (const auto& box : f->fake->boxes) {
            QCOMPARE(box.title, kErrorTitle);
            QVERIFY2(box.text.startsWith(QLatin1String("Error   #")), qPrintable(box.text));
        }
        // The stored fields are unchanged after a failed check query.
        QCOMPARE(settings().DataFieldTable, before);
    }

    // The reference boxes enable their rows; the tab shown again after the
    // fields are chosen offers no columns, but "状态" still shows them.
    void referenceBoxesAndRevisit()
    {
        QVERIFY(bindSqliteRoster());
        auto* list2 = f->list("reference2FieldList");
        // The first click unchecks the second reference and disables both its list and its label
        // box; the second click enables them again.
        QTest::mouseClick(f->find<QCheckBox>("reference2Check"), Qt::LeftButton);
        QVERIFY(!list2->isEnabled() && !f->find<QLineEdit>("reference2LabelBox")->isEnabled());
        QTest::mouseClick(f->find<QCheckBox>("reference2Check"), Qt::LeftButton);
        QVERIFY(list2->isEnabled());
        // With CheckStat set to 1, ApplyReferenceFieldState leaves the first reference list
        // disabled and the second enabled, whatever the boxes showed before.
        settings().CheckStat = 1;
        f->window->dataSourceTab()->ApplyReferenceFieldState();
        QVERIFY(!f->list("reference1FieldList")->isEnabled() && list2->isEnabled());

        // Leaving the tab and coming back offers the columns while no fields are stored; after the
        // field confirmation the same round trip leaves the list empty.
        f->window->selectTab(1);
        f->window->selectTab(2);
        QCOMPARE(f->items("subjectFieldList"), kRosterColumns);
        f->setFields({"学号", "姓名"}, {"学号", "姓名"}, {false, false});
        f->click("fieldConfirmButton");
        f->window->selectTab(1);
        f->window->selectTab(2);
        QVERIFY(f->items("subjectFieldList").isEmpty());
        // Box 1 of the field status shows the subject field with its label in this fixed format.
        f->click("fieldStatusButton");
        QCOMPARE(f->find<QLineEdit>("fieldStatusBox1")->text(),
                 QStringLiteral("数据字段为[姓名]；显示标签为[姓名]。"));
    }

    // The failures of the connection's "完成" end with no binding at all.
    void failedConfirmationClearsTheBinding()
    {
        f->window->selectTab(2);
        // Confirming with nothing bound gives the critical cleared message and leaves the
        // connection flag empty.
        f->click("connConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{kConnectionCleared});
        QCOMPARE(f->fake->boxes[0].icon, MsgIcon::Critical);
        QVERIFY(settings().rDataBaseConnFlag.isEmpty());

        auto src = bindSqliteRoster();
        QVERIFY(src);
        // A binding made through the data link stores the flag "O"; the direct panel tests see "D"
        // and "M".
        QCOMPARE(settings().rDataBaseConnFlag, QStringLiteral("O"));
        settings().DataFieldTable = {{"学号", "学号"}, {"姓名", "姓名"}, {}};
        // The table goes away between the data link and "完成".
        f->fake->boxes.clear();
        f->pressPanelOption("odbcOption");
        f->linkFile(QStringLiteral("SQLite3"), src->file);
        f->choose("odbcTableList", kRosterTable);
        // The table is dropped after it was chosen but before the confirmation, so the
        // confirmation's own read of it fails.
        src->run({QStringLiteral("DROP TABLE \"学生 名单\"")});
        f->click("connConfirmButton");
        QCOMPARE(f->fake->texts(), (QStringList{kOdbcConnected, kConnectionCleared}));
        const AppSettings& s = settings();
        // The failed confirmation clears the flag, the string and the table name, resets the
        // fields to one default DataField, and empties the field list.
        QVERIFY(s.rDataBaseConnFlag.isEmpty() && s.rDataBaseConnStr.isEmpty() &&
                s.rDataBaseTableName.isEmpty());
        QCOMPARE(s.DataFieldTable, QList<DataField>{DataField{}});
        QVERIFY(f->items("indexFieldList").isEmpty());
    }

    // Panels and status pages: left presses switch, any press empties the
    // connection inputs, "状态" without a binding shows the chosen kind, empty.
    void panelsAndStatusPages()
    {
        f->window->selectTab(2);
        auto* direct = f->find<QWidget>("directPanel");
        auto* odbc = f->find<QWidget>("odbcPanel");
        // The direct panel is the one shown first.
        QVERIFY(direct->isVisible() && !odbc->isVisible());
        f->chooseClass(1);
        QTest::keyClicks(f->find<QLineEdit>("userNameBox"), QStringLiteral("u"));
        // A right press on the other option does not switch panels, but it still resets the class
        // choice and empties the user box.
        f->pressPanelOption("odbcOption", Qt::RightButton);
        QVERIFY(direct->isVisible());
        QCOMPARE(f->list("classList")->currentIndex(), -1);
        QVERIFY(f->find<QLineEdit>("userNameBox")->text().isEmpty());

        f->pressPanelOption("odbcOption");
        QVERIFY(odbc->isVisible() && !direct->isVisible());
        // With no binding, the status page follows the shown panel and shows an empty connection
        // string.
        f->click("connStatusButton");
        QVERIFY(f->find<QWidget>("odbcStatusPanel")->isVisible());
        QVERIFY(!f->find<QWidget>("connPage")->isVisible());
        QVERIFY(f->find<QPlainTextEdit>("statusConnStrBox")->toPlainText().isEmpty());
        // Space on the other option acts as a left press and swaps the status kind.
        f->find<QWidget>("directOption")->setFocus();
        // A space key on the focused direct option acts as a left press: it switches the panel and
        // the status kind.
        QTest::keyClick(f->find<QWidget>("directOption"), Qt::Key_Space);
        QVERIFY(direct->isVisible());
        QVERIFY(f->find<QWidget>("directStatusPanel")->isVisible());
        QVERIFY(!f->find<QWidget>("odbcStatusPanel")->isVisible());
        f->click("connIntroButton");
        QVERIFY(f->find<QWidget>("connPage")->isVisible());
        QVERIFY(!f->find<QWidget>("directStatusPanel")->isVisible());
        // None of these switches shows a message box.
        QVERIFY(f->fake->boxes.isEmpty());
    }

    // The data link's own paths: cancel, a file that is no database, and
    // the connect button enabled again afterwards.
    void dataLinkFailures()
    {
        f->window->selectTab(2);
        f->pressPanelOption("odbcOption");
        SettingsWindowFixture::whenLinkDialogShows([](DataLinkDialog& d) {
            // Clearing the target row and pressing OK gives the choose-a-source message. The
            // cancel then leaves the pending flag empty and the connect button enabled.
            d.findChild<QListWidget*>(QStringLiteral("linkTargetList"))->setCurrentRow(-1);
            SettingsWindowFixture::press(d, "linkOkButton"); // nothing chosen
            SettingsWindowFixture::press(d, "linkCancelButton");
        });
        f->click("odbcConnectButton");
        QCOMPARE(f->fake->texts(), QStringList{QStringLiteral("请选择数据源或驱动程序。")});
        QVERIFY(settings().PendingConnFlag.isEmpty());
        QVERIFY(f->find<QPushButton>("odbcConnectButton")->isEnabled());

        QTemporaryDir dir;
        // A 2048-byte file of 'x' with a database extension, which SQLite cannot open as a
        // database.
        const QString notDb = dir.filePath(QStringLiteral("roster.db"));
        QFile out(notDb);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(2048, 'x'));
        out.close();
        f->fake->boxes.clear();
        f->linkFile(QStringLiteral("SQLite3"), notDb);
        // The pending flag and string are still set from the file path even though the file is
        // unreadable.
        QCOMPARE(settings().PendingConnFlag, QStringLiteral("O"));
        QCOMPARE(settings().PendingConnStr, db::sqliteConnectionString(notDb));
        // Said as the file is chosen, and the driver's errors once it is bound.
        QVERIFY(f->fake->boxes.size() > 1);
        QVERIFY(f->fake->boxes.takeFirst().text.contains(notDb));
        for (const auto& box : f->fake->boxes) {
            QCOMPARE(box.title, kErrorTitle);
            QVERIFY2(box.text.startsWith(QLatin1String("Error   #")), qPrintable(box.text));
        }
        QVERIFY(f->items("odbcTableList").isEmpty());
        QVERIFY(f->find<QPushButton>("odbcConnectButton")->isEnabled());
    }

    // PostgreSQL through its ODBC driver: server parameters in the data link,
    // the password masked wherever the string is shown, a table name with a
    // blank, and a numeric index refused by the driver first.
    void postgresThroughOdbc()
    {
        QString skip;
        // Unlike SQLite in bindSqliteRoster, a missing PostgreSQL server skips this test, with its
        // reason.
        const auto src = test::freshSource(test::Engine::Postgres, &skip);
        if (!src)
            QSKIP(qPrintable(skip));
        src->run({QStringLiteral("CREATE TABLE \"名单 表\" (\"学号\" VARCHAR(10), \"姓名\" "
                                 "VARCHAR(20), \"编号\" INTEGER)"),
                  QStringLiteral(
                      "INSERT INTO \"名单 表\" VALUES ('S1', '张三', 1), ('S2', '李四', 2)")});
        // The fixture's connection string supplies the server, port, database and user for the
        // dialog. The password is replaced by secret, whose ';' tests quoting.
        const auto attributes = db::parseConnectionString(src->connStr);
        const QString secret = QStringLiteral("s3cr;et");
        f->window->selectTab(2);
        f->pressPanelOption("odbcOption");
        QString preview;
        SettingsWindowFixture::whenLinkDialogShows([&](DataLinkDialog& d) {
            using F = SettingsWindowFixture;
            // If the driver is not listed the dialog is rejected, and the message compare below
            // then fails.
            if (!F::selectTarget(d, QStringLiteral("PostgreSQL Unicode"))) {
                d.reject();
                return;
            }
            F::setText(d, "linkServerBox", db::attribute(attributes, QStringLiteral("Server")));
            F::setText(d, "linkPortBox", db::attribute(attributes, QStringLiteral("Port")));
            F::setText(d, "linkDatabaseBox", db::attribute(attributes, QStringLiteral("Database")));
            F::setText(d, "linkUserBox", db::attribute(attributes, QStringLiteral("Uid")));
            F::setText(d, "linkPasswordBox", secret);
            // The preview is read after every box is filled, so it must already mask the password.
            preview = d.findChild<QPlainTextEdit*>(QStringLiteral("linkPreviewBox"))->toPlainText();
            F::press(d, "linkTestButton");
            F::press(d, "linkOkButton");
        });
        f->click("odbcConnectButton");
        QCOMPARE(f->fake->texts(), (QStringList{QStringLiteral("测试连接成功。"), kOdbcConnected}));
        QVERIFY(preview.contains(QLatin1String("PWD=******")));
        QVERIFY(!preview.contains(QLatin1String("s3cr")));
        // The stored string wraps the password in braces, so the ';' inside it is not read as the
        // end of the attribute.
        QVERIFY(settings().PendingConnStr.contains(QLatin1String("PWD={s3cr;et}")));
        QVERIFY(f->items("odbcTableList").contains(QStringLiteral("名单 表")));

        f->fake->boxes.clear();
        f->choose("odbcTableList", QStringLiteral("名单 表"));
        f->click("connConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{kConnectionDone});
        QCOMPARE(f->items("indexFieldList"), (QStringList{"学号", "姓名", "编号"}));
        f->click("connStatusButton");
        // The status page masks the password just as the preview does, although the stored string
        // holds it in clear.
        const QString shown = f->find<QPlainTextEdit>("statusConnStrBox")->toPlainText();
        QVERIFY2(shown.contains(QLatin1String("PWD=******")) &&
                     !shown.contains(QLatin1String("s3cr")),
                 qPrintable(shown));
        QCOMPARE(f->find<QLineEdit>("statusOdbcTableBox")->text(), QStringLiteral("名单 表"));

        // A numeric index is refused before the driver is asked to compare it with ''.
        f->fake->boxes.clear();
        f->setFields({"编号", "姓名"}, {"编号", "姓名"}, {false, false});
        f->click("fieldConfirmButton");
        QCOMPARE(f->fake->texts(),
                 QStringList{indexTypeMessage(QStringLiteral("名单 表"), QStringLiteral("编号"))});

        f->fake->boxes.clear();
        f->setFields({"学号", "姓名"}, {"学号", "姓名"}, {false, false});
        f->click("fieldConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{kFieldsDone});
    }

    // The demo roster a new station carries binds through the data link and
    // takes the four fields a newcomer would choose.
    void demoRoster()
    {
        // The demo roster is the file a new station carries under data/.
        const QString file = f->station->file(QStringLiteral("data/DemoRoster.db"));
        QVERIFY(QFileInfo(file).isFile());
        f->window->selectTab(2);
        f->bindFile(file, QStringLiteral("学生名单"));
        QCOMPARE(f->fake->texts(), (QStringList{kOdbcConnected, kConnectionDone}));
        // The six columns include 照片 and 扩展名, which stay unchosen below.
        QCOMPARE(f->items("indexFieldList"),
                 (QStringList{"学号", "姓名", "班级", "性别", "照片", "扩展名"}));
        f->fake->boxes.clear();
        f->setFields({"学号", "姓名", "班级", "性别"}, {"学号", "姓名", "班级", "性别"},
                     {true, true});
        f->click("fieldConfirmButton");
        QCOMPARE(f->fake->texts(), QStringList{kFieldsDone});
        // Four chosen fields plus the default entry make five.
        QCOMPARE(settings().DataFieldTable.size(), 5);

        // The roster is read with the stored flag and string; the photo and extension checks below
        // read the first record.
        const auto rows = RunSql(QStringLiteral("SELECT * FROM 学生名单"),
                                 settings().rDataBaseConnFlag, settings().rDataBaseConnStr);
        QVERIFY(rows);
        QVERIFY(rows->recordCount() >= 200 && rows->recordCount() <= 1000);
        QVERIFY(rows->isNull(rows->fieldIndex(QStringLiteral("照片"))));
        QVERIFY(rows->isNull(rows->fieldIndex(QStringLiteral("扩展名"))));

        // The capture window's data column then walks the bound roster.
        settings().PhotoSaveFlag = QStringLiteral("F");
        f->fake->boxes.clear();
        // The capture window, built with null arguments, reads the bound roster and the stored
        // fields itself.
        fChildCatch capture(nullptr, nullptr);
        QTreeWidgetItem* current =
            capture.findChild<QTreeWidget*>(QStringLiteral("recordPanel"))->topLevelItem(0);
        QVERIFY(current);
        // One child per chosen field; column 0 holds the label and column 1 the current record's
        // value.
        QCOMPARE(current->childCount(), 4);
        QCOMPARE(current->child(0)->text(0), QStringLiteral("学号"));
        QCOMPARE(current->child(0)->text(1), rows->value(QStringLiteral("学号")).toString());
        // The column and rows both advance one record, so child 1 must show the second record's
        // name.
        capture.rosterColumn()->navigate(RosterButton::Next);
        rows->moveNext();
        QCOMPARE(current->child(1)->text(1), rows->value(QStringLiteral("姓名")).toString());
        // The whole walk shows no message box.
        QVERIFY(f->fake->boxes.isEmpty());
    }
};

// QTEST_MAIN provides main. The .moc include is needed because the Q_OBJECT class is declared in
// this .cpp file.
QTEST_MAIN(DataSourceTest)
#include "tst_datasource.moc"
