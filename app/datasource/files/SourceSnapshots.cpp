/*
 * Copies Access files, read with mdbtools, and folders of dBASE files, read with shapelib, into
 * SQLite snapshot files in one temporary folder, and returns the snapshot's path. snapshot() runs
 * one build at a time under a mutex. It reuses a cached path while the source's fingerprint of
 * name, size and modification time still matches and the file exists. Otherwise SnapshotWriter
 * creates the file, table() is called once per source table and row() once per record, and
 * finish() commits. Source values are turned into null, integer, double, text or bytes before
 * binding, and text is decoded in the code page the source declares.
 */
#include "datasource/files/SourceSnapshots.h"

#include "datasource/CodePages.h"
#include "datasource/FileSourceLibrary.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <mdbtools.h>
#include <shapefil.h>
#include <sqlite3.h>

namespace kelvora::db::detail {
namespace {

// Snapshots live for the program's run in one private folder.
QString snapshotFolder()
{
    // The static is built on the first call and its folder is removed when it is destroyed at
    // exit; if creation failed, every later call throws again.
    static QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/kelvora-snapshots-XXXXXX"));
    if (!folder.isValid())
        throw FileSourceFault{QStringLiteral("cannot create a folder for source snapshots"),
                              QStringLiteral("Kelvora")};
    return folder.path();
}

struct CachedSnapshot
{
    // For a dBASE folder this holds the joined fingerprints of all its files.
    QString fingerprint;
    QString path;
};

// Keys are "mdb:" or "dbf:" followed by an absolute path; snapshot() touches the map only while it
// holds its mutex.
QHash<QString, CachedSnapshot>& cache()
{
    static QHash<QString, CachedSnapshot> snapshots;
    return snapshots;
}

// For example a.mdb of 4096 bytes gives "a.mdb:4096:" followed by its modification time in
// milliseconds, so any change of size or time forces a rebuild.
QString fileFingerprint(const QFileInfo& info)
{
    return QStringLiteral("%1:%2:%3")
        .arg(info.fileName())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

struct SnapshotColumn
{
    QString name;
    // Written as it stands as the column's type in CREATE TABLE.
    QString declared; // TEXT, INTEGER, REAL, DATE, DATETIME, BOOLEAN or BLOB
};

// Writes one SQLite snapshot file, table by table.
class SnapshotWriter
{
public:
    SnapshotWriter(const QString& path, const QString& source) : m_source(source)
    {
        // Any leftover file at the path goes first, so the open below creates a new, empty
        // database.
        QFile::remove(path);
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db,
                            SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK)
            fail();
        // No journal and no syncs make the build faster; a half-built file is never cached,
        // because snapshot() records the path only after finish() returns.
        exec("PRAGMA journal_mode=OFF");
        exec("PRAGMA synchronous=OFF");
        // The whole snapshot is one transaction, committed by finish().
        exec("BEGIN");
    }
    // The insert statement is finalized before the close, since an open statement keeps
    // sqlite3_close from closing; a transaction still open, as after a throw, is rolled back by
    // the close.
    ~SnapshotWriter()
    {
        sqlite3_finalize(m_insert);
        sqlite3_close(m_db);
    }
    SnapshotWriter(const SnapshotWriter&) = delete;
    SnapshotWriter& operator=(const SnapshotWriter&) = delete;

    // Builds the CREATE and a matching INSERT with one placeholder per column: columns a INTEGER
    // and b TEXT give CREATE TABLE "t" ("a" INTEGER, "b" TEXT) and INSERT INTO "t" VALUES (?, ?).
    void table(const QString& name, const QList<SnapshotColumn>& columns)
    {
        QString create = QStringLiteral("CREATE TABLE ") + quoted(name) + QStringLiteral(" (");
        QString insert =
            QStringLiteral("INSERT INTO ") + quoted(name) + QStringLiteral(" VALUES (");
        for (qsizetype i = 0; i < columns.size(); ++i) {
            if (i > 0) {
                create += QStringLiteral(", ");
                insert += QStringLiteral(", ");
            }
            create += quoted(columns.at(i).name) + QLatin1Char(' ') + columns.at(i).declared;
            insert += QLatin1Char('?');
        }
        exec((create + QLatin1Char(')')).toUtf8());
        // The previous table's insert is released before this table's is prepared.
        sqlite3_finalize(m_insert);
        m_insert = nullptr;
        if (columns.isEmpty())
            return;
        const QByteArray sql = (insert + QLatin1Char(')')).toUtf8();
        if (sqlite3_prepare_v2(m_db, sql.constData(), int(sql.size()), &m_insert, nullptr) !=
            SQLITE_OK)
            fail();
    }

    // Values: invalid = NULL, qlonglong, double, QString or QByteArray (a blob).
    void row(const std::vector<QVariant>& values)
    {
        // Without a prepared insert there is nowhere to put the row, so it is dropped.
        if (m_insert == nullptr)
            return;
        for (size_t i = 0; i < values.size(); ++i) {
            const QVariant& v = values[i];
            // Value i binds placeholder i + 1, since SQLite counts parameters from one.
            const int at = int(i) + 1;
            switch (v.typeId()) {
            case QMetaType::LongLong:
                sqlite3_bind_int64(m_insert, at, v.toLongLong());
                break;
            case QMetaType::Double:
                sqlite3_bind_double(m_insert, at, v.toDouble());
                break;
            case QMetaType::QString: {
                const QByteArray utf8 = v.toString().toUtf8();
                // SQLITE_TRANSIENT makes SQLite copy the bytes, which is needed because utf8 is
                // gone at the end of this case, before the step runs.
                sqlite3_bind_text64(m_insert, at, utf8.constData(), sqlite3_uint64(utf8.size()),
                                    SQLITE_TRANSIENT, SQLITE_UTF8);
                break;
            }
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                sqlite3_bind_blob64(m_insert, at, bytes.constData(), sqlite3_uint64(bytes.size()),
                                    SQLITE_TRANSIENT);
                break;
            }
            // An invalid QVariant, and any type not listed above, is stored as NULL.
            default:
                sqlite3_bind_null(m_insert, at);
                break;
            }
        }
        // Any outcome other than SQLITE_DONE throws; the destructor still finalizes the statement.
        if (sqlite3_step(m_insert) != SQLITE_DONE)
            fail();
        // Resetting and clearing the bindings lets the next row start with every placeholder NULL.
        sqlite3_reset(m_insert);
        sqlite3_clear_bindings(m_insert);
    }

