/*
 * Lays a report document out on paper and paints its pages on any QPainter device, such as a PDF
 * writer, a picture or a printer. The constructor does all measuring once, in kUnitsPerInch units:
 * the paper and body rectangles, column positions narrowed to fit, row heights from wrapped line
 * counts, and the first row of each page. page() and paintPage then work from those stored values.
 * The wrapped lines of each painted page are rebuilt on demand and kept in a small cache, most
 * recent first, guarded by a mutex. LineFit decides cheaply whether a cell needs line breaking at
 * all.
 */
#include "reports/kit/ReportPages.h"
#include "base/Texts.h"

#include "base/Environment.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <numeric>

namespace kelvora::reports {
namespace {

constexpr double kCmPerInch = 2.54;
// Room between a cell's text and its borders.
constexpr double kCellPaddingCm = 0.05;

// Converts centimetres to layout units; 2.54 cm is exactly kUnitsPerInch units.
double units(double cm)
{
    return cm / kCmPerInch * ReportPages::kUnitsPerInch;
}

void substituteFamilies()
{
    // The static's initializer runs only on the first call, so the substitutions are registered
    // once, before any report font is made. The language makes that first initialization
    // thread-safe.
    static const bool done = [] {
        // The templates' Windows families, by the look they stand for.
        QFont::insertSubstitutions(QStringLiteral(KV_DATA("宋体")),
                                   {QStringLiteral("SimSun"), QStringLiteral("Noto Serif CJK SC"),
                                    QStringLiteral("AR PL UMing CN"),
                                    QStringLiteral("WenQuanYi Micro Hei"),
                                    QStringLiteral("Noto Sans CJK SC")});
        QFont::insertSubstitutions(
            QStringLiteral(KV_DATA("幼圆")),
            {QStringLiteral("YouYuan"), QStringLiteral("WenQuanYi Micro Hei"),
             QStringLiteral("Noto Sans CJK SC"), QStringLiteral("Droid Sans Fallback")});
        return true;
    }();
    Q_UNUSED(done);
}

qsizetype mostLines(const std::vector<QStringList>& cells)
{
    // Starts at 1, so a row with no cells still takes one line.
    qsizetype most = 1;
    for (const QStringList& lines : cells)
        most = std::max(most, lines.size());
    return most;
}

} // namespace

// Whether a text fits on one line of a width in a font. Each character's
// advance is measured once; a text of the scripts a roster is written in is
// taken as fitting when the sum of its characters' advances is well inside
// the width, and only a text near the width or of another script is shaped
// whole.
class ReportPages::LineFit
{
public:
    // Holds 65536 slots, one for each UTF-16 code unit, each at -1 until measured.
    explicit LineFit(const QFont& font)
        : m_font(font), m_metrics(font), m_advances(std::size_t(0x10000), -1.0F)
    {
    }

    const QFont& font() const { return m_font; }

    bool fits(const QString& text, double width)
    {
        double bound = 0.0;
        bool bounded = true;
        for (const QChar c : text) {
            const char16_t u = c.unicode();
            // A text holding a line break must be broken into lines, so it never fits.
            if (u == u'\n' || u == u'\r')
                return false;
            // Once a character outside plain() appears, summing stops and the whole text is shaped
            // below.
            if (bounded && plain(u))
                bound += advance(u);
            else
                bounded = false;
        }
        // Kerning and shaping widen short texts of these scripts by a tenth
        // at most.
        constexpr double kSure = 0.75;
        // With a width of 100, a plain text whose advances sum to 70 fits without shaping, while
        // one summing to 80 is measured whole.
        if (bounded && bound <= kSure * width)
            return true;
        return m_metrics.horizontalAdvance(text) <= width;
    }

private:
    // Latin, the CJK ideographs and the full-width forms: characters that
    // shaping neither joins nor moves into another font. Kana and CJK
    // punctuation are left out: some take another font within a text.
    static bool plain(char16_t u)
    {
        return (u >= 0x20 && u < 0x7F) || (u >= 0xA0 && u < 0x2B0) || (u >= 0x3400 && u < 0x4DC0) ||
               (u >= 0x4E00 && u < 0xA000) || (u >= 0xFF01 && u < 0xFF61);
    }

    double advance(char16_t u)
    {
        // The reference writes the measured advance straight into the cache, so each code unit is
        // measured at most once.
        float& known = m_advances[u];
        if (known < 0)
            known = static_cast<float>(m_metrics.horizontalAdvance(QChar(u)));
        return known;
    }

