#pragma once

#include <QColor>
#include <QImage>
#include <QWidget>

#include "shapekit/shapekit_export.h"

namespace shapekit {

// A borderless box that keeps what is drawn into it in a persistent image the
// size of the box, so that its pixels can be read back. The only kind of
// target the shaping accepts.
class SHAPEKIT_EXPORT PictureBox : public QWidget
{
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // The persistent image; it follows the box's size, new parts in the back colour.
    const QImage& image() const;
    // Draws a picture into the image at the top-left corner.
    void setImage(const QImage& picture);
    // Clears the whole image to one colour, which becomes the back colour.
    void fill(const QColor& colour);
    QColor backColour() const { return m_back; }

    // A number standing for the picture the box holds: 0 while it holds none.
    qint32 pictureHandle() const { return m_handle; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void fitImage() const;

    mutable QImage m_image;
    QColor m_back = Qt::black;
    qint32 m_handle = 0;
};

} // namespace shapekit
