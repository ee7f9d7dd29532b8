// The four reports as the operator reads them: which rows each lists, their
// numbers, column titles and counts, from the capture history or a roster
// with photos stored as files or in its photo field; and the messages when a
// step fails.

#include "base/Environment.h"
#include "base/Texts.h"
#include "datasource/OwnDatabases.h"
#include "datasource/RunSql.h"
#include "datasource/tests/TestSources.h"
#include "reports/ReportData.h"
#include "reports/ReportLayoutFile.h"
#include "settings/AppSettings.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"
#include "ui/WorkingFiles.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

#include <functional>
#include <memory>

using namespace kelvora;
using namespace kelvora::reports;

namespace {

// How the roster's photos are kept in a test. useStorage maps Files, Database and Neither to the
// PhotoSaveFlag values "F", "D" and "X". With Neither, no roster row counts as collected.
enum class Storage
{
    Files,
    Database,
    Neither
};

// Replaces the clock with one fixed moment, installed through m_scopedClock in init, so a report's
// printTime can be compared exactly with now().
class FixedClock : public Clock
{
public:
    QDateTime now() const override { return QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)); }
};

// The column titles of a document's layout, in column order, so a whole header row can be compared
// at once.
QStringList titles(const ReportDocument& d)
{
    QStringList t;
    for (const ReportColumn& c : d.layout.columns)
        t << c.title;
    return t;
}

// The first cell of every row: the numbers a roster report shows.
QStringList numbers(const ReportDocument& d)
{
    QStringList n;
    for (const QStringList& row : d.rows)
        n << row.value(0);
    return n;
}

// Creates a non-empty file at path. A failed open records a test failure naming the path and
// returns from this helper only.
void touch(const QString& path)
{
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write("photo");
}

} // namespace

// Each test starts from default settings, a new station folder with its photos folder, fake
// dialogs that record every message box instead of showing it, and the fixed clock. cleanup tears
// these down in reverse order.
class TestReportData : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::TempStation> m_station;
    std::unique_ptr<test::FakeDialogs> m_fake;
    FixedClock m_clock;
    // Keeps the fixed clock in force while it lives; cleanup releases it first.
    std::unique_ptr<ScopedClock> m_scopedClock;

    // The absolute photos folder in the station, the place that the relative SaveCatalogue
    // "photos" stands for.
    QString photos() const { return m_station->file(QStringLiteral("photos")); }

    // The roster "people" (no, name, class, photo) on source, bound with
    // three data fields; rows are (no, name, class, photo) where photo is
    // SQL text for the column's value.
    void bindRoster(const test::TestSource& source, const QList<QStringList>& rows)
    {
        QStringList sql{QStringLiteral("CREATE TABLE people (no VARCHAR(20), name VARCHAR(20), "
                                       "class VARCHAR(20), photo %1)")
                            .arg(source.blobType)};
        for (const QStringList& r : rows)
            sql << QStringLiteral("INSERT INTO people VALUES (%1, %2, %3, %4)")
                       .arg(r[0], r[1], r[2], r[3]);
        source.run(sql);
        AppSettings& s = settings();
        s.rDataBaseConnStr = source.connStr;
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.rDataBaseTableName = QStringLiteral("people");
        // Three chosen fields plus the empty last element that chosenDataFields drops: index 学号,
        // subject 姓名 and one reference field 班级.
        s.DataFieldTable = {{"no", "学号"}, {"name", "姓名"}, {"class", "班级"}, {}};
    }
    // An expression of the engine's blob type holding the text. With empty text it gives an empty
    // value that is not NULL.
    static QString blob(const test::TestSource& source, const QString& text)
    {
        return QStringLiteral("CAST('%1' AS %2)").arg(text, source.blobType);
    }
    // Sets only the storage flag and the file and field names the reports look for; the photos and
    // the roster are set up separately.
    void useStorage(Storage storage)
    {
        AppSettings& s = settings();
        s.PhotoSaveFlag = storage == Storage::Files      ? QStringLiteral("F")
                          : storage == Storage::Database ? QStringLiteral("D")
                                                         : QStringLiteral("X");
        // Relative: the folder lies in the station folder, as the capture has it.
        s.SaveCatalogue() = QStringLiteral("photos");
        // The files touched below have no blanks around "A" and "-z", yet their rows count as
        // collected, so those blanks are not part of the names looked for.
        s.SavePrefix() = QStringLiteral(" A");
        s.SaveSuffix() = QStringLiteral("-z ");
        s.PhotoSaveFileLastName = QStringLiteral(".jpg");
        // Photo field, extension field and format. The failures test renames the photo field to
        // make it unreadable.
        s.PhotoSaveData = {QStringLiteral("photo"), QStringLiteral("ext"),
                           QStringLiteral("JPEG 文件交换格式(*.jpg)")};
    }
    // Five rows; rows 2 and 5 are collected in either storage. Row 5's photo
    // file is named by index and subject, row 3's by the subject alone (which
    // is no name the capture gives); row 5's photo field is empty, not null.
    void bindFiveRows(const test::TestSource& source, Storage storage)
    {
        useStorage(storage);
        const bool inDb = storage == Storage::Database;
        bindRoster(source, {{"'S01'", "'张一'", "'一班'", "NULL"},
                            {"'S02'", "'张二'", "'一班'", inDb ? blob(source, "ab") : "NULL"},
                            {"'S03'", "'张三'", "NULL", "NULL"},
                            {"'S04'", "'张四'", "'二班'", "NULL"},
                            {"'O''Brien'", "'张五'", "'三班'", inDb ? blob(source, "") : "NULL"}});
        if (storage == Storage::Files) {
            // Prefix, index, suffix and extension: the name that makes row 2 collected.
            touch(photos() + QStringLiteral("/AS02-z.jpg"));
            touch(photos() + QStringLiteral("/AO'Brien张五-z.jpg"));
            touch(photos() + QStringLiteral("/A张三-z.jpg"));
            // Row 4's file has the extension .gif instead of the configured .jpg, and it does not
            // make row 4 collected.
            touch(photos() + QStringLiteral("/AS04-z.gif"));
        }
    }