    void finish() { exec("COMMIT"); }

private:
    // SQLite's quoting, as SqlDialect's default gives it.
    static QString quoted(QString name)
    {
        name.replace(QLatin1Char('"'), QStringLiteral("\"\""));
        return QLatin1Char('"') + name + QLatin1Char('"');
    }

    void exec(const QByteArray& sql)
    {
        if (sqlite3_exec(m_db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
            fail();
    }
    [[noreturn]] void fail()
    {
        // m_db is null only when SQLite could not allocate a handle at all, hence the fixed
        // message.
        throw FileSourceFault{QStringLiteral("cannot build the snapshot: ") +
                                  QString::fromUtf8(m_db ? sqlite3_errmsg(m_db) : "out of memory"),
                              m_source};
    }

    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_insert = nullptr;
    QString m_source;
};

// Returns the cached snapshot when its fingerprint still holds, else builds one.
template <typename Build>
QString snapshot(const QString& key, const QString& fingerprint, const QString& source,
                 Build&& build)
{
    // The station reads on one thread, the coordinator's page on another:
    // one build at a time, and the cache and the serial with it.
    static std::mutex building;
    // The lock covers the lookup, the serial, the build and the cache update, so two threads
    // asking for the same source build it only once.
    const std::lock_guard lock(building);
    auto it = cache().find(key);
    // A cached path counts only while its fingerprint matches and the file is still on disk.
    if (it != cache().end() && it->fingerprint == fingerprint && QFileInfo::exists(it->path))
        return it->path;
    // Each build gets a fresh file name, so the third build in a run writes snapshot-3.db and
    // never overwrites a file still handed out.
    static int serial = 0;
    const QString path = snapshotFolder() + QStringLiteral("/snapshot-%1.db").arg(++serial);
    {
        // The writer is scoped so the database is closed before the path is returned; if the build
        // throws, the destructor closes it, the cache is left as it was and the exception goes on
        // to the caller.
        SnapshotWriter writer(path, source);
        build(writer);
        writer.finish();
    }
    // The replaced snapshot's file is deleted only after its successor is complete.
    if (it != cache().end())
        QFile::remove(it->path);
    cache().insert(key, {fingerprint, path});
    return path;
}

// ---- Access files through mdbtools ----

struct MdbCloser
{
    // Deleters that let unique_ptr close the database and free table definitions.
    void operator()(MdbHandle* mdb) const { mdb_close(mdb); }
};
struct TableFreer
{
    void operator()(MdbTableDef* table) const { mdb_free_tabledef(table); }
};

// Bytes per bound column; each buffer below is allocated one byte larger.
constexpr size_t kBindSize = 256 * 1024;

// Jet 4 text is Unicode and comes out of mdbtools as UTF-8. Jet 3 text is in
// the code page of the machine that wrote the file; mdbtools would decode it
// in a page of its own choosing (a Western one unless the header names one
// it knows), so it is asked to pass the bytes on as they are, each read as
// Latin-1, and they are decoded here in the page the header implies.
class AccessText
{
public:
    explicit AccessText(MdbHandle* mdb)
    {
#if MDBTOOLS_H_HAVE_ICONV_H
        // Jet 4 files keep mdbtools' UTF-8 decoding untouched.
        if (!IS_JET3(mdb))
            return;
        // iconv_open reports failure as (iconv_t)-1.
        const iconv_t failed = reinterpret_cast<iconv_t>(static_cast<intptr_t>(-1));
        const iconv_t in = iconv_open("UTF-8", "ISO-8859-1");
        const iconv_t out = iconv_open("ISO-8859-1", "UTF-8");
        if (in == failed || out == failed) {
            // mdbtools' own decoding stays.
            if (in != failed)
                iconv_close(in);
            if (out != failed)
                iconv_close(out);
            return;
        }
        // mdb_close() closes the pair.
        mdb_iconv_close(mdb);
        mdb->iconv_in = in;
        mdb->iconv_out = out;
        // The decoder is picked from the code page and language id in the file header.
        m_jet3.emplace(codePageEncoding(jet3CodePage(mdb->f->code_page, mdb->f->lang_id)));
#else
        Q_UNUSED(mdb);
#endif
    }

    // For Jet 3 the UTF-8 that iconv made from Latin-1 goes back to Latin-1, which gives the
    // file's own bytes one per character; those bytes are then decoded in the file's code page.
    QString operator()(const char* text, qsizetype length)
    {
        const QString utf8 = QString::fromUtf8(text, length);
        return m_jet3 ? (*m_jet3)(utf8.toLatin1()) : utf8;
    }
    // For NUL-terminated names from mdbtools.
    QString operator()(const char* text)
    {
        return (*this)(text, qsizetype(qstrlen(text)));
    }

private:
    std::optional<CodePageDecoder> m_jet3;
};

// Any mdbtools type not listed, text and memo among them, is declared TEXT.
QString accessDeclared(int type)
{
    switch (type) {
    case MDB_BOOL:
        return QStringLiteral("BOOLEAN");
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT:
        return QStringLiteral("INTEGER");
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return QStringLiteral("REAL");
    case MDB_DATETIME:
        return QStringLiteral("DATETIME");
    case MDB_BINARY:
    case MDB_OLE:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

QVariant accessValue(MdbHandle* mdb, MdbColumn* column, const char* bound, int length,
                     AccessText& text)
{
    // An empty bound value, text included, becomes NULL.
    if (length <= 0)
        return {};
    switch (column->col_type) {
    case MDB_OLE: {
        size_t size = 0;
        // OLE contents are read in full separately rather than taken from the bound buffer; the
        // returned buffer is copied and then freed.
        void* data = mdb_ole_read_full(mdb, column, &size);
        if (data == nullptr)
            return {};
        QByteArray bytes(static_cast<const char*>(data), qsizetype(size));
        free(data);
        return bytes;
    }
    case MDB_BINARY:
        return QByteArray(bound, length);
    case MDB_BOOL:
    case MDB_BYTE:
    case MDB_INT:
    case MDB_LONGINT: {
        bool ok = false;
        // Bound numbers come as text: " 42 " trims to 42; anything that does not parse is kept as
        // decoded text.
        const qlonglong v = QByteArray(bound, length).trimmed().toLongLong(&ok);
        return ok ? QVariant(v) : QVariant(text(bound, length));
    }
    case MDB_MONEY:
    case MDB_FLOAT:
    case MDB_DOUBLE:
    case MDB_NUMERIC: {
        bool ok = false;
        const double v = QByteArray(bound, length).trimmed().toDouble(&ok);
        return ok ? QVariant(v) : QVariant(text(bound, length));
    }
    default:
        return text(bound, length);
    }
}

void readAccess(MdbHandle* mdb, SnapshotWriter& writer)
{
    AccessText text(mdb);
    // Without a catalog the snapshot has no tables.
    if (mdb_read_catalog(mdb, MDB_ANY) == nullptr)
        return;
    for (unsigned int e = 0; e < mdb->num_catalog; ++e) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, e));
        if (entry->object_type != MDB_TABLE)
            continue;
        // A table whose definition cannot be read is skipped, not reported.
        std::unique_ptr<MdbTableDef, TableFreer> table(mdb_read_table(entry));
        if (!table)
            continue;
        mdb_read_columns(table.get());
        mdb_rewind_table(table.get());
        const unsigned int n = table->num_cols;
        QList<SnapshotColumn> columns;
        // One buffer and one length per column; mdb_fetch_row fills all of them for each row.
        std::vector<std::vector<char>> buffers(n, std::vector<char>(kBindSize + 1, 0));
        std::vector<int> lengths(n, 0);
        for (unsigned int i = 0; i < n; ++i) {
            auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
            columns.append({text(column->name), accessDeclared(column->col_type)});
            // Column binding numbers start at one.
            mdb_bind_column(table.get(), int(i) + 1, buffers[i].data(), &lengths[i]);
        }
        writer.table(text(entry->object_name), columns);
        // Reused for every row and overwritten column by column.
        std::vector<QVariant> values(n);
        while (mdb_fetch_row(table.get())) {
            for (unsigned int i = 0; i < n; ++i) {
                auto* column = static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i));
                values[i] = accessValue(mdb, column, buffers[i].data(), lengths[i], text);
            }
            writer.row(values);
        }
    }
}

