/*
 * Writes report exports through libtiff and libxlsxwriter behind the ReportFilesLibrary interface,
 * reached through one exported C function. writeTiff asks the caller for each page's image in turn
 * and writes it as one page of a multi-page LZW TIFF. writeWorkbook fills one sheet in order: the
 * lines before the grid, the column titles, the rows with alternating backgrounds, then the lines
 * after. writeTiff returns false on failure; writeWorkbook returns a message, empty when the
 * workbook was written.
 */
#include "base/Texts.h"
#include "reports/kit/ReportFilesLibrary.h"

#include <QFile>
#include <QRegularExpression>

#include <tiffio.h>
#include <xlsxwriter.h>

#include <memory>

namespace kelvora::reports {
namespace {

lxw_format* cellFormat(lxw_workbook* book, const TextStyle& style, const QColor& background)
{
    // Each call adds a new format that the workbook owns and frees when it closes.
    lxw_format* f = workbook_add_format(book);
    format_set_font_name(f, style.family.toUtf8().constData());
    format_set_font_size(f, style.points);
    if (style.bold)
        format_set_bold(f);
    format_set_align(f, LXW_ALIGN_CENTER);
    format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
    format_set_text_wrap(f);
    format_set_border(f, LXW_BORDER_THIN);
    // Colours go in as 0xRRGGBB; the mask drops the alpha byte that QColor::rgb() holds on top.
    format_set_font_color(f, static_cast<lxw_color_t>(style.colour.rgb() & 0xFFFFFF));
    // An invalid background leaves the cell unfilled.
    if (background.isValid())
        format_set_bg_color(f, static_cast<lxw_color_t>(background.rgb() & 0xFFFFFF));
    return f;
}

void writeCell(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* f)
{
    worksheet_write_string(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                           text.toUtf8().constData(), f);
}

// A cell of a column of numbers is a number when its text is a whole number
// as the column writes them (no sign, no leading zero), otherwise text.
void writeNumberCell(lxw_worksheet* sheet, int row, int column, const QString& text, lxw_format* f)
{
    // At most 15 digits, which a double holds exactly. So "12" becomes the number 12, while "007",
    // "-3" or "1.5" stay text.
    static const QRegularExpression wholeNumber(QStringLiteral("^(0|[1-9][0-9]{0,14})$"));
    if (!wholeNumber.match(text).hasMatch()) {
        writeCell(sheet, row, column, text, f);
        return;
    }
    worksheet_write_number(sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                           text.toDouble(), f);
}

// A line above or below the grid, across all its columns.
void writeLine(lxw_worksheet* sheet, int row, int columns, const QString& text, lxw_format* f)
{
    // Merges columns 0 to columns − 1 of the row; a single column cannot be merged, so its text
    // goes in the one cell.
    if (columns > 1)
        worksheet_merge_range(sheet, static_cast<lxw_row_t>(row), 0, static_cast<lxw_row_t>(row),
                              static_cast<lxw_col_t>(columns - 1), text.toUtf8().constData(), f);
    else
        writeCell(sheet, row, 0, text, f);
}

class ReportFiles final : public ReportFilesLibrary
{
public:
    bool writeTiff(const QString& path, int pageCount, int dpi,
                   const std::function<QImage(int)>& page) override
    {
        // The deleter closes the file on each early return; a null handle means the file could not
        // be opened.
        std::unique_ptr<TIFF, void (*)(TIFF*)> tiff(
            TIFFOpen(QFile::encodeName(path).constData(), "w"), TIFFClose);
        if (!tiff)
            return false;
        const auto count = static_cast<uint16_t>(pageCount);
        for (int i = 0; i < pageCount; ++i) {
            const QImage image = page(i);
            const int width = image.width();
            const int height = image.height();
            TIFF* t = tiff.get();
            // Tags are set for each page, since each directory is one page of the file.
            TIFFSetField(t, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(t, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(i), count);
            TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(width));
            TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(height));
            TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, 8);
            TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, 3);
            TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
            TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
            TIFFSetField(t, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
            TIFFSetField(t, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
            TIFFSetField(t, TIFFTAG_XRESOLUTION, static_cast<float>(dpi));
            TIFFSetField(t, TIFFTAG_YRESOLUTION, static_cast<float>(dpi));
            // Given 0 as the wish, TIFFDefaultStripSize picks the strip height itself.
            TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));
            for (int y = 0; y < height; ++y) {
                // The image's scan lines are written as they are, read as the three 8-bit samples
                // per pixel set above; a failed line ends the export with false.
                if (TIFFWriteScanline(t, const_cast<uchar*>(image.constScanLine(y)),
                                      static_cast<uint32_t>(y), 0) < 0)
                    return false;
            }
            // Closes this page's directory, so the next pass starts a new page.
            if (!TIFFWriteDirectory(t))
                return false;
        }
        // Released before closing, so the deleter does not close the file a second time.
        TIFFClose(tiff.release());
        return true;
    }

    QString writeWorkbook(const QString& path, const ReportLayout& l,
                          const ExportTable& table) override
    {
        lxw_workbook* book = workbook_new(QFile::encodeName(path).constData());
        if (!book)
            return kvTr("无法写入 Excel 文件");
        lxw_worksheet* sheet = workbook_add_worksheet(book, nullptr);
        const int columns = static_cast<int>(l.columns.size());
        for (int c = 0; c < columns; ++c) {
            // Excel measures columns in characters of about seven pixels at 96 dpi.
            const double pixels = l.columns[static_cast<std::size_t>(c)].widthCm / 2.54 * 96.0;
            worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                                 pixels / 7.0, nullptr);
        }
        lxw_format* title = cellFormat(book, l.titleStyle, l.titleBackground);
        // The two row formats differ only in background and are picked by row parity below.
        lxw_format* rowFormats[2] = {cellFormat(book, l.cellStyle, l.rowBackgrounds[0]),
                                     cellFormat(book, l.cellStyle, l.rowBackgrounds[1])};
        lxw_format* page = workbook_add_format(book);
        format_set_font_color(page, static_cast<lxw_color_t>(l.pageStyle.colour.rgb() & 0xFFFFFF));
        format_set_align(page, LXW_ALIGN_CENTER);
        lxw_format* heading = workbook_add_format(book);
        format_set_bold(heading);
        format_set_font_size(heading, l.headingStyle.points);
        format_set_align(heading, LXW_ALIGN_CENTER);

        int row = 0;
        // The second line above the grid takes the heading format; every other line takes the page
        // format.
        for (qsizetype i = 0; i < table.before.size(); ++i)
            writeLine(sheet, row++, columns, table.before[i], i == 1 ? heading : page);
        for (int c = 0; c < columns; ++c)
            writeCell(sheet, row, c, table.titles.value(c), title);
        ++row;
        for (std::size_t r = 0; r < table.rows.size(); ++r, ++row)
            for (int c = 0; c < columns; ++c)
                (l.columns[static_cast<std::size_t>(c)].numbers ? writeNumberCell : writeCell)(
                    sheet, row, c, table.rows[r].value(c), rowFormats[r % 2]);
        for (const QString& line : table.after)
            writeLine(sheet, row++, columns, line, page);

        // The file is written when the workbook closes; on failure, the message carries
        // libxlsxwriter's own error text.
        const lxw_error error = workbook_close(book);
        if (error != LXW_NO_ERROR)
            return kvTr("无法写入 Excel 文件: ") + QString::fromUtf8(lxw_strerror(error));
        return {};
    }
};

} // namespace
} // namespace kelvora::reports

// The unmangled exported name lets a loader look the function up. The one instance is made on the
// first call and kept from then on.
extern "C" Q_DECL_EXPORT kelvora::reports::ReportFilesLibrary* kelvoraReportFilesLibrary()
{
    static kelvora::reports::ReportFiles files;
    return &files;
}
