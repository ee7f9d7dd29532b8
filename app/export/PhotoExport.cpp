#include "export/PhotoExport.h"

#include "base/Failure.h"
#include "base/InputChecks.h"
#include "base/Messages.h"
#include "base/PhotoMetadata.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "datasource/Database.h"
#include "datasource/RunSql.h"
#include "datasource/SafeSql.h"
#include "datasource/ValueText.h"
#include "export/ExportFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace kelvora {
namespace {

const UiText kFileNameLabel{KV_T("文件主名")};
// Hidden files count as photos, as for the report of collected records.
constexpr QDir::Filters kPhotoFiles = QDir::Files | QDir::Hidden;
// The characters of a dot and a three-letter extension.
constexpr int kExtensionCharacters = 4;

// The main name of the current row: the main-name fields, a dot and the
// extension.
QString rowName(const db::RecordSet& rows, const PhotoQueryParts& parts)
{
    QString name;
    for (const QString& field : parts.mainNameFields)
        name += db::fieldText(rows, field);
    return name + QLatin1Char('.') + db::fieldText(rows, parts.extensionField);
}

// Only rows with an extension name a file.
void whereExtension(db::SqlStatement& sql, const QString& extensionField)
{
    sql.text(QStringLiteral(" WHERE "))
        .name(extensionField)
        .text(QStringLiteral(" <> '' AND "))
        .name(extensionField)
        .text(QStringLiteral(" IS NOT NULL"));
}

// The rows holding a photo but no extension: the export passes them over.
qsizetype countWithoutExtension(const QString& connStr, const QString& table,
                                const PhotoQueryParts& parts)
{
    db::SqlStatement sql(QStringLiteral("SELECT COUNT(*) FROM "));
    sql.name(table)
        .text(QStringLiteral(" WHERE "))
        .name(parts.photoField)
        .text(QStringLiteral(" IS NOT NULL AND ("))
        .name(parts.extensionField)
        .text(QStringLiteral(" IS NULL OR "))
        .name(parts.extensionField)
        .text(QStringLiteral(" = '')"));
    db::Connection connection;
    connection.open(connStr);
    const std::unique_ptr<db::RecordSet> count = connection.openRecordSet(sql);
    count->moveFirst();
    return count->value(0).toLongLong();
}

// The photos of the storage folder in another format than the one exported:
// files whose last three characters name one of the station's formats, in
// any case, but not exactly the exported suffix.
qsizetype countOtherFormats(const QString& folder, const QString& suffix)
{
    static const QStringList formats = {QStringLiteral("jpg"), QStringLiteral("gif"),
                                        QStringLiteral("bmp")};
    qsizetype count = 0;
    QDirIterator it(folder, kPhotoFiles);
    while (it.hasNext()) {
        const QString last = it.nextFileInfo().fileName().right(3);
        if (last != suffix && formats.contains(last, Qt::CaseInsensitive))
            ++count;
    }
    return count;
}

// A JPEG leaves with its metadata completed by what the export knows for
// sure; what the photo carries from its capture stays. One whose metadata
// cannot be written is exported as it is.
QByteArray withMetadata(const QByteArray& photo, const PhotoFacts& facts)
{
    try {
        return tagPhoto(photo, facts);
    } catch (const Failure&) {
        return photo;
    }
}

QByteArray readWhole(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(QStringLiteral("Cannot read ") + path, ErrorNumber::CannotReadFile,
                      file.errorString());
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(QStringLiteral("Cannot read ") + path, ErrorNumber::CannotReadFile,
                      file.errorString());
    return bytes;
}

void appendMissing(QStringList& fields, const QStringList& more)
{
    for (const QString& f : more) {
        if (!fields.contains(f, Qt::CaseInsensitive))
            fields << f;
    }
}

} // namespace

QStringList ListFilesByExtension(const QString& folder, const QString& suffix)
{
    QStringList names;
    QDirIterator it(folder, kPhotoFiles);
    while (it.hasNext()) {
        const QString name = it.nextFileInfo().fileName();
        if (name.right(3) == suffix)
            names << name;
    }
    return names;
}

bool AnyNameShorterThan(const QStringList& names, int minimum)
{
    return std::any_of(names.begin(), names.end(),
                       [minimum](const QString& n) { return n.size() < minimum; });
}