// ---- dBASE folders through shapelib ----

struct DbfCloser
{
    void operator()(DBFInfo* dbf) const { DBFClose(dbf); }
};

// Language driver ids name an encoding; any id not listed here falls to GBK.
QByteArray ldidEncoding(int ldid)
{
    switch (ldid) {
    case 0x01:
        return "IBM437";
    case 0x02:
        return "IBM850";
    case 0x03:
        return "windows-1252";
    case 0x13:
    case 0x7B:
        return "Shift_JIS";
    case 0x4E:
    case 0x79:
        return "windows-949";
    case 0x4F:
    case 0x78:
        return "Big5";
    case 0x64:
        return "IBM852";
    case 0x65:
        return "IBM866";
    case 0x7C:
        return "TIS-620";
    case 0xC8:
        return "windows-1250";
    case 0xC9:
        return "windows-1251";
    case 0xCA:
        return "windows-1254";
    case 0xCB:
        return "windows-1253";
    default:
        // 0x4D and 0x7A name code page 936; 0x57 (the system's ANSI page) and
        // an unmarked file are taken as the stations' own code page too.
        return "GBK";
    }
}

// The text encoding a dBASE file declares: its language driver byte or its
// .cpg file; GBK when it declares nothing usable.
QByteArray dbfEncoding(const char* codePage)
{
    // A null code page counts as empty; the rest is trimmed and uppercased. A bare number such as
    // "1251" goes to codePageEncoding, while a name Qt does not know falls to GBK below.
    QByteArray cp = QByteArray(codePage ? codePage : "").trimmed().toUpper();
    QByteArray name;
    if (cp.startsWith("LDID/"))
        name = ldidEncoding(cp.mid(5).toInt());
    else if (cp == "UTF-8" || cp == "UTF8" || cp == "65001")
        name = "UTF-8";
    else if (cp == "936" || cp == "CP936" || cp == "GB2312" || cp == "GBK" || cp == "ANSI 936")
        name = "GBK";
    else if (!cp.isEmpty() && cp.toInt() > 0)
        name = codePageEncoding(cp.toInt());
    else
        name = cp;
    // An empty name, or one QStringDecoder cannot use, falls back to GBK.
    if (name.isEmpty() || !QStringDecoder(name.constData()).isValid())
        name = "GBK";
    return name;
}

