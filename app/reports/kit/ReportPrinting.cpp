#include "reports/kit/ReportPrinting.h"

#include "reports/kit/ReportPages.h"

#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace kelvora::reports {

int execModal(QDialog& dialog)
{
    return dialog.exec();
}

bool printReport(const ReportDocument& document, QPrinter& printer, const ModalRun& run)
{
    const ReportPages pages(document);
    printer.setPageLayout(pages.pageLayout());
    printer.setFromTo(1, pages.pageCount());
    QPrintDialog dialog(&printer);
    dialog.setMinMax(1, pages.pageCount());
    if (run(dialog) != QDialog::Accepted)
        return false;
    pages.print(printer);
    return true;
}

void previewReport(const ReportDocument& document, QPrinter& printer, const ModalRun& run)
{
    const ReportPages pages(document);
    printer.setPageLayout(pages.pageLayout());
    QPrintPreviewDialog dialog(&printer);
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&pages](QPrinter* target) { pages.print(*target); });
    run(dialog);
}

} // namespace kelvora::reports
