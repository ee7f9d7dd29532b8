/*
 * Builds the fixed-size export dialog and runs it. The type list and the three option boxes are
 * read only when the export button is pressed. The button copies them into the choice, marks it
 * confirmed and accepts. exportWithDialog then hands that choice to runExport whatever the
 * dialog's outcome.
 */
#include "reports/kit/fShow.h"
#include "base/Texts.h"

#include "ui/FormControls.h"
#include "ui/OperatorDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

namespace kelvora::reports {

fShow::fShow(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(kvTr("报表导出"));
    setFixedSize(360, 150);
    caption(kvTr("导出文件类型:"), this, 12, 12, 100);
    // Not editable: the list takes only its own entries.
    m_types = named(new QComboBox(this), "exportTypes", QRect(12, 36, 336, 24));
    m_types->addItems(exportEntries());
    // GetExportType maps the current index, so the first entry is the type chosen unless the
    // operator picks another.
    m_types->setCurrentIndex(0);
    m_showOptions =
        named(new QCheckBox(kvTr("显示选项对话框"), this), "showOptions", QRect(12, 72, 150, 22));
    m_showOptions->setChecked(true);
    m_onlyGrid = named(new QCheckBox(kvTr("只导出明细网格"), this), "onlyDetailGrid",
                       QRect(180, 72, 150, 22));
    m_onlyGrid->setChecked(true);
    m_compress = named(new QCheckBox(kvTr("压缩空白行"), this), "compressBlankRows",
                       QRect(12, 108, 150, 22));
    QPushButton* exportButton =
        pushButton(kvTr("导出"), this, "exportButton", QRect(248, 106, 100, 28));
    connect(exportButton, &QPushButton::clicked, this, [this] {
        // The file name is derived from the type, so both come from the list as it stands at the
        // click.
        m_choice.exportType = GetExportType();
        m_choice.fileName = GetExportFileName();
        m_choice.showOptions = m_showOptions->isChecked();
        m_choice.onlyDetailGrid = m_onlyGrid->isChecked();
        m_choice.compressBlankRows = m_compress->isChecked();
        m_choice.confirmed = true;
        accept();
    });
}

ExportType fShow::GetExportType() const
{
    return reports::GetExportType(m_types->currentIndex());
}

QString fShow::GetExportFileName() const
{
    return reports::GetExportFileName(GetExportType());
}

QString exportWithDialog(const ReportDocument& document, QWidget* parent, const ModalRun& run)
{
    fShow dialog(parent);
    run(dialog);
    // After a cancel, the choice is still as constructed, since only the button's handler sets it.
    return runExport(document, dialog.choice(), dialogs());
}

} // namespace kelvora::reports
