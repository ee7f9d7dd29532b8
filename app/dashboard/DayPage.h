#pragma once

#include "dashboard/PictureDay.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace kelvora::dashboard {

// What one page shows besides the day itself.
struct PageView
{
    QString group;    // the group whose missing records and photos are listed
    QString token;    // carried on every link the page makes; empty for none
    QDateTime readAt; // when the day was read
    int refreshSeconds = 10;
    int page = 1;    // of the group's lists, kPageRows rows each
    int barPage = 0; // of the bars, kPageRows each; 0: the chosen group's
};

// Rows of the missing list, photos of the contact sheet and bars on one
// page: the answer stays small and quick however large a group is, and
// however many groups there are.
constexpr int kPageRows = 500;

// The coordinator's page: one self-contained HTML document (no outside
// scripts, styles or fonts) with the totals, a bar per group, the chosen
// group's records without a photo (what prints) and its photos as
// thumbnails. It fetches itself again every refreshSeconds and swaps the day
// in place. Every roster value is escaped.
QByteArray renderDayPage(const PictureDay& day, const PageView& view);

// The page's own script as the page's policy allows it:
// "'sha256-…'", its hash.
QByteArray scriptSource();

// The page while there is no day to show: what it waits for, and it looks
// again by itself.
QByteArray renderWaitingPage(const QString& waiting, int refreshSeconds);

// The totals line: "已采集 812 / 1200 人".
QString totalsText(int collected, int total);

// The group a page shows: the one asked for when the roster has it,
// otherwise the first.
QString chosenGroup(const PictureDay& day, const QString& asked);

} // namespace kelvora::dashboard
