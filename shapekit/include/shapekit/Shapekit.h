#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

#include "shapekit/shapekit_export.h"

namespace shapekit {

enum class MessageIcon { None, Critical, Information, Question, Exclamation };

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

    qint32 gFunTwipsToPixels(qint32 rlngTwips, qint32 rlngDirection);
    qint32 gFunPixelsToTwips(qint32 rlngPixels, qint32 rlngDirection);

private:
    int dpi(qint32 direction) const;

    DpiSource m_dpiSource;
};