QString GradedTargetFolder(const QString& exportFolder, const QString& fileName,
                           const GradingRules& rules, FolderMaker* made)
{
    FolderMaker own;
    FolderMaker& maker = made ? *made : own;
    QString path = exportFolder;
    QStringView rest = fileName;
    for (const GradingRule& rule : rules.rows()) {
        const qsizetype length = qBound(qsizetype(0), qsizetype(rule.keyLength), rest.size());
        const QString key = rest.left(length).toString();
        rest = rest.mid(length);
        if (!isPlainName(key))
            throw Failure(QStringLiteral("The grading rules give ") + fileName +
                              QStringLiteral(" a folder level that is no folder name: \"") + key +
                              QStringLiteral("\""),
                          ErrorNumber::PathFileAccess);
        path += QLatin1Char('/') + key;
        maker.make(path);
    }
    return path + QLatin1Char('/');
}

PhotoQueryParts BuildPhotoQueryParts(const AppSettings& s, const QString& mainNameChoice)
{
    PhotoQueryParts parts;
    parts.photoField = s.PhotoSaveData[0].trimmed();
    parts.mainNameFields = mainNameFields(s, mainNameChoice);
    parts.extensionField = s.PhotoSaveData[1].trimmed();
    const QList<DataField> fields = s.chosenDataFields();
    if (s.Tags.PhotoMetadata && !fields.isEmpty()) {
        parts.indexField = fields[0].field;
        if (fields.size() > 1)
            parts.subjectField = fields[1].field;
    }
    return parts;
}

std::optional<PhotoExport> PhotoExport::prepare(const AppSettings& s, const ExportRequest& request)
{
    // A box of blanks names no folder either.
    QString folder = request.folder.trimmed();
    if (folder.isEmpty()) {
        showError(kNoExportFolder);
        return std::nullopt;
    }
    if (request.graded && !request.rulesConfirmed) {
        showError(kRulesNotConfirmed);
        return std::nullopt;
    }
    if (!s.EndSaveFlag) {
        showError(kStorageNotDone);
        return std::nullopt;
    }
    // Folders of the station's settings are relative to the station folder.
    folder = StationFolder::absolute(folder);
    if (!QFileInfo(folder).isDir() && !QDir().mkdir(folder))
        return std::nullopt;

    PhotoExport e;
    e.m_folder = folder;
    e.m_tags = s.Tags.PhotoMetadata;
    e.m_graded = request.graded;
    if (request.graded)
        e.m_rules = request.rules;
    if (s.PhotoSaveFlag == QLatin1String("F")) {
        e.m_source = Source::Files;
        if (!e.listFiles(s))
            return std::nullopt;
    } else if (s.PhotoSaveFlag == QLatin1String("D")) {
        e.m_source = Source::Database;
        if (!request.mainNameConfirmed) {
            showError(kMainNameNotConfirmed);
            return std::nullopt;
        }
        if (!e.readRecords(s, request.mainNameChoice))
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    return e;
}

bool PhotoExport::listFiles(const AppSettings& s)
{
    m_storageFolder = StationFolder::absolute(s.SaveCatalogue().trimmed());
    const QString suffix = s.PhotoSaveFileLastName.trimmed().right(3);
    m_names = ListFilesByExtension(m_storageFolder, suffix);
    m_leftOut = countOtherFormats(m_storageFolder, suffix);
    m_exportedFormat = suffix;
    if (m_names.isEmpty()) {
        showError(kNoStoredPhotos);
        return false;
    }
    return namesFitRules(kFilesTooShort);
}

db::SqlStatement PhotoExport::rowsQuery(bool withPhoto, bool withIdentity) const
{
    db::SqlStatement sql(QStringLiteral("SELECT "));
    const QStringList& identity =
        withIdentity && m_rowsBy == RowsBy::Identity ? m_identity.selects : QStringList();
    for (const QString& part : identity)
        sql.text(part).text(QStringLiteral(", "));
    QStringList fields = m_rowsBy == RowsBy::Key ? m_primaryKey : QStringList();
    if (withPhoto) {
        fields << m_parts.photoField;
        for (const QString& f : {m_parts.indexField, m_parts.subjectField})
            if (!f.isEmpty())
                appendMissing(fields, {f});
    }
    appendMissing(fields, m_parts.mainNameFields);
    appendMissing(fields, {m_parts.extensionField});
    sql.names(fields).text(QStringLiteral(" FROM ")).name(m_table);
    whereExtension(sql, m_parts.extensionField);
    // The same rows in the same order for the list and for the run.
    for (qsizetype i = 0; i < identity.size(); ++i)
        sql.text(i == 0 ? QStringLiteral(" ORDER BY ") : QStringLiteral(", "))
            .text(QString::number(i + 1));
    return sql;
}

bool PhotoExport::readRecords(const AppSettings& s, const QString& mainNameChoice)
{
    m_parts = BuildPhotoQueryParts(s, mainNameChoice);
    m_connStr = s.rDataBaseConnStr;
    m_table = s.rDataBaseTableName;

    // The photos themselves are read one at a time while they are written:
    // by primary key, else by the row identity the engine keeps, else from
    // the rows of one query as it walks them.
    try {
        db::Connection connection;
        connection.open(m_connStr);
        m_primaryKey = connection.primaryKey(m_table);
        if (m_primaryKey.isEmpty())
            m_identity = connection.rowIdentity(m_table);
    } catch (const db::DatabaseError&) {
        // The query that follows reports what is wrong.
    }
    m_rowsBy = !m_primaryKey.isEmpty() ? RowsBy::Key
               : !m_identity.isEmpty() ? RowsBy::Identity
                                       : RowsBy::Walk;
    const db::SqlStatement sql = rowsQuery(false, true);
    const std::unique_ptr<db::RecordSet> rows = RunSql(sql, s.rDataBaseConnFlag, m_connStr);
    if (!rows) {
        showError(kDatabaseExportFailed);
        return false;
    }
    if (rows->recordCount() == 0) {
        showError(kNoDatabasePhotos);
        return false;
    }
    try {
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            const QString name = rowName(*rows, m_parts);
            if (!CheckFileNameChars(name, kFileNameLabel))
                return false;
            m_names << name;
            if (m_rowsBy == RowsBy::Key)
                m_keys << rows->currentKey();
        }
        m_leftOut = countWithoutExtension(m_connStr, m_table, m_parts);
    } catch (const db::DatabaseError& e) {
        ShowDbErrors(e.errors());
        showError(kDatabaseExportFailed);
        return false;
    }
    return namesFitRules(kRecordsTooShort);
}

