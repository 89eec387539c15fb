// The natives of com.kaldo.core.tasks.rv.LocalRouteTask: a route task over
// a network opened from a geodatabase file, behind a checked handle; its
// default route parameters as a new route parameters handle; the directions
// language resources; the network description as Java objects; attribute
// helpers behind their own handles; and the solve, into a route result
// handle or a RuvaloException. Calling Java thread; each native holds its
// own reference to the task, and a solve works on a copy of the parameters
// (written back when it ends) so that the other parameters natives never
// wait for a solve.
#include <jni.h>

#include <cstdarg>
#include <locale>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "geodatabase/network/transportation_network.h"
#include "geodatabase/storage/database.h"
#include "jni/bridge/handle_registry.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/local_ref.h"
#include "jni/routing/route_conversions.h"
#include "jni/routing/route_parameters_handle.h"
#include "jni/routing/route_result_handle.h"
#include "routing/solve/route_result.h"
#include "routing/solve/route_task.h"
#include "routing/solve/route_task_network_description.h"
#include "routing/solve/ruvalo_exception.h"

namespace {

using namespace Kaldo_pelltide;

// The task is held by shared_ptr so that a native can copy the pointer out of the registry and go
// on using the task after another thread has disposed the handle.
struct Route_task_handle_ {
  std::shared_ptr<Ruvalo::Route_task> task;
};

// Never destroyed, like the other handle registries.
Pelltide_java::Handle_registry<Route_task_handle_>& route_task_handles_() {
  // A function-local static is built once, on first use, even when several threads arrive
  // together. The text is the one tied to this kind of handle, which tells a bad task handle from
  // a bad helper handle.
  static auto* registry = new Pelltide_java::Handle_registry<Route_task_handle_>("Invalid route task handle.");
  return *registry;
}

using Pelltide_java::Java_exception_pending;
using Pelltide_java::Local_ref;

// Copies the shared_ptr out of the record instead of returning a reference into it. The caller's
// copy keeps the task alive for as long as the native runs. The result can be empty, which
// with_route_task_ tests before it uses the task.
std::shared_ptr<Ruvalo::Route_task> route_task_from_handle_(jlong handle) {
  return route_task_handles_().read(handle, std::shared_ptr<Ruvalo::Route_task>(),
                                    [](Route_task_handle_& record) { return record.task; });
}

// Unlike the task, the helper has a single owner. No native takes it out of the record for use:
// augmentAttributes does its work inside the registry's read callback.
struct Attribute_helper_handle_ {
  std::unique_ptr<Ruvalo::Route_task_attribute_helper> helper;
};

Pelltide_java::Handle_registry<Attribute_helper_handle_>& attribute_helper_handles_() {
  // Separate from the task registry, so a helper must be released with releaseAttributeHelper and
  // a task with dispose.
  static auto* registry =
      new Pelltide_java::Handle_registry<Attribute_helper_handle_>("Invalid attribute helper handle.");
  return *registry;
}

// The common frame of the natives that need an existing task. Result is deduced from none, so
// callers spell the type out, as in jlong(0) or jobject(nullptr); a plain 0 would make the result
// an int. The function is noexcept, so whatever the body throws has to be dealt with by guarded,
// since an exception that left this function would end the process.
template <class Result, class Body>
Result with_route_task_(JNIEnv* env, jlong handle, Result none, Body&& body) noexcept {
  return Pelltide_java::guarded(env, none, [&]() -> Result {
    // This local copy holds the task for the whole call of body, which therefore may keep a plain
    // reference to it but must not store that reference.
    const auto task = route_task_from_handle_(handle);
    return task ? body(*task) : none;
  });
}

// Opens the database, then the named network in it, then builds the task on that network. It has
// no error handling of its own: any failure leaves as an exception, and createNativeRouteTask
// turns them all into one message.
std::shared_ptr<Ruvalo::Route_task> open_route_task_(const std::string& path, const std::string& network_name) {
  // shared_from_this gives an owning pointer, which the schema open below takes; the object it is
  // called on lives at least to the end of this statement.
  std::shared_ptr<Geodatabase::Database> database = Geodatabase::Database::open_database(path)->shared_from_this();
  auto network = Geodatabase::Details::Transportation_network_schema::open(database, network_name);
  return std::make_shared<Ruvalo::Route_task>(network);
}

// A parameter default as Java reads it: the text a standard stream writes
// (six significant digits, 1e+06 for a million).
std::string route_parameter_text_(const Geodatabase::Transportation_network_definition::Attribute_value& v) {
  using Type = Geodatabase::Transportation_network_definition::Attribute_value_type;
  // Every type is widened to double and printed by one path, so a true boolean reads "1", a false
  // one "0", and the int32 1234567 reads "1.23457e+06". A type without a case below keeps this 0.0
  // and reads "0".
  double value = 0.0;
  switch (v.type) {
    case Type::boolean:
      value = v.value.boolean ? 1.0 : 0.0;
      break;
    case Type::int32:
      // A double holds every int32 exactly, so digits are lost only when the stream rounds to six
      // of them.
      value = v.value.int32;
      break;
    case Type::float32:
      // Widening the float32 nearest to 0.1 gives about 0.10000000149, which six digits bring back
      // to "0.1".
      value = v.value.float32;
      break;
    case Type::float64:
      value = v.value.float64;
      break;
    default:
      break;
  }
  std::ostringstream out;
  // The global locale could write a decimal comma or group digits. The classic locale keeps 2.5 as
  // "2.5" whatever the process has set.
  out.imbue(std::locale::classic());
  out << value;
  return out.str();
}

// The classes and IDs that one network description needs, looked up once and passed down to the
// helpers. The class members are borrowed from Local_ref objects in network_description_to_java_,
// so this struct must not outlive that call. It is filled by position: a member added or moved
// here needs the same change in the initializer there.
struct Network_description_java_ {
  jclass description, parameter, units, restriction, cost, list;
  jmethodID description_init, parameter_init, restriction_init, cost_init, units_from_integer, list_init, list_add;
  jfieldID name_field, costs_field, restrictions_field;
};

// ArrayList.add returns true whenever it returns, so the boolean is dropped and only an exception
// counts.
void route_list_add_(JNIEnv* env, const Network_description_java_& j, jobject list, jobject element) {
  env->CallBooleanMethod(list, j.list_add, element);
  // JNI allows very few calls while an exception is pending. Throwing here unwinds the C++ side at
  // once, and the Local_ref objects on the way release their references.
  if (env->ExceptionCheck()) throw Java_exception_pending{};
}

// Creates an object or throws, so callers never test for null. The arguments after init are
// untyped: they must match the constructor's signature in number, order and JNI type, which the
// compiler cannot check. The caller owns the local reference that comes back.
jobject route_new_object_(JNIEnv* env, jclass c, jmethodID init, ...) {
  va_list args;
  va_start(args, init);
  jobject object = env->NewObjectV(c, init, args);
  va_end(args);
  if (object == nullptr) throw Java_exception_pending{};
  return object;
}

// An ArrayList of AttributeParameter(name, value text).
jobject route_parameters_to_java_(JNIEnv* env, const Network_description_java_& j,
                                  const std::vector<Ruvalo::Route_task_attribute_parameter>& parameters) {
  // A plain local reference, because it is the return value; the caller puts it into a Local_ref.
  jobject list = route_new_object_(env, j.list, j.list_init);
  for (const Ruvalo::Route_task_attribute_parameter& p : parameters) {
    // The references made for one element are released at the end of each pass. Otherwise the
    // local reference table would grow with the number of parameters.
    Local_ref<jstring> name(env, Pelltide_java::string_to_jstring(env, p.name));
    Local_ref<jstring> value(env, Pelltide_java::string_to_jstring(env, route_parameter_text_(p.default_value)));
    Local_ref<jobject> parameter(env, route_new_object_(env, j.parameter, j.parameter_init, name.get(), value.get()));
    route_list_add_(env, j, list, parameter.get());
  }
  return list;
}

// Builds the description in two stages: first all class and member lookups, then the object and
// its contents. A missing class leaves the exception of FindClass in place. A missing member is
// gathered in failed and reported once as a changed signature. Any later Java exception leaves by
// Java_exception_pending.
jobject network_description_to_java_(JNIEnv* env, const Ruvalo::Route_task& task) {
  Local_ref<jclass> description(env, env->FindClass("com/kaldo/core/tasks/rv/NetworkDescription"));
  Local_ref<jclass> parameter(env, env->FindClass("com/kaldo/core/tasks/rv/AttributeParameter"));
  Local_ref<jclass> units(env, env->FindClass("com/kaldo/core/tasks/rv/AttributeUnits"));
  Local_ref<jclass> restriction(env, env->FindClass("com/kaldo/core/tasks/rv/RestrictionAttribute"));
  Local_ref<jclass> cost(env, env->FindClass("com/kaldo/core/tasks/rv/CostAttribute"));
  Local_ref<jclass> list(env, env->FindClass("java/util/ArrayList"));
  // Tested before any member lookup, so the IDs below are asked only of classes that exist.
  if (!description || !parameter || !units || !restriction || !cost || !list) throw Java_exception_pending{};
  bool failed = false;
  using namespace Pelltide_java;
  // Values in a braced list are evaluated from left to right, in the order of the struct's
  // members. The checked lookups clear their own exceptions, so one that fails does not stop those
  // after it; each only sets failed.
  const Network_description_java_ j{
      description.get(),
      parameter.get(),
      units.get(),
      restriction.get(),
      cost.get(),
      list.get(),
      get_method_id_checked(env, description.get(), "<init>", "()V", failed),
      get_method_id_checked(env, parameter.get(), "<init>", "(Ljava/lang/String;Ljava/lang/Object;)V", failed),
      get_method_id_checked(env, restriction.get(), "<init>",
                            "(Ljava/lang/String;Ljava/lang/String;Ljava/util/List;)V", failed),
      get_method_id_checked(env, cost.get(), "<init>",
                            "(Ljava/lang/String;Lcom/kaldo/core/tasks/rv/AttributeUnits;Ljava/util/List;)V", failed),
      get_static_method_id_checked(env, units.get(), "fromInteger", "(I)Lcom/kaldo/core/tasks/rv/AttributeUnits;",
                                   failed),
      get_method_id_checked(env, list.get(), "<init>", "()V", failed),
      get_method_id_checked(env, list.get(), "add", "(Ljava/lang/Object;)Z", failed),
      get_field_id_checked(env, description.get(), "mNetworkName", "Ljava/lang/String;", failed),
      get_field_id_checked(env, description.get(), "mCostAttributes", "Ljava/util/List;", failed),
      get_field_id_checked(env, description.get(), "mRestrictionAttributes", "Ljava/util/List;", failed)};
  // No ID may be used before this test, because any of them can be null when failed is set.
  if (failed) return raise_runtime_exception(env, route_signature_changed_message, jobject(nullptr));
  // The constructor runs before the fields are touched, since the two lists filled below are read
  // back from the new object.
  jobject result = route_new_object_(env, j.description, j.description_init);
  const Ruvalo::Route_task_network_description d = task.get_network_description();
  {
    // The inner block releases the string as soon as the field holds it.
    Local_ref<jstring> name(env, string_to_jstring(env, d.network_name));
    env->SetObjectField(result, j.name_field, name.get());
  }
  // The list is the one the Java constructor left in the field. Attributes are added to it and the
  // field itself is never set, so a constructor that stopped creating the list would break this
  // code.
  Local_ref<jobject> restrictions(env, env->GetObjectField(result, j.restrictions_field));
  for (const Ruvalo::Route_task_restriction_attribute& a : d.restriction_attributes) {
    Local_ref<jobject> parameters(env, route_parameters_to_java_(env, j, a.parameters));
    Local_ref<jstring> name(env, string_to_jstring(env, a.name));
    Local_ref<jstring> usage(env, string_to_jstring(env, a.usage_parameter_name));
    // The argument order follows the restriction constructor's signature: name, usage parameter
    // name, parameter list.
    Local_ref<jobject> attribute(
        env, route_new_object_(env, j.restriction, j.restriction_init, name.get(), usage.get(), parameters.get()));
    route_list_add_(env, j, restrictions.get(), attribute.get());
  }
  Local_ref<jobject> costs(env, env->GetObjectField(result, j.costs_field));
  for (const Ruvalo::Route_task_cost_attribute& a : d.cost_attributes) {
    Local_ref<jobject> parameters(env, route_parameters_to_java_(env, j, a.parameters));
    Local_ref<jstring> name(env, string_to_jstring(env, a.name));
    // The unit crosses as its integer value and Java's fromInteger picks the enum constant, so the
    // two sides must agree on the numbers.
    Local_ref<jobject> java_units(
        env, env->CallStaticObjectMethod(j.units, j.units_from_integer, static_cast<jint>(a.units)));
    // fromInteger may have thrown, and the constructor below must not be called with an exception
    // pending.
    if (env->ExceptionCheck()) throw Java_exception_pending{};
    Local_ref<jobject> attribute(
        env, route_new_object_(env, j.cost, j.cost_init, name.get(), java_units.get(), parameters.get()));
    route_list_add_(env, j, costs.get(), attribute.get());
  }
  return result;
}

// The non-empty texts of a String[] (null: none).
std::vector<std::string> route_names_from_java_(JNIEnv* env, jobjectArray array) {
  std::vector<std::string> names;
  for (std::string& name : Pelltide_java::java_array_to_strings(env, array)) {
    // Moving the text is fine because the vector being walked is a temporary of this loop. The
    // order of the kept names is unchanged: "A", "", "B" gives "A", "B".
    if (!name.empty()) names.push_back(std::move(name));
  }
  return names;
}

}  // namespace

