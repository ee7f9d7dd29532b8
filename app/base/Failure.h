#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace kelvora {

// A failure nobody anticipated at the place it happened; its description is
// what the operator sees. Other std::exceptions are treated the same way.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString& description, int number = 0);
    QString description() const { return QString::fromUtf8(what()); }
    int number() const { return m_number; }

private:
    int m_number;
};

// Runs an operator action; an unanticipated failure ends the action with its
// description in a plain box. Returns false when the action failed.
bool runGuarded(const std::function<void()>& action);

// The description of the exception being handled (call inside a catch block).
QString currentFailureDescription();

} // namespace kelvora

namespace kelvora {

// Ends the program quietly: the reason has already been shown to the operator.
class ProgramEnd : public std::exception
{
public:
    const char* what() const noexcept override { return "program ended"; }
};

} // namespace kelvora
