/*
 * Keeps solved routes alive for Java behind numeric handles and turns solve conditions and engine
 * exceptions into Java objects. A solve passes its result to add_route_result, which wraps it in a
 * shared pointer and registers it; natives later get a copy of that pointer from
 * route_result_from_handle and read the result without the lock. The name tables supply the texts
 * for directions, and route_exception_to_java builds on solve_conditions_to_java. The functions
 * that make Java objects throw Java_exception_pending on failure, so they must run under a caller
 * that catches it.
 */
#include "jni/routing/route_result_handle.h"

#include <stdexcept>
#include <utility>

#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/local_ref.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

Handle_registry<Route_result_handle>& route_result_handles() {
  static auto* registry = new Handle_registry<Route_result_handle>("Invalid route result handle.");
  return *registry;
}

// The result is taken by value and moved into the record, so a caller that passes a temporary or
// uses std::move avoids a deep copy of shape and directions.
jlong add_route_result(Ruvalo::Route_result result) {
  auto record = std::make_unique<Route_result_handle>();
  record->result = std::make_shared<const Ruvalo::Route_result>(std::move(result));
  return route_result_handles().add(std::move(record));
}

// Only the pointer is copied while the registry is locked, so the lock is held briefly however
// large the route is.
std::shared_ptr<const Ruvalo::Route_result> route_result_from_handle(jlong handle) {
  return route_result_handles().read(handle, std::shared_ptr<const Ruvalo::Route_result>(),
                                     [](Route_result_handle& record) { return record.result; });
}

// The position in the table is the engine's number, so a new name belongs at the end unless the
// engine renumbers too. The bound comes from the table's size: with 18 names, 17 gives "EXIT",
// while 18 and -1 give an empty text.
std::string direction_string_type_to_name(int type) {
  static const char* const names[] = {"GENERAL",
                                      "DEPART",
                                      "ARRIVE",
                                      "LENGTH",
                                      "TIME",
                                      "SUMMARY",
                                      "TIME_WINDOW",
                                      "VIOLATION_TIME",
                                      "WAIT_TIME",
                                      "SERVICE_TIME",
                                      "ESTIMATED_ARRIVAL_TIME",
                                      "CUMULATIVE_LENGTH",
                                      "STREET_NAME",
                                      "ALT_NAME",
                                      "BRANCH",
                                      "TOWARD",
                                      "CROSS_STREET",
                                      "EXIT"};
  return type >= 0 && type < static_cast<int>(sizeof names / sizeof names[0]) ? names[type] : "";
}

// Works like the table above but with its own numbering: "DEPART" is 18 here and 1 there, so the
// two kinds of number must not be mixed. Rows hold five names each, which makes 12
// "HIGHWAY_MERGE".
std::string maneuver_type_to_name(int type) {
  static const char* const names[] = {
      "UNKNOWN",         "STOP",           "STRAIGHT",        "BEAR_LEFT",        "BEAR_RIGHT",
      "TURN_LEFT",       "TURN_RIGHT",     "SHARP_LEFT",      "SHARP_RIGHT",      "U_TURN",
      "FERRY",           "ROUNDABOUT",     "HIGHWAY_MERGE",   "HIGHWAY_EXIT",     "HIGHWAY_CHANGE",
      "FORK_CENTER",     "FORK_LEFT",      "FORK_RIGHT",      "DEPART",           "TRIP_ITEM",
      "END_OF_FERRY",    "RAMP_RIGHT",     "RAMP_LEFT",       "TURN_LEFT_RIGHT",  "TURN_RIGHT_LEFT",
      "TURN_RIGHT_RIGHT", "TURN_LEFT_LEFT", "PEDESTRIAN_RAMP", "ELEVATOR",         "ESCALATOR",
      "STAIRS",          "DOOR_PASSAGE"};
  return type >= 0 && type < static_cast<int>(sizeof names / sizeof names[0]) ? names[type] : "";
}

