/*
 * Implements the operator's boxes and common dialogs with Qt widgets, and sends every call through
 * one counting front. dialogs() always returns the CountingDialogs object. It passes message boxes
 * to messages(), and wraps each common dialog in a PromptOpen before forwarding it to target():
 * the replacement set by setDialogs, or else the single QtOperatorDialogs. Every Qt dialog is
 * parented to dialogParent(), and file dialogs with no folder named start in the station folder.
 * operatorPromptOpen joins the count of open prompts with Qt's modal-widget state.
 */
#include "ui/OperatorDialogs.h"

#include "base/StationFolder.h"
#include "base/Texts.h"
#include "ui/ChildPlacement.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QTranslator>
#include <QVBoxLayout>

namespace kelvora {
namespace {

// The window that asked: a modal dialog waiting for the operator, the active
// window, or the window holding the focus; none when the station is not in
// front.
QWidget* dialogParent()
{
    if (QWidget* w = QApplication::activeModalWidget())
        return w;
    if (QWidget* w = QApplication::activeWindow())
        return w;
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->window() : nullptr;
}

// A message box centred over the window that asked, once its size is known.
class CentredMessageBox final : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The base showEvent runs first, so the frame size used below is settled; with no parent,
        // the box is placed against an empty rectangle on the primary screen.
        QMessageBox::showEvent(event);
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
        // Without a screen, the box keeps the position Qt gave it.
        if (!screen)
            return;
        move(boxPosition(frameGeometry().size(), over ? over->frameGeometry() : QRect(),
                         screen->availableGeometry()));
    }
};

// Qt names the message box's details button in English.
class BoxWording final : public QTranslator
{
public:
    QString translate(const char* context, const char* source, const char*, int) const override
    {
        // Every other context and text gets an empty string, which leaves them to the other
        // installed translators or to the source text.
        if (qstrcmp(context, "QMessageBox") != 0)
            return {};
        if (qstrcmp(source, "Show Details...") == 0)
            return kvTr("详细信息");
        if (qstrcmp(source, "Hide Details...") == 0)
            return kvTr("隐藏详细信息");
        return {};
    }
    // It holds no loaded catalogue, so it overrides isEmpty to report that it does have
    // translations.
    bool isEmpty() const override { return false; }
};

// The platform's font dialog (its effects hold strikethrough and underline)
// with the text colour below it.
class FontColourDialog final : public QDialog
{
public:
    FontColourDialog(const QFont& font, const QColor& colour, QWidget* parent)
        : QDialog(parent), m_fonts(new QFontDialog(font, this)), m_colour(colour)
    {
        setWindowTitle(kvTr("字体"));
        // NoButtons drops the font dialog's own OK and Cancel in favour of the button box below,
        // and the Qt-drawn dialog is used so that it can sit inside this one.
        m_fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog);
        // As a plain widget, it is laid out inside this dialog rather than opening a window of its
        // own.
        m_fonts->setWindowFlags(Qt::Widget);
        auto* colourButton = new QPushButton(this);
        colourButton->setMinimumWidth(64);
        const auto showColour = [this, colourButton] {
            colourButton->setStyleSheet(QStringLiteral("background: %1;").arg(m_colour.name()));
        };
        showColour();
        connect(colourButton, &QPushButton::clicked, this, [this, showColour] {
            // An invalid colour means the colour dialog was cancelled, which leaves the held
            // colour unchanged.
            const QColor c = QColorDialog::getColor(m_colour, this);
            if (c.isValid()) {
                m_colour = c;
                showColour();
            }
        });
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        auto* colourRow = new QHBoxLayout;
        colourRow->addWidget(new QLabel(kvTr("颜色："), this));
        colourRow->addWidget(colourButton);
        colourRow->addStretch();
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_fonts);
        layout->addLayout(colourRow);
        layout->addWidget(buttons);
    }
    QFont chosenFont() const { return m_fonts->currentFont(); }
    QColor chosenColour() const { return m_colour; }

private:
    QFontDialog* m_fonts;
    QColor m_colour;
};

// Where no folder is named the dialog would open in the working or home
// folder, by chance.
QString orStation(const QString& folder)
{
    return folder.isEmpty() ? StationFolder::path() : folder;
}

