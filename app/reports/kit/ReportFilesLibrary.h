#pragma once

// The report exports' TIFF and workbook writing, in a module of its own
// (kelvora_reportfiles, built from reports/kit/files) that is loaded the
// first time a report is exported to one of them.

#include "reports/ReportDocument.h"

#include <QImage>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace kelvora::reports {

// The report as lines and a grid, for the formats that are not pages.
struct ExportTable
{
    QStringList before; // page header and heading, unless only the grid
    QStringList titles;
    std::vector<QStringList> rows;
    QStringList after; // page footer
};

class ReportFilesLibrary
{
public:
    virtual ~ReportFilesLibrary() = default;
    // The pages, drawn one at a time (Format_RGB888, all of one size), as a
    // multi-page TIFF at `dpi`; false when the file could not be written.
    virtual bool writeTiff(const QString& path, int pageCount, int dpi,
                           const std::function<QImage(int)>& page) = 0;
    // The table as a workbook in the layout's styles: the failure's
    // description, or a null text when written.
    virtual QString writeWorkbook(const QString& path, const ReportLayout& layout,
                                  const ExportTable& table) = 0;
};

// The module's entry point.
inline constexpr char kReportFilesEntry[] = "kelvoraReportFilesLibrary";

// The module, loaded on first use. Throws Failure when it cannot be loaded.
ReportFilesLibrary& reportFilesLibrary();

} // namespace kelvora::reports
