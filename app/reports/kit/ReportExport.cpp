/*
 * Turns a report document into the bytes of one of six export files and writes them to disk. PDF
 * and TIFF come from the printed pages that ReportPages paints. Excel, HTML, text and CSV come
 * from an ExportTable that tableOf builds from the layout and rows under the export options. TIFF
 * and workbook writing go through the separately loaded files library, which only writes to a
 * named path, so those files go into a temporary folder and are read back as bytes. runExport is
 * the command's entry: it may ask for a file name first, then exportReport writes the bytes,
 * replacing any file of that name.
 */
#include "reports/kit/ReportExport.h"
#include "base/Texts.h"

#include "base/Failure.h"
#include "base/FeatureModule.h"
#include "base/FileWriting.h"
#include "base/StationFolder.h"
#include "export/ExportFiles.h"
#include "reports/kit/ReportFilesLibrary.h"
#include "reports/kit/ReportPages.h"
#include "ui/OperatorDialogs.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

namespace kelvora::reports {

// Hands back the module named kelvora_reportfiles, reached through its entry symbol; tiffFile and
// excelFile both go through it.
ReportFilesLibrary& reportFilesLibrary()
{
    return featureLibrary<ReportFilesLibrary>("kelvora_reportfiles", kReportFilesEntry);
}

namespace {

// One line of the export dialog's list: its untranslated text and the type it picks. The array's
// order is the list order, so an entry's index is what GetExportType maps back and what runExport
// searches for.
struct Entry
{
    const char* text;
    ExportType type;
};

// Excel is written as .xlsx: the old binary .xls has no maintained writer.
const Entry kEntries[] = {
    {KV_T("Microsoft Excel 工作表格式 (.xlsx)"), ExportType::Excel},
    {KV_T("Portable Document Format 可移植文档格式 (.pdf)"), ExportType::Pdf},
    {KV_T("HyperText Mark-up Language 超文本标记格式 (.html)"), ExportType::Html},
    {KV_T("图像格式 (.bmp, .jpeg, .tiff)"), ExportType::Image},
    {KV_T("纯文本格式 (.txt)"), ExportType::Text},
    {KV_T("Comma Separated Value 纯文本格式 (.csv)"), ExportType::Csv},
};

// Pictures of the pages: sharp enough to read and print small text.
constexpr int kImageDpi = 150;

// The UTF-8 byte order mark, written ahead of text and CSV files so readers can tell the encoding.
const QByteArray kUtf8Bom("\xEF\xBB\xBF");

// True when every cell is blank after trimming, and also for a row with no cells at all; such rows
// are the ones compressBlankRows drops.
bool blank(const QStringList& row)
{
    return std::all_of(row.begin(), row.end(),
                       [](const QString& cell) { return cell.trimmed().isEmpty(); });
}

ExportTable tableOf(const ReportDocument& document, const ExportOptions& options)
{
    const ReportLayout& l = document.layout;
    ExportTable table;
    // The lines outside the grid. The footer's two placeholders both get 1, because these formats
    // have no pages.
    if (!options.onlyDetailGrid) {
        table.before << l.headerText + QStringLiteral(" ") + printTimeText(document) << l.heading;
        table.after << l.footerFormat.arg(1).arg(1);
    }
    for (const ReportColumn& c : l.columns)
        table.titles << c.title;
    for (QStringList row : document.rows) {
        if (options.compressBlankRows && blank(row))
            continue;
        // The row is a copy, so fitting it to the title count leaves the document unchanged. With
        // five titles, a row of three cells gets two empty ones and a row of seven loses its last
        // two.
        while (row.size() < table.titles.size())
            row << QString();
        row.resize(table.titles.size());
        table.rows.push_back(row);
    }
    return table;
}

// A cell text a spreadsheet would take for a formula is written with a
// leading apostrophe, which shows it as the text it is.
QString asText(const QString& cell)
{
    // Characters that start a formula in a spreadsheet, tab and carriage return included. A number
    // such as "-5" becomes "'-5" as well. Only data rows pass through here, not titles or the
    // lines outside the grid.
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!cell.isEmpty() && formulaStarts.contains(cell.front()))
        return QLatin1Char('\'') + cell;
    return cell;
}

// Runs of tabs, carriage returns and line feeds become one space, so a cell can neither split a
// tab-separated column nor start a new line: "a\r\n\tb" becomes "a b".
QString oneLine(QString text)
{
    return text.replace(QRegularExpression(QStringLiteral("[\t\r\n]+")), QStringLiteral(" "));
}

// Tab-separated text in this order: the lines before the grid, the titles, the rows, then the
// lines after it. Each line ends in CRLF, and the whole is UTF-8 after the byte order mark. Titles
// and the outside lines are written as they are.
QByteArray textFile(const ExportTable& table)
{
    QStringList lines = table.before;
    lines << table.titles.join(QLatin1Char('\t'));
    for (const QStringList& row : table.rows) {
        QStringList cells;
        for (const QString& cell : row)
            cells << oneLine(asText(cell));
        lines << cells.join(QLatin1Char('\t'));
    }
    lines << table.after;
    return kUtf8Bom + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// A field is quoted only when it holds a quote, comma, CR or LF, and each quote inside is doubled:
// a"b,c becomes "a""b,c".
QString csvField(const QString& text)
{
    static const QRegularExpression special(QStringLiteral("[\",\r\n]"));
    if (!text.contains(special))
        return text;
    QString quoted = text;
    quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

// `shown` is applied to each cell before quoting, so rows can be guarded by asText while titles
// pass through unchanged.
QString csvLine(const QStringList& cells, QString (*shown)(const QString&))
{
    QStringList fields;
    for (const QString& cell : cells)
        fields << csvField(shown(cell));
    return fields.join(QLatin1Char(','));
}

QByteArray csvFile(const ExportTable& table)
{
    QStringList lines;
    // Header and footer lines each become a record of one field.
    for (const QString& line : table.before)
        lines << csvField(line);
    // A lambda without captures converts to the plain function pointer that csvLine takes.
    lines << csvLine(table.titles, [](const QString& title) { return title; });
    for (const QStringList& row : table.rows)
        lines << csvLine(row, asText);
    for (const QString& line : table.after)
        lines << csvField(line);
    return kUtf8Bom + (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
}

// Escapes first and only then turns line breaks into <br>, since escaping afterwards would turn
// the tags into visible text.
QString htmlText(const QString& text)
{
    QString escaped = text.toHtmlEscaped();
    escaped.replace(QRegularExpression(QStringLiteral("\r\n|\r|\n")), QStringLiteral("<br>"));
    return escaped;
}

// Builds one HTML page: the layout's title, then the header line and heading when the table has
// them. After those come a bordered grid, with its header colour and column widths in centimetres
// taken from the layout, and then the footer lines. Rows alternate between the two row backgrounds
// by their position in the exported table, so dropped blank rows do not break the striping.
QByteArray htmlFile(const ReportDocument& document, const ExportTable& table)
{
    const ReportLayout& l = document.layout;
    QString html = QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n"
                                  "<title>%1</title>\n<style>\n"
                                  "table { border-collapse: collapse; }\n"
                                  "th, td { border: 1px solid #808080; text-align: center; "
                                  "padding: 2px 4px; }\n"
                                  "th { background: %2; }\n.page { color: %3; }\n"
                                  "</style>\n</head>\n<body>\n")
                       .arg(htmlText(l.title), l.titleBackground.name(), l.pageStyle.colour.name());
    if (!table.before.isEmpty()) {
        // value() yields an empty text for a missing entry, so fewer than two lines still give a
        // valid page.
        html += QStringLiteral("<p class=\"page\">%1</p>\n").arg(htmlText(table.before.value(0)));
        html += QStringLiteral("<h1 style=\"text-align: center\">%1</h1>\n")
                    .arg(htmlText(table.before.value(1)));
    }
    html += QStringLiteral("<table>\n<thead>\n<tr>");
    for (std::size_t c = 0; c < l.columns.size(); ++c)
        html += QStringLiteral("<th style=\"width: %1cm\">%2</th>")
                    .arg(l.columns[c].widthCm)
                    .arg(htmlText(table.titles.value(static_cast<qsizetype>(c))));
    html += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        html += QStringLiteral("<tr style=\"background: %1\">").arg(l.rowBackgrounds[r % 2].name());
        for (const QString& cell : table.rows[r])
            html += QStringLiteral("<td>%1</td>").arg(htmlText(cell));
        html += QStringLiteral("</tr>\n");
    }
    html += QStringLiteral("</tbody>\n</table>\n");
    for (const QString& line : table.after)
        html += QStringLiteral("<p class=\"page\" style=\"text-align: center\">%1</p>\n")
                    .arg(htmlText(line));
    html += QStringLiteral("</body>\n</html>\n");
    return html.toUtf8();
}

// Paints the pages into a PDF held in memory. The resolution equals ReportPages' units per inch,
// so paintPage's scale comes out as 1 and one layout unit is one PDF device unit. The writer lives
// in an inner block so that it is destroyed before the bytes are returned.
QByteArray pdfFile(const ReportDocument& document)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(static_cast<int>(ReportPages::kUnitsPerInch));
        writer.setTitle(document.layout.title);
        writer.setCreator(QStringLiteral("Kelvora"));
        ReportPages(document).paintAll(writer);
    }
    return bytes;
}

