/*
 * Checks how ReportPages splits a report into pages and places its rows, and how printing and
 * preview use those pages. Layout tests build ReportPages from the fixture's forecast report with
 * some cells changed, then inspect each Page's heading flag, titleTop and the PlacedRow positions
 * and heights, in units of which kUnitsPerInch make an inch. Print tests hand printReport and
 * previewReport a callback in place of running the dialog; its return value stands for the
 * dialog's result. The PDFs written are measured with the fixture's helpers and pdfinfo.
 */
#include "reports/kit/ReportExport.h"
#include "reports/kit/ReportPages.h"
#include "reports/kit/ReportPrinting.h"
#include "reports/kit/tests/ReportFixture.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvora::reports;
using namespace kelvora::reports::fixture;

class TestReportPages : public QObject
{
    Q_OBJECT

private slots:
    void everyRowOnceInOrder_data();
    void everyRowOnceInOrder();
    void longTextGrowsItsRow();
    void oneLineWhileTheTextFits_data();
    void oneLineWhileTheTextFits();
    void rowTallerThanAPageStandsAlone();
    void pageAgainAfterManyOthers();
    void printedPagesCarryHeadersAndTitles();
    void cancelledPrintWritesNothing();
    void printsOnThePaperChosen();
    void previewHasThePdfsPages();

private:
    QTemporaryDir m_dir;
};

void TestReportPages::everyRowOnceInOrder_data()
{
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("manyPages");
    // An empty report still gets one page; 300 rows must spill past the first page while 10 must
    // not.
    QTest::addRow("empty report: one page") << 0 << false;
    QTest::addRow("ten rows") << 10 << false;
    QTest::addRow("a school of 300") << 300 << true;
}

void TestReportPages::everyRowOnceInOrder()
{
    QFETCH(int, rows);
    QFETCH(bool, manyPages);
    const ReportPages pages(forecast(rows));
    QCOMPARE(pages.pageCount() > 1, manyPages);
    int next = 0;
    // bottom is the paper height less 3 cm turned into layout units; each row must end above it,
    // with 0.01 allowed for rounding.
    const double bottom = pages.paperSize().height() - ReportPages::kUnitsPerInch * 3 / 2.54;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const ReportPages::Page& p = pages.page(i);
        // Only the first page carries the heading.
        QCOMPARE(p.heading, i == 0);
        // Only the last page may hold no rows, which is how an empty report still yields one page.
        QVERIFY(i == pages.pageCount() - 1 || !p.rows.empty());
        double y = 0;
        for (const ReportPages::PlacedRow& r : p.rows) {
            QCOMPARE(r.row, next++);
            // Each row starts below the column titles and no higher than where the previous row
            // ended.
            QVERIFY(r.y > p.titleTop && r.y >= y);
            y = r.y + r.height;
            QVERIFY2(y <= bottom + 0.01, "a row runs into the page footer");
        }
    }
    // next reaching the row count shows every row was placed once, in order.
    QCOMPARE(next, rows);
}

void TestReportPages::longTextGrowsItsRow()
{
    ReportDocument d = forecast(3);
    const ReportPages plain(d);
    d.rows[1][3] = QString(60, QChar(0x73ED));        // far wider than its 4.5 cm column
    d.rows[2][3] = QStringLiteral("one\ntwo\rthree"); // the least height holds two lines
    const ReportPages grown(d);
    const auto height = [](const ReportPages& p, int row) {
        return p.page(0).rows[static_cast<std::size_t>(row)].height;
    };
    // An untouched row keeps its height, while row 1's sixty wide characters need more than two
    // lines.
    QCOMPARE(height(grown, 0), height(plain, 0));
    QVERIFY(height(grown, 1) > 2 * height(plain, 1));
    QVERIFY(height(grown, 2) > height(plain, 2));

    // In a large font an empty row is as high as a row of one line.
    ReportDocument large = forecast(1);
    // At 24 points a one-line row is taller than at the default size, and the appended empty row
    // matches it instead of shrinking.
    large.layout.cellStyle.points = 24;
    large.rows.push_back(QStringList(5, QString()));
    const ReportPages largePages(large);
    QVERIFY(height(largePages, 0) > height(plain, 0));
    QCOMPARE(height(largePages, 1), height(largePages, 0));
}

