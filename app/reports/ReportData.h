#pragma once

#include "base/Texts.h"
#include "reports/ReportDocument.h"
#include "settings/AppSettings.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace kelvora::db {
class RecordSet;
}

namespace kelvora::reports {

inline const QString kWorkTableBroken = kvTr("系统库有误，请再次运行本系统。");
inline const QString kReportLoadFailed = kvTr("报表载入错误。");
inline const QString kReportReadFailed = kvTr("数据库读取错误。");
inline const QString kReportFillFailed = kvTr("报表输出错误。");

// The title a report kind is shown under.
QString reportTitle(ReportKind kind);

// The chosen data fields (index field first) of every roster row, in the
// roster's own order; none when the roster could not be read (RunSql has
// shown why).
std::unique_ptr<db::RecordSet> readRosterFields(const AppSettings& s);

// Whether a roster row's photo is stored, answered for a whole fill from one
// look at the storage: one listing of the storage folder for photos stored
// as files, one query for the index values whose photo field is not null for
// photos stored in the roster.
class CollectedTest
{
public:
    // Throws Failure when the query fails; RunSql has then shown why.
    explicit CollectedTest(const AppSettings& s);

    // values: one roster row's data-field texts as read (index field
    // first); blanks count.
    bool IsRecordCollected(const QStringList& values) const;

private:
    enum class Storage
    {
        Files,
        Database,
        None
    };
    Storage m_storage = Storage::None;
    QString m_prefix;
    QString m_suffix;
    QSet<QString> m_present; // file names, or index values with a photo
};

// The index values of the roster rows whose photo is not stored yet, as the
// report of those not collected lists them; nothing when the roster could
// not be read (RunSql has shown why). Throws like CollectedTest.
std::optional<QSet<QString>> uncollectedRecords(const AppSettings& s);

// The data of the report tab without its viewer: which report, its template,
// its rows from the history or the roster, and the count display. Messages
// go to the operator as each step fails.
class ReportData
{
public:
    explicit ReportData(const AppSettings& s) : m_settings(s) {}

    // The report of that kind, filled; nothing when it could not be loaded
    // (or, for a roster report, no roster is connected: the report shown so
    // far stays).
    std::optional<ReportDocument> SelectReport(ReportKind kind);
    // The count display: the rows of the last filled report.
    qint32 count() const { return m_count; }

    // Empties the working table that numbers roster rows (made when it is
    // missing); false when it could not be reached.
    static bool ClearWorkTable();

private:
    void fetch(ReportKind kind, ReportDocument& report);
    qint32 FillReportFromRecordset(ReportDocument& report, db::RecordSet* rows);
    qint32 FillNumberedReport(ReportDocument& report, db::RecordSet* roster);
    qint32 FillCollectionReport(ReportDocument& report, db::RecordSet* roster, bool wanted);
    template <typename Keep>
    qint32 fillRoster(ReportDocument& report, db::RecordSet* roster, Keep&& keep);

    const AppSettings& m_settings;
    qint32 m_count = 0;
};

} // namespace kelvora::reports
