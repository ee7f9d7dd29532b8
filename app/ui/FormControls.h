#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPushButton;
class QWidget;

namespace kelvora {

// Small pieces the settings tabs build their controls from.

// The widget paints its whole area in that colour.
void paintBackground(QWidget* w, const QColor& colour);
// A named push button at a fixed place.
QPushButton* placedButton(const QString& text, const char* name, QWidget* parent,
                          const QRect& where);
// A colour picker's button shows the colour it holds.
void showPickerColour(QPushButton* picker, const QColor& colour);

} // namespace kelvora
