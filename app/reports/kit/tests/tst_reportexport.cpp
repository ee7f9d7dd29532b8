/*
 * Checks the whole export path: the export dialog's defaults and choices, the file names a list
 * index leads to, the optional file dialog, and what each writer puts on disk. Each written file
 * is read back by an outside script through readRows, or with the fixture's PDF helpers and
 * command-line tools, and compared with the fixture's forecast report. TempStation gives each test
 * its own station folder, so the default ExportDircet files land there and can be listed
 * afterwards. FakeDialogs answers file dialogs from a script and records their titles and folders.
 */
#include "base/Failure.h"
#include "reports/kit/ReportExport.h"
#include "reports/kit/ReportPages.h"
#include "reports/kit/fShow.h"
#include "reports/kit/tests/ReportFixture.h"
#include "testsupport/FakeDialogs.h"
#include "testsupport/TempStation.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPushButton>
#include <QTest>

using namespace kelvora;
using namespace kelvora::reports;
using namespace kelvora::reports::fixture;

namespace {

// The rows a reader finds in an export, blank cells at a row's end left out.
QList<QStringList> readRows(const QString& file, const QStringList& options = {})
{
    // Runs the script named by READ_EXPORT on the file with any extra options and parses what run
    // returns as a JSON array of rows, each an array of strings; output that is not such an array
    // yields no rows, so a comparison then fails on its size.
    const QJsonArray rows =
        QJsonDocument::fromJson(
            run(READ_EXPORT_PYTHON, QStringList{QStringLiteral(READ_EXPORT), file} + options)
                .toUtf8())
            .array();
    QList<QStringList> result;
    for (const QJsonValue& row : rows) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        result << cells;
    }
    return result;
}

// Drops blank cells only from the end, as the reader does: {"", "", " ", "", ""} becomes {"", "",
// " "}, because a cell holding a space is not empty and leading blanks stay.
QStringList trimmedRow(QStringList row)
{
    while (!row.isEmpty() && row.last().isEmpty())
        row.removeLast();
    return row;
}

// A small report with the cells that trip writers up: a blank row, a
// separator, quotes, markup and a line break.
ReportDocument awkward()
{
    // forecast(3) gives three rows; inserting at 1 makes four, so the original second and third
    // rows move to 2 and 3 and are the ones edited below.
    ReportDocument d = forecast(3);
    // The blank row holds one space: a grid-only export keeps it, but compression drops it,
    // because tablesReadBack trims before deciding a row is blank.
    d.rows.insert(d.rows.begin() + 1,
                  QStringList{QString(), QString(), QStringLiteral(" "), QString(), QString()});
    d.rows[2][2] = QStringLiteral("王\"小\", <b>明</b>");
    d.rows[3][4] = QStringLiteral("左\n右");
    return d;
}

} // namespace

class TestReportExport : public QObject
{
    Q_OBJECT

private slots:
    void exportChoices_data();
    void exportChoices();
    void dialogRecordsChoiceOnlyThroughExport();
    void exportWritesToStationFolderAndReplaces();
    void optionDialogNamesTheFile();
    void tablesReadBack_data();
    void tablesReadBack();
    void workbookKeepsNumbersAndIndexValues();
    void formulasStayText_data();
    void formulasStayText();
    void pdfTextCanBeFound();
    void tiffHasOnePagePerReportPage();
    void failedExportLeavesNoFile();
};

