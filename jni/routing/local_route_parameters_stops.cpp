// The stop and barrier natives of com.kaldo.core.tasks.rv.LocalRouteParameters:
// stops, point, line and polygon barriers appended from Java values (costs
// as parallel name and value arrays, lines and polygons as shape buffers),
// read back as Java graphics with their attribute maps, and cleared. Any
// Java thread; the Java side is built from copies taken under the handle
// registry's lock, never while holding it.
#include <jni.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/date_time.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "jni/bridge/array_elements.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/local_ref.h"
#include "jni/routing/route_conversions.h"
#include "jni/routing/route_parameters_handle.h"

namespace {

using namespace Kaldo_pelltide;
using Pelltide_java::Route_parameters_handle;
using Ruvalo::Route_settings;

enum Route_input_kind_ : int { route_stops_ = 0, route_point_barriers_ = 1, route_line_barriers_ = 2,
                               route_polygon_barriers_ = 3 };

std::optional<Common::Date_time> route_time_from_java_(jlong ms) {
  if (ms == 0) return std::nullopt;
  return Common::Date_time::from_unix_milliseconds(ms);
}

jlong route_time_to_java_(const std::optional<Common::Date_time>& time) {
  return time ? static_cast<jlong>(time->to_unix_milliseconds()) : 0;
}

// Appends to the list in the settings; converted values only, no JNI.
template <class Element>
void append_route_input_(jlong handle, std::vector<Element> Route_settings::*list, Element element) {
  Pelltide_java::route_parameters_handles().read(handle, 0, [&](Route_parameters_handle& record) {
    (record.settings.*list).push_back(std::move(element));
    return 0;
  });
}

// The geometry of a barrier's shape buffer, of the barrier's kind: a null
// shape or one of another kind is refused rather than taken as that kind.
template <class Kind>
std::shared_ptr<Kind> route_barrier_shape_(JNIEnv* env, jbyteArray shape, const char* refusal) {
  std::shared_ptr<Kind> geometry = std::dynamic_pointer_cast<Kind>(Pelltide_java::geometry_from_java_bytes(env, shape));
  if (!geometry) throw std::invalid_argument(refusal);
  return geometry;
}

// What the graphics getters read of the settings: a copy of one list with
// the names of the attribute keys and the two spatial references.
template <class Element>
struct Route_input_copy_ {
  std::vector<Element> elements;
  std::string impedance;
  std::vector<std::string> accumulate;
  std::shared_ptr<Geometry::Spatial_reference> from, to;
};

template <class Element>
Route_input_copy_<Element> copy_route_input_(jlong handle, std::vector<Element> Route_settings::*list) {
  return Pelltide_java::route_parameters_handles().read(handle, Route_input_copy_<Element>(),
                                                        [&](Route_parameters_handle& record) {
    const Route_settings& s = record.settings;
    return Route_input_copy_<Element>{s.*list, s.impedance_attribute_name, s.accumulate_attribute_names,
                                      s.input_spatial_reference, s.output_spatial_reference};
  });
}

// One graphic per element: put(builder, element) fills its attributes,
// geometry(element) gives its geometry in the input spatial reference.
template <class Element, class Put, class Shape>
jobjectArray route_graphics_(JNIEnv* env, jlong handle, std::vector<Element> Route_settings::*list, bool is_stop,
                             Put&& put, Shape&& geometry) {
  return Pelltide_java::guarded(env, jobjectArray(nullptr), [&]() -> jobjectArray {
    if (handle == 0) return nullptr;
    const Route_input_copy_<Element> input = copy_route_input_(handle, list);
    Pelltide_java::Stop_graphic_builder builder;
    if (!builder.initialize(env)) return nullptr;
    jobjectArray graphics = builder.new_graphic_array(static_cast<jsize>(input.elements.size()));
    for (std::size_t i = 0; i < input.elements.size(); ++i) {
      const Element& element = input.elements[i];
      builder.begin_attributes();
      put(builder, element, input);
      const auto projected = Pelltide_java::project_geometry(geometry(element), input.from, input.to);
      Pelltide_java::Local_ref<jobject> graphic(env, builder.make_graphic(projected, is_stop));
      env->SetObjectArrayElement(graphics, static_cast<jsize>(i), graphic.get());
      builder.end_attributes();
    }
    return graphics;
  });
}

template <class Barrier>
void put_covering_barrier_(Pelltide_java::Stop_graphic_builder& builder, const Barrier& barrier, int kind,
                           const Route_input_copy_<Barrier>& input) {
  builder.put_int("Status", Pelltide_java::status_to_java(barrier.is_located));
  builder.put_int("BarrierType", Pelltide_java::barrier_type_to_java(kind, barrier.barrier_type));
  builder.put_double("Attr_" + input.impedance, barrier.get_scale_factor_for_cost(input.impedance));
  for (const std::string& name : input.accumulate) {
    builder.put_double("Attr_" + name, barrier.get_scale_factor_for_cost(name));
  }
}


// A line or polygon barrier of the shape appended with its scale factors.
template <class Barrier, class Kind>
void set_covering_barrier_(JNIEnv* env, jlong handle, jbyteArray shape, jint barrier_type, jobjectArray cost_names,
                           jdoubleArray scale_factors, std::vector<Barrier> Route_settings::*list,
                           const char* refusal) {
  Pelltide_java::guarded_void(env, [&] {
    if (handle == 0) return;
    Barrier barrier(route_barrier_shape_<Kind>(env, shape, refusal));
    barrier.barrier_type = barrier_type;
    // Last: a mismatch leaves a Java exception pending.
    for (const auto& cost : Pelltide_java::cost_list_from_java(env, cost_names, scale_factors)) {
      barrier.set_scale_factor_for_cost(cost.first, cost.second);
    }
    append_route_input_(handle, list, std::move(barrier));
  });
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setStop(
    JNIEnv* env, jobject, jlong p, jdouble x, jdouble y, jstring name, jobjectArray cost_names,
    jdoubleArray cost_values, jint curb_approach, jlong time_window_start, jlong time_window_end) {
  Pelltide_java::guarded_void(env, [&] {
    if (p == 0) return;
    Ruvalo::Stop stop(name == nullptr ? std::string("unnamed stop") : Pelltide_java::jstring_to_string(env, name),
                      std::make_shared<Geometry::Point>(x, y));
    stop.time_window_start = route_time_from_java_(time_window_start);
    stop.time_window_end = route_time_from_java_(time_window_end);
    stop.curb_approach = static_cast<Ruvalo::Curb_approach>(curb_approach);
    stop.assigned_curb_approach = stop.curb_approach;
    // Last: a mismatch leaves a Java exception pending, and the stop is
    // still added, without costs.
    for (const auto& cost : Pelltide_java::cost_list_from_java(env, cost_names, cost_values)) {
      stop.set_added_cost(cost.first, cost.second);
    }
    append_route_input_(p, &Route_settings::stops, std::move(stop));
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getStops(JNIEnv* env, jobject,
                                                                                       jlong p) {
  return route_graphics_(
      env, p, &Route_settings::stops, true,
      [](Pelltide_java::Stop_graphic_builder& builder, const Ruvalo::Stop& stop,
         const Route_input_copy_<Ruvalo::Stop>& input) {
        builder.put_int("CurbApproach",
                        Pelltide_java::curb_approach_to_java(static_cast<int>(stop.assigned_curb_approach)));
        builder.put_string("Name", stop.name);
        builder.put_long("TimeWindowStart", route_time_to_java_(stop.time_window_start));
        builder.put_long("TimeWindowEnd", route_time_to_java_(stop.time_window_end));
        builder.put_int("Status", Pelltide_java::status_to_java(static_cast<int>(stop.status)));
        builder.put_int("Sequence", stop.sequence);
        builder.put_long("ArriveTime", route_time_to_java_(stop.arrive_time));
        builder.put_long("DepartTime", route_time_to_java_(stop.depart_time));
        builder.put_double("Wait_" + input.impedance, stop.wait_time);
        builder.put_double("Violation_" + input.impedance, stop.violation_time);
        // A stop not yet solved has no cumulative costs: its Cumul_ keys
        // are left out rather than failing the whole list.
        const auto costs = [&](const std::string& name) {
          builder.put_double("Attr_" + name, stop.get_added_cost(name));
          const auto cumulative = stop.cumulative_costs.find(name);
          if (cumulative != stop.cumulative_costs.end()) builder.put_double("Cumul_" + name, cumulative->second);
        };
        costs(input.impedance);
        for (const std::string& name : input.accumulate) costs(name);
      },
      // Before a solve the stop has no located point: its own point.
      [](const Ruvalo::Stop& stop) -> std::shared_ptr<Geometry::Geometry> {
        return stop.located_point ? stop.located_point : stop.point;
      });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setPointBarrier(
    JNIEnv* env, jobject, jlong p, jdouble x, jdouble y, jint curb_approach, jint barrier_type,
    jobjectArray cost_names, jdoubleArray cost_values) {
  Pelltide_java::guarded_void(env, [&] {
    if (p == 0) return;
    Ruvalo::Point_barrier barrier(std::make_shared<Geometry::Point>(x, y));
    barrier.barrier_type = barrier_type;
    // Throws for "no U-turn"; nothing is added then.
    barrier.set_curb_approach(static_cast<Ruvalo::Curb_approach>(curb_approach));
    for (const auto& cost : Pelltide_java::cost_list_from_java(env, cost_names, cost_values)) {
      barrier.set_added_cost(cost.first, cost.second);
    }
    append_route_input_(p, &Route_settings::point_barriers, std::move(barrier));
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getPointBarriers(JNIEnv* env,
                                                                                               jobject, jlong p) {
  return route_graphics_(
      env, p, &Route_settings::point_barriers, false,
      [](Pelltide_java::Stop_graphic_builder& builder, const Ruvalo::Point_barrier& barrier,
         const Route_input_copy_<Ruvalo::Point_barrier>& input) {
        builder.put_int("CurbApproach", Pelltide_java::curb_approach_to_java(static_cast<int>(barrier.curb_approach)));
        builder.put_int("Status", Pelltide_java::status_to_java(static_cast<int>(barrier.status)));
        builder.put_int("BarrierType", Pelltide_java::barrier_type_to_java(0, barrier.barrier_type));
        builder.put_double("Attr_" + input.impedance, barrier.get_added_cost(input.impedance));
        for (const std::string& name : input.accumulate) builder.put_double("Attr_" + name, barrier.get_added_cost(name));
      },
      [](const Ruvalo::Point_barrier& barrier) -> std::shared_ptr<Geometry::Geometry> {
        return std::make_shared<Geometry::Point>(*barrier.point);
      });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setPolylineBarrier(
    JNIEnv* env, jobject, jlong p, jbyteArray shape, jint barrier_type, jobjectArray cost_names,
    jdoubleArray scale_factors) {
  set_covering_barrier_<Ruvalo::Line_barrier, Geometry::Polyline>(env, p, shape, barrier_type, cost_names,
                                                                  scale_factors, &Route_settings::line_barriers,
                                                                  "The line barrier's shape is not a polyline.");
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getPolylineBarriers(JNIEnv* env,
                                                                                                  jobject, jlong p) {
  return route_graphics_(
      env, p, &Route_settings::line_barriers, false,
      [](Pelltide_java::Stop_graphic_builder& builder, const Ruvalo::Line_barrier& barrier,
         const Route_input_copy_<Ruvalo::Line_barrier>& input) { put_covering_barrier_(builder, barrier, 1, input); },
      [](const Ruvalo::Line_barrier& barrier) -> std::shared_ptr<Geometry::Geometry> {
        return std::make_shared<Geometry::Polyline>(*barrier.polyline);
      });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_setPolygonBarrier(
    JNIEnv* env, jobject, jlong p, jbyteArray shape, jint barrier_type, jobjectArray cost_names,
    jdoubleArray scale_factors) {
  set_covering_barrier_<Ruvalo::Polygon_barrier, Geometry::Polygon>(env, p, shape, barrier_type, cost_names,
                                                                    scale_factors, &Route_settings::polygon_barriers,
                                                                    "The polygon barrier's shape is not a polygon.");
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_getPolygonBarriers(JNIEnv* env,
                                                                                                 jobject, jlong p) {
  return route_graphics_(
      env, p, &Route_settings::polygon_barriers, false,
      [](Pelltide_java::Stop_graphic_builder& builder, const Ruvalo::Polygon_barrier& barrier,
         const Route_input_copy_<Ruvalo::Polygon_barrier>& input) { put_covering_barrier_(builder, barrier, 2, input); },
      [](const Ruvalo::Polygon_barrier& barrier) -> std::shared_ptr<Geometry::Geometry> {
        return std::make_shared<Geometry::Polygon>(*barrier.polygon);
      });
}

JNIEXPORT void JNICALL Java_com_kaldo_core_tasks_rv_LocalRouteParameters_clearInput(JNIEnv* env, jobject, jlong p,
                                                                                jint kind) {
  Pelltide_java::with_route_parameters(env, p, [&](Route_parameters_handle& record) {
    Route_settings& s = record.settings;
    switch (kind) {
      case route_stops_:
        s.stops.clear();
        break;
      case route_point_barriers_:
        s.point_barriers.clear();
        break;
      case route_line_barriers_:
        s.line_barriers.clear();
        break;
      case route_polygon_barriers_:
        s.polygon_barriers.clear();
        break;
      default:
        break;  // any other kind changes nothing
    }
  });
}

}  // extern "C"
