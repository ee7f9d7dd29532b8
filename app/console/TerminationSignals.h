#pragma once

#include <QObject>

class QSocketNotifier;

namespace kelvora {

// While it lives, SIGTERM, SIGINT and SIGHUP end the station's event loops
// from the loop itself (not inside the signal handler): the action under way
// finishes, open boxes close unanswered, and the station then shuts down as
// when the console is closed. Elsewhere than on Unix it does nothing.
class TerminationSignals : public QObject
{
public:
    TerminationSignals();
    ~TerminationSignals() override;

private:
    QSocketNotifier* m_notifier = nullptr;
};

} // namespace kelvora
