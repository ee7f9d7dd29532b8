#include "shapekit/Shapekit.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

#include <cfenv>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace shapekit {
namespace {

MessageSink& sink()
{
    static MessageSink s;
    return s;
}

// A failure with the number and description the error box shows.
struct NumberedError : std::runtime_error
{
    NumberedError(int n, const char* what) : std::runtime_error(what), number(n) {}
    int number;
};

constexpr int kOverflow = 6;
constexpr int kDivisionByZero = 11;

void showError(const NumberedError& e)
{
    const QString title = QStringLiteral("Error: ") + QString::number(e.number);
    const QString text = QString::fromUtf8(e.what());
    if (sink()) {
        sink()(MessageIcon::Critical, title, text);
    } else if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QMessageBox::critical(nullptr, title, text);
    } else {
        qWarning("%s: %s", qPrintable(title), qPrintable(text));
    }
}

// Nearest 32-bit integer, halves to even; out of range is an overflow.
qint32 toInt32HalfEven(double v)
{
    if (!std::isfinite(v))
        throw NumberedError(kOverflow, "Overflow");
    const double r = std::nearbyint(v); // default rounding mode: to nearest, ties to even
    if (r < std::numeric_limits<qint32>::min() || r > std::numeric_limits<qint32>::max())
        throw NumberedError(kOverflow, "Overflow");
    return static_cast<qint32>(r);
}

} // namespace

void setMessageSink(MessageSink s)
{
    sink() = std::move(s);
}

} // namespace shapekit

using shapekit::NumberedError;

Shapekit::Shapekit(DpiSource dpiSource) : m_dpiSource(std::move(dpiSource)) {}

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
        const double v = static_cast<double>(rlngTwips) / 1440.0 * dpi(rlngDirection);
        return shapekit::toInt32HalfEven(v);
    } catch (const NumberedError& e) {
        shapekit::showError(e);
        return 0;
    }
}

qint32 Shapekit::gFunPixelsToTwips(qint32 rlngPixels, qint32 rlngDirection)
{
    try {
        const qint64 product = static_cast<qint64>(rlngPixels) * 1440;
        if (product < std::numeric_limits<qint32>::min() ||
            product > std::numeric_limits<qint32>::max())
            throw NumberedError(shapekit::kOverflow, "Overflow");
        const int d = dpi(rlngDirection);
        if (d == 0)
            throw NumberedError(shapekit::kDivisionByZero, "Division by zero");
        return shapekit::toInt32HalfEven(static_cast<double>(product) / d);
    } catch (const NumberedError& e) {
        shapekit::showError(e);
        return 0;
    }
}
