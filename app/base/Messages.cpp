/*
 * Routes every message box through messages(), a CountingMessages object. It moves calls from
 * worker threads onto the interface thread and counts each box with PromptOpen while it is up. It
 * then forwards the call to the installed replacement, if any, else to the standing boxes. The
 * standing boxes start as a standard-error writer until setStandingMessages replaces them.
 * HeldMessages installs itself on construction and restores the previous replacement on
 * destruction, so holds nest and must end in reverse order.
 */
#include "base/Messages.h"

#include <QCoreApplication>
#include <QThread>

#include <cstdio>
#include <functional>

namespace kelvora {
namespace {

class StandardErrorMessages final : public OperatorMessages
{
public:
    MsgAnswer message(MsgIcon, const QString& title, const QString& text,
                      MsgButtons buttons) override
    {
        std::fprintf(stderr, "%s: %s\n", qPrintable(title), qPrintable(displayText(text)));
        switch (buttons) {
        case MsgButtons::Ok:
            return MsgAnswer::Ok;
        case MsgButtons::YesNo:
            // With nobody to answer, a YesNo question gets No, so askYesNo returns false; OkCancel
            // and YesNoCancel fall through to Cancel.
            return MsgAnswer::No;
        case MsgButtons::OkCancel:
        case MsgButtons::YesNoCancel:
            break;
        }
        return MsgAnswer::Cancel;
    }
    void messageWithDetails(MsgIcon, const QString& title, const QString& text,
                            const QString& details) override
    {
        std::fprintf(stderr, "%s: %s\n(%s)\n", qPrintable(title), qPrintable(displayText(text)),
                     qPrintable(displayText(details)));
    }
};

OperatorMessages*& installed()
{
    static OperatorMessages* m = nullptr;
    return m;
}

OperatorMessages*& standing()
{
    static StandardErrorMessages standardError;
    // Function-local statics are set up on first call, so the standard-error writer is in force
    // before any setStandingMessages.
    static OperatorMessages* m = &standardError;
    return m;
}

int& promptCount()
{
    static int n = 0;
    return n;
}

// True, having run `box` on the interface thread and waited for it, when
// called from another thread: boxes are windows, and the replacements in
// force are the interface thread's.
bool handedToInterface(const std::function<void()>& box)
{
    QCoreApplication* app = QCoreApplication::instance();
    // With no application object, or when already on the interface thread, the caller shows the
    // box itself.
    if (!app || QThread::currentThread() == app->thread())
        return false;
    // BlockingQueuedConnection makes the worker wait until the box is answered, which keeps the
    // reference captures in `box` alive.
    QMetaObject::invokeMethod(app, box, Qt::BlockingQueuedConnection);
    return true;
}

// Counts every box in progress, whoever answers it, so that shortcuts can
// stay still while the operator is being asked something.
class CountingMessages final : public OperatorMessages
{
public:
    MsgAnswer message(MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override
    {
        MsgAnswer answer = MsgAnswer::Cancel;
        // The lambda calls message again on the interface thread, where the normal path runs, so
        // the prompt is counted once and only there.
        if (handedToInterface([&] { answer = message(icon, title, text, buttons); }))
            return answer;
        // The count also drops if the target throws, because PromptOpen ends with the scope.
        const PromptOpen open;
        // installed() is read at each call, so a replacement set or cleared later applies to the
        // next box.
        OperatorMessages* target = installed() ? installed() : standing();
        return target->message(icon, title, text, buttons);
    }
    void messageWithDetails(MsgIcon icon, const QString& title, const QString& text,
                            const QString& details) override
    {
        if (handedToInterface([&] { messageWithDetails(icon, title, text, details); }))
            return;
        const PromptOpen open;
        OperatorMessages* target = installed() ? installed() : standing();
        target->messageWithDetails(icon, title, text, details);
    }
};

} // namespace

OperatorMessages& messages()
{
    static CountingMessages counting;
    return counting;
}

void setMessages(OperatorMessages* replacement)
{
    installed() = replacement;
}

// The previous replacement is saved before this object overwrites the slot; the destructor puts it
// back.
HeldMessages::HeldMessages() : m_previous(installed())
{
    installed() = this;
}

HeldMessages::~HeldMessages()
{
    installed() = m_previous;
}

MsgAnswer HeldMessages::message(MsgIcon icon, const QString& title, const QString& text,
                                MsgButtons buttons)
{
    // Questions skip this holder and go to the previous replacement, or to the standing boxes when
    // there is none.
    if (buttons != MsgButtons::Ok)
        return (m_previous ? m_previous : standing())->message(icon, title, text, buttons);
    // Duplicate texts are dropped and first-seen order is kept, so texts() lists each message
    // once.
    if (!m_texts.contains(text))
        m_texts << text;
    return MsgAnswer::Ok;
}

void OperatorMessages::messageWithDetails(MsgIcon icon, const QString& title, const QString& text,
                                          const QString&)
{
    // By default the details are dropped and the text is shown with OK, so a HeldMessages also
    // holds detail boxes.
    message(icon, title, text, MsgButtons::Ok);
}

void setStandingMessages(OperatorMessages& boxes)
{
    standing() = &boxes;
}

int openPrompts()
{
    return promptCount();
}

PromptOpen::PromptOpen()
{
    ++promptCount();
}

PromptOpen::~PromptOpen()
{
    --promptCount();
}

void showError(const QString& text)
{
    messages().message(MsgIcon::Critical, kErrorTitle, text, MsgButtons::Ok);
}

void showNotice(const QString& text)
{
    messages().message(MsgIcon::Information, kNoticeTitle, text, MsgButtons::Ok);
}

void showPlain(const QString& text)
{
    messages().message(MsgIcon::None, kAppTitle, text, MsgButtons::Ok);
}

void showError(const QString& text, const QString& details)
{
    // Empty details give the ordinary error box, not a details box with nothing behind the button.
    if (details.isEmpty())
        showError(text);
    else
        messages().messageWithDetails(MsgIcon::Critical, kErrorTitle, text, details);
}

void showPlain(const QString& text, const QString& details)
{
    if (details.isEmpty())
        showPlain(text);
    else
        messages().messageWithDetails(MsgIcon::None, kAppTitle, text, details);
}

bool askYesNo(MsgIcon icon, const QString& title, const QString& text)
{
    // Only Yes gives true; No, Cancel or a box with nobody to answer give false.
    return messages().message(icon, title, text, MsgButtons::YesNo) == MsgAnswer::Yes;
}

QString displayText(const QString& text)
{
    QString s = text;
    // CRLF is replaced first: "a\r\nb" becomes "a\nb", whereas replacing CR first would give
    // "a\n\nb".
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

} // namespace kelvora