void TestReportExport::exportChoices_data()
{
    QTest::addColumn<int>("listIndex");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("extension");
    // Each row ties a list index to its entry text, its ExportType value and the extension of its
    // default file; the enum values do not follow list order, e.g. index 1 gives type 5 and a .pdf
    // file, and the HTML entry's file takes .htm.
    QTest::addRow("Excel") << 0 << "Microsoft Excel 工作表格式 (.xlsx)" << 1 << "xlsx";
    QTest::addRow("PDF") << 1 << "Portable Document Format 可移植文档格式 (.pdf)" << 5 << "pdf";
    QTest::addRow("HTML") << 2 << "HyperText Mark-up Language 超文本标记格式 (.html)" << 3 << "htm";
    QTest::addRow("image") << 3 << "图像格式 (.bmp, .jpeg, .tiff)" << 7 << "tif";
    QTest::addRow("text") << 4 << "纯文本格式 (.txt)" << 2 << "txt";
    QTest::addRow("CSV") << 5 << "Comma Separated Value 纯文本格式 (.csv)" << 6 << "csv";
    // An index past the six entries has no entry text, because value() returns an empty string out
    // of range, and still resolves to type 6 with a .csv file.
    QTest::addRow("past the list") << 6 << "" << 6 << "csv";
}

void TestReportExport::exportChoices()
{
    QFETCH(int, listIndex);
    QFETCH(QString, entry);
    QFETCH(int, type);
    QFETCH(QString, extension);
    kelvora::test::TempStation station;
    // Inside the station, GetExportFileName points into the station's folder, so the expected path
    // is built with station.file.
    QCOMPARE(exportEntries().value(listIndex), entry);
    QCOMPARE(static_cast<int>(GetExportType(listIndex)), type);
    QCOMPARE(GetExportFileName(GetExportType(listIndex)),
             station.file(QStringLiteral("ExportDircet.") + extension));

    fShow dialog;
    dialog.findChild<QComboBox*>(QStringLiteral("exportTypes"))->setCurrentIndex(listIndex);
    // The dialog's own file name is compared only for indexes inside its list; the row past the
    // list checks the free functions alone.
    if (listIndex < exportEntries().size())
        QCOMPARE(dialog.GetExportFileName(), GetExportFileName(GetExportType(listIndex)));
}

void TestReportExport::dialogRecordsChoiceOnlyThroughExport()
{
    kelvora::test::TempStation station;
    {
        fShow dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("报表导出"));
        // Equal minimum and maximum sizes mean the dialog cannot be resized.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        auto* types = dialog.findChild<QComboBox*>(QStringLiteral("exportTypes"));
        QVERIFY(!types->isEditable());
        QCOMPARE(types->count(), 6);
        QCOMPARE(types->currentIndex(), 0);
        auto box = [&](const char* name) {
            return dialog.findChild<QCheckBox*>(QLatin1String(name));
        };
        QVERIFY(box("showOptions")->isChecked());
        QVERIFY(box("onlyDetailGrid")->isChecked());
        QVERIFY(!box("compressBlankRows")->isChecked());
        // Before the export button is pressed the choice is unconfirmed, whatever the controls
        // show.
        QVERIFY(!dialog.choice().confirmed);

        types->setCurrentIndex(3);
        box("showOptions")->setChecked(false);
        box("compressBlankRows")->setChecked(true);
        // Pressing the export button accepts the dialog and copies the controls into the choice:
        // index 3 becomes Image with the .tif name in the station folder, and the three boxes as
        // set above.
        QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("exportButton")),
                          Qt::LeftButton);
        const ReportExportChoice& c = dialog.choice();
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(c.confirmed);
        QCOMPARE(c.exportType, ExportType::Image);
        QCOMPARE(c.fileName, station.file(QStringLiteral("ExportDircet.tif")));
        QVERIFY(!c.showOptions);
        QVERIFY(c.onlyDetailGrid);
        QVERIFY(c.compressBlankRows);
    }
    // Closed with the window's own button: nothing is exported.
    const QString written = exportWithDialog(forecast(2), nullptr, [](QDialog& dialog) {
        dialog.show();
        dialog.close();
        return dialog.result();
    });
    // A dialog closed without the export button is not accepted, so exportWithDialog returns no
    // name and no ExportDircet file appears in the station.
    QVERIFY(written.isEmpty());
    QCOMPARE(QDir(station.path()).entryList({QStringLiteral("ExportDircet*")}), QStringList());
}

