/*
 * Builds reports by hand in the shape the forecast template gives them, and runs the command-line
 * PDF readers that tests check exports with. forecast() fills the template's layout with generated
 * roster rows and a fixed print time, so page text is the same on every run. tool() and run()
 * locate and start a reader and fail the current test when it is missing, times out or exits
 * non-zero. The pdf helpers parse what those readers print.
 */
#pragma once

// Reports as the templates lay them out, filled by hand, and the outside
// programs that read what the report layer writes.

#include "reports/ReportDocument.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace kelvora::reports::fixture {

inline TextStyle style(const char* family, double points, bool bold = false,
                       QColor colour = Qt::black)
{
    return TextStyle{QString::fromUtf8(family), points, bold, colour};
}

// The forecast template: a numbered roster with index, subject and two
// reference fields.
inline ReportLayout forecastLayout()
{
    ReportLayout l;
    l.title = QStringLiteral("采集顺序预报报表");
    l.heading = QStringLiteral("采 集 顺 序 预 报 报 表");
    l.headingStyle = style("幼圆", 14.25, true);
    l.headingHeightCm = 1.32292;
    l.bodyStyle = style("宋体", 10.5);
    l.marginsCm = QMarginsF(1, 2, 1, 2);
    l.pageHeaderHeightCm = 1;
    l.pageStyle = style("宋体", 7.5, false, QColor(0xC0, 0xC0, 0xC0));
    l.headerText = QStringLiteral("Tarnivel系统V1.0");
    l.headerTextLeftCm = 10.5;
    l.printTimeFormat = QStringLiteral("'报表打印时间：'yyyy'年'MM'月'dd'日' HH:mm:ss");
    l.printTimeLeftCm = 13.4;
    l.pageFooterHeightCm = 1;
    l.footerFormat = QStringLiteral("第%1页 -- 共%2页");
    l.columns = {{QStringLiteral("Field1"), QStringLiteral("序号"), 2.19, true},
                 {QStringLiteral("Field2"), QStringLiteral("索引字段[学号]"), 4.5},
                 {QStringLiteral("Field3"), QStringLiteral("主题字段[姓名]"), 4.5},
                 {QStringLiteral("Field4"), QStringLiteral("参考字段[班级]"), 4.5},
                 {QStringLiteral("Field5"), QStringLiteral("参考字段"), 4.5}};
    l.titleStyle = style("宋体", 9, true);
    l.titleBackground = QColor(0xC0, 0xC0, 0xC0);
    l.titleRowHeightCm = 0.635;
    l.cellStyle = style("宋体", 9);
    l.rowBackgrounds = {QColor(0xF2, 0xF2, 0xF2), QColor(0xE0, 0xE0, 0xE0)};
    l.rowHeightCm = 0.635;
    return l;
}

inline QString rosterName(int i)
{
    static const QStringList family = {QStringLiteral("王"), QStringLiteral("李"),
                                       QStringLiteral("张"), QStringLiteral("刘")};
    static const QStringList given = {QStringLiteral("晓明"), QStringLiteral("丽华"),
                                      QStringLiteral("建国"), QStringLiteral("雪梅"),
                                      QStringLiteral("志强")};
    // Surnames cycle with each row and given names every four rows. So row 5 takes the second of
    // each, and the 20 pairs repeat after row 20.
    return family[i % family.size()] + given[(i / 4) % given.size()];
}

// A forecast of `count` roster rows printed at a fixed time.
inline ReportDocument forecast(int count)
{
    ReportDocument d;
    d.layout = forecastLayout();
    // A fixed print time keeps the page header's text the same on every run.
    d.printTime = QDateTime(QDate(2026, 9, 1), QTime(8, 5, 9));
    // Row i holds its number, an identifier made of a fixed prefix and i padded to four digits
    // (row 7 ends in 0007), a name, a class number i % 3 + 1, and an empty last cell.
    for (int i = 1; i <= count; ++i)
        d.rows.push_back({QString::number(i), QStringLiteral("2026%1").arg(i, 4, 10, QChar('0')),
                          rosterName(i), QStringLiteral("一年级%1班").arg(i % 3 + 1), QString()});
    return d;
}

// The program's path; the test fails when it is not installed.
inline QString tool(const char* name)
{
    // An absolute name is used as it is; any other name is looked up on the PATH.
    const QString path = QFileInfo(QLatin1String(name)).isAbsolute()
                             ? QLatin1String(name)
                             : QStandardPaths::findExecutable(QLatin1String(name));
    if (path.isEmpty())
        QTest::qFail(
            qPrintable(
                QStringLiteral("%1 is missing: run scripts/deps.sh").arg(QLatin1String(name))),
            __FILE__, __LINE__);
    return path;
}

// What a reader prints, as text.
inline QString run(const char* program, const QStringList& arguments)
{
    QProcess p;
    p.start(tool(program), arguments);
    // A reader gets a minute. A timeout or a non-zero exit fails the test with the reader's error
    // output.
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        QTest::qFail(qPrintable(QStringLiteral("%1 failed: %2")
                                    .arg(QLatin1String(program),
                                         QString::fromUtf8(p.readAllStandardError()))),
                     __FILE__, __LINE__);
    return QString::fromUtf8(p.readAllStandardOutput());
}

inline int pdfPages(const QString& pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    // Reads the count from pdfinfo's Pages line; if no such line appears, toInt on the empty
    // capture gives 0.
    return pages.match(run("pdfinfo", {pdf})).captured(1).toInt();
}

// The text of each page as pdftotext reads it.
inline QStringList pdfPageTexts(const QString& pdf)
{
    QStringList pages = run("pdftotext", {QStringLiteral("-layout"), pdf, QStringLiteral("-")})
                            .split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    return pages;
}

} // namespace kelvora::reports::fixture
