#pragma once

#include "settings/AppSettings.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>

#include <array>
#include <memory>

namespace kelvora::dashboard {

// One roster record as the coordinator sees it.
struct DayRecord
{
    QString index;
    QString name; // the subject field's value; the index value without one
    QString group;
    bool collected = false;
};

// The records of one value of the grouping field.
struct GroupTally
{
    QString value;
    int total = 0;
    int collected = 0;
};

// The picture day at one moment: every roster record with whether its photo
// is stored, judged as the reports judge it (one look at the storage). The
// records are grouped by the first reference field (by class, say); a roster
// without one is one group.
class PictureDay
{
public:
    // Reads the bound roster and the storage. Throws Failure when either
    // cannot be read.
    static PictureDay read(const AppSettings& s);
    // A mark that changes whenever what `read` would find may have: the
    // roster's file, the photo folder, the station's history. `complete` is
    // false for a roster on a server, whose changes no file shows.
    static QByteArray changeMark(const AppSettings& s, bool& complete);

    // The settings it was read with (the photos are found through them).
    const AppSettings& settings() const { return *m_settings; }

    // When it was read.
    QDateTime readAt() const { return m_readAt; }
    int total() const { return int(m_records.size()); }
    int collected() const { return m_collected; }
    // The grouping field's label ("班级"); empty without a reference field.
    QString groupLabel() const { return m_groupLabel; }
    // One tally per value, in natural order ("2班" before "10班").
    const QList<GroupTally>& groups() const { return m_groups; }
    bool hasGroup(const QString& value) const { return m_groupIndex.contains(value); }
    // The records of a group with or without a stored photo, in roster
    // order: `count` of them from the `from`th on (all with -1).
    QList<DayRecord> records(const QString& group, bool collected, qsizetype from = 0,
                             qsizetype count = -1) const;

private:
    QList<DayRecord> m_records;
    QList<GroupTally> m_groups;
    QHash<QString, qsizetype> m_groupIndex;
    // Per group (as m_groups), its records' places without and with a photo.
    QList<std::array<QList<qsizetype>, 2>> m_members;
    std::shared_ptr<const AppSettings> m_settings;
    QString m_groupLabel;
    QDateTime m_readAt;
    int m_collected = 0;
};

} // namespace kelvora::dashboard
