#pragma once

#include <QObject>

namespace kelvora {

// While it lives the operator can start nothing anywhere in the program:
// clicks, keys, the wheel and requests to close a window are swallowed,
// while every window still repaints and shows progress. For actions that
// run on while the event loop turns.
class InputHold : public QObject
{
public:
    InputHold();
    ~InputHold() override;
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace kelvora
