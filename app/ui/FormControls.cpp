/*
 * Creates and styles widgets at fixed geometry. Each creating helper gives the new widget to its
 * parent, which owns it, and returns it for further setup.
 */
#include "ui/FormControls.h"

#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

namespace kelvora {

void paintBackground(QWidget* w, const QColor& colour)
{
    // Without auto-fill, the Window colour set below would not be painted behind the widget.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

QLabel* caption(const QString& text, QWidget* parent, const QRect& where)
{
    auto* l = new QLabel(text, parent);
    l->setGeometry(where);
    return l;
}

QLabel* caption(const QString& text, QWidget* parent, int x, int y, int width)
{
    // The header defaults the width to 112; the height is always 22.
    return caption(text, parent, QRect(x, y, width, 22));
}

QPushButton* pushButton(const QString& text, QWidget* parent, const char* name, const QRect& where)
{
    auto* b = named(new QPushButton(text, parent), name, where);
    b->setAutoDefault(false);
    return b;
}

QLineEdit* displayBox(QWidget* parent, const char* name, const QRect& where)
{
    auto* e = named(new QLineEdit(parent), name, where);
    e->setReadOnly(true);
    // NoFocus keeps Tab from stopping on the box.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

QPixmap greyed(const QPixmap& source)
{
    QImage image = source.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Maps grey 0..255 onto 110..255: black gives 110, grey 128 gives 110 + 18560/255 =
            // 182, and white stays 255; alpha is kept.
            const int g = 110 + qGray(line[x]) * 145 / 255;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(image);
}

void showPickerColour(QPushButton* picker, const QColor& colour)
{
    picker->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; border: 1px solid #808080; }")
            .arg(colour.name()));
}

} // namespace kelvora
