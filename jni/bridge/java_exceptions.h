// Raising Java exceptions from natives, and the one guard every native runs
// its body through so that no C++ exception reaches the Java VM. Use only the
// JNIEnv of the calling native; nothing is stored.
#pragma once

#include <jni.h>

#include <exception>
#include <memory>
#include <string>
#include <utility>

#include "common/exception.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

/// Raises "java/lang/RuntimeException" with `message` in the calling thread,
/// pending until the native returns. A null or empty message, which would
/// leave the caller nothing to go on, is raised as java_last_resort_text's
/// "<Class>.<native>: a failure that gave no reason" (or
/// java_exception_no_reason when even that cannot be had). Returns
/// ThrowNew's result, or -1 when the class cannot be found (nothing is left
/// pending).
int throw_java_runtime_exception(JNIEnv* env, const char* message);
/// The same with "java/lang/IllegalStateException".
int throw_java_illegal_state_exception(JNIEnv* env, const char* message);
/// The same with "com/kaldo/core/table/TableException".
int throw_java_table_exception(JNIEnv* env, const char* message);

/// The message of a Java exception raised without one of its own, where
/// not even the last resort's text can be had.
extern const char* const java_exception_no_reason;

/// The last resort of a failure that gave no reason, so that a Java caller
/// can tell which call failed and why: the running native (the class
/// without its package, from the top native frame of the calling thread's
/// Java stack) and `kind`, "GeometryEngineCore.nativeOffset: an invalid
/// argument"; "The native call failed: <kind>." when no native frame can be
/// found. Leaves no Java exception pending; requires none pending.
std::string java_last_resort_text(JNIEnv* env, const char* kind);

/// The text of the exception in flight (call only inside a catch block):
/// Common::exception_in_flight_text, or where that is empty (an exception
/// without a message, or of a type the bridge does not know) the last
/// resort with the kind of the failure by its type ("an invalid argument"
/// for std::invalid_argument, "an argument out of range", "a runtime
/// error", "an exception of a type the bridge does not know", ...). Empty
/// only when memory runs out.
std::string java_exception_in_flight_text(JNIEnv* env) noexcept;

/// Raises the RuntimeException of the exception in flight (call only inside
/// a catch block) with java_exception_in_flight_text.
void raise_exception_in_flight(JNIEnv* env) noexcept;

/// Raises a RuntimeException with `message` and hands back `result`, the
/// default the native then returns.
template <class Result>
Result raise_runtime_exception(JNIEnv* env, const char* message, Result result) {
  throw_java_runtime_exception(env, message);
  return result;
}

/// Thrown by the conversions when a JNI call failed and left its own Java
/// exception pending (an out-of-memory error, say): the guard then raises
/// nothing further.
struct Java_exception_pending {};

/// The standard translation. Runs `body` and returns its result; when it
/// throws, raises the Java exception of the table below (unless one is
/// pending already: a native raises at most one) and returns
/// `default_result`:
///   std::shared_ptr<Common::Exception>  RuntimeException, its message
///   std::shared_ptr<Common::Not_implemented_exception>  the same
///   std::shared_ptr<Common::JSON_exception>  RuntimeException, its message
///   std::exception                      RuntimeException, what()
///   anything else, or an empty message  RuntimeException, the last resort
///                                       (java_exception_in_flight_text)
/// A readers' JSON error reaches here only where no reader names its text
/// (caller_json.h): the parser's message is still said.
template <class Result, class Body>
Result guarded(JNIEnv* env, Result default_result, Body&& body) noexcept {
  try {
    return std::forward<Body>(body)();
  } catch (const Java_exception_pending&) {
    return default_result;
  } catch (...) {
    if (!env->ExceptionCheck()) raise_exception_in_flight(env);
  }
  return default_result;
}

/// The guard of a native without a result.
template <class Body>
void guarded_void(JNIEnv* env, Body&& body) noexcept {
  guarded(env, 0, [&] {
    std::forward<Body>(body)();
    return 0;
  });
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