class QtOperatorDialogs final : public OperatorDialogs
{
public:
    MsgAnswer message(MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override
    {
        return show(icon, title, text, {}, buttons);
    }
    void messageWithDetails(MsgIcon icon, const QString& title, const QString& text,
                            const QString& details) override
    {
        show(icon, title, text, details, MsgButtons::Ok);
    }
    MsgAnswer show(MsgIcon icon, const QString& title, const QString& text, const QString& details,
                   MsgButtons buttons)
    {
        // The box lives on the stack and runs modally, so it is gone by the time show returns.
        CentredMessageBox box(dialogParent());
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
            // Every question stores or replaces something: the Enter a
            // scanner types after a code must not agree to it.
            box.setDefaultButton(QMessageBox::No);
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
        // Empty details leave the box without a details button.
        if (!details.isEmpty())
            box.setDetailedText(displayText(details));
        switch (box.exec()) {
        case QMessageBox::Yes:
            return MsgAnswer::Yes;
        case QMessageBox::No:
            return MsgAnswer::No;
        case QMessageBox::Cancel:
            return MsgAnswer::Cancel;
        default:
            // Any other result, such as Ok or a box closed with no button matched above, counts as
            // No for a Yes/No question and as Ok otherwise.
            return buttons == MsgButtons::YesNo ? MsgAnswer::No : MsgAnswer::Ok;
        }
    }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(dialogParent(), title, orStation(folder), filter);
    }
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override
    {
        return QFileDialog::getSaveFileName(dialogParent(), title, orStation(folder), filter);
    }
    QString folder(const QString& title, const QString& start) override
    {
        return QFileDialog::getExistingDirectory(dialogParent(), title, orStation(start));
    }
    std::optional<FontChoice> font(const QFont& initial, const QColor& colour) override
    {
        FontColourDialog dialog(initial, colour, dialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // Font and colour are read after OK while the dialog object still exists.
        return FontChoice{dialog.chosenFont(), dialog.chosenColour()};
    }
    std::optional<QColor> colour(const QColor& initial) override
    {
        const QColor c = QColorDialog::getColor(initial, dialogParent());
        // QColorDialog::getColor returns an invalid colour on cancel, and that becomes no value.
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }
    bool print(QPrinter& printer) override
    {
        QPrintDialog dialog(&printer, dialogParent());
        // On acceptance, QPrintDialog has written the operator's settings into the printer.
        return dialog.exec() == QDialog::Accepted;
    }
    std::optional<QString> password(const QString& prompt) override
    {
        bool ok = false;
        // Password echo mode hides the typed characters; the box is titled kNoticeTitle.
        const QString text = QInputDialog::getText(dialogParent(), kNoticeTitle, prompt,
                                                   QLineEdit::Password, {}, &ok);
        // ok is false only on cancel, so OK with an empty field still yields a value holding an
        // empty string.
        return ok ? std::optional<QString>(text) : std::nullopt;
    }
};

OperatorDialogs*& current()
{
    // Returned by reference so that setDialogs can assign the replacement through it; null means
    // none is set.
    static OperatorDialogs* d = nullptr;
    return d;
}

OperatorDialogs& real()
{
    // Built on first use and kept for the program's life; windowBoxes and useWindowBoxes reach
    // this same object.
    static QtOperatorDialogs d;
    return d;
}

OperatorDialogs& target()
{
    return current() ? *current() : real();
}

// Boxes go through the base's counting; dialogs are counted here.
class CountingDialogs final : public OperatorDialogs
{
public:
    MsgAnswer message(MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override
    {
        // Message boxes go to messages() rather than target(), so the setMessages call in
        // setDialogs decides where they land.
        return messages().message(icon, title, text, buttons);
    }
    void messageWithDetails(MsgIcon icon, const QString& title, const QString& text,
                            const QString& details) override
    {
        messages().messageWithDetails(icon, title, text, details);
    }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override
    {
        // The PromptOpen lives until the forwarded dialog returns, covering the whole time the
        // dialog waits.
        const PromptOpen open;
        return target().openFile(title, folder, filter);
    }
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override
    {
        const PromptOpen open;
        return target().saveFile(title, folder, filter);
    }
    QString folder(const QString& title, const QString& start) override
    {
        const PromptOpen open;
        return target().folder(title, start);
    }
    std::optional<FontChoice> font(const QFont& initial, const QColor& colour) override
    {
        const PromptOpen open;
        return target().font(initial, colour);
    }
    std::optional<QColor> colour(const QColor& initial) override
    {
        const PromptOpen open;
        return target().colour(initial);
    }
    bool print(QPrinter& printer) override
    {
        const PromptOpen open;
        return target().print(printer);
    }
    std::optional<QString> password(const QString& prompt) override
    {
        const PromptOpen open;
        return target().password(prompt);
    }
};

} // namespace

QString dialogStartFolder(const QString& named, const QString& otherwise)
{
    // Backslashes become slashes and surrounding spaces are dropped before any test.
    const QString path = QDir::fromNativeSeparators(named.trimmed());
    if (!path.isEmpty()) {
        // A relative path resolves against the station folder; an absolute one keeps its own
        // place.
        const QFileInfo info(QDir(StationFolder::path()), path);
        // A folder is used as it is; anything else, even a file not yet created, gives the folder
        // it would lie in: "logs/day.csv" gives the station's logs folder, provided that folder
        // exists.
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    // An empty or missing `otherwise` falls through to the station folder.
    return QFileInfo(otherwise).isDir() ? otherwise : StationFolder::path();
}

OperatorDialogs& dialogs()
{
    // Always the counting front; which dialogs it reaches depends on current().
    static CountingDialogs counting;
    return counting;
}

void setDialogs(OperatorDialogs* replacement)
{
    // The same replacement is also handed to setMessages, so a fake passed here receives boxes as
    // well as dialogs.
    current() = replacement;
    setMessages(replacement);
}

void useWindowBoxes()
{
    static BoxWording wording;
    // A static initialiser runs only once, so repeated calls install the translator only the first
    // time.
    static const bool installed = QCoreApplication::installTranslator(&wording);
    Q_UNUSED(installed)
    setStandingMessages(real());
}

OperatorMessages& windowBoxes()
{
    return real();
}

bool operatorPromptOpen()
{
    // The modal check runs only when the application object is a QApplication; under a core
    // application, only the prompt count decides.
    return openPrompts() > 0 || (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
                                 QApplication::activeModalWidget() != nullptr);
}

} // namespace kelvora