bool PhotoExport::namesFitRules(const QString& refusal) const
{
    // Every name holds the keys of all levels before its dot and extension.
    if (m_graded && AnyNameShorterThan(m_names, m_rules.KeyTotal() + kExtensionCharacters)) {
        showError(refusal);
        return false;
    }
    return true;
}

QString PhotoExport::targetFolder(const QString& name, FolderMaker& made) const
{
    if (!m_graded)
        return m_folder;
    return GradedTargetFolder(m_folder, name, m_rules, &made).chopped(1);
}

// Reads the photos of a database export: by primary key, or by the row
// identities of one query, or straight from its rows. Each row found must
// still carry the name read before.
class PhotoExport::PhotoReader
{
public:
    explicit PhotoReader(const PhotoExport& e) : m_export(e)
    {
        m_connection.open(e.m_connStr);
        if (e.m_rowsBy == RowsBy::Key)
            return;
        // Only where the identity needs it: on SQLite a reading transaction
        // would hold off the capture's writes for the whole export.
        if (e.m_identity.transactional) {
            m_connection.begin();
            m_transaction = true;
        }
        m_rows = m_connection.openRecordSet(e.rowsQuery(e.m_rowsBy == RowsBy::Walk, true));
        m_rows->moveFirst();
    }
    ~PhotoReader()
    {
        // Nothing was written.
        if (m_transaction)
            m_connection.rollback();
    }
    PhotoReader(const PhotoReader&) = delete;
    PhotoReader& operator=(const PhotoReader&) = delete;

