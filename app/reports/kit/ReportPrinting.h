#pragma once

// Printing and the print preview of a report, each through Qt's own dialog.

#include "reports/ReportDocument.h"

#include <functional>

class QDialog;
class QPrinter;

namespace kelvora::reports {

// How the report layer's modal dialogs are run: exec() for the operator;
// tests look at the dialog and answer for the operator.
using ModalRun = std::function<int(QDialog&)>;
int execModal(QDialog& dialog);

// "报表打印": the printer dialog for `printer`, then the pages on the printer
// chosen. Returns false when the operator cancelled.
bool printReport(const ReportDocument& document, QPrinter& printer,
                 const ModalRun& run = execModal);

// "报表打印预览": the report's pages in the print preview, modally.
void previewReport(const ReportDocument& document, QPrinter& printer,
                   const ModalRun& run = execModal);

} // namespace kelvora::reports
