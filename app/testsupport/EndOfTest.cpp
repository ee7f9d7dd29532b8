// Linked into every test program. Qt's pooled worker threads (large image
// conversions and scaling use them) end with the application, so that none
// is still exiting while the leak checker stops the process to look at it.

#include <QCoreApplication>
#include <QThreadPool>

namespace {

void endPooledThreads()
{
    QThreadPool::globalInstance()->waitForDone();
}

void endPooledThreadsWithTheApplication()
{
    // Idle pooled threads wait for work instead of ending on a timer, which
    // could fall in the middle of the program's exit.
    QThreadPool::globalInstance()->setExpiryTimeout(-1);
    qAddPostRoutine(endPooledThreads);
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(endPooledThreadsWithTheApplication)