// Returns the whole file as bytes. A file that cannot be opened goes to failFileAccess together
// with the file's error.
QByteArray readBack(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        failFileAccess(FileTask::Read, path, fileError(file), ErrorNumber::CannotReadFile);
    return file.readAll();
}

// A scratch folder for the writers that only write to a named file.
QString scratchFile(const QTemporaryDir& dir, const char* name)
{
    if (!dir.isValid())
        throw Failure(kvTr("无法建立临时文件夹: ") + dir.errorString(),
                      ErrorNumber::PathFileAccess);
    // The file lies in `dir`, which QTemporaryDir removes with its contents when destroyed. The
    // caller must therefore read the file back while `dir` is still in scope.
    return dir.filePath(QLatin1String(name));
}

// Builds a multi-page TIFF of the printed pages at kImageDpi, sizing each picture from the paper
// in inches: paper of 8.27 by 11.69 inches gives 1240 by 1754 pixels. The library asks for each
// page by its index, and each picture is painted only when it is asked for.
QByteArray tiffFile(const ReportDocument& document)
{
    const ReportPages pages(document);
    const QTemporaryDir dir;
    const QString path = scratchFile(dir, "pages.tif");
    const QSizeF inches = pages.paperSize() / ReportPages::kUnitsPerInch;
    const int width = qRound(inches.width() * kImageDpi);
    const int height = qRound(inches.height() * kImageDpi);
    const bool written =
        reportFilesLibrary().writeTiff(path, pages.pageCount(), kImageDpi, [&](int i) {
            QImage image(width, height, QImage::Format_RGB888);
            // 150 dots per inch divided by 0.0254 metres per inch gives 5906 dots per metre, so
            // the picture keeps its print size.
            image.setDotsPerMeterX(qRound(kImageDpi / 0.0254));
            image.setDotsPerMeterY(qRound(kImageDpi / 0.0254));
            // Filled white first, because paintPage draws only cells and text, not a page
            // background.
            image.fill(Qt::white);
            QPainter painter(&image);
            pages.paintPage(painter, i);
            // The painter must end before the image is returned, since it paints on the image
            // until then.
            painter.end();
            return image;
        });
    if (!written)
        throw Failure(kvTr("无法写入 TIFF 文件"), ErrorNumber::CannotWriteFile);
    return readBack(path);
}

