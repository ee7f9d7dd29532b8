#pragma once

#include <QString>

#include <functional>
#include <stdexcept>

namespace kelvora {

// The numbers failures carry. They are the error numbers stations have
// always shown and that profiles and messages name: persisted values, never
// renumber.
enum class ErrorNumber : int
{
    None = 0,
    InvalidCall = 5,
    Overflow = 6,
    TypeMismatch = 13,
    FileNotFound = 53,
    PathFileAccess = 75,
    ResourceNotFound = 326,
    InvalidProperty = 380,
    InvalidPicture = 481,
    CannotReadFile = 3002,
    CannotWriteFile = 3004,
    NoCurrentRecord = 3021,
    ItemNotFound = 3265,
};

// A failure nobody anticipated at the place it happened; its description is
// what the operator sees. Other std::exceptions are treated the same way.
// The details keep the system's or the driver's own text behind a worded
// description, for the station log and the box's details.
class Failure : public std::runtime_error
{
public:
    explicit Failure(const QString& description, ErrorNumber number = ErrorNumber::None,
                     const QString& details = {});
    QString description() const { return QString::fromUtf8(what()); }
    ErrorNumber number() const { return m_number; }
    QString details() const { return m_details; }

private:
    ErrorNumber m_number;
    QString m_details;
};

// Runs an operator action; an unanticipated failure ends the action with its
// description in a plain box. Returns false when the action failed.
bool runGuarded(const std::function<void()>& action);

// Shows the exception being handled (call inside a catch block) in a plain
// box and writes it to the station log. Off the interface thread the box is
// handed to the interface thread and shown there.
void showCurrentFailure();
// Shows a failure's description, with the details behind the box's details
// button, and logs both; interface thread only.
void showFailure(const QString& description, const QString& details = {});

// The description of the exception being handled (call inside a catch block).
QString currentFailureDescription();
// Its details; empty for a failure without any and for other exceptions.
QString currentFailureDetails();

} // namespace kelvora

namespace kelvora {

// Ends the program quietly: the reason has already been shown to the operator.
class ProgramEnd : public std::exception
{
public:
    const char* what() const noexcept override { return "program ended"; }
};

} // namespace kelvora
