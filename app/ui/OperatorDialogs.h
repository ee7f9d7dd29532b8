#pragma once

#include "base/Messages.h"

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

class QPrinter;

namespace kelvora {

// A font as the font dialog returns it, with the colour of its effects.
struct FontChoice
{
    QFont font;
    QColor colour;
};

// Every box and common dialog the operator sees goes through this one seam:
// the boxes of OperatorMessages and the common dialogs. Dialog calls return
// an empty value when the operator cancels.
class OperatorDialogs : public OperatorMessages
{
public:
    virtual QString openFile(const QString& title, const QString& folder,
                             const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& folder,
                             const QString& filter) = 0;
    virtual QString folder(const QString& title, const QString& start) = 0;
    // The font dialog with its effects (strikethrough, underline, colour).
    virtual std::optional<FontChoice> font(const QFont& initial, const QColor& colour) = 0;
    virtual std::optional<QColor> colour(const QColor& initial) = 0;
    // The print dialog for this printer; false when the operator cancels.
    virtual bool print(QPrinter& printer) = 0;
    // A box that takes a password without showing it; none when the
    // operator cancels.
    virtual std::optional<QString> password(const QString& prompt) = 0;
};

// Where a file or folder dialog starts: the folder that `named` (a file or a
// folder, relative names inside the station folder) is or lies in, when that
// folder exists; otherwise `otherwise` when it exists, or the station folder.
QString dialogStartFolder(const QString& named, const QString& otherwise = {});

// The seam in force, boxes included; tests install a fake, nullptr puts the
// real dialogs back.
OperatorDialogs& dialogs();
void setDialogs(OperatorDialogs* replacement);
// Boxes appear as windows from now on (where no replacement is set).
void useWindowBoxes();
// The boxes as windows, whatever replacement is in force.
OperatorMessages& windowBoxes();

// True while a box or dialog waits for the operator (ours or any modal window).
bool operatorPromptOpen();

} // namespace kelvora
