// Natives of com.kaldo.core.geometry.GeometryEngineCore that construct and
// measure on the ellipsoid of a spatial reference: geodesic ellipses and
// sectors, geodesic densification, offsets of lists, points moved by a
// distance, and geodesic distance, area and length. Each runs on the calling
// Java thread and keeps no state.
#include <jni.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/index/internal_utils.h"
#include "geometry/model/geometry.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/point.h"
#include "geometry/operators/geodetic/densify/operator_geodetic_densify.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_area.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_distance.h"
#include "geometry/operators/geodetic/measure/operator_geodetic_length.h"
#include "geometry/operators/offset/operator_offset.h"
#include "geometry/spatial_reference/geodetic_curve.h"
#include "geometry/spatial_reference/geodetic_utils.h"
#include "jni/bridge/array_elements.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/local_ref.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/geometry/messages.h"

namespace {

using namespace Kaldo_pelltide;
using namespace Kaldo_pelltide::Pelltide_java;
using Geometry::Geodetic_curve;
using Geometry::Geodetic_utils;
using Geometry::Operator_factory_local;

// The ellipse, sector and densify texts are handed to constructed_, which raises them when a
// construction leaves no geometry. The ellipse and sector natives also raise theirs directly for a
// point count refused before the engine is called.
const char* const ellipse_failed = "Failed to create a geodesic ellipse.";
const char* const sector_failed = "Failed to create a geodesic sector.";
const char* const densify_failed = "Failed to create a geodesic geometry.";
const char* const offset_points_refused =
    "Failed to create offset geometries. Point and Multipoint geometries are not supported.";
const char* const offset_failed = "Failed to create offset geometries.";
const char* const move_count_mismatch = "Number of points moved does not match the number of input points.";
const char* const move_failed = "Failed to move points.";

// 1 to 4 are the engine's curve kinds as they are; anything else is a geodesic.
Geodetic_curve::Type curve_type_(jint type) {
  // The range is tested before the cast, so a Java value with no matching curve kind is not cast
  // to the enum: 3 goes through as it is, while 0, -1 and 5 give a geodesic and no error.
  return type >= 1 && type <= 4 ? static_cast<Geodetic_curve::Type>(type) : Geodetic_curve::geodesic;
}

// Polyline and multipoint by their codes; anything else is a polygon.
Geometry::Geometry::Geometry_type construction_type_(jint type) {
  // Codes for other geometry types are not refused: a point or envelope code passed by the caller
  // still gives a polygon.
  if (type == Geometry::Geometry::polyline || type == Geometry::Geometry::multi_point)
    return static_cast<Geometry::Geometry::Geometry_type>(type);
  return Geometry::Geometry::polygon;
}

Geometry::Operator_offset::Join_type join_type_(jint type) {
  // An unknown join code does not fail the offset: 2 is cast as it is, while 0, 4 and negative
  // values fall back to the round join.
  return type >= 1 && type <= 3 ? static_cast<Geometry::Operator_offset::Join_type>(type)
                                : Geometry::Operator_offset::join_round;
}

// A point count the construction routines can take (they count in unsigned
// 32 bits): false for negative, NaN and too large values.
bool unsigned_count_(double count, unsigned& out) {
  // Truncation comes before the range test, so a fraction is dropped and not refused: 12.9 counts
  // as 12, and -0.5 truncates to negative zero, which passes the test and counts as 0.
  const double truncated = std::trunc(count);
  // The condition is a negated conjunction because comparisons with NaN are false, so NaN is
  // refused here. Rewritten as "below 0 or above the maximum" it would let NaN through to the
  // cast, which is undefined for a value that unsigned cannot hold. With 32 bits 4294967295 passes
  // and 4294967296 is refused; out stays unchanged on refusal.
  if (!(truncated >= 0 && truncated <= std::numeric_limits<unsigned>::max())) return false;
  out = static_cast<unsigned>(truncated);
  return true;
}

// The shape of a constructed geometry, or the construction's message when
// there is none.
jbyteArray constructed_(JNIEnv* env, const std::shared_ptr<Geometry::Geometry>& geometry, const char* failed) {
  // A null pointer is how the callers report failure: they catch the engine's exception and leave
  // their pointer unset. A null returned by the engine itself takes the same path. A geometry that
  // exists but is empty is not a failure here and goes on to be written as bytes.
  if (!geometry) return raise_runtime_exception<jbyteArray>(env, failed, nullptr);
  const auto factory = Operator_factory_local::get_instance();
  return geometry_to_java_bytes(*factory, env, geometry);
}

// A geodetic measure of one geometry (area or length).
template <class Measure>
jdouble measure_(JNIEnv* env, jbyteArray shape, jint wkid, jstring wkt, jint curve) {
  // Measure needs a static from_engine and an execute that takes the geometry, reference, curve
  // kind and a last pointer, and whose result converts to jdouble. On a null input geometry the
  // return value is 0.0, which can also be a real measure, so a caller tells the two apart by the
  // pending Java exception and not by the number.
  return guarded<jdouble>(env, 0.0, [&]() -> jdouble {
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    const auto factory = Operator_factory_local::get_instance();
    const auto geometry = engine_geometry_from_java_bytes(*factory, env, shape);
    // This has to come before the geometry is dereferenced for execute.
    if (!geometry) return raise_runtime_exception(env, input_geometry_null, 0.0);
    return Measure::from_engine(*factory)->execute(*geometry, sr, curve_type_(curve), nullptr);
  });
}

}  // namespace

