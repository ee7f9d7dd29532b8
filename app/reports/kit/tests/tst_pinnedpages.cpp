#include "reports/kit/ReportExport.h"
#include "reports/kit/ReportPages.h"
#include "reports/kit/ReportPrinting.h"
#include "reports/kit/ReportViewer.h"
#include "reports/kit/tests/ReportFixture.h"

#include <QDialog>
#include <QDir>
#include <QImageReader>
#include <QLineEdit>
#include <QPainter>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTest>

using namespace kelvora::reports;
using namespace kelvora::reports::fixture;

// The pages of a report with wrapping cells, pinned in pinned/ as they were
// drawn when every page was laid out before the first was shown. The screen,
// the printer, the page exports and find must keep giving those pages.
class TestPinnedPages : public QObject
{
    Q_OBJECT

private slots:
    void placesAsPinned();
    void screenPagesAsPinned();
    void pdfAndPrintAsPinned();
    void tiffPagesAsScreenPages();
    void findGoesToThePinnedPage();

private:
    QTemporaryDir m_dir;
};

namespace {

// Low enough to keep the pinned pictures small, fine enough to show a line
// broken elsewhere or a row moved.
constexpr int kPinnedDpi = 60;

ReportDocument wrapping()
{
    ReportDocument d = forecast(80);
    d.rows[2][3] = QString(30, QChar(0x73ED)); // wider than its column, broken anywhere
    d.rows[5][1] = QStringLiteral("a student number far longer than the column it is in");
    d.rows[8][2] = QStringLiteral("one\ntwo\r\nthree\rfour");
    d.rows[9][4] = QStringLiteral("first\n\nthird");
    d.rows[29][3] = QString(90, QChar(0x540D)); // too tall for what is left of page 1
    d.rows[50][4] = QStringLiteral("  padded  ");
    d.rows[70][1] = QStringLiteral("unbreakable_") + QString(40, QLatin1Char('x'));
    return d;
}

QString pinned(const QString& name)
{
    return QStringLiteral(PINNED_PAGES "/") + name;
}

// Compares with a pinned picture; on a difference the picture drawn is kept
// next to the test's files for a look.
void compareWithPinned(const QImage& drawn, const QString& name)
{
    // The pages are grey on white: grey pictures keep the pinned files small.
    const QImage expected(pinned(name));
    const QImage actual = drawn.convertToFormat(QImage::Format_Grayscale8);
    if (!expected.isNull() && expected.convertToFormat(QImage::Format_Grayscale8) == actual)
        return;
    const QString kept = QDir::temp().filePath(QStringLiteral("drawn-") + name);
    actual.save(kept);
    QFAIL(qPrintable(QStringLiteral("%1 differs from the pinned page; drawn: %2").arg(name, kept)));
}

QImage paintedPage(const ReportPages& pages, int index, int dpi, QImage::Format format)
{
    const QSizeF inches = pages.paperSize() / ReportPages::kUnitsPerInch;
    QImage image(qRound(inches.width() * dpi), qRound(inches.height() * dpi), format);
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    pages.paintPage(painter, index);
    return image;
}

// The pages of a PDF as pictures at the pinned resolution.
QList<QImage> pdfPictures(const QString& pdf, const QString& prefix)
{
    run("pdftoppm",
        {QStringLiteral("-r"), QString::number(kPinnedDpi), QStringLiteral("-png"), pdf, prefix});
    QList<QImage> pictures;
    const QFileInfo base(prefix);
    for (const QString& file :
         QDir(base.path())
             .entryList({base.fileName() + QStringLiteral("-*.png")}, QDir::Files, QDir::Name))
        pictures << QImage(base.path() + QLatin1Char('/') + file);
    return pictures;
}

QString placesText(const ReportPages& pages)
{
    QString text;
    for (int i = 0; i < pages.pageCount(); ++i) {
        const auto& page = pages.page(i);
        text += QStringLiteral("page %1 heading %2 titles at %3\n")
                    .arg(i)
                    .arg(page.heading)
                    .arg(page.titleTop, 0, 'f', 3);
        for (const auto& row : page.rows)
            text += QStringLiteral("  row %1 at %2 height %3\n")
                        .arg(row.row)
                        .arg(row.y, 0, 'f', 3)
                        .arg(row.height, 0, 'f', 3);
    }
    return text;
}

QString pinnedText(const QString& name)
{
    QFile file(pinned(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

void TestPinnedPages::placesAsPinned()
{
    const ReportPages pages(wrapping());
    const QString places = placesText(pages);
    if (places != pinnedText(QStringLiteral("places.txt"))) {
        QFile kept(QDir::temp().filePath(QStringLiteral("drawn-places.txt")));
        QVERIFY(kept.open(QIODevice::WriteOnly));
        kept.write(places.toUtf8());
        QFAIL(qPrintable(QStringLiteral("the rows moved; now: ") + kept.fileName()));
    }
}

void TestPinnedPages::screenPagesAsPinned()
{
    const ReportPages pages(wrapping());
    QCOMPARE(pages.pageCount(), 3);
    // Last page first: a page drawn does not depend on the pages drawn before.
    for (int i : {2, 0, 1, 0})
        compareWithPinned(paintedPage(pages, i, kPinnedDpi, QImage::Format_RGB32),
                          QStringLiteral("page-%1.png").arg(i + 1));
}

void TestPinnedPages::pdfAndPrintAsPinned()
{
    const ReportDocument d = wrapping();
    const QString pdf = m_dir.filePath(QStringLiteral("ExportDircet.pdf"));
    exportReport(d, ExportType::Pdf, pdf, {});
    const QList<QImage> exported = pdfPictures(pdf, m_dir.filePath(QStringLiteral("exported")));
    QCOMPARE(exported.size(), 3);
    for (qsizetype i = 0; i < exported.size(); ++i)
        compareWithPinned(exported[i], QStringLiteral("pdf-%1.png").arg(i + 1));

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_dir.filePath(QStringLiteral("printed.pdf")));
    QVERIFY(printReport(d, printer, [](QDialog&) { return int(QDialog::Accepted); }));
    const QList<QImage> printed =
        pdfPictures(printer.outputFileName(), m_dir.filePath(QStringLiteral("printed")));
    QCOMPARE(printed.size(), 3);
    for (qsizetype i = 0; i < printed.size(); ++i)
        compareWithPinned(printed[i], QStringLiteral("pdf-%1.png").arg(i + 1));
}

void TestPinnedPages::tiffPagesAsScreenPages()
{
    const ReportDocument d = wrapping();
    const QString tif = m_dir.filePath(QStringLiteral("ExportDircet.tif"));
    exportReport(d, ExportType::Image, tif, {});
    const ReportPages pages(d);
    QImageReader reader(tif);
    QCOMPARE(reader.imageCount(), pages.pageCount());
    for (int i = 0; i < pages.pageCount(); ++i) {
        QVERIFY(reader.jumpToImage(i));
        const QImage page = reader.read().convertToFormat(QImage::Format_RGB32);
        QVERIFY(page == paintedPage(pages, i, 150, QImage::Format_RGB888)
                            .convertToFormat(QImage::Format_RGB32));
    }
}

void TestPinnedPages::findGoesToThePinnedPage()
{
    ReportViewer viewer;
    viewer.resize(900, 700);
    viewer.show();
    viewer.setReport(wrapping());
    viewer.openFind();
    // The rows the pinned places put on page 2 and on page 3.
    const QString places = pinnedText(QStringLiteral("places.txt"));
    const auto pageOf = [&](int row) {
        const qsizetype at = places.indexOf(QStringLiteral("  row %1 at ").arg(row));
        return places.left(at).count(QStringLiteral("page ")) - 1;
    };
    for (int row : {29, 70, 5}) {
        viewer.findText()->setText(
            wrapping().rows[static_cast<std::size_t>(row)][row == 29 ? 3 : 1]);
        QVERIFY(viewer.findNext());
        QCOMPARE(viewer.foundRow(), row);
        QCOMPARE(viewer.currentPage(), pageOf(row));
    }
}

QTEST_MAIN(TestPinnedPages)
#include "tst_pinnedpages.moc"
