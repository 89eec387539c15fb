// Route_result_handle: the record behind the Java handle of
// com.kaldo.core.tasks.rv.RouteResult (a solved route owned by the Java
// object, deleted by its dispose native), its registry, and the Java forms
// of solve conditions and routing exceptions that the route natives share.
// A result never changes once made, so natives read it through their own
// shared reference, outside the registry's lock.
#pragma once

#include <jni.h>

#include <memory>
#include <string>
#include <vector>

#include "jni/bridge/handle_registry.h"
#include "routing/solve/route_result.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

struct Route_result_handle {
  std::shared_ptr<const Ruvalo::Route_result> result;
};

/// The live route result handles ("Invalid route result handle."); never
/// destroyed, like the other handle registries.
Handle_registry<Route_result_handle>& route_result_handles();

/// Registers a copy of the result and returns its handle.
jlong add_route_result(Ruvalo::Route_result result);

/// The result of a live handle; null for 0. Throws std::invalid_argument
/// for a handle that is not live.
std::shared_ptr<const Ruvalo::Route_result> route_result_from_handle(jlong handle);

/// The names Java gives the direction string types (0 "GENERAL" … 17
/// "EXIT") and the maneuver types (0 "UNKNOWN" … 31 "DOOR_PASSAGE"); any
/// other value "".
std::string direction_string_type_to_name(int type);
std::string maneuver_type_to_name(int type);

/// A SolveCondition[] of the conditions in order, each with its details as
/// an int[] (empty when it has none). Java failures throw
/// Java_exception_pending.
jobjectArray solve_conditions_to_java(JNIEnv* env, const std::vector<Ruvalo::Solve_condition>& conditions);

/// RuvaloException(conditions, route parameters object, the engine's
/// message), or without the message where the class has no such
/// constructor: the exception's conditions and message reach Java, its value
/// does not. The caller throws the object. Java failures throw
/// Java_exception_pending.
jthrowable route_exception_to_java(JNIEnv* env, jobject route_parameters, const Ruvalo::Ruvalo_exception& e);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
