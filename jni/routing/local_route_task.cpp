// The natives of com.kaldo.core.tasks.rv.LocalRouteTask that stand without
// the solve: a route task over a network opened from a geodatabase file,
// behind a checked handle; its default route parameters as a new route
// parameters handle; the directions language resources. Calling Java
// thread; each native holds its own reference to the task.
#include <jni.h>

#include <memory>
#include <string>
#include <utility>

#include "geodatabase/network/transportation_network.h"
#include "geodatabase/storage/database.h"
#include "jni/bridge/handle_registry.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/routing/route_parameters_handle.h"
#include "routing/solve/route_task.h"

namespace {

using namespace Kaldo_pelltide;

struct Route_task_handle_ {
  std::shared_ptr<Ruvalo::Route_task> task;
};

// Never destroyed, like the other handle registries.
Pelltide_java::Handle_registry<Route_task_handle_>& route_task_handles_() {
  static auto* registry = new Pelltide_java::Handle_registry<Route_task_handle_>("Invalid route task handle.");
  return *registry;
}

template <class Result, class Body>
Result with_route_task_(JNIEnv* env, jlong handle, Result none, Body&& body) noexcept {
  return Pelltide_java::guarded(env, none, [&]() -> Result {
    const auto task = route_task_handles_().read(handle, std::shared_ptr<Ruvalo::Route_task>(),
                                                 [](Route_task_handle_& record) { return record.task; });
    return task ? body(*task) : none;
  });
}

std::shared_ptr<Ruvalo::Route_task> open_route_task_(const std::string& path, const std::string& network_name) {
  std::shared_ptr<Geodatabase::Database> database = Geodatabase::Database::open_database(path)->shared_from_this();
  auto network = Geodatabase::Details::Transportation_network_schema::open(database, network_name);
  return std::make_shared<Ruvalo::Route_task>(network);
}

}  // namespace

extern "C" {

JNIEXPORT jlong JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteTask_createNativeRouteTask(JNIEnv* env, jobject,
                                                                                         jstring path,
                                                                                         jstring network_name) {
  return Pelltide_java::guarded(env, jlong(0), [&]() -> jlong {
    const std::string file = Pelltide_java::jstring_to_string(env, path);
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
    return route_task_handles_().add(std::move(record));
  });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteTask_dispose(JNIEnv* env, jobject, jlong task) {
  Pelltide_java::guarded_void(env, [&] { route_task_handles_().take(task); });
}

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
    return 0;
  });
}

}  // extern "C"
