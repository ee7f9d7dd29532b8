#pragma once

#include <QLabel>
#include <QPushButton>
#include <QRect>
#include <QString>

namespace kelvora {

// The captions and buttons the settings window's tabs place by hand.

// A one-line caption, 22 pixels high.
inline QLabel* caption(const QString& text, QWidget* parent, int x, int y, int width = 112)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(x, y, width, 22);
    return l;
}

// A push button found by its object name.
inline QPushButton* button(const QString& text, const char* name, QWidget* parent,
                           const QRect& where)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(where);
    return b;
}

} // namespace kelvora