    QFont m_font;
    QFontMetricsF m_metrics;
    std::vector<float> m_advances; // per UTF-16 unit, negative until measured
};

// The font is sized in pixels of layout units: points divided by 72 give inches, so 12 pt is a
// sixth of kUnitsPerInch, and the size is at least 1. The substitutions are registered before the
// family is looked up.
QFont reportFont(const TextStyle& style)
{
    substituteFamilies();
    QFont font(style.family);
    font.setPixelSize(qMax(1, qRound(style.points / 72.0 * ReportPages::kUnitsPerInch)));
    font.setBold(style.bold);
    // Outlines, not hinted pixels: the same widths on every device.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::ForceOutline);
    return font;
}

QString printTimeText(const ReportDocument& document)
{
    // Uses the document's print time, or the clock's current time when it has none, formatted by
    // the layout.
    const QDateTime time = document.printTime.isValid() ? document.printTime : clock().now();
    return time.toString(document.layout.printTimeFormat);
}

// Computes everything a page needs except the wrapped texts of the data rows, which linesOfPage
// rebuilds when a page is painted.
ReportPages::ReportPages(const ReportDocument& document, const QPageSize& paper,
                         QPageLayout::Orientation orientation)
    : m_document(document), m_pageSize(paper), m_orientation(orientation)
{
    const ReportLayout& l = m_document.layout;
    m_printTime = printTimeText(m_document);

    // Gives the paper in layout units, turned for landscape. The content is the paper less its
    // margins, and the body is the content less the page header and footer bands.
    QSizeF size = paper.size(QPageSize::Inch) * kUnitsPerInch;
    if (orientation == QPageLayout::Landscape)
        size.transpose();
    m_paper = QRectF(QPointF(0, 0), size);
    const QRectF content =
        m_paper.adjusted(units(l.marginsCm.left()), units(l.marginsCm.top()),
                         -units(l.marginsCm.right()), -units(l.marginsCm.bottom()));
    m_body = content.adjusted(0, units(l.pageHeaderHeightCm), 0, -units(l.pageFooterHeightCm));

    // Columns wider than the sheet are narrowed together rather than cut off
    // at the paper's edge.
    const double total =
        std::accumulate(l.columns.begin(), l.columns.end(), 0.0,
                        [](double sum, const ReportColumn& c) { return sum + units(c.widthCm); });
    // With content 180 units wide and columns summing to 200, the scale is 0.9, so each column
    // keeps its share of the width. Columns whose total fits keep their widths.
    const double scale = total > content.width() ? content.width() / total : 1.0;
    double left = content.left();
    for (const ReportColumn& c : l.columns) {
        m_columnLefts.push_back(left);
        m_columnWidths.push_back(units(c.widthCm) * scale);
        left += m_columnWidths.back();
    }

    m_titleFont = reportFont(l.titleStyle);
    m_cellFont = reportFont(l.cellStyle);
    QStringList titles;
    for (const ReportColumn& c : l.columns)
        titles << c.title;
    LineFit titleFit(m_titleFont);
    m_titleCells = wrap(titles, titleFit);
    m_titleHeight = heightOf(mostLines(m_titleCells), m_titleFont, units(l.titleRowHeightCm));
    // Only the first page has the heading above its title row.
    m_firstTitleTop = m_body.top() + units(l.headingHeightCm);

    // Rows go on a page while they fit; a row taller than a whole page gets
    // a page of its own and is cut at its end.
    m_cellFit = std::make_unique<LineFit>(m_cellFont);
    const double least = units(l.rowHeightCm);
    const QString none;
    m_rowHeights.reserve(m_document.rows.size());
    // The first page always starts at row 0, and y follows the bottom of the last placed row.
    m_pageStarts.push_back(0);
    double y = m_firstTitleTop + m_titleHeight;
    for (std::size_t r = 0; r < m_document.rows.size(); ++r) {
        const QStringList& texts = m_document.rows[r];
        qsizetype lines = 1;
        for (std::size_t c = 0; c < m_columnWidths.size(); ++c) {
            const QString& text = c < static_cast<std::size_t>(texts.size())
                                      ? texts[static_cast<qsizetype>(c)]
                                      : none;
            // A cell that fits counts one line, and any other cell counts its broken lines. The
            // tallest cell sets the row's height.
            if (!m_cellFit->fits(text, cellWidth(c)))
                lines = std::max(lines, brokenLines(text, cellWidth(c), m_cellFont).size());
        }
        const double h = heightOf(lines, m_cellFont, least);
        m_rowHeights.push_back(h);
        // A row that would pass the body's bottom starts a new page, unless it already is its
        // page's first row. Such a lone row is then cut at the body by paintPage's clip. With rows
        // 0 to 9 fitting and row 10 not, the starts become {0, 10}.
        if (y + h > m_body.bottom() && static_cast<int>(r) > m_pageStarts.back()) {
            m_pageStarts.push_back(static_cast<int>(r));
            // Later pages have no heading, so their rows start under a title row at the body's
            // top.
            y = m_body.top() + m_titleHeight;
        }
        y += h;
    }
}

ReportPages::~ReportPages() = default;

ReportPages::Page ReportPages::page(int index) const
{
    const auto i = static_cast<std::size_t>(index);
    // at() throws for a page index out of range. The page's rows run up to the next page's start,
    // or to the last row.
    const int first = m_pageStarts.at(i);
    const int end =
        i + 1 < m_pageStarts.size() ? m_pageStarts[i + 1] : static_cast<int>(m_rowHeights.size());
    // Row positions are replayed from the stored heights, so they match the constructor's page
    // breaks.
    Page p{index == 0, index == 0 ? m_firstTitleTop : m_body.top(), {}};
    double y = p.titleTop + m_titleHeight;
    for (int r = first; r < end; ++r) {
        const double h = m_rowHeights[static_cast<std::size_t>(r)];
        p.rows.push_back({r, y, h});
        y += h;
    }
    return p;
}

int ReportPages::pageOfRow(int row) const
{
    // upper_bound finds the first page that starts after the row, and the page before it holds the
    // row. With starts {0, 10, 25}, row 12 gives page 1, and a negative row gives page 0.
    const auto after = std::upper_bound(m_pageStarts.begin(), m_pageStarts.end(), row);
    return std::max(0, static_cast<int>(after - m_pageStarts.begin()) - 1);
}

std::shared_ptr<const ReportPages::PageLines> ReportPages::linesOfPage(int index) const
{
    // The cache is shared by const calls, so it is guarded by the mutex. Wrapping also runs under
    // the lock, which keeps the shared LineFit's advance table from concurrent writes.
    const std::lock_guard lock(m_laidMutex);
    const auto laid = std::find_if(m_laidPages.begin(), m_laidPages.end(),
                                   [index](const auto& entry) { return entry.first == index; });
    if (laid != m_laidPages.end()) {
        // splice moves the hit to the front without invalidating `laid`, which leaves the least
        // recently used pages at the back.
        m_laidPages.splice(m_laidPages.begin(), m_laidPages, laid);
        return laid->second;
    }
    auto lines = std::make_shared<PageLines>();
    for (const PlacedRow& row : page(index).rows)
        lines->push_back(wrap(m_document.rows[static_cast<std::size_t>(row.row)], *m_cellFit));
    m_laidPages.emplace_front(index, lines);
    // Past kLaidPagesKept, the least recently used page is dropped. A caller still holding its
    // shared_ptr keeps those lines alive.
    if (m_laidPages.size() > kLaidPagesKept)
        m_laidPages.pop_back();
    return lines;
}

QPageLayout ReportPages::pageLayout() const
{
    // There are no margins here because paintPage places everything from the paper's corner, using
    // the layout's own margins.
    return QPageLayout(m_pageSize, m_orientation, QMarginsF(0, 0, 0, 0));
}

double ReportPages::cellWidth(std::size_t column) const
{
    // Gives the column width less padding on both sides, at least 1 unit, so a very narrow column
    // still gets a positive wrap width.
    return qMax(1.0, m_columnWidths[column] - 2 * units(kCellPaddingCm));
}

ReportPages::CellLines ReportPages::wrap(const QStringList& texts, LineFit& fit) const
{
    CellLines cells;
    // Missing cells count as empty. A text that fits becomes one trimmed line, and any other text
    // is broken.
    for (std::size_t c = 0; c < m_columnWidths.size(); ++c) {
        const QString text = c < static_cast<std::size_t>(texts.size())
                                 ? texts[static_cast<qsizetype>(c)]
                                 : QString();
        // Most cells are one short line: no layout needed for them.
        if (fit.fits(text, cellWidth(c)))
            cells.push_back({text.trimmed()});
        else
            cells.push_back(brokenLines(text, cellWidth(c), fit.font()));
    }
    return cells;
}

QStringList ReportPages::brokenLines(const QString& text, double width, const QFont& font) const
{
    QStringList lines;
    // Each line break of the text starts a paragraph of its own.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    // Each paragraph is laid out alone, and WrapAtWordBoundaryOrAnywhere breaks a word too long
    // for the width mid-word. "a\n\nb" gives three lines, the middle one empty. Each line is
    // trimmed of the spaces left at its break.
    for (const QString& paragraph : text.split(lineBreak)) {
        const qsizetype before = lines.size();
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength()).trimmed();
        }
        layout.endLayout();
        if (lines.size() == before) // an empty paragraph still takes its line
            lines << QString();
    }
    return lines;
}

