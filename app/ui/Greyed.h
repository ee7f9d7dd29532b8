#pragma once

#include <QPixmap>

namespace kelvora {

// The grey version of a coloured decoration, shown while its group is
// disabled: lighter than plain grey, like the disabled captions.
QPixmap greyed(const QPixmap& source);

} // namespace kelvora
