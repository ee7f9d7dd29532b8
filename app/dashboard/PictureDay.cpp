/*
 * Builds a snapshot of the picture day from the bound roster. read walks each record once, asks
 * the reports' collected test whether its photo is stored, and tallies each group. Groups are then
 * sorted in natural order and indexed, and each group's record positions are split into
 * without-photo and with-photo lists, so records hands out a slice of one group without scanning
 * the others. changeMark joins file marks of the roster, the photo folder and the station history
 * into the value WatchedDay compares between looks.
 */
#include "dashboard/PictureDay.h"

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/StationFolder.h"
#include "dashboard/Station.h"
#include "datasource/ConnectionString.h"
#include "datasource/RecordSet.h"
#include "datasource/ValueText.h"
#include "reports/ReportData.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace kelvora::dashboard {
namespace {

// The data fields are the index field, the subject field and then the
// reference fields.
constexpr int kSubjectField = 1;
// A roster without a third field gives every record an empty group, so all fall in one group.
constexpr int kGroupField = 2;

// Runs of digits compare by their number ("2班" before "10班"), the rest by
// its characters, in any locale.
bool naturalLess(const QString& a, const QString& b)
{
    // "2班" against "10班": the runs "2" and "10" differ in length and 1 < 2, so "2班" comes first;
    // "007" and "7" are equal as numbers and the scan goes on.
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            const qsizetype si = i;
            const qsizetype sj = j;
            while (i < a.size() && a[i].isDigit())
                ++i;
            while (j < b.size() && b[j].isDigit())
                ++j;
            // Leading zeros aside, the longer run is the larger number.
            const QString na = a.mid(si, i - si).remove(QRegularExpression(QStringLiteral("^0+")));
            const QString nb = b.mid(sj, j - sj).remove(QRegularExpression(QStringLiteral("^0+")));
            if (na.size() != nb.size())
                return na.size() < nb.size();
            if (na != nb)
                return na < nb;
            continue;
        }
        // Other characters compare by UTF-16 code unit, not by locale.
        if (a[i] != b[j])
            return a[i] < b[j];
        ++i;
        ++j;
    }
    // When one string runs out, the one with less left is smaller, so a prefix sorts first; equal
    // strings give false.
    return a.size() - i < b.size() - j;
}

} // namespace

PictureDay PictureDay::read(const AppSettings& s)
{
    const QList<DataField> chosen = s.chosenDataFields();
    if (chosen.isEmpty() || s.rDataBaseConnStr.isEmpty())
        throw Failure(QStringLiteral("No roster is bound"), ErrorNumber::InvalidCall);
    const std::unique_ptr<db::RecordSet> roster = reports::readRosterFields(s);
    if (!roster)
        throw Failure(QStringLiteral("The roster could not be read"), ErrorNumber::CannotReadFile);
    const reports::CollectedTest test(s);

    PictureDay day;
    // The settings are copied into the day, so its photo lookups do not depend on the caller's
    // settings object.
    day.m_settings = std::make_shared<const AppSettings>(s);
    day.m_readAt = clock().now();
    if (chosen.size() > kGroupField)
        day.m_groupLabel = chosen[kGroupField].label;
    const int fields = roster->fieldCount();
    day.m_records.reserve(roster->recordCount());
    QStringList values;
    for (roster->moveFirst(); !roster->eof(); roster->moveNext()) {
        values.clear();
        for (int f = 0; f < fields; ++f)
            values << db::fieldText(*roster, f);
        DayRecord record;
        record.index = values.value(0);
        record.name = fields > kSubjectField ? values[kSubjectField] : record.index;
        // Values are trimmed, so "2班 " and "2班" fall into one group.
        record.group = values.value(kGroupField).trimmed();
        record.collected = test.IsRecordCollected(values);
        day.m_collected += record.collected ? 1 : 0;
        auto at = day.m_groupIndex.find(record.group);
        if (at == day.m_groupIndex.end()) {
            at = day.m_groupIndex.insert(record.group, day.m_groups.size());
            day.m_groups.append({record.group, 0, 0});
        }
        GroupTally& tally = day.m_groups[*at];
        ++tally.total;
        tally.collected += record.collected ? 1 : 0;
        day.m_records.append(std::move(record));
    }

    std::sort(
        day.m_groups.begin(), day.m_groups.end(),
        [](const GroupTally& a, const GroupTally& b) { return naturalLess(a.value, b.value); });
    // Sorting moved the tallies, so the index is rebuilt to their new places before m_members is
    // laid out in that same order.
    for (qsizetype i = 0; i < day.m_groups.size(); ++i)
        day.m_groupIndex[day.m_groups[i].value] = i;
    // A page lists a slice of one group: found without a look at the rest.
    day.m_members.resize(day.m_groups.size());
    for (qsizetype i = 0; i < day.m_records.size(); ++i) {
        const DayRecord& r = day.m_records[i];
        // Records go in roster order, so each list is in roster order too; slot 0 holds those
        // without a photo and slot 1 those with one.
        day.m_members[day.m_groupIndex.value(r.group)][r.collected ? 1 : 0].append(i);
    }
    return day;
}

QList<DayRecord> PictureDay::records(const QString& group, bool collected, qsizetype from,
                                     qsizetype count) const
{
    const auto at = m_groupIndex.constFind(group);
    if (at == m_groupIndex.cend())
        return {};
    const QList<qsizetype>& members = m_members[*at][collected ? 1 : 0];
    // from is clamped into range, and a negative count takes the rest: with 1200 members, from
    // 1000 and count 500 give records 1000 to 1199.
    from = qBound(qsizetype(0), from, members.size());
    const qsizetype end = count < 0 ? members.size() : qMin(members.size(), from + count);
    QList<DayRecord> found;
    found.reserve(end - from);
    for (qsizetype i = from; i < end; ++i)
        found.append(m_records[members[i]]);
    return found;
}

QByteArray PictureDay::changeMark(const AppSettings& s, bool& complete)
{
    QByteArray mark;
    const db::RoutePlan route = db::planRoute(s.rDataBaseConnStr);
    // Only the ODBC route counts as a server roster; every other route is marked through its file
    // or folder.
    complete = route.route != db::Route::Odbc;
    if (complete) {
        // SQLite writes go to its log first; a dBASE folder holds a file per table.
        mark += fileMark(route.target);
        mark += fileMark(route.target + QStringLiteral("-wal"));
        if (QFileInfo(route.target).isDir()) {
            for (const QFileInfo& f : QDir(route.target).entryInfoList(QDir::Files))
                mark += fileMark(f.filePath());
        }
    }
    // A photo is published under its name by a rename, which touches the folder.
    if (s.PhotoSaveFlag == QLatin1String("F"))
        mark += fileMark(s.SaveCatalogue());
    const QString history = StationFolder::file(QStringLiteral("data/History.db"));
    mark += fileMark(history);
    mark += fileMark(history + QStringLiteral("-wal"));
    return mark;
}

} // namespace kelvora::dashboard
