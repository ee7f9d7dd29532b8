// How long the viewer takes to show a 100,000-row roster report: the layout
// of every page (the footer names the page count, so page 1 waits for the
// last) and the painting of the first page. Three runs; the median is shown.
//
//   bench_report_layout [--rows N]

#include "base/StationFolder.h"
#include "reports/ReportLayoutFile.h"
#include "reports/kit/ReportPages.h"
#include "testsupport/TempStation.h"
#include "ui/WorkingFiles.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cstdio>

using namespace kelvora;
using namespace kelvora::reports;

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    int rows = 100000;
    const QStringList args = app.arguments();
    if (const qsizetype i = args.indexOf(QStringLiteral("--rows")); i > 0 && i + 1 < args.size())
        rows = args[i + 1].toInt();

    test::TempStation station;
    UnpackWorkingFiles();
    ReportDocument d;
    d.layout = loadReportLayout(templatePath(ReportKind::Forecast));
    d.printTime = QDateTime::currentDateTime();
    for (int i = 1; i <= rows; ++i)
        d.rows.push_back({QString::number(i), QStringLiteral("S%1").arg(i, 6, 10, QLatin1Char('0')),
                          QStringLiteral("学生%1").arg(i), QStringLiteral("三年级二班"),
                          QStringLiteral("男")});

    double layouts[3], firsts[3];
    int pages = 0;
    for (int run = 0; run < 3; ++run) {
        QElapsedTimer t;
        t.start();
        const ReportPages laid(d);
        layouts[run] = t.nsecsElapsed() / 1e6;
        QImage screen(800, 1130, QImage::Format_RGB32);
        QPainter painter(&screen);
        t.restart();
        laid.paintPage(painter, 0);
        firsts[run] = t.nsecsElapsed() / 1e6;
        pages = laid.pageCount();
    }
    std::sort(std::begin(layouts), std::end(layouts));
    std::sort(std::begin(firsts), std::end(firsts));
    std::printf("%d rows, %d pages\n", rows, pages);
    std::printf("  layout of every page  %9.1f ms\n", layouts[1]);
    std::printf("  first page painted    %9.1f ms\n", firsts[1]);
    return 0;
}
