/*
 * Turns exceptions into what the operator sees. The current-failure helpers rethrow the exception
 * in flight to read its text and details. showCurrentFailure routes them to showFailure on the
 * application's thread, and runGuarded ends any throwing action there.
 */
#include "base/Failure.h"

#include "base/Messages.h"
#include "base/StationLog.h"

#include <QCoreApplication>
#include <QThread>

#include <exception>

namespace kelvora {

Failure::Failure(const QString& description, ErrorNumber number, const QString& details)
    : std::runtime_error(description.toStdString()), m_number(number), m_details(details)
{
}

QString currentFailureDescription()
{
    try {
        // A bare rethrow needs an exception being handled; outside a catch block it calls
        // std::terminate.
        throw;
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

QString currentFailureDetails()
{
    try {
        throw;
    } catch (const Failure& f) {
        return f.details();
    } catch (...) {
        return {};
    }
}

void showFailure(const QString& description, const QString& details)
{
    logStationEvent(details.isEmpty()
                        ? description
                        : description + QStringLiteral(" (") + details + QStringLiteral(")"));
    showPlain(description, details);
}

void showCurrentFailure()
{
    const QString description = currentFailureDescription();
    const QString details = currentFailureDetails();
    QCoreApplication* app = QCoreApplication::instance();
    // Without an application object, or on its thread already, the box is shown at once. Otherwise
    // the texts are copied into the queued lambda, since the exception is gone when it runs.
    if (app && QThread::currentThread() != app->thread()) {
        QMetaObject::invokeMethod(
            app, [description, details] { showFailure(description, details); },
            Qt::QueuedConnection);
        return;
    }
    showFailure(description, details);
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