private slots:
    // Settings are reset before anything reads them. The photos folder must exist before touch
    // writes into it.
    void init()
    {
        resetSettings();
        m_station = std::make_unique<test::TempStation>();
        UnpackWorkingFiles();
        QDir().mkpath(photos());
        m_fake = std::make_unique<test::FakeDialogs>();
        m_scopedClock = std::make_unique<ScopedClock>(m_clock);
    }
    void cleanup()
    {
        m_scopedClock.reset();
        m_fake.reset();
        m_station.reset();
    }

    // Each shipped template is checked value by value. Only the heading, column titles, widths and
    // title row height differ between the kinds; every other value is shared by all four.
    void loadsTheShippedTemplates()
    {
        const QStringList roster{"序号", "索引字段", "主题字段", "参考字段", "参考字段"};
        const struct
        {
            ReportKind kind;
            QString heading;
            QStringList titles;
            QList<double> widths;
            double titleRow;
        } cases[] = {
            {ReportKind::History,
             "采 集 历 史 记 录 报 表",
             {"储存形式", "储存文件路径或储存数据库连接字符串",
              "储存文件名或储存数据库表、字段及索引字段记录", "储存时间"},
             {2.57, 7.99, 4.42, 5.21},
             0.79375},
            {ReportKind::Forecast,
             "采 集 顺 序 预 报 报 表",
             roster,
             {2.19, 4.5, 4.5, 4.5, 4.5},
             0.635},
            {ReportKind::Collected,
             "已 采 集 记 录 统 计 报 表",
             roster,
             {2.19, 4.5, 4.5, 4.5, 4.5},
             0.635},
            {ReportKind::NotCollected,
             "未 采 集 记 录 统 计 报 表",
             roster,
             {2.19, 4.5, 4.5, 4.5, 4.5},
             0.635},
        };
        for (const auto& c : cases) {
            const ReportLayout l = loadReportLayout(templatePath(c.kind));
            // The template's own title is a placeholder; SelectReport gives the document the
            // report's title instead.
            QCOMPARE(l.title, QStringLiteral("你的标题"));
            QCOMPARE(l.bodyStyle.family, QStringLiteral("宋体"));
            QCOMPARE(l.bodyStyle.points, 10.5);
            QCOMPARE(l.marginsCm, QMarginsF(1, 2, 1, 2));
            QCOMPARE(l.pageHeaderHeightCm, 1.0);
            QCOMPARE(l.pageStyle.family, QStringLiteral("宋体"));
            QCOMPARE(l.pageStyle.points, 7.5);
            QCOMPARE(l.pageStyle.colour, QColor::fromString("lightgray"));
            QCOMPARE(l.headerText, QStringLiteral("Tarnivel系统V1.0"));
            QCOMPARE(l.headerTextLeftCm, 10.5);
            // printTimeFormat is a QDateTime format string, so it is checked by formatting the
            // fixed moment rather than by its text.
            QCOMPARE(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)).toString(l.printTimeFormat),
                     QStringLiteral("报表打印时间：2026年03月04日 05:06:07"));
            QCOMPARE(l.printTimeLeftCm, 13.4);
            QCOMPARE(l.pageFooterHeightCm, 1.0);
            // footerFormat takes the page number, then the page count: arg(2).arg(7) gives page 2
            // of 7.
            QCOMPARE(l.footerFormat.arg(2).arg(7), QStringLiteral("第2页 -- 共7页"));
            QCOMPARE(l.headingHeightCm, 1.32292);
            QCOMPARE(l.heading, c.heading);
            QCOMPARE(l.headingStyle.family, QStringLiteral("幼圆"));
            QCOMPARE(l.headingStyle.points, 14.25);
            QVERIFY(l.headingStyle.bold);
            QCOMPARE(l.titleStyle.family, QStringLiteral("宋体"));
            QCOMPARE(l.titleStyle.points, 9.0);
            QVERIFY(l.titleStyle.bold);
            QCOMPARE(l.titleBackground, QColor(0xC0, 0xC0, 0xC0));
            QCOMPARE(l.titleRowHeightCm, c.titleRow);
            QCOMPARE(l.cellStyle.family, QStringLiteral("宋体"));
            QCOMPARE(l.cellStyle.points, 9.0);
            QVERIFY(!l.cellStyle.bold);
            QCOMPARE(l.rowBackgrounds[0], QColor(0xF2, 0xF2, 0xF2));
            QCOMPARE(l.rowBackgrounds[1], QColor(0xE0, 0xE0, 0xE0));
            QCOMPARE(l.rowHeightCm, 0.635);
            QStringList fields;
            QList<double> widths;
            for (const ReportColumn& col : l.columns) {
                fields << col.field;
                widths << col.widthCm;
            }
            // Fields are named Field1 onward, one per title, so the history template's four
            // columns give Field1 to Field4.
            QCOMPARE(fields, QStringList({"Field1", "Field2", "Field3", "Field4", "Field5"})
                                 .mid(0, c.titles.size()));
            QCOMPARE(widths, c.widths);
            QStringList t;
            for (const ReportColumn& col : l.columns)
                t << col.title;
            QCOMPARE(t, c.titles);
        }
    }

    // Overwrites the history template in place with six broken variants, and loadReportLayout must
    // reject each with Failure. They are: half the text, no grid, a margin given as a string, one
    // row background where the layout has two, a title background that is not a colour, and no
    // columns.
    void brokenTemplateIsReportedOnSelection()
    {
        const QString path = templatePath(ReportKind::History);
        QFile shipped(path);
        QVERIFY(shipped.open(QIODevice::ReadOnly));
        const QByteArray text = shipped.readAll();
        shipped.close();
        const QJsonObject good = QJsonDocument::fromJson(text).object();
        // Each variant starts again from the parsed good object, so it differs from the shipped
        // template in one point only.
        auto changed = [&](const std::function<void(QJsonObject&)>& change) {
            QJsonObject o = good;
            change(o);
            return QJsonDocument(o).toJson();
        };
        // o[part].toObject() returns a copy, so the changed inner object has to be written back
        // into o.
        auto setIn = [](QJsonObject& o, const QString& part, const QString& key,
                        const QJsonValue& v) {
            QJsonObject inner = o[part].toObject();
            inner[key] = v;
            o[part] = inner;
        };
        const QByteArray broken[] = {
            text.left(text.size() / 2),
            changed([](QJsonObject& o) { o.remove(QStringLiteral("grid")); }),
            changed([&](QJsonObject& o) { setIn(o, "marginsCm", "left", QStringLiteral("1")); }),
            changed(
                [&](QJsonObject& o) { setIn(o, "grid", "rowBackgrounds", QJsonArray{"#F2F2F2"}); }),
            changed([&](QJsonObject& o) { setIn(o, "grid", "titleBackground", "no colour"); }),
            changed([&](QJsonObject& o) { setIn(o, "grid", "columns", QJsonArray()); }),
        };
        for (const QByteArray& content : broken) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(content);
            f.close();
            QVERIFY_THROWS_EXCEPTION(Failure, loadReportLayout(path));
        }

        // After the loop the file holds the last variant. Selecting the report then fails with one
        // critical box rather than an exception.
        ReportData data(settings());
        QVERIFY(!data.SelectReport(ReportKind::History));
        QCOMPARE(m_fake->texts(), QStringList{kReportLoadFailed});
        QCOMPARE(m_fake->boxes[0].icon, MsgIcon::Critical);
        QCOMPARE(m_fake->boxes[0].title, QStringLiteral("错误信息"));
    }

    // In English the templates print English; a text edited into a template
    // prints as written.
    void templatesInEnglish()
    {
        // Switches the interface language to English while it lives.
        const ScopedUiLanguage english(UiLanguage::English);
        const QString path = templatePath(ReportKind::History);
        const ReportLayout l = loadReportLayout(path);
        QCOMPARE(l.heading, QStringLiteral("CAPTURE HISTORY REPORT"));
        QCOMPARE(l.headerText, QStringLiteral("Tarnivel System V1.0"));
        QCOMPARE(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)).toString(l.printTimeFormat),
                 QStringLiteral("Printed: 2026-03-04 05:06:07"));
        QCOMPARE(l.footerFormat.arg(2).arg(7), QStringLiteral("Page 2 of 7"));
        QCOMPARE(l.columns.front().title, QStringLiteral("Stored As"));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QByteArray json = file.readAll();
        file.close();
        // The shipped file still holds the Chinese heading, and loading in English puts the
        // English heading in its place. A heading the loader does not know, written over it, comes
        // through unchanged.
        json.replace("采 集 历 史 记 录 报 表", "本校拍照记录");
        const QString edited = m_station->file(QStringLiteral("edited.json"));
        QFile out(edited);
        // write returns the number of bytes written, so a short write fails here.
        QVERIFY(out.open(QIODevice::WriteOnly) && out.write(json) == json.size());
        out.close();
        QCOMPARE(loadReportLayout(edited).heading, QStringLiteral("本校拍照记录"));
    }

    // Two capture-log rows are added directly, and the second has a NULL time. Each log row
    // becomes one report row with its four values in column order.
    void historyListsTheCaptureLog()
    {
        const QString history = db::historyConnectionString();
        RunSql(QStringLiteral("INSERT INTO tab_history VALUES ('储存为文件', '/p/photos/', "
                              "'AS17.jpg', '2026-01-02 08:09:10')"),
               QStringLiteral("M"), history);
        RunSql(QStringLiteral("INSERT INTO tab_history VALUES ('储存至数据库', 'DRIVER=x', "
                              "'[T: people].[F: photo].[V: S01]', NULL)"),
               QStringLiteral("M"), history);

        // No roster needed.
        ReportData data(settings());
        const std::optional<ReportDocument> d = data.SelectReport(ReportKind::History);
        QVERIFY(d);
        QCOMPARE(d->layout.title, QStringLiteral("采集历史记录报表"));
        QCOMPARE(titles(*d).value(0), QStringLiteral("储存形式"));
        QCOMPARE(d->printTime, m_clock.now());
        QCOMPARE(d->rows.size(), size_t(2));
        QCOMPARE(d->rows[0],
                 QStringList({"储存为文件", "/p/photos/", "AS17.jpg", "2026-01-02 08:09:10"}));
        // The NULL time gives an empty cell.
        QCOMPARE(d->rows[1],
                 QStringList({"储存至数据库", "DRIVER=x", "[T: people].[F: photo].[V: S01]", ""}));
        // count() is the number of rows in the report selected last.
        QCOMPARE(data.count(), 2);
        QVERIFY(m_fake->boxes.isEmpty());

        // A roster report with no roster connected changes nothing.
        QVERIFY(!data.SelectReport(ReportKind::Collected));
        QCOMPARE(data.count(), 2);
        QVERIFY(m_fake->boxes.isEmpty());
    }

    // Storage goes in as int, because a data column's type needs a Qt metatype and none is
    // declared for the enum.
    void rosterReports_data()
    {
        QTest::addColumn<int>("storage");
        QTest::addColumn<QStringList>("collected");
        QTest::addColumn<QStringList>("notCollected");
        const QStringList two{"2", "5"};
        const QStringList three{"1", "3", "4"};
        const QStringList all{"1", "2", "3", "4", "5"};
        QTest::newRow("files") << int(Storage::Files) << two << three;
        QTest::newRow("database") << int(Storage::Database) << two << three;
        // Rows 2 and 5 are collected alike with files or with database fields. With neither, every
        // row is not collected.
        QTest::newRow("neither") << int(Storage::Neither) << QStringList() << all;
    }
    // The forecast lists every roster row, numbered by its roster position. The collected and
    // not-collected reports keep those numbers, so collected rows read 2 and 5 rather than 1 and
    // 2.
    void rosterReports()
    {
        QFETCH(int, storage);
        QFETCH(QStringList, collected);
        QFETCH(QStringList, notCollected);
        QString skip;
        // An SQLite source is required here, so its absence fails the test rather than skipping
        // it.
        const auto source = test::freshSource(test::Engine::SqliteNative, &skip);
        QVERIFY(source);
        bindFiveRows(*source, Storage(storage));
        ReportData data(settings());

        const std::optional<ReportDocument> forecast = data.SelectReport(ReportKind::Forecast);
        QVERIFY(forecast);
        QCOMPARE(forecast->layout.title, QStringLiteral("采集顺序预报报表"));
        // A column bound to a chosen field gets that field's label in brackets. Only three fields
        // are chosen, so the fifth column keeps its plain title and an empty cell.
        QCOMPARE(titles(*forecast), QStringList({"序号", "索引字段[学号]", "主题字段[姓名]",
                                                 "参考字段[班级]", "参考字段"}));
        // Only the numbering column holds numbers; the index field is text.
        QCOMPARE(forecast->layout.columns[0].numbers, true);
        QCOMPARE(forecast->layout.columns[1].numbers, false);
        QCOMPARE(forecast->rows.size(), size_t(5));
        QCOMPARE(forecast->rows[0], QStringList({"1", "S01", "张一", "一班", ""}));
        // A null value leaves its cell empty; the row is still numbered.
        QCOMPARE(forecast->rows[2], QStringList({"3", "S03", "张三", "", ""}));
        // The doubled quote in the SQL reads back as a single quote.
        QCOMPARE(forecast->rows[4], QStringList({"5", "O'Brien", "张五", "三班", ""}));
        QCOMPARE(data.count(), 5);

        const std::optional<ReportDocument> exist = data.SelectReport(ReportKind::Collected);
        QVERIFY(exist);
        QCOMPARE(exist->layout.title, QStringLiteral("已采集记录统计报表"));
        QCOMPARE(numbers(*exist), collected);
        QCOMPARE(data.count(), collected.size());
        if (!collected.isEmpty())
            QCOMPARE(exist->rows.back(), QStringList({"5", "O'Brien", "张五", "三班", ""}));

        const std::optional<ReportDocument> missing = data.SelectReport(ReportKind::NotCollected);
        QVERIFY(missing);
        QCOMPARE(missing->layout.title, QStringLiteral("未采集记录统计报表"));
        QCOMPARE(numbers(*missing), notCollected);
        QCOMPARE(data.count(), notCollected.size());
        // Row 1 has no photo in any case, so it leads every not-collected list.
        QCOMPARE(missing->rows.front(), QStringList({"1", "S01", "张一", "一班", ""}));

        // On failure, the message lists the texts of any boxes shown.
        QVERIFY2(m_fake->boxes.isEmpty(), qPrintable(m_fake->texts().join('\n')));
    }

    // The index value is looked for as read: "S04 " is not "S04".
    void trailingBlanksCount_data()
    {
        QTest::addColumn<int>("storage");
        QTest::newRow("files") << int(Storage::Files);
        QTest::newRow("database") << int(Storage::Database);
    }
    void trailingBlanksCount()
    {
        QFETCH(int, storage);
        QString skip;
        const auto source = test::freshSource(test::Engine::SqliteNative, &skip);
        QVERIFY(source);
        useStorage(Storage(storage));
        const bool inDb = Storage(storage) == Storage::Database;
        // S04 has a photo; "S04 " has none; "S06 " has no field value.
        bindRoster(*source, {{"'S04'", "'张四'", "'二班'", inDb ? blob(*source, "ab") : "NULL"},
                             {"'S04 '", "'李四'", "'二班'", "NULL"},
                             {"'S06 '", "'王六'", "'二班'", "NULL"}});
        touch(photos() + QStringLiteral("/AS04-z.jpg"));
        touch(photos() + QStringLiteral("/AS06 -z.jpg"));
        ReportData data(settings());
        // Both files exist in either storage. With files, AS04-z.jpg makes row 1 collected but not
        // row 2, and "AS06 -z.jpg" makes row 3 collected: collected 1 and 3, not collected 2. In
        // database storage the files are ignored and only row 1 has a field value: collected 1,
        // not collected 2 and 3.
        QCOMPARE(numbers(*data.SelectReport(ReportKind::Collected)),
                 inDb ? QStringList{"1"} : QStringList({"1", "3"}));
        QCOMPARE(numbers(*data.SelectReport(ReportKind::NotCollected)),
                 inDb ? QStringList({"2", "3"}) : QStringList{"2"});
    }

    // With two data fields the reference columns keep their plain titles and
    // stay empty; choosing the report again marks the titles once.
    void twoDataFieldsAndAgain()
    {
        QString skip;
        const auto source = test::freshSource(test::Engine::SqliteNative, &skip);
        QVERIFY(source);
        bindFiveRows(*source, Storage::Files);
        // Two chosen fields and the empty last element, so the reference columns have no field.
        settings().DataFieldTable = {{"no", "学号"}, {"name", "姓名"}, {}};
        // The working database is made when it is missing.
        QVERIFY(QFile::remove(m_station->file(QStringLiteral("tmp/TmpNO.db"))) ||
                !QFile::exists(m_station->file(QStringLiteral("tmp/TmpNO.db"))));
        ReportData data(settings());
        const std::optional<ReportDocument> first = data.SelectReport(ReportKind::Collected);
        const std::optional<ReportDocument> second = data.SelectReport(ReportKind::Collected);
        QVERIFY(first && second);
        const QStringList expected{"序号", "索引字段[学号]", "主题字段[姓名]", "参考字段",
                                   "参考字段"};
        QCOMPARE(titles(*first), expected);
        QCOMPARE(titles(*second), expected);
        QCOMPARE(second->rows, first->rows);
        // Row 5 stays collected through its file AO'Brien张五-z.jpg. Its class cell is empty now
        // that no field fills it.
        QCOMPARE(second->rows.back(), QStringList({"5", "O'Brien", "张五", "", ""}));
        // Files storage: rows 2 and 5.
        QCOMPARE(data.count(), 2);

        // An empty roster: empty reports, count 0, no message.
        source->run({QStringLiteral("DELETE FROM people")});
        for (ReportKind kind : {ReportKind::Forecast, ReportKind::NotCollected}) {
            const std::optional<ReportDocument> empty = data.SelectReport(kind);
            QVERIFY(empty && empty->rows.empty());
            QCOMPARE(data.count(), 0);
        }
        QVERIFY(m_fake->boxes.isEmpty());
    }

    // Runs on database storage. Each step changes one setting and checks which messages appear and
    // whether a document still comes back.
    void failures()
    {
        QString skip;
        const auto source = test::freshSource(test::Engine::SqliteNative, &skip);
        QVERIFY(source);
        bindFiveRows(*source, Storage::Database);
        ReportData data(settings());
        QVERIFY(data.SelectReport(ReportKind::Forecast));
        QCOMPARE(data.count(), 5);
        // True when at least one box was shown and every box text starts the way RunSql's error
        // messages do.
        auto onlyDbErrors = [&] {
            return !m_fake->boxes.isEmpty() &&
                   std::all_of(m_fake->boxes.begin(), m_fake->boxes.end(),
                               [](const test::RecordedBox& b) {
                                   return b.text.startsWith(QStringLiteral("Error   #"));
                               });
        };

        // A roster query that fails: RunSql's messages, an empty report.
        settings().rDataBaseTableName = QStringLiteral("nobody");
        // A failed roster query still gives a document, with no rows and count 0, not an empty
        // optional.
        std::optional<ReportDocument> d = data.SelectReport(ReportKind::Forecast);
        QVERIFY(d && d->rows.empty());
        QCOMPARE(data.count(), 0);
        QVERIFY2(onlyDbErrors(), qPrintable(m_fake->texts().join('\n')));

        // The same with no data fields chosen.
        settings().rDataBaseTableName = QStringLiteral("people");
        // One empty element means no data field is chosen.
        settings().DataFieldTable = {DataField{}};
        m_fake->boxes.clear();
        d = data.SelectReport(ReportKind::NotCollected);
        QVERIFY(d && d->rows.empty());
        QVERIFY2(onlyDbErrors(), qPrintable(m_fake->texts().join('\n')));

        // The photo field cannot be read: RunSql's messages, then the fill's.
        settings().DataFieldTable = {{"no", "学号"}, {"name", "姓名"}, {}};
        settings().PhotoSaveData[0] = QStringLiteral("picture");
        m_fake->boxes.clear();
        d = data.SelectReport(ReportKind::Collected);
        QVERIFY(d && d->rows.empty());
        QCOMPARE(data.count(), 0);
        // The fill's message comes last, after RunSql's, and is removed so that the rest can be
        // checked.
        QCOMPARE(m_fake->texts().last(), kReportFillFailed);
        m_fake->boxes.removeLast();
        QVERIFY2(onlyDbErrors(), qPrintable(m_fake->texts().join('\n')));

        // The working database cannot be made.
        const QString work = m_station->file(QStringLiteral("tmp/TmpNO.db"));
        // The file exists from the earlier selections. A folder made at its path keeps the working
        // database from being made.
        QVERIFY(QFile::remove(work));
        QVERIFY(QDir().mkpath(work));
        m_fake->boxes.clear();
        // Unlike a failed query, this gives no document and shows only one critical box.
        QVERIFY(!data.SelectReport(ReportKind::Forecast));
        QCOMPARE(m_fake->texts(), QStringList{kWorkTableBroken});
        QCOMPARE(m_fake->boxes[0].title, QStringLiteral("错误信息"));
        QCOMPARE(m_fake->boxes[0].icon, MsgIcon::Critical);
    }

    // The collected report on a PostgreSQL roster, photos in its bytea column.
    void collectedOnPostgres()
    {
        QString skip;
        const auto source = test::freshSource(test::Engine::Postgres, &skip);
        // When freshSource gives no source, the reason it wrote into skip becomes the skip
        // message.
        if (!source)
            QSKIP(qPrintable(skip));
        bindFiveRows(*source, Storage::Database);
        ReportData data(settings());
        const std::optional<ReportDocument> exist = data.SelectReport(ReportKind::Collected);
        QVERIFY(exist);
        // As with SQLite, the empty value in row 5 counts as collected.
        QCOMPARE(numbers(*exist), QStringList({"2", "5"}));
        QCOMPARE(exist->rows.back(), QStringList({"5", "O'Brien", "张五", "三班", ""}));
        QCOMPARE(data.count(), 2);
        QVERIFY2(m_fake->boxes.isEmpty(), qPrintable(m_fake->texts().join('\n')));
    }
};

// Runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestReportData)
#include "tst_reportdata.moc"
