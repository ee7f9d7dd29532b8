#pragma once

#include <QApplication>

namespace kelvora {

// The application object of the station and of the tests that drive its
// windows. Every event passes its delivery, so a failure that escapes any
// slot, timer, filter or event handler ends as the operator's message and a
// line in the station log, and the station goes on. Actions that must clean
// up first keep their own guard (runGuarded); this is the last one.
class StationApplication : public QApplication
{
public:
    StationApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace kelvora
