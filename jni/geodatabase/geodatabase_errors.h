// The exception translations of the geodatabase natives: a geodatabase
// error reaches Java with the engine's whole message (the English text of
// its code, the code, what failed and the file), a JSON error with its
// message, anything else as the standard translation does.
#pragma once

#include <jni.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "jni/bridge/java_exceptions.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

/// Raises the RuntimeException of the exception in flight (call only inside
/// a catch block), unless a Java exception is pending: with `prefix`, the
/// prefix followed by java_exception_in_flight_text (java_exceptions.h;
/// for a geodatabase error the feature cache converted, "<text of the code>
/// (code N): <detail> (file: <path>)", for a Geodatabase::geodatabase_error
/// its what(); the native and the kind of failure for one without a
/// message); without, that text alone.
void raise_geodatabase_exception(JNIEnv* env, const char* prefix) noexcept;

/// The guard of the geodatabase natives: `body`'s result, or the default
/// after raise_geodatabase_exception(env, nullptr).
template <class Result, class Body>
Result guarded_geodatabase(JNIEnv* env, Result default_result, Body&& body, const char* prefix = nullptr) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const Java_exception_pending&) {
  } catch (...) {
    raise_geodatabase_exception(env, prefix);
  }
  return default_result;
}

/// The guard of the local query natives: every failure raises
/// "Error: Failed to execute query. Check whether query is valid. " followed
/// by java_exception_in_flight_text.
template <class Result, class Body>
Result guarded_query(JNIEnv* env, Result default_result, Body&& body) noexcept {
  return guarded_geodatabase(env, default_result, std::forward<Body>(body),
                             "Error: Failed to execute query. Check whether query is valid. ");
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
