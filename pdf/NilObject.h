#pragma once
// A missing object where one is required is a programming error of the caller; it surfaces as
// the framework's nil-object failure, which the writer does not swallow, never as a crash.
#include "platform/Failures.h"

#include <memory>

template <class T>
T& RequireObject(const std::shared_ptr<T>& object, const char* what) {
  if (!object) throw platform::NilObjectException(QString("Nil object: ") + what);
  return *object;
}

// The same for a back reference that an object does not own.
template <class T>
T& RequireObject(T* object, const char* what) {
  if (!object) throw platform::NilObjectException(QString("Nil object: ") + what);
  return *object;
}
