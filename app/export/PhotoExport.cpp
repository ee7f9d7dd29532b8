#include "export/PhotoExport.h"

#include "base/Failure.h"
#include "base/InputChecks.h"
#include "base/Messages.h"
#include "base/StationFolder.h"
#include "datasource/Database.h"
#include "datasource/RunSql.h"
#include "datasource/SafeSql.h"
#include "datasource/ValueText.h"
#include "export/ExportFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace kelvora {
namespace {

const QString kFileNameLabel = QStringLiteral("文件主名");
// The characters of a dot and a three-letter extension.
constexpr int kExtensionCharacters = 4;

// The fields that find a record again: the table's primary key, or where
// it has none every field but the photo. Nothing when the catalog cannot be
// read; the query that follows then reports what is wrong.
QStringList keyFields(const AppSettings& s, const QString& photoField)
{
    try {
        db::Connection connection;
        connection.open(s.rDataBaseConnStr);
        const QStringList key = connection.primaryKey(s.rDataBaseTableName);
        if (!key.isEmpty())
            return key;
        QStringList fields = connection.columns(s.rDataBaseTableName);
        fields.removeIf(
            [&](const QString& f) { return f.compare(photoField, Qt::CaseInsensitive) == 0; });
        return fields;
    } catch (const db::DatabaseError&) {
        return {};
    }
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
    QDirIterator it(folder, QDir::Files);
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
    return {s.PhotoSaveData[0].trimmed(), mainNameFields(s, mainNameChoice),
            s.PhotoSaveData[1].trimmed()};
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
    m_names = ListFilesByExtension(m_storageFolder, s.PhotoSaveFileLastName.trimmed().right(3));
    if (m_names.isEmpty()) {
        showError(kNoStoredPhotos);
        return false;
    }
    return namesFitRules(kFilesTooShort);
}

bool PhotoExport::readRecords(const AppSettings& s, const QString& mainNameChoice)
{
    const PhotoQueryParts parts = BuildPhotoQueryParts(s, mainNameChoice);
    m_connStr = s.rDataBaseConnStr;
    m_table = s.rDataBaseTableName;
    m_photoField = parts.photoField;

    // The photos themselves are read one at a time while they are written.
    QStringList fields = keyFields(s, parts.photoField);
    appendMissing(fields, parts.mainNameFields);
    appendMissing(fields, {parts.extensionField});
    db::SqlStatement sql(QStringLiteral("SELECT "));
    sql.names(fields)
        .text(QStringLiteral(" FROM "))
        .name(m_table)
        .text(QStringLiteral(" WHERE "))
        .name(parts.extensionField)
        .text(QStringLiteral(" <> '' AND "))
        .name(parts.extensionField)
        .text(QStringLiteral(" IS NOT NULL"));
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
            QString name;
            for (const QString& field : parts.mainNameFields)
                name += db::fieldText(*rows, field);
            name += QLatin1Char('.') + db::fieldText(*rows, parts.extensionField);
            if (!CheckFileNameChars(name, kFileNameLabel))
                return false;
            m_names << name;
            m_keys << rows->currentKey();
        }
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

PhotoExportResult PhotoExport::run(const std::function<void(qsizetype done)>& progress) const
{
    PhotoExportResult result;
    FolderMaker made;
    std::optional<db::Connection> connection;
    for (qsizetype i = 0; i < m_names.size(); ++i) {
        const QString& name = m_names[i];
        try {
            if (!isPlainName(name))
                throw Failure(QStringLiteral("No file name of its own: ") + name,
                              ErrorNumber::PathFileAccess);
            const QString folder = targetFolder(name, made);
            if (m_source == Source::Files) {
                copyInto(m_storageFolder + QLatin1Char('/') + name, folder, name,
                         Existing::Replace);
            } else {
                if (!connection) {
                    connection.emplace();
                    connection->open(m_connStr);
                }
                const std::unique_ptr<db::RecordSet> record =
                    db::openRecordByKey(*connection, m_table, {m_photoField}, m_keys[i]);
                const QVariant photo = record->value(0);
                if (photo.isNull())
                    throw Failure(QStringLiteral("The record holds no photo"),
                                  ErrorNumber::CannotReadFile);
                // A graded export never replaces a photo already there.
                writeInto(photo.toByteArray(), folder, name,
                          m_graded ? Existing::Refuse : Existing::Replace);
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
        showNotice(kPhotoExportDone);
        return;
    }
    const QString& failed = m_source == Source::Files ? kFileExportFailed : kDatabaseExportFailed;
    showError(failed + QStringLiteral("\r已导出照片 %1 张，未能导出：%2")
                           .arg(result.exported)
                           .arg(*result.failed));
}

void exportPhotos(const AppSettings& s, const ExportRequest& request,
                  const std::function<void(qsizetype done)>& progress)
{
    if (const std::optional<PhotoExport> e = PhotoExport::prepare(s, request))
        e->report(e->run(progress));
}

} // namespace kelvora
