/*
 * Shows a report's pages stacked down a scroll area, zooms them and finds rows. ReportViewer owns
 * the document, its ReportPages, the zoom and the row found. The inner PageView reads these to
 * size its scroll ranges and paint the visible pages, and it calls showPlace when it scrolls. When
 * the zoom or the report changes, updateRanges runs before showPage, since page positions come
 * from the scaled page height.
 */
#include "reports/kit/ReportViewer.h"
#include "base/Texts.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace kelvora::reports {

namespace {

constexpr int kGap = 12; // pixels around and between pages
constexpr double kLeastZoom = 0.25;
constexpr double kMostZoom = 4.0;
// Each step multiplies or divides the zoom by this. From 1.0, four steps in reach about 2.44, and
// the result is clamped to the range above.
constexpr double kZoomStep = 1.25;

} // namespace

// The scrolled pages. It paints from the viewer's layout; the viewer keeps
// the report, the zoom and the row found.
class ReportViewer::PageView : public QAbstractScrollArea
{
public:
    explicit PageView(ReportViewer* viewer) : QAbstractScrollArea(viewer), m_viewer(viewer)
    {
        setObjectName(QStringLiteral("reportPages"));
        setFocusPolicy(Qt::StrongFocus);
        viewport()->setAutoFillBackground(true);
        QPalette p = viewport()->palette();
        p.setColor(QPalette::Window, QColor(0x80, 0x80, 0x80));
        viewport()->setPalette(p);
    }

    // Screen pixels per layout unit.
    double scale() const
    {
        // At 96 dpi and zoom 1, a unit is 0.08 pixels, so an A4 sheet 9921 units wide shows 794
        // pixels wide.
        return viewport()->logicalDpiX() / ReportPages::kUnitsPerInch * m_viewer->m_zoom;
    }
    QSize pageSize() const
    {
        // Without a report the size is empty, so the ranges collapse and nothing is painted.
        if (!m_viewer->m_pages)
            return {};
        const QSizeF paper = m_viewer->m_pages->paperSize() * scale();
        return {qRound(paper.width()), qRound(paper.height())};
    }
    // The distance from one page's top to the next, since each page is followed by one gap.
    int pageStep() const { return pageSize().height() + kGap; }
    int pageLeft() const
    {
        // The page is centred when the view has room for it plus a gap on each side; otherwise it
        // sits one gap from the left. It is then shifted by the horizontal scroll.
        return std::max(kGap, (viewport()->width() - pageSize().width()) / 2) -
               horizontalScrollBar()->value();
    }
    int pageTop(int index) const
    {
        return kGap + index * pageStep() - verticalScrollBar()->value();
    }

    void updateRanges()
    {
        const QSize page = pageSize();
        const int count = m_viewer->pageCount();
        // One leading gap, plus a page and its trailing gap for each page. For example, 3 pages of
        // 1123 pixels give 12 + 3 × 1135 = 3417.
        const int height = count > 0 ? kGap + count * pageStep() : 0;
        const int width = count > 0 ? page.width() + 2 * kGap : 0;
        // The scroll maximum is the content beyond one view's height; content shorter than the
        // view gets a range of 0.
        verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
        verticalScrollBar()->setPageStep(viewport()->height());
        // An arrow step scrolls a twentieth of a page, but never less than one pixel.
        verticalScrollBar()->setSingleStep(std::max(1, page.height() / 20));
        horizontalScrollBar()->setRange(0, std::max(0, width - viewport()->width()));
        horizontalScrollBar()->setPageStep(viewport()->width());
        viewport()->update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const ReportPages* pages = m_viewer->m_pages.get();
        if (!pages)
            return;
        QPainter painter(viewport());
        const QSize size = pageSize();
        const int left = pageLeft();
        // Skips the pages wholly above the view. With the scroll at 2500 and a step of 1135, (2500
        // − 12) / 1135 gives page 2 as the first painted.
        const int first = std::max(0, (verticalScrollBar()->value() - kGap) / pageStep());
        for (int i = first; i < pages->pageCount(); ++i) {
            const int top = pageTop(i);
            // Pages lie in order, so the first page starting below the view ends the loop.
            if (top > viewport()->height())
                break;
            painter.fillRect(QRect(QPoint(left, top), size), Qt::white);
            painter.save();
            // Only the zoom is applied here, because paintPage takes the resolution from the
            // painter's device. The translation puts the sheet's top left corner at the page's
            // place.
            painter.translate(left, top);
            painter.scale(m_viewer->m_zoom, m_viewer->m_zoom);
            pages->paintPage(painter, i);
            painter.restore();
            // Drawn after restore, in plain viewport pixels, so the mark works out its own
            // positions with scale().
            paintFound(painter, i, left, top);
        }
    }
    void resizeEvent(QResizeEvent* event) override
    {
        QAbstractScrollArea::resizeEvent(event);
        // The ranges depend on the viewport's size, so they are redone on every resize.
        updateRanges();
    }
    void scrollContentsBy(int, int) override
    {
        viewport()->update();
        m_viewer->showPlace();
    }

private:
    void paintFound(QPainter& painter, int index, int left, int top) const
    {
        if (m_viewer->m_foundRow < 0)
            return;
        const QRectF body = m_viewer->m_pages->body();
        // Only a page that places the found row draws the mark. The page's rows are fetched for
        // each painted page while a row is found.
        const ReportPages::Page page = m_viewer->m_pages->page(index);
        for (const ReportPages::PlacedRow& row : page.rows) {
            if (row.row != m_viewer->m_foundRow)
                continue;
            const double s = scale();
            // Covers the body's width at the row's top and height, converted from layout units
            // with the same scale as the page.
            const QRectF mark(left + body.left() * s, top + row.y * s, body.width() * s,
                              row.height * s);
            painter.fillRect(mark, QColor(255, 200, 0, 90));
            painter.setPen(QPen(QColor(230, 120, 0), 2));
            painter.drawRect(mark);
        }
    }

