#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace kelvora {

// Pictures the settings window's tabs share (see ui/FormControls.h for the
// controls).

// The pictures come in a coloured and a grey version: the grey one stands
// in while its part of the tab is unavailable.

// A small database drum, 32 × 32.
QPixmap databaseIcon();

// Two labels at `where`, named `name` + "Colour" and `name` + "Grey", showing
// the picture and its grey version; the grey one starts hidden.
void setPair(QLabel* pair[2], const QPixmap& colour, QWidget* parent, const QRect& where,
             const char* name);

} // namespace kelvora
