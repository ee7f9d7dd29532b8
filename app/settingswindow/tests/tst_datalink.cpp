// The data link's connection strings and targets, the masking of passwords,
// the direct panel's strings, and starting the ODBC administrator.

#include "datasource/ConnectionString.h"
#include "datasource/Database.h"
#include "settings/AppSettings.h"
#include "settingswindow/DataLink.h"
#include "settingswindow/DataSourceBinding.h"
#include "settingswindow/OdbcAdministrator.h"
#include "testsupport/FakeDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvora;

// Registers LinkTarget as a metatype so QTest data columns can carry it.
Q_DECLARE_METATYPE(kelvora::LinkTarget)

namespace {

LinkTarget target(LinkKind kind, const QString& name, const QString& fileKey = {})
{
    // Only kind, name and file key are set; the other two members are default-constructed.
    return {kind, name, {}, fileKey, {}};
}

// The path is built at compile time from KELVORA_SHARED_FIXTURES, and
// accessFilesWithMdbToolsRegistered skips its second half when the file is absent.
const QString kNwind = QStringLiteral(KELVORA_SHARED_FIXTURES "/access/nwind.mdb");

// The driver manager's files for this process only: the drivers it knows and
// a user's data sources.
QTemporaryDir& odbcFolder()
{
    // A single directory for the whole process, kept alive until exit so that the ODBC environment
    // variables pointing at it stay valid for every test.
    static QTemporaryDir dir;
    return dir;
}

void writeFile(const QString& name, const QByteArray& content)
{
    QFile file(odbcFolder().filePath(name));
    // QVERIFY here only returns from this helper, but the failure is still recorded against the
    // running test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

} // namespace

class DataLinkTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // The mdbtools ODBC driver as packages register it, under the Access
        // driver's name as some set-ups do, and by its library alone.
        writeFile(QStringLiteral("odbcinst.ini"),
                  "[PostgreSQL Unicode]\nDriver=psqlodbcw.so\n"
                  "[MDBTools]\nDescription=MDBTools Driver\nDriver=libmdbodbc.so\nFileUsage=1\n"
                  "[Microsoft Access Driver (*.mdb)]\nDriver=libmdbodbc.so\nFileUsage=1\n"
                  "[Access Files]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libmdbodbcW.so\n");
        // There are three data sources: one on the server driver, one on the MDBTools driver, and
        // one whose Driver is a library path rather than a driver name.
        writeFile(QStringLiteral("odbc.ini"),
                  "[KelvoraRoster]\nDriver=PostgreSQL Unicode\nServername=127.0.0.1\n"
                  "Port=5432\nDatabase=roster\n"
                  "[AccessRoster]\nDriver=MDBTools\nDBQ=/srv/roster.mdb\n"
                  "[OldRoster]\nDriver=/usr/lib/x86_64-linux-gnu/odbc/libmdbodbc.so\n");
        // These point the unixODBC driver manager at the files above; they are set before any test
        // calls linkTargets().
        qputenv("ODBCSYSINI", QFile::encodeName(odbcFolder().path()));
        qputenv("ODBCINI", QFile::encodeName(odbcFolder().filePath(QStringLiteral("odbc.ini"))));
    }

    void linkStrings_data()
    {
        QTest::addColumn<LinkTarget>("target");
        // The six strings are unpacked into LinkParameters in this order.
        QTest::addColumn<QStringList>("parameters"); // file, server, port, database, user, password
        QTest::addColumn<QString>("expected");
        // The user " admin " is trimmed to "admin"; the password is passed through as given.
        QTest::addRow("data source with credentials")
            << target(LinkKind::DataSource, "名单库")
            << QStringList{"", "", "", "", " admin ", "pw"} << "DSN=名单库;UID=admin;PWD=pw";
        QTest::addRow("data source alone") << target(LinkKind::DataSource, "roster")
                                           << QStringList{"", "", "", "", "", ""} << "DSN=roster";
        // The semicolon inside the path makes the value braced, so it is not read as a separator.
        QTest::addRow("SQLite file with a semicolon")
            << target(LinkKind::FileDriver, "SQLite3", "Database")
            << QStringList{"/srv/a;b/名单.db", "", "", "", "", ""}
            << "DRIVER={SQLite3};Database={/srv/a;b/名单.db}";
        // A plain path stays unbraced, under the key taken from the target's fileKey, here DBQ.
        QTest::addRow("Access file")
            << target(LinkKind::FileDriver, "Microsoft Access Driver (*.mdb)", "DBQ")
            << QStringList{"/srv/roster.mdb", "", "", "", "", ""}
            << "DRIVER={Microsoft Access Driver (*.mdb)};DBQ=/srv/roster.mdb";
        // Empty port and password leave no key at all, and the server " db.local " is trimmed.
        QTest::addRow("server, empty parts left out")
            << target(LinkKind::ServerDriver, "PostgreSQL Unicode")
            << QStringList{"", " db.local ", "", "roster", "kelvora", ""}
            << "DRIVER={PostgreSQL Unicode};Server=db.local;Database=roster;UID=kelvora";
        // The closing brace in the driver name is doubled inside braces ("Odd}Driver" becomes
        // "{Odd}}Driver}"), and the password is braced so its ";DSN=..." stays part of the PWD
        // value.
        QTest::addRow("password that would add a key")
            << target(LinkKind::ServerDriver, "Odd}Driver")
            << QStringList{"", "h", "5432", "d", "u", "x;DSN=evil"}
            << "DRIVER={Odd}}Driver};Server=h;Port=5432;Database=d;UID=u;PWD={x;DSN=evil}";
    }
    void linkStrings()
    {
        QFETCH(LinkTarget, target);
        QFETCH(QStringList, parameters);
        QFETCH(QString, expected);
        const LinkParameters p{parameters[0], parameters[1], parameters[2],
                               parameters[3], parameters[4], parameters[5]};
        const QString text = linkConnectionString(target, p);
        QCOMPARE(text, expected);
        // Whatever the values, the string reads back as they were given.
        const auto attributes = db::parseConnectionString(text);
        // The round trip through parseConnectionString is checked only for the values that are
        // non-empty.
        if (!p.password.isEmpty())
            QCOMPARE(db::attribute(attributes, QStringLiteral("PWD")), p.password);
        if (!p.file.isEmpty())
            QCOMPARE(db::attribute(attributes, target.fileKey), p.file);
    }

    void masking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        // The value becomes six asterisks whatever its length, and the pairs around it keep their
        // order.
        QTest::addRow("PWD") << "DRIVER={PostgreSQL Unicode};Server=h;UID=u;PWD=secret;Port=1"
                             << "DRIVER={PostgreSQL Unicode};Server=h;UID=u;PWD=******;Port=1";
        // A braced value holding a semicolon and a doubled brace is masked as a whole, and the
        // lower-case key still matches.
        QTest::addRow("braced with semicolon") << "DSN=x;pwd={a;b}}c}"
                                               << "DSN=x;pwd=******";
        // The spaces around "=" in the Access form are kept.
        QTest::addRow("Access form") << "DBQ=/a.mdb;User Id = admin;Password = geheim"
                                     << "DBQ=/a.mdb;User Id = admin;Password = ******";
        // A key that merely contains "Password" after a provider prefix is masked as well.
        QTest::addRow("provider key") << "Jet OLEDB:Database Password=zz;Data Source=f"
                                      << "Jet OLEDB:Database Password=******;Data Source=f";
        // An empty password gets no asterisks.
        QTest::addRow("empty password stays empty") << "DBQ=/a.mdb;User Id = ;Password = "
                                                    << "DBQ=/a.mdb;User Id = ;Password = ";
        QTest::addRow("no password") << "DRIVER={SQLite3};Database=/x.db"
                                     << "DRIVER={SQLite3};Database=/x.db";
    }
    void masking()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(db::maskedConnectionString(text), shown);
    }

    void directPanelStrings()
    {
        // The user "  admin " is trimmed to "admin", and an empty password leaves "Password = "
        // with nothing after it.
        QCOMPARE(accessConnectionString(QStringLiteral("/r/名单.mdb"), QStringLiteral("  admin "),
                                        QString()),
                 QStringLiteral("DRIVER={Microsoft Access Driver (*.mdb)};DBQ=/r/名单.mdb;User Id "
                                "= admin;Password = "));
        // The password " p;w " reads back as "p;w": it is trimmed, and its semicolon survives the
        // quoting.
        QCOMPARE(db::attribute(
                     db::parseConnectionString(accessConnectionString(
                         QStringLiteral("/r/a.mdb"), QStringLiteral("u"), QStringLiteral(" p;w "))),
                     QStringLiteral("Password")),
                 QStringLiteral("p;w"));
        // The DBF path splits into the folder in native separators and the file name without its
        // extension as the table.
        const DbfChoice dbf = splitDbfPath(QStringLiteral("/data/roster/STUDENT.DBF"));
        QCOMPARE(dbf.folder, QDir::toNativeSeparators(QStringLiteral("/data/roster")));
        QCOMPARE(dbf.table, QStringLiteral("STUDENT"));
        QCOMPARE(dbaseConnectionString(dbf.folder),
                 QStringLiteral("Provider=MSDASQL.1;Driver=Microsoft Visual Foxpro "
                                "Driver;SourceType=DBF;SourceDB=/data/roster"));
        // From these four cases: a false first argument adds 1 and a false second argument adds 2,
        // giving 0 to 3.
        QCOMPARE(checkStatFrom(true, true), qint16(0));
        QCOMPARE(checkStatFrom(false, true), qint16(1));
        QCOMPARE(checkStatFrom(true, false), qint16(2));
        QCOMPARE(checkStatFrom(false, false), qint16(3));
    }

    // What the driver manager knows, plus the files the access layer reads.
    void targets()
    {
        // The targets come from the driver manager files written in initTestCase.
        const QList<LinkTarget> all = linkTargets();
        auto find = [&](const QString& name) -> const LinkTarget* {
            for (const LinkTarget& t : all) {
                if (t.name == name)
                    return &t;
            }
            return nullptr;
        };
        const LinkTarget* dsn = find(QStringLiteral("KelvoraRoster"));
        QVERIFY(dsn);
        QCOMPARE(dsn->kind, LinkKind::DataSource);
        QCOMPARE(dsn->detail, QStringLiteral("PostgreSQL Unicode"));
        QCOMPARE(all.first().kind, LinkKind::DataSource);
        // The files the station reads itself lead the drivers.
        const qsizetype firstDriver =
            std::find_if(all.begin(), all.end(),
                         [](const LinkTarget& t) { return t.kind != LinkKind::DataSource; }) -
            all.begin();
        QCOMPARE(all[firstDriver].name, QStringLiteral("SQLite3"));
        QCOMPARE(all[firstDriver + 1].name, QStringLiteral("Microsoft Access Driver (*.mdb)"));
        for (const QString& file :
             {QStringLiteral("SQLite3"), QStringLiteral("Microsoft Access Driver (*.mdb)")}) {
            const LinkTarget* t = find(file);
            QVERIFY2(t, qPrintable(file));
            QCOMPARE(t->kind, LinkKind::FileDriver);
        }
        QCOMPARE(find(QStringLiteral("SQLite3"))->fileKey, QStringLiteral("Database"));
        QCOMPARE(find(QStringLiteral("PostgreSQL Unicode"))->kind, LinkKind::ServerDriver);
    }

    // The mdbtools ODBC driver lists an Access file's tables but fails the
    // field checks: neither it nor a data source on it is offered, and the
    // Access entry reads the file itself even where mdbtools is registered
    // under the Access driver's name.
    void accessFilesWithMdbToolsRegistered()
    {
        QStringList names;
        for (const LinkTarget& t : linkTargets())
            names.append(t.name);
        // The exact list: both data sources on the mdbtools library are gone, MDBTools and "Access
        // Files" are not offered, and the Access entry is kept.
        QCOMPARE(names, (QStringList{"KelvoraRoster", "SQLite3", "Microsoft Access Driver (*.mdb)",
                                     "PostgreSQL Unicode"}));
        // Index 2 is the Access entry according to the comparison above.
        const LinkTarget access = linkTargets()[2];
        QCOMPARE(access.detail, QStringLiteral("Access 数据库文件（只读）"));

        if (!QFile::exists(kNwind))
            QSKIP("the Access sample is not beside the source tree (../shared/fixtures/access)");
        AppSettings s;
        // "O" marks an ODBC connection string; the string is built from the Access target just as
        // the dialog would build it.
        s.rDataBaseConnFlag = QStringLiteral("O");
        s.rDataBaseConnStr = linkConnectionString(access, {kNwind, {}, {}, {}, {}, {}});
        s.rDataBaseTableName = QStringLiteral("Shippers");
        db::Connection connection;
        connection.open(s.rDataBaseConnStr);
        QVERIFY(connection.isReadOnly()); // the station's own reader
        QVERIFY(connection.tables().contains(s.rDataBaseTableName));

        // FakeDialogs records message boxes, so an empty list means confirmDataFields raised none.
        test::FakeDialogs fake;
        FieldChoice choice;
        choice.fields = {QStringLiteral("CompanyName"), QStringLiteral("Phone")};
        choice.labels = {QStringLiteral("公司"), QStringLiteral("电话")};
        choice.referenceChecked = {false, false};
        QVERIFY(confirmDataFields(s, choice).ok);
        QVERIFY(fake.boxes.isEmpty());
        // The third, default DataField stands for the row that was left unselected.
        QCOMPARE(s.DataFieldTable,
                 (QList<DataField>{{"CompanyName", "公司"}, {"Phone", "电话"}, {}}));
    }

    // Started where installed, explained where not.
    void odbcAdministrator()
    {
        // PATH is saved and replaced by an empty directory, so no administrator can be found and
        // the help box appears.
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir bin;
        qputenv("PATH", QFile::encodeName(bin.path()));
        test::FakeDialogs fake;
        OpenOdbcAdministrator();
        QCOMPARE(fake.texts(), QStringList{kAddDataSourceHelp});
        QCOMPARE(fake.boxes[0].title, kNoticeTitle);

        const QString marker = bin.filePath(QStringLiteral("started"));
        // The script is named after the last of odbcAdministratorNames(), so findOdbcAdministrator
        // finds it on the temporary PATH.
        const QString program = bin.filePath(odbcAdministratorNames().constLast());
        QFile script(program);
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script writes its argument count into the marker file.
        script.write("#!/bin/sh\necho \"$#\" > '" + QFile::encodeName(marker) + "'\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(findOdbcAdministrator(), program);
        fake.boxes.clear();
        OpenOdbcAdministrator();
        // PATH is restored right after the launch, before any check can return early.
        qputenv("PATH", path);
        QVERIFY(fake.boxes.isEmpty());
        // Started with no arguments at all.
        const auto written = [&] {
            QFile started(marker);
            return started.open(QIODevice::ReadOnly) ? started.readAll().trimmed() : QByteArray();
        };
        // QTRY_COMPARE polls because the program runs on its own; "0" shows that it got no
        // arguments.
        QTRY_COMPARE(written(), QByteArray("0"));
    }
};

QTEST_MAIN(DataLinkTest)
#include "tst_datalink.moc"
