// The natives of com.kaldo.core.tasks.rv.RouteResult: a solved route behind
// a checked handle read as shape buffers, totals, times, conditions and
// turn-by-turn directions (RouteDirection with its DirectionsEvent). Any
// Java thread; a result never changes, so each native reads its own
// reference to it.
#include <jni.h>

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/envelope.h"
#include "geometry/model/geometry.h"
#include "geometry/model/polyline.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/local_ref.h"
#include "jni/routing/route_conversions.h"
#include "jni/routing/route_result_handle.h"

namespace {

using namespace Kaldo_pelltide;
using Pelltide_java::Java_exception_pending;
using Pelltide_java::Local_ref;
using Ruvalo::Route_result;

// Result is deduced from none alone, so callers spell out its type, as in jbyteArray(nullptr); a
// bare nullptr would deduce a type that cannot hold an array. Handle 0 yields none. For a handle
// that is not live the lookup throws inside guarded, which has to deal with it because nothing may
// leave this noexcept function.
template <class Result, class Body>
Result with_route_result_(JNIEnv* env, jlong handle, Result none, Body&& body) noexcept {
  return Pelltide_java::guarded(env, none, [&]() -> Result {
    // This local shared pointer keeps the result alive until body returns, even if Java disposes
    // the handle on another thread meanwhile. The registry's lock is already released here, so
    // body is free to call into Java.
    const auto result = Pelltide_java::route_result_from_handle(handle);
    return result ? body(*result) : none;
  });
}

jbyteArray route_bytes_(JNIEnv* env, const std::shared_ptr<Geometry::Geometry>& geometry) {
  return Pelltide_java::geometry_to_java_bytes(*Geometry::Operator_factory_local::get_instance(), env, geometry);
}

// The route's shape; none when the solve made no line (no shape, or an empty
// one when lines were not asked for).
std::shared_ptr<Geometry::Geometry> route_shape_(const Route_result& result) {
  if (!result.shape || result.shape->is_empty()) return nullptr;
  return result.shape;
}

// An empty text becomes an empty Java string, not null as string_to_jstring would give, so a null
// here can only mean that NewStringUTF failed and left its Java error pending.
jstring route_utf_(JNIEnv* env, const std::string& text) {
  jstring s = env->NewStringUTF(text.c_str());
  if (s == nullptr) throw Java_exception_pending{};
  return s;
}

// Runs one void Java method. JNI allows hardly any calls while a Java exception is pending, so the
// check follows at once, and the throw unwinds to guarded with the Java exception still in place.
// The members set in args must match the method's signature, which nothing checks at compile time.
void route_call_(JNIEnv* env, jobject object, jmethodID method, jvalue* args) {
  env->CallVoidMethodA(object, method, args);
  if (env->ExceptionCheck()) throw Java_exception_pending{};
}

void route_call_object_(JNIEnv* env, jobject object, jmethodID method, jobject value) {
  jvalue arg;
  arg.l = value;
  route_call_(env, object, method, &arg);
}

// addDirectionsString(type name, text) for each string, in order.
void add_direction_strings_(JNIEnv* env, jobject target, jmethodID add,
                            const std::vector<Route_result::Direction_string>& strings) {
  // The pair holds the text first and the type second, while Java takes the type first. The pair
  // ("Main St", 12) is therefore sent as addDirectionsString("STREET_NAME", "Main St").
  for (const Route_result::Direction_string& s : strings) {
    // Both strings are released at the end of each pass. JNI guarantees room for only 16 local
    // references by default, and a long route has far more strings than that.
    Local_ref<jstring> type(env, route_utf_(env, Pelltide_java::direction_string_type_to_name(
                                                     static_cast<int>(s.second))));
    Local_ref<jstring> text(env, route_utf_(env, s.first));
    jvalue args[2];
    args[0].l = type.get();
    args[1].l = text.get();
    route_call_(env, target, add, args);
  }
}

// Filled by one brace list in route_directions_to_java_, which assigns by position. The members
// share one type, so a changed order here or there still compiles but calls the wrong Java method;
// keep the two in step.
struct Direction_methods_ {
  jmethodID direction_init, direction_add_string, direction_set_maneuver, direction_set_time, direction_set_length,
      direction_set_text, direction_set_geometry, direction_set_eta, direction_add_event;
  jmethodID event_init, event_set_eta, event_set_geometry, event_add_string;
};

// Builds one DirectionsEvent and returns it as a local reference that the caller must release. If
// a step throws, the half-filled object is simply abandoned, and the JVM drops its reference when
// the native returns to Java.
jobject direction_event_to_java_(JNIEnv* env, jclass type, const Direction_methods_& m,
                                 const Route_result::Direction_event& event) {
  jobject object = env->NewObject(type, m.event_init);
  if (object == nullptr) throw Java_exception_pending{};
  {
    Local_ref<jbyteArray> geometry(env, route_bytes_(env, event.geometry));
    route_call_object_(env, object, m.event_set_geometry, geometry.get());
  }
  // setEta is declared (J)V, so the time goes in the 64-bit member j, as milliseconds since the
  // Unix epoch.
  jvalue eta;
  eta.j = event.eta.to_unix_milliseconds();
  route_call_(env, object, m.event_set_eta, &eta);
  add_direction_strings_(env, object, m.event_add_string, event.strings);
  return object;
}

// Builds one RouteDirection from a maneuver, with its events first, then strings, maneuver name,
// numbers, text and geometry. Each nested Java object is released as soon as the direction has
// received it, so the local references in use do not grow with the number of events. The caller
// owns the returned local reference.
jobject route_direction_to_java_(JNIEnv* env, jclass direction_type, jclass event_type, const Direction_methods_& m,
                                 const Route_result::Direction_maneuver& maneuver) {
  jobject object = env->NewObject(direction_type, m.direction_init);
  if (object == nullptr) throw Java_exception_pending{};
  for (const Route_result::Direction_event& event : maneuver.events) {
    Local_ref<jobject> java_event(env, direction_event_to_java_(env, event_type, m, event));
    route_call_object_(env, object, m.direction_add_event, java_event.get());
  }
  add_direction_strings_(env, object, m.direction_add_string, maneuver.strings);
  {
    Local_ref<jstring> name(
        env, route_utf_(env, Pelltide_java::maneuver_type_to_name(static_cast<int>(maneuver.maneuver_type))));
    route_call_object_(env, object, m.direction_set_maneuver, name.get());
  }
  // One union serves three calls: each assignment replaces the previous value, and the member
  // written must fit the setter that follows, d for the (D)V ones and j for setEta.
  jvalue value;
  value.d = maneuver.time;
  route_call_(env, object, m.direction_set_time, &value);
  value.j = maneuver.eta.to_unix_milliseconds();
  route_call_(env, object, m.direction_set_eta, &value);
  value.d = maneuver.length;
  route_call_(env, object, m.direction_set_length, &value);
  {
    // The direction's main text is its first string, which was also added to the list above. A
    // maneuver without strings gets an empty text, not null.
    Local_ref<jstring> text(env, route_utf_(env, maneuver.strings.empty() ? std::string() : maneuver.strings[0].first));
    route_call_object_(env, object, m.direction_set_text, text.get());
  }
  // Without a geometry the setter is not called at all, so the Java object keeps whatever its
  // constructor put there.
  if (maneuver.geometry) {
    Local_ref<jbyteArray> geometry(env, route_bytes_(env, maneuver.geometry));
    route_call_object_(env, object, m.direction_set_geometry, geometry.get());
  }
  return object;
}

// Makes a RouteDirection[] with one element per maneuver, in route order. Classes and method ids
// are looked up once per call and passed down, so the loop itself does no lookups.
jobjectArray route_directions_to_java_(JNIEnv* env, const Route_result& result) {
  Local_ref<jclass> direction_type(env, env->FindClass("com/kaldo/core/tasks/rv/RouteDirection"));
  Local_ref<jclass> event_type(env, env->FindClass("com/kaldo/core/tasks/rv/DirectionsEvent"));
  if (!direction_type || !event_type) throw Java_exception_pending{};
  jobjectArray array =
      env->NewObjectArray(static_cast<jsize>(result.maneuvers.size()), direction_type.get(), nullptr);
  if (array == nullptr) throw Java_exception_pending{};
  // A result without maneuvers gives an array of length 0, not null, and needs none of the lookups
  // below.
  if (result.maneuvers.empty()) return array;
  // Collects the outcome of the whole batch. A failed lookup clears its own Java error, so the
  // next one may still run, and a single test afterwards covers them all.
  bool failed = false;
  const auto method = [&](jclass c, const char* name, const char* signature) {
    return Pelltide_java::get_method_id_checked(env, c, name, signature, failed);
  };
  const jclass d = direction_type.get();
  const jclass e = event_type.get();
  const Direction_methods_ m{method(d, "<init>", "()V"),
                             method(d, "addDirectionsString", "(Ljava/lang/String;Ljava/lang/String;)V"),
                             method(d, "setRoutingManeuver", "(Ljava/lang/String;)V"),
                             method(d, "setTime", "(D)V"),
                             method(d, "setLength", "(D)V"),
                             method(d, "setText", "(Ljava/lang/String;)V"),
                             method(d, "setGeometry", "([B)V"),
                             method(d, "setEta", "(J)V"),
                             method(d, "addDirectionsEvent", "(Lcom/kaldo/core/tasks/rv/DirectionsEvent;)V"),
                             method(e, "<init>", "()V"),
                             method(e, "setEta", "(J)V"),
                             method(e, "setGeometry", "([B)V"),
                             method(e, "addDirectionsString", "(Ljava/lang/String;Ljava/lang/String;)V")};
  // The ids must not be used once one of them is missing. The array returned here still has only
  // null elements, but Java never sees it because the exception is pending when the native
  // returns.
  if (failed) {
    Pelltide_java::throw_java_runtime_exception(env, Pelltide_java::route_signature_changed_message);
    return array;
  }
  for (std::size_t i = 0; i < result.maneuvers.size(); ++i) {
    // The array holds its own reference to the element, so the local one can go at the end of each
    // pass.
    Local_ref<jobject> direction(env, route_direction_to_java_(env, d, e, m, result.maneuvers[i]));
    env->SetObjectArrayElement(array, static_cast<jsize>(i), direction.get());
  }
  return array;
}

}  // namespace

