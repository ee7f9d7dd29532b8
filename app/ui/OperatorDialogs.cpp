#include "ui/OperatorDialogs.h"

#include "base/StationFolder.h"
#include "ui/ChildPlacement.h"

#include <QApplication>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QScreen>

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
        QMessageBox::showEvent(event);
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        const QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return;
        move(boxPosition(frameGeometry().size(), over ? over->frameGeometry() : QRect(),
                         screen->availableGeometry()));
    }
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
            break;
        case MsgButtons::YesNoCancel:
            box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
            break;
        }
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
    std::optional<QFont> font(const QFont& initial) override
    {
        bool ok = false;
        QFont f = QFontDialog::getFont(&ok, initial, dialogParent());
        return ok ? std::optional<QFont>(f) : std::nullopt;
    }
    std::optional<QColor> colour(const QColor& initial) override
    {
        const QColor c = QColorDialog::getColor(initial, dialogParent());
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    }
};

OperatorDialogs*& current()
{
    static OperatorDialogs* d = nullptr;
    return d;
}

OperatorDialogs& real()
{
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
        return messages().message(icon, title, text, buttons);
    }
    QString openFile(const QString& title, const QString& folder, const QString& filter) override
    {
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
    std::optional<QFont> font(const QFont& initial) override
    {
        const PromptOpen open;
        return target().font(initial);
    }
    std::optional<QColor> colour(const QColor& initial) override
    {
        const PromptOpen open;
        return target().colour(initial);
    }
};

} // namespace

QString dialogStartFolder(const QString& named, const QString& otherwise)
{
    const QString path = QDir::fromNativeSeparators(named.trimmed());
    if (!path.isEmpty()) {
        const QFileInfo info(QDir(StationFolder::path()), path);
        const QString folder = info.isDir() ? info.absoluteFilePath() : info.absolutePath();
        if (QFileInfo(folder).isDir())
            return folder;
    }
    return QFileInfo(otherwise).isDir() ? otherwise : StationFolder::path();
}

OperatorDialogs& dialogs()
{
    static CountingDialogs counting;
    return counting;
}

void setDialogs(OperatorDialogs* replacement)
{
    current() = replacement;
    setMessages(replacement);
}

void useWindowBoxes()
{
    setStandingMessages(real());
}

bool operatorPromptOpen()
{
    return openPrompts() > 0 || (qobject_cast<QApplication*>(QCoreApplication::instance()) &&
                                 QApplication::activeModalWidget() != nullptr);
}

} // namespace kelvora