double ReportPages::heightOf(qsizetype lines, const QFont& font, double least) const
{
    const double text = static_cast<double>(lines) * QFontMetricsF(font).lineSpacing();
    // Multiplies the lines by the line spacing and adds padding above and below, never going below
    // `least`, so the template's row height is a minimum.
    return std::max(least, text + 2 * units(kCellPaddingCm));
}

void ReportPages::paintRow(QPainter& painter, const CellLines& cells, double top, double height,
                           const QFont& font, const QColor& ink, const QColor& background) const
{
    // Each cell gets its background, a grey border 0.02 cm wide, and its lines centred as one
    // block vertically and line by line horizontally. Clipping to the cell keeps long lines inside
    // it, which is why drawText is told not to clip.
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const QRectF cell(m_columnLefts[c], top, m_columnWidths[c], height);
        painter.fillRect(cell, background);
        painter.setPen(QPen(QColor(0x80, 0x80, 0x80), units(0.02)));
        painter.drawRect(cell);
        painter.setPen(ink);
        const QStringList& lines = cells[c];
        const double block = static_cast<double>(lines.size()) * metrics.lineSpacing();
        double y = top + (height - block) / 2;
        // save and restore undo this cell's clip before the next cell is drawn.
        painter.save();
        painter.setClipRect(cell);
        for (const QString& line : lines) {
            painter.drawText(QRectF(cell.left(), y, cell.width(), metrics.lineSpacing()),
                             Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip, line);
            y += metrics.lineSpacing();
        }
        painter.restore();
    }
}

