#pragma once

// Report export: the six file types, the file each is written to, and the
// files themselves.

#include "reports/ReportDocument.h"

#include <QByteArray>
#include <QString>

namespace kelvora {
class OperatorDialogs;
}

namespace kelvora::reports {

// The export types by their established numbers; persisted, never renumber.
enum class ExportType : int
{
    Excel = 1,
    Text = 2,
    Html = 3,
    Pdf = 5,
    Csv = 6,
    Image = 7
};

// The export dialog's list, in order.
QStringList exportEntries();
// The type of list entry `listIndex`; an index past the list is CSV.
ExportType GetExportType(int listIndex);
// "xlsx", "txt", "htm", "pdf", "tif", "csv".
QString exportExtension(ExportType type);
// The station folder's ExportDircet with the type's extension.
QString GetExportFileName(ExportType type);

struct ExportOptions
{
    bool onlyDetailGrid = true;     // no title, page header or heading lines
    bool compressBlankRows = false; // leave out rows whose cells are all blank
};

// The export file's content. PDF and image keep the printed pages whole;
// the others take the options. Throws Failure when a writer fails.
QByteArray exportBytes(const ReportDocument& document, ExportType type,
                       const ExportOptions& options);
// Writes the export to `fileName`, replacing a file there only once the new
// one is complete. Throws Failure.
void exportReport(const ReportDocument& document, ExportType type, const QString& fileName,
                  const ExportOptions& options);

// What the export dialog hands to the export command.
struct ReportExportChoice
{
    ExportType exportType = ExportType::Excel;
    QString fileName;
    bool showOptions = true;
    bool onlyDetailGrid = true;
    bool compressBlankRows = false;
    bool confirmed = false;
};

// The export command after the dialog: nothing unless confirmed; with
// "显示选项对话框" the operator confirms or changes the file name in a save
// dialog first. Returns the file written, or empty when nothing was.
QString runExport(const ReportDocument& document, const ReportExportChoice& choice,
                  OperatorDialogs& dialogs);

} // namespace kelvora::reports