QVariant dbfValue(DBFHandle dbf, int record, int field, char type, int decimals,
                  CodePageDecoder& decode)
{
    switch (type) {
    case 'C': {
        // Character fields have no null: blanks read as an empty text.
        const char* raw = DBFReadStringAttribute(dbf, record, field);
        return decode(raw ? raw : "");
    }
    case 'N':
    case 'F': {
        if (DBFIsAttributeNULL(dbf, record, field))
            return {};
        const QByteArray raw = QByteArray(DBFReadStringAttribute(dbf, record, field)).trimmed();
        bool ok = false;
        // With no decimals an integer is tried first; " 42" gives 42. Otherwise, or if that fails,
        // "4.5" gives 4.5, and text that parses as neither becomes NULL.
        if (decimals == 0) {
            const qlonglong v = raw.toLongLong(&ok);
            if (ok)
                return v;
        }
        const double d = raw.toDouble(&ok);
        return ok ? QVariant(d) : QVariant();
    }
    case 'D': {
        if (DBFIsAttributeNULL(dbf, record, field))
            return {};
        const QDate date = QDate::fromString(
            QString::fromLatin1(DBFReadStringAttribute(dbf, record, field)).trimmed(),
            QStringLiteral("yyyyMMdd"));
        // Dates are stored as ISO text, so yyyyMMdd "20000102" becomes "2000-01-02"; blank or
        // invalid dates become NULL.
        return date.isValid() ? QVariant(date.toString(Qt::ISODate)) : QVariant();
    }
    case 'L': {
        const char* raw = DBFReadLogicalAttribute(dbf, record, field);
        // A missing value reads as '?', which is neither true nor false and so gives NULL.
        const char c = raw ? raw[0] : '?';
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            return qlonglong(1);
        if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            return qlonglong(0);
        return {};
    }
    default:
        // Memo and binary field contents live in side files shapelib does not read.
        return {};
    }
}

