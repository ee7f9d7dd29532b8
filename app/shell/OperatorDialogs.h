#pragma once

#include <QColor>
#include <QFont>
#include <QString>

#include <optional>

namespace kelvora {

// Message-box titles used across the program.
inline const QString kErrorTitle = QStringLiteral("错误信息");
inline const QString kNoticeTitle = QStringLiteral("系统信息");
// Title of the plain box that shows a failure's own description.
inline const QString kAppTitle = QStringLiteral("Kelvora");

enum class MsgIcon
{
    None,
    Critical,
    Question,
    Exclamation,
    Information
};
enum class MsgButtons
{
    Ok,
    OkCancel,
    YesNo,
    YesNoCancel
};
enum class MsgAnswer
{
    Ok,
    Cancel,
    Yes,
    No
};

// Every box and common dialog the operator sees goes through this one seam.
// Dialog calls return an empty value when the operator cancels.
class OperatorDialogs
{
public:
    virtual ~OperatorDialogs() = default;

    virtual MsgAnswer message(MsgIcon icon, const QString& title, const QString& text,
                              MsgButtons buttons) = 0;
    virtual QString openFile(const QString& title, const QString& folder,
                             const QString& filter) = 0;
    virtual QString saveFile(const QString& title, const QString& folder,
                             const QString& filter) = 0;
    virtual QString folder(const QString& title, const QString& start) = 0;
    virtual std::optional<QFont> font(const QFont& initial) = 0;
    virtual std::optional<QColor> colour(const QColor& initial) = 0;
};

// The seam in force; tests install a fake, nullptr restores the real one.
OperatorDialogs& dialogs();
void setDialogs(OperatorDialogs* replacement);

// True while a box or dialog waits for the operator (ours or any modal window).
bool operatorPromptOpen();

// The program's standard boxes.
void showError(const QString& text);  // critical-stop icon, "错误信息"
void showNotice(const QString& text); // information icon, "系统信息"
void showPlain(const QString& text);  // no icon, the application's title
bool askYesNo(MsgIcon icon, const QString& title, const QString& text);

// Qt shows a lone carriage return literally; turn line breaks into ones a box shows.
QString displayText(const QString& text);

} // namespace kelvora
