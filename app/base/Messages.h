#pragma once
#include "base/Texts.h"

#include <QString>
#include <QStringList>

namespace kelvora {

// Message-box titles used across the program.
inline const UiText kErrorTitle{KV_T("错误信息")};
inline const UiText kNoticeTitle{KV_T("系统信息")};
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

// The operator's message boxes: the part of the operator seam that code
// without windows (settings, databases, checks) reports through. The window
// layer installs the real boxes; tests install a fake.
class OperatorMessages
{
public:
    virtual ~OperatorMessages() = default;
    virtual MsgAnswer message(MsgIcon icon, const QString& title, const QString& text,
                              MsgButtons buttons) = 0;
    // A box with a lone OK button and the system's own text behind a
    // "详细信息" button; boxes that show no details show the text alone.
    virtual void messageWithDetails(MsgIcon icon, const QString& title, const QString& text,
                                    const QString& details);
};

// The boxes in force: a replacement when one is set (tests), otherwise the
// standing boxes. Called from a worker thread, a box is put up on the
// interface thread and the worker waits for the answer. A program without windows has standard
// error for them (a question is answered No or Cancel); the window layer puts up real ones.
OperatorMessages& messages();
void setMessages(OperatorMessages* replacement);
void setStandingMessages(OperatorMessages& boxes);

// Boxes and dialogs waiting for the operator at this moment.
int openPrompts();
// Counts one prompt while it lives.
class PromptOpen
{
public:
    PromptOpen();
    ~PromptOpen();
    PromptOpen(const PromptOpen&) = delete;
    PromptOpen& operator=(const PromptOpen&) = delete;
};

// While it lives, boxes that only tell something (a lone OK) are held back
// instead of shown, each text once; questions still reach the operator. For
// runs over many items that report once at their end.
class HeldMessages final : public OperatorMessages
{
public:
    HeldMessages();
    ~HeldMessages() override;
    HeldMessages(const HeldMessages&) = delete;
    HeldMessages& operator=(const HeldMessages&) = delete;

    MsgAnswer message(MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override;
    const QStringList& texts() const { return m_texts; }

private:
    OperatorMessages* m_previous;
    QStringList m_texts;
};

// The program's standard boxes.
void showError(const QString& text);  // critical-stop icon, "错误信息"
void showNotice(const QString& text); // information icon, "系统信息"
void showPlain(const QString& text);  // no icon, the application's title
// The same boxes with details; without details they are the boxes above.
void showError(const QString& text, const QString& details);
void showPlain(const QString& text, const QString& details);
// A question whose default answer (Enter) is No.
bool askYesNo(MsgIcon icon, const QString& title, const QString& text);

// Qt shows a lone carriage return literally; turn line breaks into ones a box shows.
QString displayText(const QString& text);

} // namespace kelvora