void TestReportExport::exportWritesToStationFolderAndReplaces()
{
    kelvora::test::TempStation station;
    kelvora::test::FakeDialogs operatorSide;
    // Builds a dialog callback for one list index; unchecking showOptions means no file dialog
    // opens, which the empty dialogTitles at the end confirms.
    const auto pressExport = [](int listIndex) {
        return [listIndex](QDialog& dialog) {
            dialog.findChild<QComboBox*>(QStringLiteral("exportTypes"))->setCurrentIndex(listIndex);
            dialog.findChild<QCheckBox*>(QStringLiteral("showOptions"))->setChecked(false);
            QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("exportButton")),
                              Qt::LeftButton);
            return dialog.result();
        };
    };
    const QString csv = station.file(QStringLiteral("ExportDircet.csv"));
    QCOMPARE(exportWithDialog(forecast(2), nullptr, pressExport(5)), csv);
    // Two forecast rows read back as three, because the reader also returns the title row.
    QCOMPARE(readRows(csv).size(), 3);
    // Seven rows exported to the same name read back as eight, so the file is replaced rather than
    // added to.
    QCOMPARE(exportWithDialog(forecast(7), nullptr, pressExport(5)), csv);
    QCOMPARE(readRows(csv).size(), 8);
    QCOMPARE(exportWithDialog(forecast(2), nullptr, pressExport(2)),
             station.file(QStringLiteral("ExportDircet.htm")));
    // Only the two default names exist, one for each type exported.
    QCOMPARE(QDir(station.path()).entryList({QStringLiteral("ExportDircet*")}),
             (QStringList{QStringLiteral("ExportDircet.csv"), QStringLiteral("ExportDircet.htm")}));
    QVERIFY(operatorSide.dialogTitles.isEmpty());
    // No hidden file with .part in its name is left behind by the exports.
    QCOMPARE(QDir(station.path()).entryList(QDir::Hidden | QDir::Files).filter(".part"),
             QStringList());
}

void TestReportExport::optionDialogNamesTheFile()
{
    kelvora::test::TempStation station;
    kelvora::test::FakeDialogs operatorSide;
    ReportExportChoice choice;
    choice.exportType = ExportType::Text;
    choice.fileName = GetExportFileName(ExportType::Text);
    choice.confirmed = true;

    operatorSide.chooseFile(QString()); // cancelled: nothing exported
    QVERIFY(runExport(forecast(2), choice, operatorSide).isEmpty());
    QVERIFY(!QFile::exists(choice.fileName));
    // The file dialog was opened on the choice's default file name.
    QCOMPARE(operatorSide.dialogFolders, QStringList{choice.fileName});

    const QString named = station.file(QStringLiteral("名单"));
    operatorSide.chooseFile(named); // a name without extension gets the type's
    QCOMPARE(runExport(forecast(2), choice, operatorSide), named + QStringLiteral(".txt"));
    QCOMPARE(readRows(named + QStringLiteral(".txt")).size(), 3);
    // The default name is still not written: the chosen name took its place.
    QVERIFY(!QFile::exists(choice.fileName));
    // Index 1 is the second file dialog, the one answered with a name; it carries the export
    // dialog's title.
    QCOMPARE(operatorSide.dialogTitles.value(1), QStringLiteral("报表导出"));

    choice.confirmed = false;
    // An unconfirmed choice returns no file, and the fake's script must be used up by then.
    QVERIFY(runExport(forecast(2), choice, operatorSide).isEmpty());
    QVERIFY(operatorSide.scriptUsedUp());
}

void TestReportExport::tablesReadBack_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("onlyGrid");
    QTest::addColumn<bool>("compress");
    // Four table types, each exported as a grid only and as the whole report with blank rows
    // compressed, give eight data rows.
    for (const ExportType t :
         {ExportType::Excel, ExportType::Html, ExportType::Text, ExportType::Csv}) {
        const QString name = exportExtension(t);
        QTest::addRow("%s, grid only", qPrintable(name)) << int(t) << true << false;
        QTest::addRow("%s, whole report, blank rows dropped", qPrintable(name))
            << int(t) << false << true;
    }
}

