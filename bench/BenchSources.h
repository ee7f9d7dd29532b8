#pragma once

#include "datasource/Database.h"
#include "settings/AppSettings.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <sqlite3.h>

#include <cstdio>

// The PostgreSQL server the benchmarks measure: KELVORA_PG_PORT names it
// (also read: KELVORA_PG_HOST, KELVORA_PG_USER, KELVORA_PG_DB).
inline QString benchPostgresConnectionString()
{
    const auto env = [](const char* name, const char* fallback) {
        const QString v = qEnvironmentVariable(name);
        return v.isEmpty() ? QString::fromLatin1(fallback) : v;
    };
    return QStringLiteral("DRIVER={PostgreSQL Unicode};Server=%1;Port=%2;Database=%3;Uid=%4;")
        .arg(env("KELVORA_PG_HOST", "127.0.0.1"), qEnvironmentVariable("KELVORA_PG_PORT"),
             env("KELVORA_PG_DB", "postgres"), env("KELVORA_PG_USER", "kelvora"));
}

// A new SQLite roster 学生名单 (学号 primary key, 姓名, 班级, 性别, 照片, 扩展名)
// of `rows` pupils S000001 … in `classes` classes; photo and extension are SQL
// expressions of the row number i. False, with the reason on standard error,
// when it fails.
inline bool makeSqliteRoster(const QString& file, int rows, const QString& photo,
                             const QString& extension, int classes = 50)
{
    sqlite3* db = nullptr;
    sqlite3_open(QFile::encodeName(file).constData(), &db);
    const QByteArray sql =
        QStringLiteral(
            "CREATE TABLE 学生名单 (学号 VARCHAR(20) PRIMARY KEY, 姓名 VARCHAR(40), "
            "班级 VARCHAR(20), 性别 VARCHAR(4), 照片 BLOB, 扩展名 VARCHAR(10));"
            "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "INSERT INTO 学生名单 SELECT printf('S%06d', i), '张三' || i, '班' || (i % %4), "
            "'男', %2, %3 FROM n;")
            .arg(rows)
            .arg(photo, extension)
            .arg(classes)
            .toUtf8();
    char* error = nullptr;
    const bool made = sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) == SQLITE_OK;
    if (!made) {
        std::fprintf(stderr, "cannot make the roster: %s\n", error);
        sqlite3_free(error);
    }
    sqlite3_close(db);
    return made;
}

// The same roster as table `table` (made afresh) in the PostgreSQL server the
// benchmarks measure; photo and extension are SQL expressions of the row
// number i. Returns the server's connection string; throws Failure.
inline QString makePostgresRoster(const QString& table, int rows, const QString& photo,
                                  const QString& extension, int classes = 50)
{
    const QString cs = benchPostgresConnectionString();
    kelvora::db::Connection c;
    c.open(cs);
    c.execute(QStringLiteral("DROP TABLE IF EXISTS ") + table);
    c.execute(QStringLiteral("CREATE TABLE %1 (学号 VARCHAR(20) PRIMARY KEY, 姓名 VARCHAR(40), "
                             "班级 VARCHAR(20), 性别 VARCHAR(4), 照片 BYTEA, 扩展名 VARCHAR(10))")
                  .arg(table));
    c.execute(QStringLiteral("INSERT INTO %1 SELECT 'S' || lpad(i::text, 6, '0'), '张三' || i, "
                             "'班' || (i %% %5), '男', %2, %3 FROM generate_series(1, %4) i")
                  .arg(table, photo, extension)
                  .arg(rows)
                  .arg(classes)
                  .replace(QStringLiteral("%%"), QStringLiteral("%")));
    return cs;
}

// The roster size a benchmark was asked for ("--rows N"), or `fallback`.
inline int rowsOption(const QStringList& args, int fallback)
{
    return args.value(1) == QLatin1String("--rows") ? args.value(2).toInt() : fallback;
}

// Photo files (a few bytes each) for every third pupil of those rosters,
// named by index value as the capture names them.
inline void makeEveryThirdPhotoFile(const QString& folder, int rows)
{
    QDir().mkpath(folder);
    for (int i = 3; i <= rows; i += 3) {
        QFile f(folder + QStringLiteral("/S%1.jpg").arg(i, 6, 10, QLatin1Char('0')));
        if (f.open(QIODevice::WriteOnly))
            f.write("jpeg");
    }
}

// Binds the roster makeSqliteRoster makes (or the same table elsewhere), its
// photos stored in its 照片 and 扩展名 fields when database storage is chosen.
inline void bindBenchRoster(kelvora::AppSettings& s, const QString& connStr,
                            const QString& table = QStringLiteral("学生名单"))
{
    s.rDataBaseConnStr = connStr;
    s.rDataBaseConnFlag = QStringLiteral("O");
    s.rDataBaseTableName = table;
    s.DataFieldTable = {{QStringLiteral("学号"), QStringLiteral("学号")},
                        {QStringLiteral("姓名"), QStringLiteral("姓名")},
                        {QStringLiteral("班级"), QStringLiteral("班级")},
                        {QStringLiteral("性别"), QStringLiteral("性别")},
                        {}};
    s.PhotoSaveData = {QStringLiteral("照片"), QStringLiteral("扩展名"),
                       QStringLiteral("JPEG 文件交换格式(*.jpg)")};
}
