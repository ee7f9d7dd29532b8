#include "ui/StationApplication.h"

#include "base/Failure.h"

namespace kelvora {

StationApplication::StationApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool StationApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const ProgramEnd&) {
        // Its reason has been shown already.
        exit(1);
    } catch (...) {
        showCurrentFailure();
    }
    return true;
}

} // namespace kelvora
