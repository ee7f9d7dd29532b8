#pragma once

// The report on the screen: its pages one under the other, scrolled and
// zoomed, with a find bar that walks the rows.

#include "reports/ReportDocument.h"
#include "reports/kit/ReportPages.h"

#include <QAbstractScrollArea>

#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kelvora::reports {

class ReportViewer : public QWidget
{
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    // Shows that report from its first page; the find's place starts again.
    void setReport(const ReportDocument& document);
    bool hasReport() const { return m_pages != nullptr; }
    // The report shown; only while hasReport().
    const ReportDocument& report() const { return m_document; }

    int pageCount() const;
    // The page at the top of the view, 0-based.
    int currentPage() const;
    void showPage(int index);

    // 1.0 is the paper's size on the screen; until a zoom is chosen, pages
    // take the view's width.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void zoomBy(double factor);

    // Find: the bar opens with its text selected and the focus in it.
    void openFind();
    bool findOpen() const;
    // The next row (after the one found last, from the first again past the
    // last) with a cell holding the find text; the view goes to its page.
    // False, with the bar saying so, when no row holds it.
    bool findNext();
    // The row found last, or -1.
    int foundRow() const { return m_foundRow; }
    QLineEdit* findText() const { return m_findText; }
    QCheckBox* matchCase() const { return m_matchCase; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    class PageView;

    void updateScroll();
    void showPlace();

    PageView* m_view;
    QLabel* m_place;
    QWidget* m_findBar;
    QLineEdit* m_findText;
    QCheckBox* m_matchCase;
    QLabel* m_findResult;

    ReportDocument m_document;
    std::unique_ptr<ReportPages> m_pages;
    double m_zoom = 1.0;
    bool m_zoomChosen = false;
    int m_foundRow = -1;
};

} // namespace kelvora::reports
