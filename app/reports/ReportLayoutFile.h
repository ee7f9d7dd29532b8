#pragma once

#include "reports/ReportDocument.h"

#include <QString>

namespace kelvora::reports {

// The template file of a report kind in the station's tmp folder.
QString templatePath(ReportKind kind);

// Reads a template (a JSON layout of ours). Throws Failure when the file
// cannot be read, is no JSON object, or lacks a part of the layout.
ReportLayout loadReportLayout(const QString& path);

} // namespace kelvora::reports
