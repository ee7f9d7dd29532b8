/*
 * Stands in for the operator in tests. Constructing one installs it as the dialog seam, and
 * destroying it puts the Qt dialogs back. Every box is recorded; question answers come from one
 * queue and dialog results from another. A third queue holds actions that run while a box or
 * password prompt is notionally open. A prompt with nothing scripted fails the running test and
 * returns a default.
 */
#include "testsupport/FakeDialogs.h"

#include <QApplication>
#include <QPrinter>
#include <QTest>
#include <QTimer>

namespace kelvora::test {

FakeDialogs::FakeDialogs()
{
    setDialogs(this);
}

FakeDialogs::~FakeDialogs()
{
    // Restores the real dialogs whatever was installed before this fake.
    setDialogs(nullptr);
}

QStringList FakeDialogs::texts() const
{
    QStringList t;
    for (const RecordedBox& b : boxes)
        t << b.text;
    return t;
}

MsgAnswer FakeDialogs::message(MsgIcon icon, const QString& title, const QString& text,
                               MsgButtons buttons)
{
    boxes.append({icon, title, text, buttons, {}});
    if (!m_meanwhile.isEmpty())
        m_meanwhile.dequeue()();
    // Boxes with only an Ok button need no script.
    if (buttons == MsgButtons::Ok)
        return MsgAnswer::Ok;
    if (m_answers.isEmpty()) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted question: ") + text), __FILE__,
                     __LINE__);
        // The fallback declines: Cancel for an Ok/Cancel box, No otherwise.
        return buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel : MsgAnswer::No;
    }
    auto scripted = m_answers.dequeue();
    if (const MsgAnswer* a = std::get_if<MsgAnswer>(&scripted))
        return *a;
    // The scripted function is queued for the next event-loop turn, so the real box's exec loop
    // below runs it while that box is the active modal widget and it can click or type into the
    // box.
    QTimer::singleShot(0, [onTheBox = std::get<std::function<void(QWidget*)>>(scripted)] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box) {
            QTest::qFail("no box open", __FILE__, __LINE__);
            return;
        }
        onTheBox(box);
    });
    return windowBoxes().message(icon, title, text, buttons);
}

void FakeDialogs::pressEnter()
{
    onTheRealBox([](QWidget* box) {
        QTest::keyClick(box->focusWidget() ? box->focusWidget() : box, Qt::Key_Return);
    });
}

void FakeDialogs::messageWithDetails(MsgIcon icon, const QString& title, const QString& text,
                                     const QString& details)
{
    boxes.append({icon, title, text, MsgButtons::Ok, details});
    if (!m_meanwhile.isEmpty())
        m_meanwhile.dequeue()();
}

template <typename T> T FakeDialogs::next(const char* what)
{
    // The next choice must hold the requested type; otherwise the test fails, the queue is left as
    // it was and a default-constructed value is returned.
    if (m_choices.isEmpty() || !std::holds_alternative<T>(m_choices.head())) {
        QTest::qFail(qPrintable(QStringLiteral("unscripted %1 dialog").arg(QLatin1String(what))),
                     __FILE__, __LINE__);
        return T{};
    }
    return std::get<T>(m_choices.dequeue());
}

QString FakeDialogs::nextPath(const QString& title, const QString& folder)
{
    dialogTitles << title;
    dialogFolders << folder;
    return next<QString>("file or folder");
}

QString FakeDialogs::openFile(const QString& title, const QString& folder, const QString& filter)
{
    dialogFilters << filter;
    return nextPath(title, folder);
}

QString FakeDialogs::saveFile(const QString& title, const QString& folder, const QString& filter)
{
    dialogFilters << filter;
    return nextPath(title, folder);
}

bool FakeDialogs::print(QPrinter& printer)
{
    dialogTitles << QStringLiteral("print");
    const QString pdf = next<QString>("print");
    // An empty scripted path stands for the operator cancelling the print dialog.
    if (pdf.isEmpty())
        return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    return true;
}

QString FakeDialogs::folder(const QString& title, const QString& start)
{
    return nextPath(title, start);
}

std::optional<FontChoice> FakeDialogs::font(const QFont& initial, const QColor& colour)
{
    fontShown = initial;
    fontColourShown = colour;
    const std::optional<ScriptedFont> chosen = next<std::optional<ScriptedFont>>("font");
    if (!chosen)
        return std::nullopt;
    // A scripted font without its own colour keeps the colour the dialog was shown with.
    return FontChoice{chosen->font, chosen->colour.value_or(colour)};
}

std::optional<QColor> FakeDialogs::colour(const QColor&)
{
    return next<std::optional<QColor>>("colour");
}

std::optional<QString> FakeDialogs::password(const QString& prompt)
{
    passwordPrompts << prompt;
    if (!m_meanwhile.isEmpty())
        m_meanwhile.dequeue()();
    return next<ScriptedPassword>("password").text;
}

} // namespace kelvora::test
