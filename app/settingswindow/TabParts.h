#pragma once

#include <QPixmap>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kelvora {

// Pieces the settings window's tabs are built from.

// The widget, given its object name and place.
template <typename W> W* named(W* widget, const char* name, const QRect& where)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(where);
    return widget;
}

// A button that Enter elsewhere in the tab does not press.
QPushButton* pushButton(const QString& text, QWidget* parent, const char* name, const QRect& where);

// A box that only shows a value: read-only, never focused.
QLineEdit* displayBox(QWidget* parent, const char* name, const QRect& where);

// The pictures come in a coloured and a grey version: the grey one stands
// in while its part of the tab is unavailable.

// A lighter grey version of a picture, like the disabled captions.
QPixmap greyed(const QPixmap& source);

// A small database drum, 32 × 32.
QPixmap databaseIcon();

// Two labels at `where`, named `name` + "Colour" and `name` + "Grey", showing
// the picture and its grey version; the grey one starts hidden.
void setPair(QLabel* pair[2], const QPixmap& colour, QWidget* parent, const QRect& where,
             const char* name);

} // namespace kelvora