extern "C" {

// Takes the record out of the registry and drops it. A native that is still reading the result
// holds its own shared pointer, so the result itself is freed only when the last such reader
// finishes.
JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_RouteResult_dispose(JNIEnv* env, jobject, jlong result) {
  Pelltide_java::guarded_void(env, [&] { Pelltide_java::route_result_handles().take(result); });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_tasks_rv_RouteResult_getRoute(JNIEnv* env, jobject, jlong result) {
  return with_route_result_(env, result, jbyteArray(nullptr),
                            [&](const Route_result& r) { return route_bytes_(env, route_shape_(r)); });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_tasks_rv_RouteResult_getEnvelope(JNIEnv* env, jobject,
                                                                                 jlong result) {
  return with_route_result_(env, result, jbyteArray(nullptr), [&](const Route_result& r) -> jbyteArray {
    const auto shape = route_shape_(r);
    // No line means no extent, so Java gets null and not the bytes of an empty envelope.
    if (!shape) return nullptr;
    auto envelope = std::make_shared<Geometry::Envelope>();
    shape->query_envelope(*envelope);
    return route_bytes_(env, envelope);
  });
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_core_tasks_rv_RouteResult_getTotalCosts(JNIEnv* env, jobject,
                                                                                     jlong result,
                                                                                     jobjectArray names) {
  // The totals are parallel to names: element i belongs to names[i]. If names holds a known
  // attribute with a total of 12.5 followed by an unknown one, the array is {12.5, 0}. Java
  // therefore cannot tell an unknown name from a total that really is zero.
  return with_route_result_(env, result, jdoubleArray(nullptr), [&](const Route_result& r) -> jdoubleArray {
    // No names array: no totals asked for, an empty array.
    const std::vector<std::string> attributes = Pelltide_java::java_array_to_strings(env, names);
    std::vector<double> totals(attributes.size(), 0.0);
    for (std::size_t i = 0; i < attributes.size(); ++i) {
      // The try sits inside the loop so that one bad name costs only its own total. Reading the
      // names stays outside it, so a failure there still reaches guarded.
      try {
        totals[i] = r.get_total_cost(attributes[i]);
      } catch (const std::exception&) {
        // An unknown name leaves its total 0; the next one is still read.
      }
    }
    jdoubleArray array = env->NewDoubleArray(static_cast<jsize>(totals.size()));
    if (array == nullptr) throw Java_exception_pending{};
    if (!totals.empty()) env->SetDoubleArrayRegion(array, 0, static_cast<jsize>(totals.size()), totals.data());
    return array;
  });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_core_tasks_rv_RouteResult_getTotalViolation(JNIEnv* env, jobject,
                                                                                    jlong result) {
  return with_route_result_(env, result, jdouble(0.0), [](const Route_result& r) { return r.total_violation; });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_core_tasks_rv_RouteResult_getTotalWait(JNIEnv* env, jobject, jlong result) {
  return with_route_result_(env, result, jdouble(0.0), [](const Route_result& r) { return r.total_wait; });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_tasks_rv_RouteResult_getLocalStartTime(JNIEnv* env, jobject,
                                                                                  jlong result) {
  // A route without a start time gives 0, the same number as the Unix epoch itself and as handle
  // 0. The end time below follows the same rule.
  return with_route_result_(env, result, jlong(0), [](const Route_result& r) -> jlong {
    return r.start_time ? r.start_time->to_unix_milliseconds() : 0;
  });
}

JNIEXPORT jlong JNICALL Java_com_kaldo_core_tasks_rv_RouteResult_getLocalEndTime(JNIEnv* env, jobject,
                                                                                jlong result) {
  return with_route_result_(env, result, jlong(0), [](const Route_result& r) -> jlong {
    return r.end_time ? r.end_time->to_unix_milliseconds() : 0;
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_tasks_rv_RouteResult_getConditions(JNIEnv* env, jobject,
                                                                                     jlong result) {
  return with_route_result_(env, result, jobjectArray(nullptr), [&](const Route_result& r) {
    return Pelltide_java::solve_conditions_to_java(env, r.conditions);
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_tasks_rv_RouteResult_getDirections(JNIEnv* env, jobject,
                                                                                     jlong result) {
  return with_route_result_(env, result, jobjectArray(nullptr),
                            [&](const Route_result& r) { return route_directions_to_java_(env, r); });
}

}  // extern "C"
