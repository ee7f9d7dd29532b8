#pragma once

// The export dialog: the file type and the export's options.

#include "reports/kit/ReportExport.h"
#include "reports/kit/ReportPrinting.h"

#include <QDialog>

class QCheckBox;
class QComboBox;

namespace kelvora::reports {

class fShow : public QDialog
{
    Q_OBJECT
public:
    explicit fShow(QWidget* parent = nullptr);

    // The type of the list entry chosen.
    ExportType GetExportType() const;
    // ExportDircet with that type's extension, in the station folder.
    QString GetExportFileName() const;
    // What the operator chose; confirmed only when "导出" closed the dialog.
    const ReportExportChoice& choice() const { return m_choice; }

private:
    QComboBox* m_types;
    QCheckBox* m_showOptions;
    QCheckBox* m_onlyGrid;
    QCheckBox* m_compress;
    ReportExportChoice m_choice;
};

// "报表导出": the dialog (over `parent`, which keeps it off the task bar),
// then the export it asks for. Returns the file written, or empty when
// nothing was.
QString exportWithDialog(const ReportDocument& document, QWidget* parent,
                         const ModalRun& run = execModal);

} // namespace kelvora::reports
