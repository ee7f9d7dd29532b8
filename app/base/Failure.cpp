#include "base/Failure.h"

#include "base/Messages.h"
#include "base/StationLog.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace kelvora {

Failure::Failure(const QString& description, ErrorNumber number)
    : std::runtime_error(description.toStdString()), m_number(number)
{
}

QString currentFailureDescription()
{
    try {
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

void showFailure(const QString& description)
{
    logStationEvent(description);
    showPlain(description);
}

void showCurrentFailure()
{
    const QString description = currentFailureDescription();
    QCoreApplication* app = QCoreApplication::instance();
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [description] { showFailure(description); }, Qt::QueuedConnection);
        return;
    }
    showFailure(description);
}

bool runGuarded(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (...) {
        showCurrentFailure();
        return false;
    }
}

} // namespace kelvora