void TestReportExport::tablesReadBack()
{
    QFETCH(int, type);
    QFETCH(bool, onlyGrid);
    QFETCH(bool, compress);
    const auto t = static_cast<ExportType>(type);
    const ReportDocument d = awkward();
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ExportDircet.") + exportExtension(t));
    exportReport(d, t, file, {onlyGrid, compress});

    QList<QStringList> expected;
    // A whole-report export adds the page header line and the heading before the column titles and
    // the page footer after the rows; three rows fit one page, so the footer is that of page one
    // of one.
    if (!onlyGrid)
        expected << QStringList{QStringLiteral("Tarnivel系统V1.0 报表打印时间：2026年09月01日 "
                                               "08:05:09")}
                 << QStringList{d.layout.heading};
    QStringList titles;
    for (const ReportColumn& c : d.layout.columns)
        titles << c.title;
    expected << titles;
    for (QStringList row : d.rows) {
        // With compress, a row whose cells joined and trimmed are empty is skipped, which drops
        // the inserted row holding one space.
        if (compress && row.join(QString()).trimmed().isEmpty())
            continue;
        if (t == ExportType::Text) // a text line keeps a cell on one line
            row.replaceInStrings(QStringLiteral("\n"), QStringLiteral(" "));
        // Expected rows lose trailing blank cells the same way the reader's rows do.
        expected << trimmedRow(row);
    }
    if (!onlyGrid)
        expected << QStringList{QStringLiteral("第1页 -- 共1页")};
    QCOMPARE(readRows(file), expected);
}

// In the workbook the numbering column holds numbers a reader can count
// with; index values stay text with their leading zeros, also when they
// look like numbers.
void TestReportExport::workbookKeepsNumbersAndIndexValues()
{
    ReportDocument d = forecast(3);
    d.rows[0][1] = QStringLiteral("00123");
    d.rows[1][1] = QStringLiteral("20260002");
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ExportDircet.xlsx"));
    exportReport(d, ExportType::Excel, file, {});

    const QList<QStringList> rows = readRows(file);
    // Row 0 holds the titles, so value(1) is the first data row; its fifth cell is blank and left
    // out, leaving four cells.
    QCOMPARE(rows.value(1), QStringList({"1", "00123", rosterName(1), "一年级2班"}));
    QCOMPARE(rows.value(2).value(1), QStringLiteral("20260002"));
    // With --types the reader gives each cell's type: every title is a string, and in each data
    // row only the numbering cell is a number, even beside index values that read as numbers.
    QCOMPARE(readRows(file, {QStringLiteral("--types")}),
             (QList<QStringList>{{"s", "s", "s", "s", "s"},
                                 {"n", "s", "s", "s"},
                                 {"n", "s", "s", "s"},
                                 {"n", "s", "s", "s"}}));
}

// A roster value a spreadsheet would run as a formula is written with a
// leading apostrophe in the text and CSV exports; others stay as they are.
void TestReportExport::formulasStayText_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read");
    // Each case holds the value and what is read back from CSV and from text; a leading tab or
    // carriage return stays in CSV but reads back as a space after the apostrophe in the text
    // export.
    const struct
    {
        const char* name;
        QString value;
        QString csv;
        QString text;
    } cases[] = {
        {"equals", "=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")", "'=HYPERLINK(\"x\")"},
        {"plus", "+1", "'+1", "'+1"},
        {"minus", "-2+3", "'-2+3", "'-2+3"},
        {"at", "@SUM(A1)", "'@SUM(A1)", "'@SUM(A1)"},
        {"tab", "\t=1", "'\t=1", "' =1"},
        {"carriage return", "\r=1", "'\r=1", "' =1"},
        {"inside only", "a=b-c", "a=b-c", "a=b-c"},
        {"apostrophe already", "'=1", "'=1", "'=1"},
    };
    // Every case runs once for each of the two writers.
    for (const auto& c : cases) {
        QTest::addRow("csv, %s", c.name) << int(ExportType::Csv) << c.value << c.csv;
        QTest::addRow("text, %s", c.name) << int(ExportType::Text) << c.value << c.text;
    }
}

