#include "settingswindow/StampPanel.h"

namespace kelvora {

StampPanel::StampPanel(QWidget* parent) : QWidget(parent) {}

void StampPanel::initStamp() {}

void StampPanel::showFrameLimits() {}

void StampPanel::ShowStampSettings() {}

QWidget* StampPanel::lastControl() const
{
    return nullptr;
}

} // namespace kelvora
