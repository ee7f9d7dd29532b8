/*
 * Supplies the single point through which the program asks the operator anything. dialogs() always
 * returns a counting wrapper that raises a shared counter for the length of each call. The wrapper
 * then forwards to whatever setDialogs installed, or to the Qt-based implementation when nothing
 * is installed. operatorPromptOpen reads that counter, plus any modal Qt widget, so callers can
 * hold back while a prompt is up. The show and ask helpers build the program's standard boxes on
 * top of dialogs().
 */
#include "OperatorDialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>

namespace kelvora {
namespace {

// Parents each dialog to the active window, which is null when no window of the application is
// active.
QWidget* dialogParent()
{
    return QApplication::activeWindow();
}

class QtOperatorDialogs final : public OperatorDialogs
{
public:
    // Maps the seam's icon and button sets onto a modal QMessageBox and its result back; the text
    // passes through displayText so carriage returns show as line breaks.
    MsgAnswer message(MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override
    {
        QMessageBox box(dialogParent());
        box.setWindowTitle(title);
        box.setText(displayText(text));
        switch (icon) {
        case MsgIcon::None:
            box.setIcon(QMessageBox::NoIcon);
            break;
        case MsgIcon::Critical:
            box.setIcon(QMessageBox::Critical);
            break;
        case MsgIcon::Question:
            box.setIcon(QMessageBox::Question);
            break;
        case MsgIcon::Exclamation:
            box.setIcon(QMessageBox::Warning);
            break;
        case MsgIcon::Information:
            box.setIcon(QMessageBox::Information);
            break;
        }
        switch (buttons) {
        case MsgButtons::Ok:
            box.setStandardButtons(QMessageBox::Ok);
            break;
        case MsgButtons::OkCancel:
            box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
            break;
        case MsgButtons::YesNo:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        // Yes, No and Cancel map directly; any other result, such as Ok, becomes No on a Yes/No
        // box and Ok otherwise.
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
        }
    }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(dialogParent(), title, folder, filter);
    }
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getSaveFileName(dialogParent(), title, folder, filter);
    }
    QString folder(const QString& title, const QString& start) override
    {
        return QFileDialog::getExistingDirectory(dialogParent(), title, start);
    }
    std::optional<QFont> font(const QFont& initial) override
    {
        // Cancelling leaves ok false, which becomes an empty result.
        bool ok = false;
        QFont f = QFontDialog::getFont(&ok, initial, dialogParent());
        return ok ? std::optional<QFont>(f) : std::nullopt;
    }
    std::optional<QColor> colour(const QColor& initial) override
    {
        const QColor c = QColorDialog::getColor(initial, dialogParent());
        // Cancelling returns an invalid colour, which becomes an empty result.
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }
};

// The installed replacement, held in a function-local static; null means the Qt implementation
// answers.
OperatorDialogs*& current()
{
    static OperatorDialogs* d = nullptr;
    return d;
}

// Number of prompts currently inside a call through dialogs(); nested prompts add up.
int& openPrompts()
{
    static int n = 0;
    return n;
}

// Counts the boxes and dialogs in progress, whoever answers them, so that
// shortcuts can stay still while the operator is being asked something.
class CountingDialogs final : public OperatorDialogs
{
public:
    MsgAnswer message(MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override
    {
        // Counted for the whole forwarded call, and uncounted by the destructor even if the call
        // throws.
        const Open open;
        return target().message(icon, title, text, buttons);
    }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override
    {
        const Open open;
        return target().openFile(title, folder, filter);
    }
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override
    {
        const Open open;
        return target().saveFile(title, folder, filter);
    }
    QString folder(const QString& title, const QString& start) override
    {
        const Open open;
        return target().folder(title, start);
    }
    std::optional<QFont> font(const QFont& initial) override
    {
        const Open open;
        return target().font(initial);
    }
    std::optional<QColor> colour(const QColor& initial) override
    {
        const Open open;
        return target().colour(initial);
    }

private:
    struct Open
    {
        Open() { ++openPrompts(); }
        ~Open() { --openPrompts(); }
        Open(const Open&) = delete;
        Open& operator=(const Open&) = delete;
    };
    // Resolved on every call, so a replacement installed or removed between prompts takes effect
    // from the next one.
    static OperatorDialogs& target()
    {
        static QtOperatorDialogs real;
        return current() ? *current() : real;
    }
};

} // namespace

// Callers always get the wrapper, so prompts answered by a fake are counted too.
OperatorDialogs& dialogs()
{
    static CountingDialogs counting;
    return counting;
}

// The modal-widget check runs only under a QApplication, since a core-only application has no
// widgets; it also catches modal windows opened without dialogs().
bool operatorPromptOpen()
{
    return openPrompts() > 0 || (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
                                 QApplication::activeModalWidget() != nullptr);
}

void setDialogs(OperatorDialogs* replacement)
{
    current() = replacement;
}

void showError(const QString& text)
{
    dialogs().message(MsgIcon::Critical, kErrorTitle, text, MsgButtons::Ok);
}

void showNotice(const QString& text)
{
    dialogs().message(MsgIcon::Information, kNoticeTitle, text, MsgButtons::Ok);
}

void showPlain(const QString& text)
{
    dialogs().message(MsgIcon::None, kAppTitle, text, MsgButtons::Ok);
}

bool askYesNo(MsgIcon icon, const QString& title, const QString& text)
{
    // Only an explicit Yes counts; any other answer gives false.
    return dialogs().message(icon, title, text, MsgButtons::YesNo) == MsgAnswer::Yes;
}

QString displayText(const QString& text)
{
    // CRLF pairs are replaced before lone carriage returns, so each pair becomes one line break
    // rather than two; for example "a\r\nb\rc" becomes "a\nb\nc".
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace kelvora
