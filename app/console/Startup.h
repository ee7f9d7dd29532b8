#pragma once

class QApplication;

namespace kelvora {

// Runs the station: instance check, console start-up, event loop, shutdown.
// Returns the process exit code.
int runStation(QApplication& app);

// Routes the libraries' own message boxes to the operator dialogs.
void connectLibraryMessages();

} // namespace kelvora
