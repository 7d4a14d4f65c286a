#pragma once
// The failure kinds of the application's framework. Each carries an error number, a
// message and the call stack at the point where it was raised.
#include <QString>
#include <QStringList>
#include <stdexcept>

namespace platform {

class Failure : public std::runtime_error {
public:
  explicit Failure(const QString& message = QString(), int errorNumber = 0);
  int ErrorNumber() const { return errorNumber_; }
  QString Message() const { return message_; }
  const QStringList& Stack() const { return stack_; }

private:
  int errorNumber_;
  QString message_;
  QStringList stack_;
};

// The call stack of the current thread, innermost first.
QStringList CurrentStack();

#define TABRIX_FAILURE_KIND(Name)                     \
  class Name : public Failure {                       \
  public:                                             \
    using Failure::Failure;                           \
  };

TABRIX_FAILURE_KIND(FunctionNotFoundException)
TABRIX_FAILURE_KIND(IllegalCastException)
TABRIX_FAILURE_KIND(InvalidParentException)
TABRIX_FAILURE_KIND(KeyChainException)
TABRIX_FAILURE_KIND(KeyNotFoundException)
TABRIX_FAILURE_KIND(NilObjectException)
TABRIX_FAILURE_KIND(OutOfBoundsException)
TABRIX_FAILURE_KIND(OutOfMemoryException)
TABRIX_FAILURE_KIND(RegExException)
TABRIX_FAILURE_KIND(StackOverflowException)
TABRIX_FAILURE_KIND(ThreadAlreadyRunningException)
TABRIX_FAILURE_KIND(TypeMismatchException)
TABRIX_FAILURE_KIND(UnsupportedFormatException)
TABRIX_FAILURE_KIND(XMLException)
TABRIX_FAILURE_KIND(XMLReaderException)

#undef TABRIX_FAILURE_KIND

// An operation applied to an object that is not there.
using NullObjectError = NilObjectException;

}  // namespace platform
