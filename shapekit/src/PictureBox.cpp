/*
 * A widget that keeps an RGB32 image matching its size and paints from it. fitImage() rebuilds the
 * image whenever the sizes differ, keeping old content at the top left and filling new area with
 * the colour last given to fill(). image(), setImage(), fill(), painting and resizing all call it
 * first. Each setImage() with a non-null picture takes a new positive handle from nextHandle().
 */
#include "shapekit/PictureBox.h"

#include <QPaintEvent>
#include <QPainter>

#include <atomic>

namespace shapekit {

namespace {
qint32 nextHandle()
{
    static std::atomic<qint32> last{0};
    qint32 h = ++last;
    if (h <= 0) { // wrapped: start again, 0 means "no picture"
        last = 1;
        h = 1;
    }
    return h;
}
} // namespace

PictureBox::PictureBox(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    // paintEvent() copies every pixel of the update rectangle from the image, so the background is
    // not erased first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PictureBox::fitImage() const
{
    // Resize events of hidden widgets wait until they are shown; the image
    // must follow the size at once.
    if (m_image.size() == size())
        return;
    QImage fitted(size(), QImage::Format_RGB32);
    fitted.fill(m_back);
    if (!m_image.isNull()) {
        QPainter p(&fitted);
        p.drawImage(0, 0, m_image);
    }
    m_image = fitted;
}

const QImage& PictureBox::image() const
{
    fitImage();
    return m_image;
}

void PictureBox::setImage(const QImage& picture)
{
    fitImage();
    QPainter p(&m_image);
    p.drawImage(0, 0, picture);
    p.end();
    // A null picture sets the handle back to 0, which means no picture.
    m_handle = picture.isNull() ? 0 : nextHandle();
    update();
}

void PictureBox::fill(const QColor& colour)
{
    m_back = colour;
    fitImage();
    m_image.fill(colour);
    update();
}

void PictureBox::paintEvent(QPaintEvent* event)
{
    fitImage();
    QPainter p(this);
    p.drawImage(event->rect(), m_image, event->rect());
}

void PictureBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    fitImage();
}

} // namespace shapekit
