#pragma once

#include "settings/AppSettings.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>

#include <optional>

namespace kelvora {

// What the progress line of the capture window shows.
struct ProgressFigures
{
    int session = 0;                    // photos this station stored this session
    int perHour = 0;                    // stored in the last 15 minutes, times four
    std::optional<qsizetype> missing;   // roster records still without a photo
    std::optional<QDateTime> finishing; // when they would be done at this pace
    bool operator==(const ProgressFigures&) const = default;
};

// "本次 12 张 · 每小时 48 张 · 尚缺 240 人 · 预计 15:40 完成"; the parts
// without figures are left out, and a day other than `now`'s is named.
QString progressText(const ProgressFigures& figures, const QDateTime& now);

// The progress of a picture day at this station: the photos it stored, its
// pace, and the roster records still without a photo. The roster is counted
// at most once a minute, and between counts the station's own photos take
// their records off; a capture never waits for a count. Times come from the
// clock seam.
class CaptureProgress
{
public:
    // A photo was stored, for the roster record with that index value (empty
    // when it was named directly).
    void photoStored(const QString& indexValue);
    // The figures now; counts the roster first when the last count is a
    // minute old or was of another roster. In direct naming nothing is
    // missing and nothing is counted.
    ProgressFigures figures(const AppSettings& s);

private:
    int m_session = 0;
    QList<QDateTime> m_recent; // the last 15 minutes' photos
    std::optional<QSet<QString>> m_missing;
    QDateTime m_countedAt;
    QString m_countedRoster;
};

} // namespace kelvora