void ReportPages::paintPage(QPainter& painter, int index) const
{
    const ReportLayout& l = m_document.layout;
    const Page p = page(index);
    QPaintDevice* device = painter.device();
    painter.save();
    // Scales layout units to device pixels: a 300 dpi device is scaled by 300 / kUnitsPerInch, so
    // the layout comes out the same size on every device.
    painter.scale(device->logicalDpiX() / kUnitsPerInch, device->logicalDpiY() / kUnitsPerInch);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    const double left = units(l.marginsCm.left());
    // The header band starts at the left margin, and the header text and print time are placed by
    // their own offsets from it.
    const QRectF header(left, units(l.marginsCm.top()), m_paper.width(),
                        units(l.pageHeaderHeightCm));
    painter.setFont(reportFont(l.pageStyle));
    painter.setPen(l.pageStyle.colour);
    painter.drawText(header.translated(units(l.headerTextLeftCm), 0),
                     Qt::AlignLeft | Qt::AlignVCenter, l.headerText);
    painter.drawText(header.translated(units(l.printTimeLeftCm), 0),
                     Qt::AlignLeft | Qt::AlignVCenter, m_printTime);
    const QRectF footer(m_body.left(), m_body.bottom(), m_body.width(),
                        units(l.pageFooterHeightCm));
    // The footer gets the page number counted from 1 and the page count.
    painter.drawText(footer, Qt::AlignCenter, l.footerFormat.arg(index + 1).arg(pageCount()));

    if (p.heading) {
        painter.setFont(reportFont(l.headingStyle));
        painter.setPen(l.headingStyle.colour);
        painter.drawText(
            QRectF(m_body.left(), m_body.top(), m_body.width(), units(l.headingHeightCm)),
            Qt::AlignCenter, l.heading);
    }

    paintRow(painter, m_titleCells, p.titleTop, m_titleHeight, m_titleFont, l.titleStyle.colour,
             l.titleBackground);
    const std::shared_ptr<const PageLines> lines = linesOfPage(index);
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        const PlacedRow& row = p.rows[i];
        // Stripes follow the row's index in the document, so a row keeps its colour wherever the
        // page breaks fall.
        const QColor background = l.rowBackgrounds[static_cast<std::size_t>(row.row % 2)];
        painter.save();
        // Clipping to the body cuts a row taller than the page at the footer band.
        painter.setClipRect(m_body);
        paintRow(painter, (*lines)[i], row.y, row.height, m_cellFont, l.cellStyle.colour,
                 background);
        painter.restore();
    }
    painter.restore();
}

void ReportPages::paintAll(QPagedPaintDevice& device) const
{
    // The page layout must be set before the painter begins on the device. newPage comes only
    // between pages.
    device.setPageLayout(pageLayout());
    QPainter painter(&device);
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, i);
    }
}

void ReportPages::print(QPrinter& printer) const
{
    // A full page with the zero-margin layout puts the painter's origin at the paper's corner, as
    // paintPage expects.
    printer.setFullPage(true);
    printer.setPageLayout(pageLayout());
    int first = 0;
    int last = pageCount() - 1;
    // A range from the print dialog counts from 1, and fromPage 0 means there is no range. A range
    // of 2 to 99 on 5 pages paints indices 1 to 4, and a range starting past the last page paints
    // nothing.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        first = printer.fromPage() - 1;
        last = std::min(last, printer.toPage() - 1);
    }
    QPainter painter(&printer);
    for (int i = first; i <= last; ++i) {
        if (i > first)
            printer.newPage();
        paintPage(painter, i);
    }
}

} // namespace kelvora::reports