// The library writes the workbook to a scratch path. A non-null error text becomes the Failure's
// message.
QByteArray excelFile(const ReportDocument& document, const ExportTable& table)
{
    const QTemporaryDir dir;
    const QString path = scratchFile(dir, "report.xlsx");
    const QString error = reportFilesLibrary().writeWorkbook(path, document.layout, table);
    if (!error.isNull())
        throw Failure(error, ErrorNumber::CannotWriteFile);
    return readBack(path);
}

} // namespace

QStringList exportEntries()
{
    QStringList entries;
    for (const Entry& e : kEntries)
        entries << kvTr(e.text);
    return entries;
}

ExportType GetExportType(int listIndex)
{
    // Any index outside the list, negative or past the end, falls back to CSV: -1 and 6 both give
    // Csv, and 0 gives Excel.
    if (listIndex < 0 || listIndex >= static_cast<int>(std::size(kEntries)))
        return ExportType::Csv;
    return kEntries[listIndex].type;
}

QString exportExtension(ExportType type)
{
    switch (type) {
    case ExportType::Excel:
        return QStringLiteral("xlsx");
    case ExportType::Text:
        return QStringLiteral("txt");
    case ExportType::Html:
        return QStringLiteral("htm");
    case ExportType::Pdf:
        return QStringLiteral("pdf");
    case ExportType::Image:
        return QStringLiteral("tif");
    // Csv leaves the switch for the shared "csv" return below. That return also covers any value
    // outside the enumeration.
    case ExportType::Csv:
        break;
    }
    return QStringLiteral("csv");
}