    // The photo of the i-th name and the roster's facts about it; throws
    // when the roster has changed since the names were read.
    QVariant photo(qsizetype i, PhotoFacts& facts)
    {
        const PhotoExport& e = m_export;
        if (e.m_rowsBy == RowsBy::Key) {
            QStringList fields{e.m_parts.photoField};
            for (const QString& f : {e.m_parts.indexField, e.m_parts.subjectField})
                if (!f.isEmpty())
                    appendMissing(fields, {f});
            const auto record = db::openRecordByKey(m_connection, e.m_table, fields, e.m_keys[i]);
            noteFacts(*record, facts);
            return record->value(0);
        }
        if (m_rows->eof() || rowName(*m_rows, e.m_parts) != e.m_names[i])
            throw db::DatabaseError(QStringLiteral("The roster changed while it was exported."),
                                    QStringLiteral("Kelvora"));
        QVariant photo;
        if (e.m_rowsBy == RowsBy::Walk) {
            photo = m_rows->value(e.m_parts.photoField);
            noteFacts(*m_rows, facts);
        } else {
            const db::RowIdentity& id = e.m_identity;
            db::SqlStatement sql = e.rowsQuery(true, false);
            for (qsizetype k = 0; k < id.columns.size(); ++k) {
                sql.text(QStringLiteral(" AND ")).text(id.columns[k]).text(QStringLiteral(" = "));
                if (id.valueType.isEmpty())
                    sql.value(m_rows->value(int(k)));
                else
                    sql.text(QStringLiteral("CAST("))
                        .value(m_rows->value(int(k)))
                        .text(QStringLiteral(" AS ") + id.valueType + QLatin1Char(')'));
            }
            // The row found must still be the one named: an identity the
            // engine gave to another row since cannot cross photos.
            const std::unique_ptr<db::RecordSet> one = m_connection.openRecordSet(sql);
            one->moveFirst();
            if (one->recordCount() != 1 || rowName(*one, e.m_parts) != e.m_names[i])
                throw db::DatabaseError(QStringLiteral("The roster changed while it was exported."),
                                        QStringLiteral("Kelvora"));
            photo = one->value(e.m_parts.photoField);
            noteFacts(*one, facts);
        }
        m_rows->moveNext();
        return photo;
    }

private:
    void noteFacts(const db::RecordSet& row, PhotoFacts& facts) const
    {
        const PhotoQueryParts& p = m_export.m_parts;
        if (!p.indexField.isEmpty())
            facts.identifier = db::fieldText(row, p.indexField).trimmed();
        if (!p.subjectField.isEmpty())
            facts.title = db::fieldText(row, p.subjectField).trimmed();
    }

    const PhotoExport& m_export;
    db::Connection m_connection;
    bool m_transaction = false;
    std::unique_ptr<db::RecordSet> m_rows;
};

PhotoExportResult PhotoExport::run(const std::function<void(qsizetype done)>& progress) const
{
    PhotoExportResult result;
    FolderMaker made;
    std::optional<PhotoReader> reader;
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        const QString& name = m_names[i];
        try {
            if (!isPlainName(name))
                throw Failure(QStringLiteral("No file name of its own: ") + name,
                              ErrorNumber::PathFileAccess);
            const QString folder = targetFolder(name, made);
            const QString source = m_storageFolder + QLatin1Char('/') + name;
            const bool tagged = m_tags && isJpegExtension(QFileInfo(name).suffix());
            if (m_source == Source::Files && !tagged) {
                copyInto(source, folder, name, Existing::Replace);
            } else if (m_source == Source::Files) {
                // A file does not say for sure whose it is: only what the
                // photo carries goes with it.
                writeInto(withMetadata(readWhole(source), {}), folder, name, Existing::Replace);
            } else {
                if (!reader)
                    reader.emplace(*this);
                PhotoFacts facts;
                const QVariant photo = reader->photo(i, facts);
                if (photo.isNull())
                    throw Failure(QStringLiteral("The record holds no photo"),
                                  ErrorNumber::CannotReadFile);
                const QByteArray bytes =
                    tagged ? withMetadata(photo.toByteArray(), facts) : photo.toByteArray();
                // A graded export never replaces a photo already there.
                writeInto(bytes, folder, name, m_graded ? Existing::Refuse : Existing::Replace);
            }
        } catch (const Failure&) {
            result.failed = name;
            return result;
        }
        ++result.exported;
        if (progress)
            progress(result.exported);
    }
    return result;
}

void PhotoExport::report(const PhotoExportResult& result) const
{
    if (!result.failed) {
        QString text = kPhotoExportDone;
        if (m_leftOut > 0)
            text +=
                QLatin1Char('\r') + (m_source == Source::Files
                                         ? kOtherFormatsLeftOut.arg(m_leftOut).arg(m_exportedFormat)
                                         : kNoExtensionLeftOut.arg(m_leftOut));
        showNotice(text);
        return;
    }
    const QString& failed = m_source == Source::Files ? kFileExportFailed : kDatabaseExportFailed;
    showError(failed +
              kvTr("\r已导出照片 %1 张，未能导出：%2").arg(result.exported).arg(*result.failed));
}

void exportPhotos(const AppSettings& s, const ExportRequest& request,
                  const std::function<void(qsizetype done)>& progress)
{
    if (const std::optional<PhotoExport> e = PhotoExport::prepare(s, request))
        e->report(e->run(progress));
}

} // namespace kelvora
