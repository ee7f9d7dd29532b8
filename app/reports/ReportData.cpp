#include "reports/ReportData.h"

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/Messages.h"
#include "base/StationFolder.h"
#include "base/Texts.h"
#include "datasource/OwnDatabases.h"
#include "datasource/RecordSet.h"
#include "datasource/RunSql.h"
#include "datasource/SafeSql.h"
#include "datasource/ValueText.h"
#include "reports/ReportLayoutFile.h"

#include <QDirIterator>

#include <memory>

namespace kelvora::reports {
namespace {

const QString kOwnClassCode = QStringLiteral("M");

// File names match the way the file system compares them.
QString fileKey(const QString& name)
{
#ifdef Q_OS_WIN
    return name.toCaseFolded();
#else
    return name;
#endif
}

QString cellText(const db::RecordSet& rows, int field)
{
    return db::valueText(rows.value(field), rows.fieldType(field)).text;
}

// Each data field's label joins the title of its column (the index field's is
// the second); the template is fresh from its file, so labels never pile up.
void markColumnTitles(ReportLayout& layout, const QList<DataField>& fields)
{
    for (qsizetype i = 0; i < fields.size() && size_t(i) + 1 < layout.columns.size(); ++i)
        layout.columns[size_t(i) + 1].title +=
            QLatin1Char('[') + fields[i].label + QLatin1Char(']');
}

// Appends table.field for each field. Qualified, a name that is no column
// is an error everywhere; SQLite would take a lone quoted one for a text.
db::SqlStatement& columnsOf(db::SqlStatement& sql, const QString& table, const QStringList& fields)
{
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            sql.text(QStringLiteral(", "));
        sql.name(table).text(QStringLiteral(".")).name(fields[i]);
    }
    return sql;
}

// Writes the numbers 1 … rows into the working table in one statement and
// reads them back in the order written.
std::unique_ptr<db::RecordSet> numberWorkTable(qsizetype rows)
{
    const QString connStr = db::workTableConnectionString();
    db::SqlStatement insert(QStringLiteral("INSERT INTO tb (id) WITH RECURSIVE n(k) AS (SELECT 1 "
                                           "UNION ALL SELECT k + 1 FROM n WHERE k < "));
    insert.value(qint64(rows)).text(QStringLiteral(") SELECT CAST(k AS TEXT) FROM n"));
    RunSql(insert, kOwnClassCode, connStr);
    std::unique_ptr<db::RecordSet> numbers =
        RunSql(QStringLiteral("SELECT id FROM tb ORDER BY rowid"), kOwnClassCode, connStr);
    // A refused insert (RunSql has shown why) leaves the table short.
    if (!numbers || numbers->recordCount() != rows)
        throw Failure(QStringLiteral("The working table does not number the roster"),
                      ErrorNumber::CannotWriteFile);
    return numbers;
}

// Runs one fill; a failure shows the fill's message and the fill yields 0,
// keeping the rows it made before.
template <typename Fill> qint32 guardedFill(Fill&& fill)
{
    try {
        return fill();
    } catch (const db::DatabaseError& e) {
        ShowDbErrors(e.errors());
        showError(kReportFillFailed);
    } catch (const Failure&) {
        showError(kReportFillFailed);
    }
    return 0;
}

} // namespace

std::unique_ptr<db::RecordSet> readRosterFields(const AppSettings& s)
{
    QStringList fields;
    for (const DataField& f : s.chosenDataFields())
        fields << f.field;
    db::SqlStatement sql(QStringLiteral("SELECT "));
    columnsOf(sql, s.rDataBaseTableName, fields)
        .text(QStringLiteral(" FROM "))
        .name(s.rDataBaseTableName);
    return RunSql(sql, s.rDataBaseConnFlag, s.rDataBaseConnStr);
}

