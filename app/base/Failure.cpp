#include "base/Failure.h"

#include "base/Messages.h"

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

bool runGuarded(const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (...) {
        showPlain(currentFailureDescription());
        return false;
    }
}

} // namespace kelvora
