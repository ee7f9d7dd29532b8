/*
 * Builds the HTML of the collection-progress dashboard: a waiting page before any data, and a day
 * page with one bar per group, plus the chosen group's list of missing people and its photo sheet.
 * The bars and both lists are paged kPageRows at a time. Every link carries the query token. The
 * day page embeds a script that refetches the page and swaps in the fresh #day element.
 * scriptSource gives that script's SHA-256 in the 'sha256-…' form of a Content-Security-Policy
 * source.
 */
#include "dashboard/DayPage.h"

#include "base/Texts.h"

#include <QCryptographicHash>
#include <QUrl>

namespace kelvora::dashboard {
namespace {

QString esc(const QString& text)
{
    return text.toHtmlEscaped();
}

// A link of the page: the path with its query, the token kept, as an
// attribute's escaped text.
QString link(const QString& path, const QList<std::pair<QString, QString>>& items,
             const QString& token)
{
    // The token is appended last so it rides on every link, and it is left out when empty.
    QList<std::pair<QString, QString>> all = items;
    if (!token.isEmpty())
        all.append({QStringLiteral("token"), token});
    QString url = path;
    for (qsizetype i = 0; i < all.size(); ++i) {
        // The first pair opens with '?' and the rest with '&'. Only values are percent-encoded, so
        // "a b" becomes "a%20b". The finished URL is HTML-escaped, which turns '&' into "&amp;"
        // inside the attribute.
        url += QLatin1Char(i == 0 ? '?' : '&') + all[i].first + QLatin1Char('=') +
               QString::fromLatin1(QUrl::toPercentEncoding(all[i].second));
    }
    return esc(url);
}

QString groupName(const QString& value)
{
    // A group with an empty value still gets a visible label.
    return value.isEmpty() ? kvTr("（空）") : value;
}

// When printed, the bars, the photo sheet and everything marked noprint are hidden, which leaves
// the heading and the missing-people table.
const char* const kStyle = R"(
body{font-family:sans-serif;margin:1.5em;color:#222}
h1{font-size:1.4em;margin:0 0 .3em}
.totals{font-size:2em;font-weight:bold;margin:.2em 0 .6em}
.stamp{color:#777;font-size:.85em}
.bars{list-style:none;padding:0;margin:0 0 1.2em;max-width:46em}
.bars li{margin:.15em 0}
.bars a{display:grid;grid-template-columns:8em 1fr 7em;gap:.6em;align-items:center;
  color:inherit;text-decoration:none;padding:.1em .3em}
.bars a.chosen{background:#eef3ff;font-weight:bold}
.track{background:#e4e4e4;height:1em;border-radius:.2em;overflow:hidden}
.fill{display:block;background:#3a8f3a;height:100%}
.count{text-align:right;font-variant-numeric:tabular-nums}
table{border-collapse:collapse;margin:.4em 0 1.2em}
td,th{border:1px solid #bbb;padding:.2em .6em;text-align:left}
.sheet{display:flex;flex-wrap:wrap;gap:.5em}
.sheet figure{margin:0;text-align:center;font-size:.8em}
.sheet img{height:160px;display:block;background:#eee}
@media print{.bars,.sheet,.noprint{display:none}body{margin:0}}
)";

// Fetches the page again and swaps the day in place; a failed fetch keeps
// what is shown.
const char* const kRefresh = R"(
(function(){
  var every=parseInt(document.body.dataset.refresh,10)*1000;
  setInterval(function(){
    fetch(location.href,{cache:'no-store'}).then(function(r){
      if(!r.ok)throw r.status;return r.text();
    }).then(function(text){
      var fresh=new DOMParser().parseFromString(text,'text/html').getElementById('day');
      if(fresh)document.getElementById('day').replaceWith(document.adoptNode(fresh));
    }).catch(function(){});
  },every);
})();
)";

// Links to the other pages of a list (`key` names its page in the
// address), when it has more than one.
QString pageLinks(const QString& group, const QString& key, int page, int pages,
                  const QString& token)
{
    // A list that fits on one page gets no pager.
    if (pages <= 1)
        return {};
    QString html = QStringLiteral("<p class=\"pages noprint\">");
    // Each link keeps the group and sets `key` to the target page.
    const auto to = [&](int target, const QString& text) {
        return QStringLiteral("<a href=\"") +
               link(QStringLiteral("./"),
                    {{QStringLiteral("group"), group}, {key, QString::number(target)}}, token) +
               QStringLiteral("\">") + esc(text) + QStringLiteral("</a> ");
    };
    if (page > 1)
        html += to(page - 1, kvTr("上一页"));
    html += esc(kvTr("第 %1 / %2 页").arg(page).arg(pages)) + QLatin1Char(' ');
    if (page < pages)
        html += to(page + 1, kvTr("下一页"));
    return html + QStringLiteral("</p>");
}

} // namespace

QByteArray scriptSource()
{
    // Computed once over the exact bytes of kRefresh. renderDayPage embeds those bytes unchanged,
    // so any change to the embedding must keep them identical or the hash stops matching.
    static const QByteArray hash =
        "'sha256-" +
        QCryptographicHash::hash(QByteArray(kRefresh), QCryptographicHash::Sha256).toBase64() + "'";
    return hash;
}

// The waiting page reloads through a meta refresh and carries no script.
QByteArray renderWaitingPage(const QString& waiting, int refreshSeconds)
{
    QString html = kvTr("<!DOCTYPE html>\n<html lang=\"zh\"><head><meta charset=\"utf-8\">"
                        "<title>采集进度</title>");
    html += QStringLiteral("<meta http-equiv=\"refresh\" content=\"%1\"></head><body>")
                .arg(refreshSeconds);
    html += QStringLiteral("<main id=\"day\"><h1>") + esc(kvTr("采集进度")) +
            QStringLiteral("</h1><p id=\"waiting\">") + esc(waiting) + QStringLiteral("</p><p>") +
            esc(kvTr("本页每 %1 秒自动刷新。").arg(refreshSeconds)) +
            QStringLiteral("</p></main></body></html>\n");
    return html.toUtf8();
}

QString totalsText(int collected, int total)
{
    return kvTr("已采集 %1 / %2 人").arg(collected).arg(total);
}

// The asked group is used if the day has it. Otherwise the first group is chosen, or an empty
// string when there are no groups.
QString chosenGroup(const PictureDay& day, const QString& asked)
{
    if (day.hasGroup(asked))
        return asked;
    return day.groups().isEmpty() ? QString() : day.groups().first().value;
}

QByteArray renderDayPage(const PictureDay& day, const PageView& view)
{
    const QString group = chosenGroup(day, view.group);
    const QString label = day.groupLabel().isEmpty() ? kvTr("分组") : day.groupLabel();
    QString html;
    html.reserve(64 * 1024);
    html += kvTr("<!DOCTYPE html>\n<html lang=\"zh\"><head><meta charset=\"utf-8\">"
                 "<meta name=\"viewport\" content=\"width=device-width\">"
                 "<title>采集进度</title><style>");
    html += QLatin1String(kStyle);
    // The refresh script reads this value as seconds.
    html += QStringLiteral("</style></head><body data-refresh=\"%1\">").arg(view.refreshSeconds);
    html += kvTr("<main id=\"day\"><h1 class=\"noprint\">采集进度</h1>");
    html += QStringLiteral("<div class=\"totals noprint\" id=\"totals\">") +
            esc(totalsText(day.collected(), day.total())) + QStringLiteral("</div>");
    html += kvTr("<div class=\"stamp noprint\">刷新于 ") +
            esc(day.readAt().toString(QStringLiteral("HH:mm:ss"))) + QStringLiteral("</div>");

    html += QStringLiteral("<h2 class=\"noprint\">") + esc(label) + QStringLiteral("</h2>");
    // The bars come in pages too, for a grouping field with a value per
    // record; by default the page that holds the chosen group.
    const QList<GroupTally>& groups = day.groups();
    // Finds the chosen group's counts and position. When nothing matches, the counts stay 0 and
    // the position stays 0.
    int missingCount = 0;
    int takenCount = 0;
    qsizetype chosenAt = 0;
    for (qsizetype i = 0; i < groups.size(); ++i) {
        if (groups[i].value == group) {
            missingCount = groups[i].total - groups[i].collected;
            takenCount = groups[i].collected;
            chosenAt = i;
        }
    }
    // Ceiling division with a floor of one page. For example, 25 groups at 10 rows per page give
    // (25 + 9) / 10 = 3 pages.
    const int barPages = qMax(1, int((groups.size() + kPageRows - 1) / kPageRows));
    // A positive bar page in the request wins. Otherwise the page holding the chosen group is
    // used, such as page 2 for index 12 at 10 rows. The result is clamped to the pages that exist.
    const int barPage =
        qBound(1, view.barPage > 0 ? view.barPage : int(chosenAt / kPageRows) + 1, barPages);
    html += QStringLiteral("<ul class=\"bars\" id=\"bars\">");
    const qsizetype firstBar = qsizetype(barPage - 1) * kPageRows;
    for (qsizetype i = firstBar; i < qMin(groups.size(), firstBar + kPageRows); ++i) {
        const GroupTally& g = groups[i];
        // Integer percentage rounded down, so 7 of 30 gives 23. A group with no members shows 0.
        const int percent = g.total > 0 ? g.collected * 100 / g.total : 0;
        html +=
            QStringLiteral("<li><a href=\"") +
            link(QStringLiteral("./"), {{QStringLiteral("group"), g.value}}, view.token) +
            (g.value == group ? QStringLiteral("\" class=\"chosen\"") : QStringLiteral("\"")) +
            QStringLiteral(" data-group=\"") + esc(g.value) + QStringLiteral("\"><span>") +
            esc(groupName(g.value)) +
            QStringLiteral("</span><span class=\"track\"><span class=\"fill\" style=\"width:%1%\">"
                           "</span></span><span class=\"count\">%2 / %3</span></a></li>")
                .arg(percent)
                .arg(g.collected)
                .arg(g.total);
    }
    html += QStringLiteral("</ul>");
    html += pageLinks(group, QStringLiteral("bars"), barPage, barPages, view.token);

    // A single pager serves both lists. It is sized by the longer of the two lists, so both use
    // the same `from`.
    const int pages = qMax(1, (qMax(missingCount, takenCount) + kPageRows - 1) / kPageRows);
    const int page = qBound(1, view.page, pages);
    const qsizetype from = qsizetype(page - 1) * kPageRows;
    const QString pager = pageLinks(group, QStringLiteral("page"), page, pages, view.token);

    const QList<DayRecord> missing = day.records(group, false, from, kPageRows);
    html += QStringLiteral("<h2>") + esc(label) + QStringLiteral(" ") + esc(groupName(group)) +
            kvTr("：尚未采集 %1 人</h2>").arg(missingCount);
    html += pager;
    html += kvTr("<table id=\"missing\"><thead><tr><th>序号</th><th>编号</th><th>姓名</th>"
                 "</tr></thead><tbody>");
    for (qsizetype i = 0; i < missing.size(); ++i) {
        // Row numbers continue across pages: the first row of page 2 at 10 rows is numbered 11.
        html += QStringLiteral("<tr><td>%1</td><td>").arg(from + i + 1) + esc(missing[i].index) +
                QStringLiteral("</td><td>") + esc(missing[i].name) + QStringLiteral("</td></tr>");
    }
    html += QStringLiteral("</tbody></table>");

    const QList<DayRecord> taken = day.records(group, true, from, kPageRows);
    html += kvTr("<h2 class=\"noprint\">照片一览（%1 张）</h2><div class=\"sheet\" "
                 "id=\"sheet\">")
                .arg(takenCount);
    for (const DayRecord& r : taken) {
        // Each photo is loaded lazily from photo?id=<index>, and the link carries the token.
        html += QStringLiteral("<figure><img loading=\"lazy\" alt=\"\" src=\"") +
                link(QStringLiteral("photo"), {{QStringLiteral("id"), r.index}}, view.token) +
                QStringLiteral("\"><figcaption>") + esc(r.name) +
                QStringLiteral("</figcaption></figure>");
    }
    html += QStringLiteral("</div>") + pager + QStringLiteral("</main><script>");
    // Embedded verbatim, so its bytes match the hash from scriptSource.
    html += QLatin1String(kRefresh);
    html += QStringLiteral("</script></body></html>\n");
    return html.toUtf8();
}

} // namespace kelvora::dashboard
