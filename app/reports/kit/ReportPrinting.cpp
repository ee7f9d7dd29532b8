/*
 * Runs Qt's print and print-preview dialogs over a report. Before each dialog, the printer takes
 * the default layout's paper. Once the operator has chosen, the report is paged again on the
 * printer's current paper and printed. The modal run is passed in so tests can answer the dialogs.
 */
#include "reports/kit/ReportPrinting.h"

#include "reports/kit/ReportPages.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace kelvora::reports {
namespace {

// The report laid out on the paper the printer has now: the operator may
// have chosen another one in the dialog.
void printOnChosenPaper(const ReportDocument& document, QPrinter& printer)
{
    const QPageLayout chosen = printer.pageLayout();
    ReportPages(document, chosen.pageSize(), chosen.orientation()).print(printer);
}

} // namespace

int execModal(QDialog& dialog)
{
    return dialog.exec();
}

bool printReport(const ReportDocument& document, QPrinter& printer, const ModalRun& run)
{
    // The default A4 portrait paging only seeds the dialog's paper and page range.
    const ReportPages pages(document);
    printer.setPageLayout(pages.pageLayout());
    printer.setFromTo(1, pages.pageCount());
    QPrintDialog dialog(&printer);
    dialog.setMinMax(1, pages.pageCount());
    if (run(dialog) != QDialog::Accepted)
        return false;
    printOnChosenPaper(document, printer);
    return true;
}

void previewReport(const ReportDocument& document, QPrinter& printer, const ModalRun& run)
{
    printer.setPageLayout(ReportPages(document).pageLayout());
    QPrintPreviewDialog dialog(&printer);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter* target) { printOnChosenPaper(document, *target); });
    run(dialog);
}

} // namespace kelvora::reports