QString dbfDeclared(char type, int decimals)
{
    switch (type) {
    case 'N':
    case 'F':
        return decimals > 0 ? QStringLiteral("REAL") : QStringLiteral("INTEGER");
    case 'D':
        return QStringLiteral("DATE");
    case 'L':
        return QStringLiteral("BOOLEAN");
    default:
        return QStringLiteral("TEXT");
    }
}

// Only files whose suffix is dbf in any case, sorted by name; that order fixes both the
// fingerprint and the order of the tables.
QFileInfoList dbfFiles(const QDir& dir)
{
    QFileInfoList files;
    const QFileInfoList all = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : all) {
        if (f.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0)
            files.append(f);
    }
    return files;
}

void readDbase(const QFileInfoList& files, SnapshotWriter& writer)
{
    for (const QFileInfo& file : files) {
        // A file that cannot be opened aborts the whole snapshot.
        std::unique_ptr<DBFInfo, DbfCloser> dbf(
            DBFOpen(QFile::encodeName(file.filePath()).constData(), "rb"));
        if (!dbf)
            throw FileSourceFault{QStringLiteral("cannot read the dBASE file ") + file.filePath(),
                                  kDbaseSource};
        // Decoded in the code page shapelib reports, either as an LDID value or as the text of the
        // .cpg file.
        CodePageDecoder decode(dbfEncoding(DBFGetCodePage(dbf.get())));
        const int n = DBFGetFieldCount(dbf.get());
        QList<SnapshotColumn> columns;
        // qMax keeps a negative field count from becoming a huge size.
        std::vector<char> types(size_t(qMax(n, 0)));
        std::vector<int> decimals(size_t(qMax(n, 0)));
        for (int i = 0; i < n; ++i) {
            // Zeroed and one byte longer than the longest name, so the name is always terminated.
            char name[XBASE_FLDNAME_LEN_READ + 1] = {};
            int width = 0;
            DBFGetFieldInfo(dbf.get(), i, name, &width, &decimals[size_t(i)]);
            types[size_t(i)] = DBFGetNativeFieldType(dbf.get(), i);
            columns.append({decode(QByteArray(name)).trimmed(),
                            dbfDeclared(types[size_t(i)], decimals[size_t(i)])});
        }
        // The table is named after the file without its last suffix.
        writer.table(file.completeBaseName(), columns);
        std::vector<QVariant> values(size_t(qMax(n, 0)));
        const int records = DBFGetRecordCount(dbf.get());
        for (int r = 0; r < records; ++r) {
            // Records marked deleted are left out of the snapshot.
            if (DBFIsRecordDeleted(dbf.get(), r))
                continue;
            for (int i = 0; i < n; ++i)
                values[size_t(i)] =
                    dbfValue(dbf.get(), r, i, types[size_t(i)], decimals[size_t(i)], decode);
            writer.row(values);
        }
    }
}

} // namespace