jobjectArray solve_conditions_to_java(JNIEnv* env, const std::vector<Ruvalo::Solve_condition>& conditions) {
  Local_ref<jclass> type(env, env->FindClass("com/kaldo/core/tasks/rv/SolveCondition"));
  if (!type) throw Java_exception_pending{};
  const jmethodID construct = env->GetMethodID(type.get(), "<init>", "(I)V");
  const jmethodID set_details = env->GetMethodID(type.get(), "setDetails", "([I)V");
  if (env->ExceptionCheck()) throw Java_exception_pending{};
  jobjectArray array = env->NewObjectArray(static_cast<jsize>(conditions.size()), type.get(), nullptr);
  if (array == nullptr) throw Java_exception_pending{};
  for (std::size_t i = 0; i < conditions.size(); ++i) {
    const Ruvalo::Solve_condition& c = conditions[i];
    Local_ref<jobject> condition(env, env->NewObject(type.get(), construct, static_cast<jint>(c.code)));
    if (!condition) throw Java_exception_pending{};
    // Created even when there are no details, so setDetails receives an array of length 0 and
    // never null.
    Local_ref<jintArray> details(env, env->NewIntArray(static_cast<jsize>(c.details.size())));
    if (!details) throw Java_exception_pending{};
    // An empty vector may have a null data pointer, so the copy is skipped for it.
    if (!c.details.empty())
      env->SetIntArrayRegion(details.get(), 0, static_cast<jsize>(c.details.size()), c.details.data());
    env->CallVoidMethod(condition.get(), set_details, details.get());
    if (env->ExceptionCheck()) throw Java_exception_pending{};
    env->SetObjectArrayElement(array, static_cast<jsize>(i), condition.get());
  }
  return array;
}

// Returns the exception object without throwing it, so no Java exception is pending on success and
// the caller can go on making JNI calls before it throws. The conditions are converted first
// because both constructors take them.
jthrowable route_exception_to_java(JNIEnv* env, jobject route_parameters, const Ruvalo::Ruvalo_exception& e) {
  Local_ref<jobjectArray> conditions(env, solve_conditions_to_java(env, e.conditions));
  Local_ref<jclass> type(env, env->FindClass("com/kaldo/core/tasks/rv/RuvaloException"));
  if (!type) throw Java_exception_pending{};
  // The engine's text says what failed (which stops are off the network,
  // say); a class without the constructor that takes it gets the exception
  // without it.
  const jmethodID with_message =
      env->GetMethodID(type.get(), "<init>",
                       "([Lcom/kaldo/core/tasks/rv/SolveCondition;Lcom/kaldo/core/tasks/rv/RouteParameters;"
                       "Ljava/lang/String;)V");
  jobject exception = nullptr;
  if (with_message != nullptr) {
    Local_ref<jstring> message(env, string_to_jstring(env, e.what()));
    // A null message is legal here, since string_to_jstring gives null for an empty text. Only a
    // pending exception tells a real failure apart.
    if (env->ExceptionCheck()) throw Java_exception_pending{};
    exception = env->NewObject(type.get(), with_message, conditions.get(), route_parameters, message.get());
  } else {
    // The failed lookup left a NoSuchMethodError pending, which must be cleared before the next
    // JNI lookup may run. If the shorter constructor is missing as well, that second error stays
    // pending and goes to Java.
    env->ExceptionClear();
    const jmethodID construct = env->GetMethodID(
        type.get(), "<init>", "([Lcom/kaldo/core/tasks/rv/SolveCondition;Lcom/kaldo/core/tasks/rv/RouteParameters;)V");
    if (construct == nullptr) throw Java_exception_pending{};
    exception = env->NewObject(type.get(), construct, conditions.get(), route_parameters);
  }
  if (exception == nullptr) throw Java_exception_pending{};
  return static_cast<jthrowable>(exception);
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
