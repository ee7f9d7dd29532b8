#include "settingswindow/StoragePanel.h"

namespace kelvora {

StoragePanel::StoragePanel(QWidget* parent) : QWidget(parent) {}

void StoragePanel::initStorage() {}

void StoragePanel::showStorage() {}

void StoragePanel::SetPhotoTabEnabled(bool enabled)
{
    Q_UNUSED(enabled);
}

QWidget* StoragePanel::firstControl() const
{
    return nullptr;
}

} // namespace kelvora
