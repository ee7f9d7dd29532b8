/*
 * Converts between twips and pixels with a replaceable dpi source, shapes a PictureBox from its
 * key-colour pixels and reports messages through a sink. Conversion errors are caught, shown as a
 * Critical message titled with the error number, and give 0. ShapeMe lets its NumberedError reach
 * the caller. Messages go to the sink from setMessageSink(), else to a QMessageBox when a
 * QApplication exists, else to qWarning.
 */
#include "shapekit/Shapekit.h"

#include "shapekit/PictureBox.h"

#include "Rounding.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <limits>

namespace shapekit {
namespace {

// A function-local static, built on first use; while it is empty, showMessage() uses the
// fallbacks.
MessageSink& sink()
{
    static MessageSink s;
    return s;
}

void showMessage(MessageIcon icon, const QString& title, const QString& text)
{
    if (sink()) {
        sink()(icon, title, text);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Only Critical gets an icon; any other MessageIcon shows none.
        QMessageBox box(icon == MessageIcon::Critical ? QMessageBox::Critical : QMessageBox::NoIcon,
                        title, text, QMessageBox::Ok);
        box.exec();
    } else {
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
    }
}

void showError(const NumberedError& e)
{
    showMessage(MessageIcon::Critical, QStringLiteral("Error: ") + QString::number(e.number()),
                QString::fromUtf8(e.what()));
}

} // namespace

void setMessageSink(MessageSink s)
{
    sink() = std::move(s);
}

} // namespace shapekit

using shapekit::NumberedError;

Shapekit::Shapekit(DpiSource dpiSource) : m_dpiSource(std::move(dpiSource)) {}

// Direction 0 is horizontal and any other value vertical. Without a screen the result is 0, which
// gFunPixelsToTwips reports as division by zero.
int Shapekit::dpi(qint32 direction) const
{
    if (m_dpiSource)
        return m_dpiSource(direction);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    return qRound(direction == 0 ? screen->logicalDotsPerInchX() : screen->logicalDotsPerInchY());
}

qint32 Shapekit::gFunTwipsToPixels(qint32 rlngTwips, qint32 rlngDirection)
{
    try {
        // An inch is 1440 twips; 112 twips at 96 dpi is 7.47, rounded to 7. A result that is not
        // finite or does not fit in 32 bits throws in roundHalfEven, and the call gives 0.
        const double v = static_cast<double>(rlngTwips) / 1440.0 * dpi(rlngDirection);
        return shapekit::roundHalfEven<qint32>(v);
    } catch (const NumberedError& e) {
        shapekit::showError(e);
        return 0;
    }
}

qint32 Shapekit::gFunPixelsToTwips(qint32 rlngPixels, qint32 rlngDirection)
{
    try {
        // The product is taken in 64 bits to detect overflow: 1491308 * 1440 = 2147483520 still
        // fits in qint32, but 1491309 * 1440 does not.
        const qint64 product = static_cast<qint64>(rlngPixels) * 1440;
        if (product < std::numeric_limits<qint32>::min() ||
            product > std::numeric_limits<qint32>::max())
            throw NumberedError(shapekit::kOverflow, "Overflow");
        const int d = dpi(rlngDirection);
        if (d == 0)
            throw NumberedError(shapekit::kDivisionByZero, "Division by zero");
        // Example: 1 pixel at 7 dpi is 1440 / 7 = 205.71, rounded to 206.
        return shapekit::roundHalfEven<qint32>(static_cast<double>(product) / d);
    } catch (const NumberedError& e) {
        shapekit::showError(e);
        return 0;
    }
}

void Shapekit::ShapeMe(qint16 Space, qint32 Color, bool HorizontalScan, QWidget* Nameval)
{
    auto* box = qobject_cast<shapekit::PictureBox*>(Nameval);
    if (!box)
        throw NumberedError(shapekit::kTypeMismatch, "Type mismatch");
    // The picture's value with every bit set stands for no usable picture.
    if (~box->pictureHandle() == 0) {
        shapekit::showMessage(
            shapekit::MessageIcon::None, QStringLiteral("ShapeMe Subroutine"),
            QStringLiteral("Must pass in the name of either a PictureBox.  "
                           "Contourist received NONE or BOTH.  Function failed."));
        return;
    }
    // With HorizontalScan, rows run down the height and columns across the width; otherwise the
    // two exchange places.
    const double width = box->width();
    const double height = box->height();
    const double outer = HorizontalScan ? height : width;
    const double inner = HorizontalScan ? width : height;
    // image() is first fitted to the box's current size, so the scan covers the whole box.
    const auto runs = shapekit::scanKeyColourRuns(box->image(), inner, outer, Space, Color);
    QRegion shape = shapekit::regionWithoutRuns(runs, inner, outer);
    // An empty mask would mean "no mask" and show the whole box; a region
    // beside the box hides all of it instead.
    if (shape.isEmpty())
        shape = QRegion(-1, -1, 1, 1);
    box->setMask(shape);
    box->update();
}