void TestReportPages::oneLineWhileTheTextFits_data()
{
    QTest::addColumn<QString>("unit");
    QTest::addRow("wide letters") << QStringLiteral("W");
    QTest::addRow("narrow letters") << QStringLiteral("il");
    QTest::addRow("digits") << QStringLiteral("0");
    QTest::addRow("ideographs") << QStringLiteral("班");
    QTest::addRow("kerned pair") << QStringLiteral("-J");
    QTest::addRow("accents") << QStringLiteral("ŵi");
    QTest::addRow("kana") << QStringLiteral("ヷ゚");
}

// A text as wide as its column stays on one line; a little more breaks it.
void TestReportPages::oneLineWhileTheTextFits()
{
    QFETCH(QString, unit);
    ReportDocument d = forecast(0);
    d.layout.columns = {{QStringLiteral("Field1"), QStringLiteral("T"), 4.0}};
    const QFontMetricsF metrics(reportFont(d.layout.cellStyle));
    // The text width is the 4 cm column less 0.05 cm on each side, 3.9 cm, turned into layout
    // units.
    const double width = (4.0 - 2 * 0.05) / 2.54 * ReportPages::kUnitsPerInch;
    QString fits;
    // Adds whole units until one more would pass the width, measuring the whole string so kerning
    // and combining marks count.
    while (metrics.horizontalAdvance(fits + unit) <= width)
        fits += unit;
    d.rows = {{QStringLiteral("x")}, {fits}, {fits + unit}};
    const ReportPages pages(d);
    const std::vector<ReportPages::PlacedRow> rows = pages.page(0).rows;
    // Text exactly filling the width is as high as the one-letter row; one more unit must wrap.
    QCOMPARE(rows[1].height, rows[0].height);
    QVERIFY(rows[2].height > rows[0].height);
}

void TestReportPages::rowTallerThanAPageStandsAlone()
{
    ReportDocument d = forecast(3);
    // A cell of 3000 characters makes row 1 taller than a page.
    d.rows[1][2] = QString(3000, QChar(0x540D));
    const ReportPages pages(d);
    // Three pages with one row each: the tall row neither joins row 0's page nor lets row 2 follow
    // it.
    QCOMPARE(pages.pageCount(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(pages.page(i).rows.size(), std::size_t(1));
        QCOMPARE(pages.page(i).rows[0].row, i);
    }
}

// Only the last pages painted are kept laid out: a page painted again after
// many others is laid out anew, the same.
void TestReportPages::pageAgainAfterManyOthers()
{
    ReportDocument d = forecast(600);
    d.rows[3][2] = QStringLiteral("one\ntwo");
    d.rows[5][3] = QString(30, QChar(0x73ED));
    const ReportPages pages(d);
    QVERIFY(pages.pageCount() > 12);
    const auto painted = [&](int index) {
        // Every painting uses the same image size and 50 dots per inch, so two paintings of one
        // page can be compared pixel for pixel.
        QImage image(420, 594, QImage::Format_RGB32);
        image.setDotsPerMeterX(qRound(50 / 0.0254));
        image.setDotsPerMeterY(qRound(50 / 0.0254));
        image.fill(Qt::white);
        QPainter painter(&image);
        pages.paintPage(painter, index);
        return image;
    };
    const QImage first = painted(0);
    for (int i = 1; i < pages.pageCount(); ++i)
        painted(i);
    QVERIFY(painted(0) == first);
}

void TestReportPages::printedPagesCarryHeadersAndTitles()
{
    const ReportDocument d = forecast(120);
    const int count = ReportPages(d).pageCount();
    QVERIFY(count >= 3);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("printed.pdf")));
    QStringList asked;
    // The callback records each dialog's class and accepts it; only the print dialog may be asked.
    QVERIFY(printReport(d, printer, [&](QDialog& dialog) {
        asked << dialog.metaObject()->className();
        return int(QDialog::Accepted);
    }));
    QCOMPARE(asked, QStringList{QStringLiteral("QPrintDialog")});

    QCOMPARE(pdfPages(printer.outputFileName()), count);
    const QStringList texts = pdfPageTexts(printer.outputFileName());
    QCOMPARE(texts.size(), count);
    for (int i = 0; i < count; ++i) {
        const QString& t = texts[i];
        QVERIFY2(t.contains(QStringLiteral("Tarnivel系统V1.0")), qPrintable(t));
        QVERIFY(t.contains(QStringLiteral("报表打印时间：2026年09月01日 08:05:09")));
        // Each page's footer carries its own number and the page count.
        QVERIFY(t.contains(QStringLiteral("第%1页 -- 共%2页").arg(i + 1).arg(count)));
        QVERIFY(t.contains(QStringLiteral("序号")));
        // The reader joins the heading's spaced characters.
        QCOMPARE(QString(t).remove(QLatin1Char(' ')).contains(QStringLiteral("采集顺序预报报表")),
                 i == 0);
    }
    QVERIFY(texts[0].contains(rosterName(1)));
    QVERIFY(texts[count - 1].contains(QStringLiteral("20260120")));
}

