#include "ui/FormControls.h"

#include <QPalette>
#include <QPushButton>

namespace kelvora {

void paintBackground(QWidget* w, const QColor& colour)
{
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

QPushButton* placedButton(const QString& text, const char* name, QWidget* parent,
                          const QRect& where)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(where);
    return b;
}

void showPickerColour(QPushButton* picker, const QColor& colour)
{
    picker->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid #808080; }")
            .arg(colour.name()));
}

} // namespace kelvora
