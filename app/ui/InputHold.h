#pragma once

#include <QObject>

class QWidget;

namespace kelvora {

// While it lives the operator can start nothing anywhere in the program:
// clicks, keys, the wheel and requests to close a window are swallowed,
// while every window still repaints and shows progress. For actions that
// run on while the event loop turns. The one control left open (a "取消")
// and boxes put up while it lives still take input.
class InputHold : public QObject
{
public:
    explicit InputHold(QWidget* open = nullptr);
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool takesInput(QObject* watched) const;

    QWidget* m_open;
    QWidget* m_modalBefore;
};

} // namespace kelvora