void TestReportPages::cancelledPrintWritesNothing()
{
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("cancelled.pdf")));
    // A rejected print dialog makes printReport return false, and no PDF is written.
    QVERIFY(!printReport(forecast(5), printer, [](QDialog&) { return int(QDialog::Rejected); }));
    QVERIFY(!QFile::exists(printer.outputFileName()));
}

void TestReportPages::printsOnThePaperChosen()
{
    const ReportDocument d = forecast(120);
    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("landscape.pdf")));
    QVERIFY(printReport(d, printer, [](QDialog& dialog) {
        // The orientation set on the dialog's printer must reach the layout: landscape pages hold
        // fewer rows, so more pages print.
        static_cast<QPrintDialog&>(dialog).printer()->setPageOrientation(QPageLayout::Landscape);
        return int(QDialog::Accepted);
    }));
    const int landscape =
        ReportPages(d, QPageSize(QPageSize::A4), QPageLayout::Landscape).pageCount();
    QVERIFY(landscape > ReportPages(d).pageCount());
    QCOMPARE(pdfPages(printer.outputFileName()), landscape);
    const QString info = run("pdfinfo", {printer.outputFileName()});
    // pdfinfo gives the page size in points, width first, so the pages are A4 landscape.
    QVERIFY2(info.contains(QStringLiteral("842 x 595 pts (A4)")), qPrintable(info));
}

void TestReportPages::previewHasThePdfsPages()
{
    const ReportDocument d = forecast(150);
    // Starts at -1 so the check below fails if no preview dialog was shown.
    int previewed = -1;
    QPrinter printer;
    previewReport(d, printer, [&](QDialog& dialog) {
        dialog.show();
        // Only a QPrintPreviewDialog is read; its preview widget's page count is taken while
        // shown, then the dialog is closed and rejected.
        if (qobject_cast<QPrintPreviewDialog*>(&dialog))
            previewed = dialog.findChild<QPrintPreviewWidget*>()->pageCount();
        dialog.close();
        return int(QDialog::Rejected);
    });
    const QString pdf = m_dir.filePath(QStringLiteral("ExportDircet.pdf"));
    exportReport(d, ExportType::Pdf, pdf, {});
    QVERIFY(previewed > 1);
    // The preview and the PDF export must agree on the page count.
    QCOMPARE(pdfPages(pdf), previewed);
}

QTEST_MAIN(TestReportPages)
#include "tst_reportpages.moc"
