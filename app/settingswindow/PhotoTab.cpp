#include "settingswindow/PhotoTab.h"

#include "settingswindow/ExportPanel.h"
#include "settingswindow/StampPanel.h"
#include "settingswindow/StoragePanel.h"

#include <QPushButton>

namespace kelvora {

PhotoTab::PhotoTab(QWidget* parent)
    : QWidget(parent), m_storage(new StoragePanel(this)), m_stamp(new StampPanel(this)),
      m_export(new ExportPanel(this))
{
    m_storage->setGeometry(0, 0, 474, 304);
    m_stamp->setGeometry(480, 0, 474, 508);
    m_export->move(0, 308);
    connect(m_storage, &StoragePanel::storageKindShown, this,
            [this](bool fromDatabase) { SetExportNamePanel(fromDatabase); });
}

void PhotoTab::InitPhotoTab()
{
    m_storage->initStorage();
    m_stamp->initStamp();
    m_export->initExport();
}

void PhotoTab::ShowPhotoTab()
{
    m_stamp->showFrameLimits();
    m_storage->showStorage();
    m_export->refreshExport();
}

void PhotoTab::SetPhotoTabEnabled(bool enabled)
{
    m_storage->SetPhotoTabEnabled(enabled);
    m_export->refreshExport();
}

void PhotoTab::ShowStampSettings()
{
    m_stamp->ShowStampSettings();
}

void PhotoTab::SetExportNamePanel(bool fromDatabase)
{
    m_export->SetExportNamePanel(fromDatabase);
}

QWidget* PhotoTab::firstControl() const
{
    return m_storage->firstControl();
}

QWidget* PhotoTab::lastControl() const
{
    return m_export->exportButton();
}

} // namespace kelvora
