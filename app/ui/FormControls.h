#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace kelvora {

// Small pieces the settings tabs build their controls from.

// The widget paints its whole area in that colour.
void paintBackground(QWidget* w, const QColor& colour);
// The widget, given its object name and place.
template <typename W> W* named(W* widget, const char* name, const QRect& where)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(where);
    return widget;
}
// A caption at a fixed place; by its top left corner it is 22 pixels high.
QLabel* caption(const QString& text, QWidget* parent, const QRect& where);
QLabel* caption(const QString& text, QWidget* parent, int x, int y, int width = 112);
// A named push button at a fixed place, which Enter elsewhere does not press.
QPushButton* pushButton(const QString& text, QWidget* parent, const char* name, const QRect& where);
// A box that only shows a value: read-only, never focused.
QLineEdit* displayBox(QWidget* parent, const char* name, const QRect& where);
// The grey version of a coloured decoration, shown while its group is
// disabled: lighter than plain grey, like the disabled captions.
QPixmap greyed(const QPixmap& source);
// A colour picker's button shows the colour it holds.
void showPickerColour(QPushButton* picker, const QColor& colour);

} // namespace kelvora