QString reportTitle(ReportKind kind)
{
    switch (kind) {
    case ReportKind::History:
        return kvTr("采集历史记录报表");
    case ReportKind::Forecast:
        return kvTr("采集顺序预报报表");
    case ReportKind::Collected:
        return kvTr("已采集记录统计报表");
    case ReportKind::NotCollected:
        return kvTr("未采集记录统计报表");
    }
    throw Failure(QStringLiteral("No such report"), ErrorNumber::InvalidCall);
}

CollectedTest::CollectedTest(const AppSettings& s)
{
    if (s.PhotoSaveFlag == QLatin1String("F")) {
        // The names the capture stores under: prefix, main name (the index
        // value, alone or followed by one other field's), suffix, extension.
        m_storage = Storage::Files;
        m_prefix = s.SavePrefix().trimmed();
        m_suffix = s.SaveSuffix().trimmed() + s.PhotoSaveFileLastName.trimmed();
        QDirIterator it(StationFolder::absolute(s.SaveCatalogue().trimmed()),
                        QDir::Files | QDir::Hidden);
        while (it.hasNext()) {
            it.next();
            // An empty file is a name reserved for a photo that never came.
            if (it.fileInfo().size() > 0)
                m_present.insert(fileKey(it.fileName()));
        }
    } else if (s.PhotoSaveFlag == QLatin1String("D")) {
        m_storage = Storage::Database;
        db::SqlStatement sql(QStringLiteral("SELECT "));
        const QString& table = s.rDataBaseTableName;
        columnsOf(sql, table, {s.chosenDataFields().value(0).field})
            .text(QStringLiteral(" FROM "))
            .name(table)
            .text(QStringLiteral(" WHERE "));
        columnsOf(sql, table, {s.PhotoSaveData[0]}).text(QStringLiteral(" IS NOT NULL"));
        const std::unique_ptr<db::RecordSet> keys =
            RunSql(sql, s.rDataBaseConnFlag, s.rDataBaseConnStr);
        if (!keys)
            throw Failure(QStringLiteral("The photo field could not be read"),
                          ErrorNumber::CannotReadFile);
        for (keys->moveFirst(); !keys->eof(); keys->moveNext()) {
            // A null index value is never the value looked for.
            if (!keys->isNull(0))
                m_present.insert(cellText(*keys, 0));
        }
    }
}

bool CollectedTest::IsRecordCollected(const QStringList& values) const
{
    if (values.isEmpty())
        return false;
    const QString& index = values.first();
    switch (m_storage) {
    case Storage::Files:
        if (m_present.contains(fileKey(m_prefix + index + m_suffix)))
            return true;
        for (qsizetype i = 1; i < values.size(); ++i) {
            if (m_present.contains(fileKey(m_prefix + index + values[i] + m_suffix)))
                return true;
        }
        return false;
    case Storage::Database:
        return m_present.contains(index);
    case Storage::None:
        return false;
    }
    return false;
}

std::optional<QSet<QString>> uncollectedRecords(const AppSettings& s)
{
    if (s.chosenDataFields().isEmpty())
        return std::nullopt;
    const std::unique_ptr<db::RecordSet> roster = readRosterFields(s);
    if (!roster)
        return std::nullopt;
    const CollectedTest test(s);
    QSet<QString> missing;
    const int fields = roster->fieldCount();
    for (roster->moveFirst(); !roster->eof(); roster->moveNext()) {
        QStringList values;
        values.reserve(fields);
        for (int f = 0; f < fields; ++f)
            values << cellText(*roster, f);
        if (!test.IsRecordCollected(values))
            missing.insert(values.first());
    }
    return missing;
}

bool ReportData::ClearWorkTable()
{
    try {
        // Errors of the statement itself are shown by RunSql and absorbed.
        RunSql(QStringLiteral("DELETE * FROM tb"), kOwnClassCode, db::workTableConnectionString());
        return true;
    } catch (const Failure&) {
        return false;
    }
}

