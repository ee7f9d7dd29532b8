/*
 * Keeps the figures of the capture window's progress line. photoStored counts each stored photo
 * and stamps its time. figures drops stamps older than fifteen minutes, scales the rest to an
 * hourly pace and, in roster mode, reuses a cached set of uncollected records until it is a minute
 * old or belongs to another roster. Between counts, photoStored removes each stored index value
 * from that set, so the missing figure falls without a query. progressText turns the figures into
 * the line's text.
 */
#include "capture/CaptureProgress.h"

#include "base/Environment.h"
#include "base/Failure.h"
#include "base/Texts.h"
#include "reports/ReportData.h"

namespace kelvora {
namespace {

// The pace is that of the last quarter of an hour.
constexpr qint64 kPaceWindowSecs = 15 * 60;
// Four fifteen-minute windows make an hour: 12 photos in the window give 48 per hour.
constexpr int kPaceWindowsPerHour = 4;
constexpr qint64 kCountEverySecs = 60;

// What a count is of: another roster, index field or storage is counted anew.
QString countedRoster(const AppSettings& s)
{
    // The parts are joined with a NUL so that different settings cannot run together into one key.
    // A change to any of them forces a recount.
    return QStringList{
        s.rDataBaseConnStr, s.rDataBaseTableName, s.chosenDataFields().value(0).field,
        s.PhotoSaveFlag,    s.SaveCatalogue(),    s.PhotoSaveData[0]}
        .join(QChar(0));
}

} // namespace

QString progressText(const ProgressFigures& figures, const QDateTime& now)
{
    QString text = kvTr("本次 %1 张 · 每小时 %2 张").arg(figures.session).arg(figures.perHour);
    if (figures.missing)
        text += kvTr(" · 尚缺 %1 人").arg(*figures.missing);
    if (figures.finishing) {
        // A finish on the current day shows only the time; any other day also names the month and
        // day.
        const QString format = figures.finishing->date() == now.date() ? QStringLiteral("HH:mm")
                                                                       : kvTr("M月d日 HH:mm");
        text += kvTr(" · 预计 %1 完成").arg(figures.finishing->toString(format));
    }
    return text;
}

void CaptureProgress::photoStored(const QString& indexValue)
{
    ++m_session;
    m_recent.append(clock().now());
    // Nothing is taken off before the first count, or for a directly named photo.
    if (m_missing && !indexValue.isEmpty())
        m_missing->remove(indexValue);
}

ProgressFigures CaptureProgress::figures(const AppSettings& s)
{
    const QDateTime now = clock().now();
    const QDateTime paceStart = now.addSecs(-kPaceWindowSecs);
    // Stamps are appended in time order, so the stale ones are all at the front.
    while (!m_recent.isEmpty() && m_recent.first() <= paceStart)
        m_recent.removeFirst();

    ProgressFigures f;
    f.session = m_session;
    f.perHour = int(m_recent.size()) * kPaceWindowsPerHour;
    if (!s.rosterMode())
        return f;

    const QString roster = countedRoster(s);
    // A clock that has moved back to before the last count also forces a recount.
    const bool stale = !m_countedAt.isValid() || roster != m_countedRoster ||
                       m_countedAt.secsTo(now) >= kCountEverySecs || now < m_countedAt;
    if (stale) {
        m_countedAt = now;
        m_countedRoster = roster;
        try {
            m_missing = reports::uncollectedRecords(s);
        } catch (const Failure&) {
            // The query's own errors are shown; the line goes without the count.
            m_missing.reset();
        }
    }
    if (!m_missing)
        return f;
    f.missing = m_missing->size();
    if (f.perHour > 0 && *f.missing > 0)
        f.finishing = now.addSecs(*f.missing * 3600 / f.perHour);
    return f;
}

} // namespace kelvora