void TestReportExport::formulasStayText()
{
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(QString, read);
    const auto t = static_cast<ExportType>(type);
    ReportDocument d = forecast(1);
    // The value goes into column 2 of the only data row, which the reader returns as row 1 after
    // the titles.
    d.rows[0][2] = value;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ExportDircet.") + exportExtension(t));
    exportReport(d, t, file, {});

    const QList<QStringList> rows = readRows(file);
    QCOMPARE(rows.value(1).value(2), read);
    // The numbering cell beside it must read back unchanged.
    QCOMPARE(rows.value(1).value(0), QStringLiteral("1"));
}

void TestReportExport::pdfTextCanBeFound()
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("ExportDircet.pdf"));
    exportReport(forecast(40), ExportType::Pdf, pdf, {});
    // The pages' texts are joined, and spaces are removed before looking for the heading because
    // its characters are set apart with spaces.
    const QString text = pdfPageTexts(pdf).join(QString());
    QVERIFY2(QString(text).remove(QLatin1Char(' ')).contains(QStringLiteral("采集顺序预报报表")),
             qPrintable(text));
    QVERIFY(text.contains(rosterName(7)));
    QVERIFY(text.contains(QStringLiteral("一年级2班")));
    // Every font the text uses travels inside the file, with its character map.
    const QStringList fonts = run("pdffonts", {pdf}).split(QLatin1Char('\n')).mid(2);
    // At least one font line must exist, so an empty font list cannot pass the loop below.
    QVERIFY(!fonts.filter(QRegularExpression(QStringLiteral("\\S"))).isEmpty());
    for (const QString& line : fonts)
        if (!line.trimmed().isEmpty())
            QVERIFY2(
                line.contains(QRegularExpression(QStringLiteral("\\byes\\s+(yes|no)\\s+yes\\b"))),
                qPrintable(line));
}

void TestReportExport::tiffHasOnePagePerReportPage()
{
    const ReportDocument d = forecast(130);
    // 130 rows need more than one page, so the checks cover a multipage TIFF.
    const int count = ReportPages(d).pageCount();
    QVERIFY(count > 1);
    QTemporaryDir dir;
    const QString tif = dir.filePath(QStringLiteral("ExportDircet.tif"));
    exportReport(d, ExportType::Image, tif, {});
    const QString info = run("tiffinfo", {tif});
    // tiffinfo prints one TIFF Directory heading per page image.
    QCOMPARE(info.count(QStringLiteral("TIFF Directory")), count);
    QVERIFY2(info.contains(QStringLiteral("Image Width: 1241 Image Length: 1754")),
             qPrintable(info));
    // The TIFF page number tag counts from zero with the total beside it, so the last page reads
    // count-1 of count.
    QVERIFY(info.contains(QStringLiteral("Page Number: %1-%2").arg(count - 1).arg(count)));
}

void TestReportExport::failedExportLeavesNoFile()
{
    QTemporaryDir dir;
    // A folder holds the target's name: the finished file cannot take it.
    const QString target = dir.filePath(QStringLiteral("ExportDircet.csv"));
    QVERIFY(QDir().mkdir(target));
    // The export must throw Failure rather than return quietly.
    QVERIFY_THROWS_EXCEPTION(Failure, exportReport(forecast(3), ExportType::Csv, target, {}));
    QVERIFY(QFileInfo(target).isDir());
    // The folder is the only entry, hidden ones included: no partial file remains from the failed
    // write.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
             QStringList{QStringLiteral("ExportDircet.csv")});
}

QTEST_MAIN(TestReportExport)
#include "tst_reportexport.moc"
