#pragma once

#include "ui/OperatorDialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>
#include <optional>
#include <variant>

class QWidget;

namespace kelvora::test {

struct RecordedBox
{
    MsgIcon icon;
    QString title;
    QString text;
    MsgButtons buttons;
    QString details; // behind the box's details button
};

// Stands in for the operator while it lives: records every box, answers
// questions and common dialogs from a script, and fails the running test when
// something asks for an answer that was not scripted. Boxes with a lone OK
// button need no script.
class FakeDialogs final : public OperatorDialogs
{
public:
    FakeDialogs();
    ~FakeDialogs() override;
    FakeDialogs(const FakeDialogs&) = delete;
    FakeDialogs& operator=(const FakeDialogs&) = delete;

    // Scripting, consumed in order.
    void answer(MsgAnswer a) { m_answers.enqueue(a); }
    // The next question comes up as the real box and is answered with Enter,
    // as a scanner's trailing Enter would.
    void pressEnter();
    // The next question comes up as the real box; `onTheBox` runs while it
    // is open (typing, clicking) and must answer it.
    void onTheRealBox(std::function<void(QWidget* box)> onTheBox)
    {
        m_answers.enqueue(std::move(onTheBox));
    }
    void chooseFile(const QString& path) { m_choices.enqueue(path); }   // "" = cancel
    void chooseFolder(const QString& path) { m_choices.enqueue(path); } // "" = cancel
    // The font dialog's OK with that font and colour (none: the colour it
    // opened with), or its Cancel.
    void chooseFont(std::optional<QFont> f, std::optional<QColor> colour = std::nullopt)
    {
        m_choices.enqueue(f ? std::optional<ScriptedFont>({*f, colour}) : std::nullopt);
    }
    void chooseColour(std::optional<QColor> c) { m_choices.enqueue(c); }
    // The print dialog's Print, with the printer writing this PDF file ("" = cancel).
    void printTo(const QString& pdf) { m_choices.enqueue(pdf); }
    // The password box's OK with this text, or its Cancel.
    void enterPassword(std::optional<QString> text) { m_choices.enqueue(ScriptedPassword{text}); }
    // What the operator does while the next box is open, before answering it
    // (pressing keys, clicking): actions pile up one per box.
    void meanwhile(std::function<void()> action) { m_meanwhile.enqueue(std::move(action)); }

    QList<RecordedBox> boxes;
    QStringList dialogTitles;    // titles of file and folder dialogs asked for
    QStringList dialogFolders;   // the folders they start in, in the same order
    QStringList dialogFilters;   // the file types offered by file dialogs
    QStringList passwordPrompts; // the prompts of password boxes asked for
    bool scriptUsedUp() const
    {
        return m_answers.isEmpty() && m_choices.isEmpty() && m_meanwhile.isEmpty();
    }
    // The texts of the recorded boxes, for short assertions.
    QStringList texts() const;

    MsgAnswer message(MsgIcon icon, const QString& title, const QString& text,
                      MsgButtons buttons) override;
    void messageWithDetails(MsgIcon icon, const QString& title, const QString& text,
                            const QString& details) override;
    QString openFile(const QString& title, const QString& folder, const QString& filter) override;
    QString saveFile(const QString& title, const QString& folder, const QString& filter) override;
    QString folder(const QString& title, const QString& start) override;
    std::optional<FontChoice> font(const QFont& initial, const QColor& colour) override;
    // The font and colour the last font dialog opened with.
    QFont fontShown;
    QColor fontColourShown;
    std::optional<QColor> colour(const QColor& initial) override;
    bool print(QPrinter& printer) override;
    std::optional<QString> password(const QString& prompt) override;

private:
    struct ScriptedFont
    {
        QFont font;
        std::optional<QColor> colour;
    };
    struct ScriptedPassword
    {
        std::optional<QString> text;
    };
    using Choice =
        std::variant<QString, std::optional<ScriptedFont>, std::optional<QColor>, ScriptedPassword>;
    template <typename T> T next(const char* what);
    QString nextPath(const QString& title, const QString& folder);

    // An answer, or what is done on the real box.
    QQueue<std::variant<MsgAnswer, std::function<void(QWidget*)>>> m_answers;
    QQueue<Choice> m_choices;
    QQueue<std::function<void()>> m_meanwhile;
};

} // namespace kelvora::test