extern "C" {

// The JVM finds these functions by their exported names, built from the package, class and method.
// Renaming one, or moving it out of the extern "C" block, breaks the link to the Java declaration
// without a compile error.
JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGeodesicEllipse(
    JNIEnv* env, jclass, jdouble center_x, jdouble center_y, jdouble semi_axis_1, jdouble semi_axis_2,
    jdouble axis_direction, jint wkid, jstring wkt, jint point_count, jint geometry_type) {
  return guarded<jbyteArray>(env, nullptr, [&]() -> jbyteArray {
    // The reference is made outside the try below, so an exception from it is not replaced by the
    // ellipse text.
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    // A negative count must stop here, because the cast to unsigned further down would turn -1
    // into 4294967295 points. Zero passes and is left to the engine.
    if (point_count < 0) return raise_runtime_exception<jbyteArray>(env, ellipse_failed, nullptr);
    std::shared_ptr<Geometry::Geometry> ellipse;
    try {
      // An std::invalid_argument from this call is swallowed, which leaves ellipse null for
      // constructed_ to report. Other exception types are not caught here and pass on to guarded.
      ellipse = Geodetic_utils::construct_geodesic_ellipse(
          construction_type_(geometry_type), sr, Geometry::Point_2D(center_x, center_y), semi_axis_1, semi_axis_2,
          axis_direction, static_cast<unsigned>(point_count), nullptr);
    } catch (const std::invalid_argument&) {
    }
    return constructed_(env, ellipse, ellipse_failed);
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGeodesicSector(
    JNIEnv* env, jclass, jdouble center_x, jdouble center_y, jint wkid, jstring wkt, jdouble semi_axis_1,
    jdouble semi_axis_2, jdouble axis_direction, jdouble start_direction, jdouble sector_angle,
    jdouble first_point_count, jdouble second_point_count, jint geometry_type) {
  return guarded<jbyteArray>(env, nullptr, [&]() -> jbyteArray {
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    unsigned first = 0, second = 0;
    // The counts arrive as doubles, unlike the ellipse's integer count, so both are converted with
    // a check: 36.7 becomes 36, while -1 or NaN in either raises the sector text before anything
    // is constructed.
    if (!unsigned_count_(first_point_count, first) || !unsigned_count_(second_point_count, second))
      return raise_runtime_exception<jbyteArray>(env, sector_failed, nullptr);
    std::shared_ptr<Geometry::Geometry> sector;
    try {
      // The catch around this call is wider than the ellipse's: anything derived from
      // std::exception leaves sector null, so Java sees the fixed sector text in place of the
      // engine's own message.
      sector = Geodetic_utils::construct_geodesic_sector(construction_type_(geometry_type), sr,
                                                         Geometry::Point_2D(center_x, center_y), semi_axis_1,
                                                         semi_axis_2, axis_direction, start_direction, sector_angle,
                                                         first, second, nullptr);
    } catch (const std::exception&) {
    }
    return constructed_(env, sector, sector_failed);
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGeodesicGeometry(
    JNIEnv* env, jclass, jbyteArray shape, jint wkid, jstring wkt, jdouble max_segment_length, jint curve) {
  return guarded<jbyteArray>(env, nullptr, [&]() -> jbyteArray {
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    const auto factory = Operator_factory_local::get_instance();
    const auto geometry = engine_geometry_from_java_bytes(*factory, env, shape);
    if (!geometry) return raise_runtime_exception<jbyteArray>(env, input_geometry_null, nullptr);
    // A NaN vertex is refused as by the other natives, not as a failed
    // densification.
    Geometry::Internal_utils::check_finite_xy(*geometry);
    std::shared_ptr<Geometry::Geometry> densified;
    try {
      // The maximum segment length is passed on unchecked, so an std::invalid_argument the engine
      // throws over it ends as the densify text. The vertex check stands before the try for that
      // reason: inside it, an exception of that type would be swallowed too.
      densified = Geometry::Operator_geodetic_densify_by_length::from_engine(*factory)->execute(
          geometry, max_segment_length, sr, curve_type_(curve), nullptr);
    } catch (const std::invalid_argument&) {
    }
    return constructed_(env, densified, densify_failed);
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGeodesicOffset(
    JNIEnv* env, jclass, jobjectArray geometries, jint wkid, jstring wkt, jdouble distance, jint join,
    jdouble join_parameter_1, jdouble join_parameter_2) {
  return guarded<jobjectArray>(env, nullptr, [&]() -> jobjectArray {
    // GetArrayLength must not be called with a null array, so this test comes first.
    if (geometries == nullptr) return raise_runtime_exception<jobjectArray>(env, input_geometries_null, nullptr);
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    const auto factory = Operator_factory_local::get_instance();
    const jsize count = env->GetArrayLength(geometries);
    Geometry::Simple_geometry_cursor::Geometry_vector inputs;
    inputs.reserve(static_cast<std::size_t>(count));
    for (jsize i = 0; i < count; ++i) {
      // The local reference is held for one pass of the loop. Without that, a long list would pile
      // up references in the JVM's local table until the native returns.
      Local_ref<jbyteArray> element(env, static_cast<jbyteArray>(env->GetObjectArrayElement(geometries, i)));
      auto geometry = engine_geometry_from_java_bytes(*factory, env, element.get());
      // One element without a geometry refuses the whole list. Nothing has been offset by then, so
      // there is no partial result to undo.
      if (!geometry) return raise_runtime_exception<jobjectArray>(env, input_geometry_null, nullptr);
      // Points and multipoints have dimension 0 and are refused here, while a polyline (1) or
      // polygon (2) goes on. The test comes before the list reaches the operator, so a single
      // point among many polygons stops the call.
      if (geometry->get_dimension() <= 0) return raise_runtime_exception<jobjectArray>(env, offset_points_refused, nullptr);
      // A NaN vertex is refused as by the other natives, not as a point.
      Geometry::Internal_utils::check_finite_xy(*geometry);
      inputs.push_back(std::move(geometry));
    }
    // The offsets are made as the cursor is drawn, so its refusals come out
    // of the drawing.
    try {
      // The vector is moved into the cursor, so inputs must not be read afterwards; count was
      // taken earlier and is still valid for the result list.
      const auto cursor = Geometry::Operator_offset::from_engine(*factory)->execute(
          std::make_shared<Geometry::Simple_geometry_cursor>(std::move(inputs)), sr, distance, join_type_(join),
          join_parameter_1, join_parameter_2, nullptr);
      if (!cursor) return raise_runtime_exception<jobjectArray>(env, offset_failed, nullptr);
      // Drawing has to stay inside the try. If the cursor were returned and drawn outside, a
      // refusal during drawing would miss the handler below.
      return cursor_to_java_list(*factory, env, *cursor, count);
    } catch (const std::invalid_argument& e) {
      // Only the operator's refusal of points goes without a text; the
      // others (a distance that is not finite) reach Java with theirs.
      if (*e.what() != '\0') throw;
      return raise_runtime_exception<jobjectArray>(env, offset_points_refused, nullptr);
    }
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGeodesicMove(
    JNIEnv* env, jclass, jdoubleArray xs, jdoubleArray ys, jint wkid, jstring wkt, jdouble distance,
    jdouble azimuth, jint curve) {
  return guarded<jobjectArray>(env, nullptr, [&]() -> jobjectArray {
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    // The count comes from xs; ys must hold as many values.
    if (xs == nullptr || ys == nullptr || env->GetArrayLength(ys) < env->GetArrayLength(xs))
      return raise_runtime_exception<jobjectArray>(env, move_failed, nullptr);
    // The coordinates are copied into one native vector because the engine changes the points in
    // place; the Java arrays are not written to.
    std::vector<Geometry::Point_2D> points;
    {
      // The enclosing block ends the life of both element holders before the engine runs, so the
      // Java arrays are held just while they are copied. The loop follows the length of xs, so
      // with 3 xs and 5 ys the last two ys are ignored.
      const Double_array_elements x(env, xs), y(env, ys);
      points.reserve(static_cast<std::size_t>(x.size()));
      for (jsize i = 0; i < x.size(); ++i) points.emplace_back(x[i], y[i]);
    }
    try {
      const unsigned count = static_cast<unsigned>(points.size());
      // The moved coordinates overwrite the same vector, which is read again below to build the
      // result. The return value is the number of points moved.
      const int moved = Geodetic_utils::move_points_by_distance(sr, points.data(), count, distance, azimuth,
                                                                curve_type_(curve));
      // A partial move gives no partial list: if 4 of 5 points move, the mismatch text is raised
      // and the coordinates are dropped.
      if (moved != static_cast<int>(count)) return raise_runtime_exception<jobjectArray>(env, move_count_mismatch, nullptr);
      const auto factory = Operator_factory_local::get_instance();
      // "[B" is the JNI name of byte[], so Java receives a byte[][] with one serialized point per
      // input, in input order. Empty input with nothing moved gives an array of length 0, not
      // null.
      jobjectArray array = new_java_object_array(env, "[B", static_cast<jsize>(count));
      for (unsigned i = 0; i < count; ++i) {
        Local_ref<jbyteArray> element(
            env, geometry_to_java_bytes(*factory, env, std::make_shared<Geometry::Point>(points[i])));
        // The array keeps its own reference to the element, so the local one can be released at
        // the end of the pass.
        env->SetObjectArrayElement(array, static_cast<jsize>(i), element.get());
      }
      return array;
    } catch (const std::exception&) {
      // Failures while the points are written as bytes end here as well as failures of the move,
      // and both reach Java with the same text.
      return raise_runtime_exception<jobjectArray>(env, move_failed, nullptr);
    }
  });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGeodesicDistance(
    JNIEnv* env, jclass, jdouble x1, jdouble y1, jdouble x2, jdouble y2, jint wkid, jstring wkt, jint curve) {
  return guarded<jdouble>(env, 0.0, [&]() -> jdouble {
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    const auto factory = Operator_factory_local::get_instance();
    // The end points come as plain coordinates, so there are no bytes to read and no null geometry
    // to refuse. With no try around the operator, its exceptions go to guarded as they were
    // thrown.
    const auto first = std::make_shared<Geometry::Point>(x1, y1);
    const auto second = std::make_shared<Geometry::Point>(x2, y2);
    return Geometry::Operator_geodetic_distance::from_engine(*factory)->execute(*first, *second, sr,
                                                                               curve_type_(curve), nullptr);
  });
}

JNIEXPORT jdouble JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGeodesicArea(
    JNIEnv* env, jclass, jbyteArray shape, jint wkid, jstring wkt, jint curve) {
  // Area and length differ just in the operator given as the template argument; a change to null
  // handling or curve defaults belongs in measure_ and affects both.
  return measure_<Geometry::Operator_geodetic_area>(env, shape, wkid, wkt, curve);
}

// This name says Geodetic where its neighbours say Geodesic. It has to match the method declared
// in Java, so it cannot be aligned with the others on this side alone.
JNIEXPORT jdouble JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGeodeticLength(
    JNIEnv* env, jclass, jbyteArray shape, jint wkid, jstring wkt, jint curve) {
  return measure_<Geometry::Operator_geodetic_length>(env, shape, wkid, wkt, curve);
}

}  // extern "C"
