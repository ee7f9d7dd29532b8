#include "settingswindow/PhotoTab.h"

#include "settingswindow/StampPanel.h"
#include "settingswindow/StoragePanel.h"

namespace kelvora {

PhotoTab::PhotoTab(QWidget* parent)
    : QWidget(parent), m_storage(new StoragePanel(this)), m_stamp(new StampPanel(this))
{
    m_storage->setGeometry(0, 0, 474, 304);
    m_stamp->setGeometry(480, 0, 474, 508);
    connect(m_storage, &StoragePanel::storageKindShown, this,
            [this](bool fromDatabase) { SetExportNamePanel(fromDatabase); });
}

void PhotoTab::InitPhotoTab()
{
    m_storage->initStorage();
    m_stamp->initStamp();
}

void PhotoTab::ShowPhotoTab()
{
    m_stamp->showFrameLimits();
    m_storage->showStorage();
}

void PhotoTab::SetPhotoTabEnabled(bool enabled)
{
    m_storage->SetPhotoTabEnabled(enabled);
}

void PhotoTab::ShowStampSettings()
{
    m_stamp->ShowStampSettings();
}

void PhotoTab::SetExportNamePanel(bool fromDatabase)
{
    // The export group arrives with the graded export.
    Q_UNUSED(fromDatabase);
}

QWidget* PhotoTab::firstControl() const
{
    return m_storage->firstControl();
}

QWidget* PhotoTab::lastControl() const
{
    return m_stamp->lastControl();
}

} // namespace kelvora