extern "C" {

// On success Java receives a handle, to be passed to the other natives and finally to dispose. On
// failure it receives 0 with an exception pending.
JNIEXPORT jlong JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteTask_createNativeRouteTask(JNIEnv* env, jobject,
                                                                                         jstring path,
                                                                                         jstring network_name) {
  return Pelltide_java::guarded(env, jlong(0), [&]() -> jlong {
    // Refused before the open, whose failures all read alike.
    const std::string file = Pelltide_java::path_from_java(env, path, "geodatabase");
    // Read outside the try block, so a failure in the string conversion is not reported as a
    // network that would not open.
    const std::string name = Pelltide_java::jstring_to_string(env, network_name);
    std::shared_ptr<Ruvalo::Route_task> task;
    try {
      task = open_route_task_(file, name);
    } catch (...) {
      // The engine's own reason (a missing file, an unknown network) is not passed on.
      return Pelltide_java::raise_runtime_exception(env, "Unable to open network", jlong(0));
    }
    auto record = std::make_unique<Route_task_handle_>();
    record->task = std::move(task);
    // The registry takes over the record, and only the handle goes to Java.
    return route_task_handles_().add(std::move(record));
  });
}

// Gives up the registry's share of the task. A native already running on another thread has its
// own, so the task is destroyed when the last of them finishes.
JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteTask_dispose(JNIEnv* env, jobject, jlong task) {
  Pelltide_java::guarded_void(env, [&] { route_task_handles_().take(task); });
}

// Each call makes a new parameters record under its own handle, in the registry from which solve
// later reads. The task does not keep track of it, so disposing the task does not release it.
JNIEXPORT jlong JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteTask_getDefaultParameters(JNIEnv* env, jobject,
                                                                                        jlong task) {
  return with_route_task_(env, task, jlong(0), [](Ruvalo::Route_task& t) {
    auto record = std::make_unique<Pelltide_java::Route_parameters_handle>();
    record->settings = t.get_default_settings();
    return Pelltide_java::route_parameters_handles().add(std::move(record));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteTask_setDirectionsResource(JNIEnv* env, jobject,
                                                                                        jlong task, jstring json) {
  with_route_task_(env, task, 0, [&](Ruvalo::Route_task& t) {
    t.set_directions_json_content(Pelltide_java::jstring_to_string(env, json));
    // A dummy value: with_route_task_ needs a result type that is not void.
    return 0;
  });
}

JNIEXPORT jobject JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteTask_getNetworkDescription(JNIEnv* env, jobject,
                                                                                           jlong task) {
  return with_route_task_(env, task, jobject(nullptr),
                          [&](Ruvalo::Route_task& t) { return network_description_to_java_(env, t); });
}

// Builds a helper in one of two ways. With a task handle, the helper comes from that task and the
// other arguments are ignored. With task 0, it is built from the names and units Java passes. In
// both cases the helper gets its own handle, which releaseAttributeHelper ends.
JNIEXPORT jlong JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteTask_createAttributeHelper(
    JNIEnv* env, jobject, jlong task, jobjectArray attribute_names, jobjectArray attribute_units,
    jstring impedance_name, jobjectArray accumulate_names, jstring directions_time_attribute_name) {
  // guarded is used directly because with_route_task_ has no way to treat a zero handle as a valid
  // choice, which it is here.
  return Pelltide_java::guarded(env, jlong(0), [&]() -> jlong {
    std::unique_ptr<Ruvalo::Route_task_attribute_helper> helper;
    if (task != 0) {
      helper = std::make_unique<Ruvalo::Route_task_attribute_helper>(*route_task_from_handle_(task));
    } else {
      // A missing array gives the handle 0 without raising an exception, so Java has to test the
      // result.
      if (attribute_names == nullptr || attribute_units == nullptr || accumulate_names == nullptr) return 0;
      const std::vector<std::string> names = route_names_from_java_(env, attribute_names);
      std::vector<Ruvalo::Route_task_attribute_helper::Attribute_units> units;
      for (const std::string& unit : Pelltide_java::java_array_to_strings(env, attribute_units)) {
        // A name that is not in the table becomes 0, while "KILOMETERS", for instance, becomes 4.
        units.push_back(static_cast<Ruvalo::Route_task_attribute_helper::Attribute_units>(
            Pelltide_java::attribute_units_from_name(unit)));
      }
      const std::string impedance = Pelltide_java::jstring_to_string(env, impedance_name);
      const std::vector<std::string> accumulate = route_names_from_java_(env, accumulate_names);
      const std::string time_attribute = Pelltide_java::jstring_to_string(env, directions_time_attribute_name);
      helper = std::make_unique<Ruvalo::Route_task_attribute_helper>(names, units, impedance, accumulate,
                                                                     time_attribute);
    }
    auto record = std::make_unique<Attribute_helper_handle_>();
    record->helper = std::move(helper);
    return attribute_helper_handles_().add(std::move(record));
  });
}

// Returns its answer in three places: the accumulate names as the return value, and three names
// and three factors in arrays the caller provides. Both arrays must have exactly three elements. A
// zero helper or an unsuitable array gives null without an exception from this code.
JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteTask_augmentAttributes(
    JNIEnv* env, jobject, jlong helper, jstring impedance_name, jobjectArray accumulate_names, jobjectArray out_names,
    jdoubleArray out_factors) {
  return Pelltide_java::guarded(env, jobjectArray(nullptr), [&]() -> jobjectArray {
    if (helper == 0) return nullptr;
    const std::vector<std::string> accumulate = route_names_from_java_(env, accumulate_names);
    const std::string impedance = Pelltide_java::jstring_to_string(env, impedance_name);
    // The helper is used inside the callback and only the finished answer, a value, comes out, so
    // nothing below depends on the helper still existing.
    const Ruvalo::Route_task_augmented_attributes answer = attribute_helper_handles_().read(
        helper, Ruvalo::Route_task_augmented_attributes(),
        [&](Attribute_helper_handle_& record) { return record.helper->augment_attributes(impedance, accumulate); });
    if (out_names == nullptr || out_factors == nullptr || env->GetArrayLength(out_names) != 3 ||
        env->GetArrayLength(out_factors) != 3)
      return nullptr;
    // The order is a contract with Java: impedance, time, distance.
    const std::string* names[] = {&answer.impedance_attribute_name, &answer.time_attribute_name,
                                  &answer.distance_attribute_name};
    for (jsize i = 0; i < 3; ++i) {
      Local_ref<jstring> name(env, env->NewStringUTF(names[i]->c_str()));
      if (!name) throw Java_exception_pending{};
      env->SetObjectArrayElement(out_names, i, name.get());
    }
    // Also fixed by position: minutes per time unit, miles per distance unit, kilometers per
    // distance unit. Slot 0 belongs to the time attribute and slots 1 and 2 to the distance
    // attribute, so the positions do not pair up with those in out_names.
    const jdouble factors[] = {answer.minutes_per_time_unit, answer.miles_per_distance_unit,
                               answer.kilometers_per_distance_unit};
    env->SetDoubleArrayRegion(out_factors, 0, 3, factors);
    return Pelltide_java::strings_to_java_array(env, answer.accumulate_attribute_names);
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteTask_releaseAttributeHelper(JNIEnv* env, jobject,
                                                                                         jlong helper) {
  Pelltide_java::guarded_void(env, [&] { attribute_helper_handles_().take(helper); });
}

// The cancel argument is never read: no native makes a cancel flag, so a
// non-zero value could only be an address Java made up. Solves run to the end.
JNIEXPORT jlong JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteTask_solve(JNIEnv* env, jobject, jlong task,
                                                                         jlong parameters, jlong,
                                                                         jobject route_parameters) {
  return Pelltide_java::guarded(env, jlong(0), [&]() -> jlong {
    // A zero handle gets its own message here, before either registry is asked.
    if (task == 0 || parameters == 0)
      return Pelltide_java::raise_runtime_exception(env, "Invalid task or settings.", jlong(0));
    // This share keeps the task alive through a long solve, even if Java disposes the handle
    // meanwhile.
    const auto route_task = route_task_from_handle_(task);
    auto& handles = Pelltide_java::route_parameters_handles();
    // The callback returns the settings by value, so the registry is done with the record before
    // the solve starts.
    Ruvalo::Route_settings settings =
        handles.read(parameters, Ruvalo::Route_settings(),
                     [](Pelltide_java::Route_parameters_handle& record) { return record.settings; });
    // A cancel object that nothing ever sets; the solve requires one as an argument.
    const Ruvalo::Route_cancel never;
    // The solve writes the stops' outputs into the settings, failed or not:
    // they go back to the parameters either way.
    const auto write_back = [&] {
      // The parameters may have been released while the solve ran; then there is nowhere to put
      // the outputs and they are dropped.
      if (!handles.live(parameters)) return;
      handles.read(parameters, 0, [&](Pelltide_java::Route_parameters_handle& record) {
        // Replaces the settings as a whole, not just the stops.
        record.settings = settings;
        return 0;
      });
    };
    try {
      Ruvalo::Route_result result = route_task->solve(settings, never);
      // Written back before the result is registered, so the outputs are in place even if
      // add_route_result fails.
      write_back();
      return Pelltide_java::add_route_result(std::move(result));
    } catch (const Ruvalo::Ruvalo_exception& e) {
      write_back();
      // Throw only marks the exception as pending. Java sees it when this native returns, and the
      // 0 below is then ignored.
      env->Throw(Pelltide_java::route_exception_to_java(env, route_parameters, e));
      return 0;
    }
  });
}

}  // extern "C"
