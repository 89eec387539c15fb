// Route_parameters_handle: the record behind the Java handle of
// com.kaldo.core.tasks.rv.LocalRouteParameters (route settings owned by the
// Java object, deleted by its dispose native), and the registry of the live
// ones. Any thread may look a handle up; a record is used under the
// registry's lock only, so natives copy out what they hand to Java.
#pragma once

#include <jni.h>

#include <memory>

#include "jni/bridge/handle_registry.h"
#include "jni/bridge/java_exceptions.h"
#include "routing/solve/route_settings.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

struct Route_parameters_handle {
  Ruvalo::Route_settings settings;
  // Whether the impedance or a spatial reference changed since the default
  // settings were made (the solve then builds its network view afresh).
  bool changed = false;
};

/// The live route parameters handles ("Invalid route parameters handle.");
/// never destroyed, so handles still live at exit are not freed by static
/// destructors while Java threads run.
Handle_registry<Route_parameters_handle>& route_parameters_handles();

/// body(record) under the registry's lock with the standard translation;
/// `none` for handle 0 (and after a failure). body must not call back into
/// Java.
template <class Result, class Body>
Result with_route_parameters(JNIEnv* env, jlong handle, Result none, Body&& body) noexcept {
  return guarded(env, none, [&]() -> Result {
    return route_parameters_handles().read(handle, none, [&](Route_parameters_handle& record) -> Result {
      return body(record);
    });
  });
}

/// The same for a native without a result.
template <class Body>
void with_route_parameters(JNIEnv* env, jlong handle, Body&& body) noexcept {
  with_route_parameters(env, handle, 0, [&](Route_parameters_handle& record) {
    body(record);
    return 0;
  });
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
