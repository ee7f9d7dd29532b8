// How long the viewer takes to show page 1 of a 100,000-row roster report,
// timed from the rows being read to page 1 painted (the footer names the
// page count, so every row's height is known before). Three runs; the median
// is shown, then the process's peak memory.
//
//   bench_report_layout [--rows N]

#include "PeakMemory.h"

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

    double shown[3];
    int pages = 0;
    for (double& ms : shown) {
        QImage screen(800, 1130, QImage::Format_RGB32);
        QPainter painter(&screen);
        QElapsedTimer t;
        t.start();
        const ReportPages laid(d);
        laid.paintPage(painter, 0);
        ms = static_cast<double>(t.nsecsElapsed()) / 1e6;
        pages = laid.pageCount();
    }
    std::sort(std::begin(shown), std::end(shown));
    std::printf("%d rows, %d pages\n", rows, pages);
    std::printf("page 1 shown after %.0f ms\n", shown[1]);
    std::printf("peak memory %.1f MB\n", static_cast<double>(peakKilobytes()) / 1024.0);
    return 0;
}