QString snapshotOfAccess(const QString& mdbFile)
{
    const QFileInfo info(mdbFile);
    // An empty path or anything that is not a regular file throws before any build, with state
    // HY024.
    if (mdbFile.isEmpty() || !info.isFile())
        throw FileSourceFault{QStringLiteral("Access database file not found: ") + mdbFile,
                              kAccessSource, QStringLiteral("HY024")};
    const QString path = info.absoluteFilePath();
    return snapshot(QStringLiteral("mdb:") + path, fileFingerprint(info), kAccessSource,
                    [&](SnapshotWriter& writer) {
                        std::unique_ptr<MdbHandle, MdbCloser> mdb(
                            mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS));
                        if (!mdb)
                            throw FileSourceFault{QStringLiteral("not an Access database, or "
                                                                 "damaged: ") +
                                                      mdbFile,
                                                  kAccessSource};
                        // The bind size matches the buffers in readAccess.
                        mdb_set_bind_size(mdb.get(), kBindSize);
                        // Both date formats are set alike, so every date comes out as yyyy-mm-dd
                        // HH:MM:SS text.
                        mdb_set_date_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
                        mdb_set_shortdate_fmt(mdb.get(), "%Y-%m-%d %H:%M:%S");
                        // Booleans then come out as numbers, which accessValue parses as integers.
                        mdb_set_boolean_fmt_numbers(mdb.get());
                        readAccess(mdb.get(), writer);
                    });
}

QString snapshotOfDbase(const QString& folder)
{
    const QFileInfo info(folder);
    if (folder.isEmpty() || !info.isDir())
        throw FileSourceFault{QStringLiteral("dBASE folder not found: ") + folder, kDbaseSource,
                              QStringLiteral("HY024")};
    const QFileInfoList files = dbfFiles(QDir(info.absoluteFilePath()));
    // Each .dbf fingerprint and its .cpg fingerprint, when there is one, are each followed by '|';
    // adding, removing or changing any of them changes the result. An empty folder gives an empty
    // fingerprint and a snapshot with no tables.
    QString fingerprint;
    for (const QFileInfo& f : files) {
        fingerprint += fileFingerprint(f) + QLatin1Char('|');
        // The side file has the same base name with a lowercase .cpg suffix.
        const QFileInfo cpg(f.path() + QLatin1Char('/') + f.completeBaseName() +
                            QStringLiteral(".cpg"));
        if (cpg.exists())
            fingerprint += fileFingerprint(cpg) + QLatin1Char('|');
    }
    return snapshot(QStringLiteral("dbf:") + info.absoluteFilePath(), fingerprint, kDbaseSource,
                    [&](SnapshotWriter& writer) { readDbase(files, writer); });
}

} // namespace kelvora::db::detail
