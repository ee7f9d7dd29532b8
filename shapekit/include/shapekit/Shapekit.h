#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

#include "shapekit/KeyColourShape.h"
#include "shapekit/shapekit_export.h"

class QWidget;

namespace shapekit {

enum class MessageIcon
{
    None,
    Critical,
    Information,
    Question,
    Exclamation
};

// Where the library's own message boxes go. The program routes them to its
// operator dialogs; without a sink a Qt message box is shown.
using MessageSink =
    std::function<void(MessageIcon icon, const QString& title, const QString& text)>;

SHAPEKIT_EXPORT void setMessageSink(MessageSink sink);

} // namespace shapekit

// Unit conversion between twips (1440 per inch) and screen pixels, window
// shaping and dragging. Objects keep no state between calls.
class SHAPEKIT_EXPORT Shapekit
{
public:
    // Logical dots per inch of the screen along an axis (0 = horizontal,
    // anything else = vertical). Defaults to the primary screen.
    using DpiSource = std::function<int(qint32 direction)>;

    explicit Shapekit(DpiSource dpiSource = {});

    // Cuts the pixels of `Nameval` that carry `Color` out of its shape, shifted
    // `Space` pixels up and to the left; the first 2*Space rows and columns are
    // never tested. `Nameval` must be a shapekit::PictureBox: anything else,
    // and any 16-bit overflow, throws NumberedError and changes nothing.
    void ShapeMe(qint16 Space, qint32 Color, bool HorizontalScan, QWidget* Nameval);
    // DragMe on the window of `Who`, for the left button (1) only; failures are ignored.
    void DragForm(QWidget* Who, qint16 intButton);
    // Lets the mouse drag the widget until the button is released and returns
    // after that: a child follows the mouse inside its parent, a window moves
    // through the window manager's own move where there is one.
    void DragMe(QWidget* lngHWnd);
    // Gives the widget a sizing border. The second window is not used: the
    // stacking order stays as it is.
    void SetResize(QWidget* lngHWnd, QWidget* lngFrmHWnd);
    qint32 gFunTwipsToPixels(qint32 rlngTwips, qint32 rlngDirection);
    qint32 gFunPixelsToTwips(qint32 rlngPixels, qint32 rlngDirection);

private:
    int dpi(qint32 direction) const;

    DpiSource m_dpiSource;
};