    ReportViewer* m_viewer;
};

ReportViewer::ReportViewer(QWidget* parent) : QWidget(parent), m_view(new PageView(this))
{
    setObjectName(QStringLiteral("reportViewer"));
    // Focus given to the viewer goes to the pages; keys the scroll area does not use pass up to
    // keyPressEvent.
    setFocusProxy(m_view);

    m_findBar = new QWidget(this);
    m_findBar->setObjectName(QStringLiteral("findBar"));
    auto* find = new QHBoxLayout(m_findBar);
    find->setContentsMargins(4, 2, 4, 2);
    find->addWidget(new QLabel(kvTr("查找内容:"), m_findBar));
    m_findText = new QLineEdit(m_findBar);
    m_findText->setObjectName(QStringLiteral("findText"));
    find->addWidget(m_findText, 1);
    auto* next = new QPushButton(kvTr("查找下一个"), m_findBar);
    next->setObjectName(QStringLiteral("findNext"));
    find->addWidget(next);
    m_matchCase = new QCheckBox(kvTr("区分大小写"), m_findBar);
    m_matchCase->setObjectName(QStringLiteral("matchCase"));
    find->addWidget(m_matchCase);
    m_findResult = new QLabel(m_findBar);
    m_findResult->setObjectName(QStringLiteral("findResult"));
    find->addWidget(m_findResult);
    auto* close = new QPushButton(kvTr("关闭"), m_findBar);
    find->addWidget(close);
    m_findBar->hide();
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(m_findText, &QLineEdit::returnPressed, this, [this] { findNext(); });
    // Editing the text clears the last result message.
    connect(m_findText, &QLineEdit::textChanged, this, [this] { m_findResult->clear(); });
    connect(close, &QPushButton::clicked, this, [this] {
        m_findBar->hide();
        m_view->setFocus();
    });

    auto* bottom = new QHBoxLayout;
    bottom->setContentsMargins(4, 2, 4, 2);
    m_place = new QLabel(this);
    m_place->setObjectName(QStringLiteral("pagePlace"));
    bottom->addWidget(m_place, 1);
    auto* smaller = new QPushButton(kvTr("缩小"), this);
    smaller->setObjectName(QStringLiteral("zoomOut"));
    auto* larger = new QPushButton(kvTr("放大"), this);
    larger->setObjectName(QStringLiteral("zoomIn"));
    for (QPushButton* b : {smaller, larger}) {
        // The zoom buttons take no focus, so clicking them leaves the keyboard on the pages.
        b->setFocusPolicy(Qt::NoFocus);
        bottom->addWidget(b);
    }
    connect(smaller, &QPushButton::clicked, this, [this] { zoomBy(1 / kZoomStep); });
    connect(larger, &QPushButton::clicked, this, [this] { zoomBy(kZoomStep); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_findBar);
    column->addWidget(m_view, 1);
    column->addLayout(bottom);

    // Ctrl with the wheel on the pages, and Escape in the find text, are caught in eventFilter
    // before those widgets see them.
    m_view->viewport()->installEventFilter(this);
    m_findText->installEventFilter(this);
    showPlace();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReport(const ReportDocument& document)
{
    m_document = document;
    m_pages = std::make_unique<ReportPages>(m_document);
    // The found row belonged to the old report, so the find starts again from the first row.
    m_foundRow = -1;
    m_findResult->clear();
    // Until the operator zooms, a page takes the view's width.
    if (!m_zoomChosen) {
        // scale() includes the current zoom, so dividing by it gives the sheet's width in pixels
        // at zoom 1.
        const double paper = m_pages->paperSize().width() * m_view->scale() / m_zoom;
        const double fit = (m_view->viewport()->width() - 2 * kGap) / paper;
        // Fits the width less the two side gaps, within the least zoom and 1. A 600-pixel view and
        // a 794-pixel sheet give 576 / 794 ≈ 0.73.
        m_zoom = std::clamp(fit, kLeastZoom, 1.0);
    }
    // The ranges are redone first so the scroll to page 0 lands in the new range.
    m_view->updateRanges();
    showPage(0);
}

int ReportViewer::pageCount() const
{
    return m_pages ? m_pages->pageCount() : 0;
}

int ReportViewer::currentPage() const
{
    if (!m_pages)
        return 0;
    // Rounds to the nearest page top. With a step of 1135, a scroll of 600 gives (600 + 567 − 12)
    // / 1135 = 1, because page 0 is then more than half out of view.
    const int page =
        (m_view->verticalScrollBar()->value() + m_view->pageStep() / 2 - kGap) / m_view->pageStep();
    return std::clamp(page, 0, std::max(0, pageCount() - 1));
}

void ReportViewer::showPage(int index)
{
    // Puts the page's top one gap below the view's top; the scroll bar clamps an index past the
    // end.
    m_view->verticalScrollBar()->setValue(index * m_view->pageStep());
    // setValue does not scroll when the value is unchanged, so the label is refreshed here too.
    showPlace();
}

void ReportViewer::zoomBy(double factor)
{
    setZoom(m_zoom * factor);
}

void ReportViewer::setZoom(double zoom)
{
    // The zoom is marked as chosen even when the clamp leaves it unchanged, so a later report
    // keeps it instead of fitting the width.
    m_zoomChosen = true;
    zoom = std::clamp(zoom, kLeastZoom, kMostZoom);
    if (zoom == m_zoom)
        return;
    // The page at the top stays there.
    const int page = currentPage();
    // The page is read before the zoom changes, because pageStep, and so the page under the
    // scroll, depend on the zoom.
    m_zoom = zoom;
    m_view->updateRanges();
    showPage(page);
}

void ReportViewer::showPlace()
{
    if (!m_pages) {
        m_place->clear();
        return;
    }
    // The 1-based page, the page count and the zoom as a rounded percentage; a zoom of 0.725 shows
    // 73.
    m_place->setText(kvTr("第 %1 页 / 共 %2 页    %3%")
                         .arg(currentPage() + 1)
                         .arg(pageCount())
                         .arg(qRound(m_zoom * 100)));
}

void ReportViewer::openFind()
{
    m_findBar->show();
    m_findText->selectAll();
    m_findText->setFocus(Qt::OtherFocusReason);
}

bool ReportViewer::findOpen() const
{
    // isVisibleTo(this) reports the bar as open even while the viewer itself is hidden.
    return m_findBar->isVisibleTo(this);
}

bool ReportViewer::findNext()
{
    const QString text = m_findText->text();
    const int rows = static_cast<int>(m_document.rows.size());
    if (text.isEmpty() || !m_pages)
        return false;
    const Qt::CaseSensitivity cs =
        m_matchCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // Each row is tried at most once, with the row found last tried last. With 5 rows and row 3
    // found, the order is rows 4, 0, 1, 2 and 3. With no rows, the loop does not run.
    for (int step = 1; step <= rows; ++step) {
        const int row = (std::max(m_foundRow, -1) + step) % rows;
        const QStringList& cells = m_document.rows[static_cast<std::size_t>(row)];
        if (std::none_of(cells.begin(), cells.end(),
                         [&](const QString& cell) { return cell.contains(text, cs); }))
            continue;
        m_foundRow = row;
        m_findResult->clear();
        showPage(m_pages->pageOfRow(row));
        // Repaints even when the page stays the same, so the mark moves to the new row.
        m_view->viewport()->update();
        return true;
    }
    // No row matched, so the found row stays as it was.
    m_findResult->setText(kvTr("未找到"));
    return false;
}

bool ReportViewer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // One zoom step per wheel event, whatever the size of the turn. The event is consumed even
        // with no vertical turn, so the pages do not scroll.
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0)
                zoomBy(delta > 0 ? kZoomStep : 1 / kZoomStep);
            return true;
        }
    }
    if (watched == m_findText && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        m_findBar->hide();
        m_view->setFocus();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ReportViewer::keyPressEvent(QKeyEvent* event)
{
    // Only the standard Find, Find Next and zoom sequences are handled; other keys go to the base
    // class unaccepted.
    if (event->matches(QKeySequence::Find)) {
        openFind();
    } else if (event->matches(QKeySequence::FindNext)) {
        findNext();
    } else if (event->matches(QKeySequence::ZoomIn)) {
        zoomBy(kZoomStep);
    } else if (event->matches(QKeySequence::ZoomOut)) {
        zoomBy(1 / kZoomStep);
    } else {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

} // namespace kelvora::reports