QString GetExportFileName(ExportType type)
{
    return StationFolder::file(QStringLiteral("ExportDircet.") + exportExtension(type));
}

// PDF and image render the whole printed pages and ignore the options. The four table formats each
// build their table under the options.
QByteArray exportBytes(const ReportDocument& document, ExportType type,
                       const ExportOptions& options)
{
    switch (type) {
    case ExportType::Pdf:
        return pdfFile(document);
    case ExportType::Image:
        return tiffFile(document);
    case ExportType::Excel:
        return excelFile(document, tableOf(document, options));
    case ExportType::Html:
        return htmlFile(document, tableOf(document, options));
    case ExportType::Text:
        return textFile(tableOf(document, options));
    case ExportType::Csv:
        break;
    }
    return csvFile(tableOf(document, options));
}

void exportReport(const ReportDocument& document, ExportType type, const QString& fileName,
                  const ExportOptions& options)
{
    const QFileInfo target(fileName);
    // The target is split into folder and name for writeInto, and any existing file of that name
    // is replaced.
    writeInto(exportBytes(document, type, options), target.absolutePath(), target.fileName(),
              Existing::Replace);
}

// Runs the export after the dialog. Without showOptions the given name is used as it is. With
// showOptions a save dialog opens on that name, filtered to the type, and cancelling it writes
// nothing.
QString runExport(const ReportDocument& document, const ReportExportChoice& choice,
                  OperatorDialogs& dialogs)
{
    if (!choice.confirmed)
        return {};
    QString target = choice.fileName;
    const QString extension = exportExtension(choice.exportType);
    if (choice.showOptions) {
        // Finds the entry's list index from its type. The entry's text before " (" names the
        // filter, and " (*.pdf)" follows it for PDF.
        const int entry = static_cast<int>(
            std::find_if(std::begin(kEntries), std::end(kEntries),
                         [&](const Entry& e) { return e.type == choice.exportType; }) -
            std::begin(kEntries));
        const QString kind = exportEntries().value(entry).section(QStringLiteral(" ("), 0, 0);
        target = dialogs.saveFile(kvTr("报表导出"), target,
                                  kind + QStringLiteral(" (*.") + extension + QLatin1Char(')'));
        if (target.isEmpty())
            return {};
        // A name without a suffix gets the type's: "report" becomes "report.pdf", while
        // "report.dat" is kept as typed.
        if (QFileInfo(target).suffix().isEmpty())
            target += QLatin1Char('.') + extension;
    }
    exportReport(document, choice.exportType, target,
                 {choice.onlyDetailGrid, choice.compressBlankRows});
    return target;
}

} // namespace kelvora::reports