std::optional<ReportDocument> ReportData::SelectReport(ReportKind kind)
{
    const bool fromRoster = kind != ReportKind::History;
    if (fromRoster && m_settings.rDataBaseConnStr.isEmpty())
        return std::nullopt;
    if (fromRoster && !ClearWorkTable()) {
        showError(kWorkTableBroken);
        return std::nullopt;
    }
    ReportDocument report;
    try {
        report.layout = loadReportLayout(templatePath(kind));
    } catch (const Failure&) {
        showError(kReportLoadFailed);
        return std::nullopt;
    }
    report.layout.title = reportTitle(kind);
    if (fromRoster) {
        markColumnTitles(report.layout, m_settings.chosenDataFields());
        // The first column numbers the roster rows.
        if (!report.layout.columns.empty())
            report.layout.columns.front().numbers = true;
    }
    report.printTime = clock().now();
    fetch(kind, report);
    return report;
}

void ReportData::fetch(ReportKind kind, ReportDocument& report)
{
    qint32 count = 0;
    try {
        if (kind == ReportKind::History) {
            const std::unique_ptr<db::RecordSet> history =
                RunSql(QStringLiteral("SELECT * FROM tab_history"), kOwnClassCode,
                       db::historyConnectionString());
            count = FillReportFromRecordset(report, history.get());
        } else {
            const std::unique_ptr<db::RecordSet> roster = readRosterFields(m_settings);
            count = kind == ReportKind::Forecast
                        ? FillNumberedReport(report, roster.get())
                        : FillCollectionReport(report, roster.get(), kind == ReportKind::Collected);
        }
    } catch (const Failure&) {
        showError(kReportReadFailed);
        count = 0;
    }
    m_count = count;
}

qint32 ReportData::FillReportFromRecordset(ReportDocument& report, db::RecordSet* rows)
{
    if (!rows || rows->recordCount() == 0)
        return 0;
    return guardedFill([&] {
        // Report column j takes the record set's column j, as far as it has one.
        const size_t cells = report.layout.columns.size();
        const int paired = qMin(int(cells), rows->fieldCount());
        qint32 filled = 0;
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            QStringList row;
            row.reserve(qsizetype(cells));
            for (int f = 0; f < paired; ++f)
                row << cellText(*rows, f);
            row.resize(qsizetype(cells));
            report.rows.push_back(row);
            ++filled;
        }
        return filled;
    });
}

template <typename Keep>
qint32 ReportData::fillRoster(ReportDocument& report, db::RecordSet* roster, Keep&& keep)
{
    if (!roster || roster->recordCount() == 0)
        return 0;
    return guardedFill([&] {
        // Every roster row is numbered by its place in the whole roster, also
        // the rows a report leaves out.
        const std::unique_ptr<db::RecordSet> numbers = numberWorkTable(roster->recordCount());
        const size_t cells = report.layout.columns.size();
        const int fields = roster->fieldCount();
        qint32 listed = 0;
        numbers->moveFirst();
        for (roster->moveFirst(); !roster->eof(); roster->moveNext(), numbers->moveNext()) {
            QStringList values;
            values.reserve(fields);
            for (int f = 0; f < fields; ++f)
                values << cellText(*roster, f);
            if (!keep(values))
                continue;
            QStringList row;
            row.reserve(qsizetype(cells));
            row << cellText(*numbers, 0);
            row << values.mid(0, qsizetype(cells) - 1);
            row.resize(qsizetype(cells));
            report.rows.push_back(row);
            ++listed;
        }
        return listed;
    });
}

qint32 ReportData::FillNumberedReport(ReportDocument& report, db::RecordSet* roster)
{
    return fillRoster(report, roster, [](const QStringList&) { return true; });
}

qint32 ReportData::FillCollectionReport(ReportDocument& report, db::RecordSet* roster, bool wanted)
{
    // Looked at once, when the first row asks.
    std::optional<CollectedTest> test;
    return fillRoster(report, roster, [&](const QStringList& values) {
        if (!test)
            test.emplace(m_settings);
        return test->IsRecordCollected(values) == wanted;
    });
}

} // namespace kelvora::reports
