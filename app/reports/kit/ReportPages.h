#pragma once

// One layout of a report, shared by the screen, the printer, the preview and
// the exports: paged once on a paper size, then painted page by page onto
// any painter, so every output has the same pages.
//
// Paging needs only each row's height, which a cell that fits on one line
// takes from the font; only a cell wider than its column has its lines
// broken then. The lines of a page's cells are laid out when the page is
// first painted, and the last few pages laid out are kept.

#include "reports/ReportDocument.h"

#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QRectF>

#include <list>
#include <memory>
#include <mutex>
#include <vector>

class QPagedPaintDevice;
class QPainter;
class QPrinter;

namespace kelvora::reports {

// The installed font that stands for a template's family (宋体, 幼圆 and the
// like are rarely installed outside Windows), sized in layout units.
QFont reportFont(const TextStyle& style);
// The page header's print time: the document's, or now when it has none.
QString printTimeText(const ReportDocument& document);

class ReportPages
{
public:
    // Layout units per inch: fine enough that fonts sized in them keep their
    // proportions on any device.
    static constexpr double kUnitsPerInch = 1200.0;

    explicit ReportPages(const ReportDocument& document,
                         const QPageSize& paper = QPageSize(QPageSize::A4),
                         QPageLayout::Orientation orientation = QPageLayout::Portrait);
    ~ReportPages();

    int pageCount() const { return static_cast<int>(m_pageStarts.size()); }
    // The paper with no margins: the layout keeps its own margins, so a
    // device takes the whole sheet.
    QPageLayout pageLayout() const;
    QSizeF paperSize() const { return m_paper.size(); } // layout units
    // Where rows go on a page: inside the margins, between the page header
    // and footer (layout units).
    QRectF body() const { return m_body; }

    // Paints page `index` (0-based) onto the painter, whose origin is the top
    // left corner of the sheet and whose device gives the resolution.
    void paintPage(QPainter& painter, int index) const;
    // Every page (a printer's chosen range only) onto a paged device.
    void paintAll(QPagedPaintDevice& device) const;
    void print(QPrinter& printer) const;

    // What a page holds, for tests and for exports that keep the page text.
    struct PlacedRow
    {
        int row;  // index into the document's rows
        double y; // top, layout units
        double height;
    };
    struct Page
    {
        bool heading = false;
        double titleTop = 0.0;
        std::vector<PlacedRow> rows;
    };
    Page page(int index) const;
    // The page holding row `row`; the last page for a row past the end.
    int pageOfRow(int row) const;

private:
    class LineFit;
    using CellLines = std::vector<QStringList>; // per column, the wrapped lines
    using PageLines = std::vector<CellLines>;   // per row of a page

    CellLines wrap(const QStringList& texts, LineFit& fit) const;
    QStringList brokenLines(const QString& text, double width, const QFont& font) const;
    double cellWidth(std::size_t column) const;
    double heightOf(qsizetype lines, const QFont& font, double least) const;
    std::shared_ptr<const PageLines> linesOfPage(int index) const;
    void paintRow(QPainter& painter, const CellLines& cells, double top, double height,
                  const QFont& font, const QColor& ink, const QColor& background) const;

    ReportDocument m_document;
    QRectF m_paper;
    QRectF m_body; // between the page header and the page footer
    std::vector<double> m_columnLefts, m_columnWidths;
    QFont m_titleFont, m_cellFont;
    CellLines m_titleCells;
    double m_titleHeight = 0.0;
    double m_firstTitleTop = 0.0; // under the heading on page 1
    std::vector<double> m_rowHeights;
    std::vector<int> m_pageStarts; // each page's first row

    // The lines of the pages painted last, the latest first: a page painted
    // again while it is here is not laid out again. The cells' fit learns
    // character widths as it goes, under the same lock.
    static constexpr std::size_t kLaidPagesKept = 8;
    mutable std::mutex m_laidMutex;
    std::unique_ptr<LineFit> m_cellFit;
    mutable std::list<std::pair<int, std::shared_ptr<const PageLines>>> m_laidPages;
    QString m_printTime;
    QPageSize m_pageSize;
    QPageLayout::Orientation m_orientation;
};

} // namespace kelvora::reports
