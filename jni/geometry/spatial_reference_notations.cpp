// Natives of com.kaldo.core.geometry.SpatialReference that convert points to
// coordinate notation texts and back (degrees, GARS, GEOREF, MGRS, USNG,
// UTM), the whole list in one engine call. Any Java thread; no state.
#include <jni.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/geometry/messages.h"
#include "jni/geometry/notation_dispatch.h"

namespace {

using namespace Kaldo_pelltide;
using namespace Kaldo_pelltide::Pelltide_java;
using Geometry::Point_2D;
using Spatial_reference_ptr = std::shared_ptr<Geometry::Spatial_reference>;

// Ends in a space because converted_ appends the what() text directly. A bad point list in
// nativeFromPoints thus reads "... input is valid. every point needs an x and a y value".
const char* const geometries_conversion_failed =
    "Error: Conversion of one or more geometries failed. Please check whether input is valid. ";
// Used by nativeToPoints alone; nativeFromMilitaryGrid also reads texts but reports with the
// geometries wording.
const char* const coordinates_conversion_failed =
    "Error: Conversion of one or more coordinates failed. Please check whether input is valid. ";
// The what() of a point list that is null or has an element shorter than two values.
const char* const bad_point_list = "every point needs an x and a y value";

// The reference of the pair; none or a failure raises M1.
Spatial_reference_ptr reference_(JNIEnv* env, jint wkid, jstring wkt) {
  Spatial_reference_ptr reference;
  try {
    reference = spatial_reference_from_java(env, wkid, wkt);
  } catch (const Java_exception_pending&) {
    // Leaves before the empty catch-all below can swallow it, which would lose the Java exception
    // that is already pending.
    throw;
  } catch (...) {
  }
  // A swallowed failure leaves the pointer empty, so it ends in the same message as a reference
  // that was simply absent. The natives still test the result and return null at once, without
  // touching the engine.
  if (!reference) throw_java_runtime_exception(env, invalid_spatial_reference_m1);
  return reference;
}

// Runs the conversion; a standard exception raises `prefix` followed by its
// what() text.
template <class Result, class Body>
Result converted_(JNIEnv* env, const char* prefix, Body body) {
  // Only standard exceptions get the prefix. Anything else passes through to the guard around the
  // native.
  try {
    return body();
  } catch (const Java_exception_pending&) {
    throw;
  } catch (const std::exception& e) {
    // The joined string is a temporary that lives to the end of this statement, long enough for
    // the call that reads its characters.
    return raise_runtime_exception<Result>(env, (std::string(prefix) + e.what()).c_str(), nullptr);
  }
}

// An empty list becomes null and not an array of length zero. Java therefore sees null both for
// "nothing converted" and for a failure, and only the exception separates them.
jobjectArray texts_result_(JNIEnv* env, const std::vector<std::string>& texts) {
  return texts.empty() ? nullptr : strings_to_java_array(env, texts);
}

// Follows the same rule as texts_result_: no points means null.
jobjectArray points_result_(JNIEnv* env, const std::vector<Point_2D>& points) {
  return points.empty() ? nullptr : points_to_java_list(env, points);
}

// The MGRS modes the military-grid natives pass on; every other value is 0.
Geometry::Mgrs_conversion_mode mgrs_mode_(jint mode) {
  // The cast happens only for a listed value, so a number unknown to the engine is never turned
  // into an enumerator. nativeFromPoints and nativeToPoints skip this filter and pass their mode
  // on as given.
  switch (mode) {
    case Geometry::mgrs_new_lettering:
    case Geometry::mgrs_old_lettering:
    case Geometry::mgrs_new_lettering_180_in_zone_1:
    case Geometry::mgrs_old_lettering_180_in_zone_1: return static_cast<Geometry::Mgrs_conversion_mode>(mode);
    default: return Geometry::mgrs_automatic;
  }
}

}  // namespace

extern "C" {

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeFromPoints(
    JNIEnv* env, jclass, jobjectArray points, jint wkid, jstring wkt, jint notation, jint mode, jint precision,
    jboolean flag1, jboolean flag2) {
  return guarded<jobjectArray>(env, nullptr, [&]() -> jobjectArray {
    // Resolved outside converted_, so a bad reference is reported without the conversion prefix.
    const auto sr = reference_(env, wkid, wkt);
    if (!sr) return nullptr;
    return converted_<jobjectArray>(env, geometries_conversion_failed, [&]() -> jobjectArray {
      // Read inside converted_, so a malformed list is reported with the prefix, unlike in
      // nativeToMilitaryGrid.
      const auto list = points_from_java_list(env, points, bad_point_list);
      std::vector<std::string> texts;
      // A false result ends in null with no exception raised here. The flags count as set only
      // when they equal JNI_TRUE, so a jboolean of 2 is taken as false.
      if (!points_to_notation(*sr, notation, mode, precision, flag1 == JNI_TRUE, flag2 == JNI_TRUE, list, texts))
        return nullptr;
      return texts_result_(env, texts);
    });
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeToPoints(
    JNIEnv* env, jclass, jobjectArray coordinates, jint wkid, jstring wkt, jint notation, jint mode) {
  return guarded<jobjectArray>(env, nullptr, [&]() -> jobjectArray {
    const auto sr = reference_(env, wkid, wkt);
    if (!sr) return nullptr;
    // Read before converted_ starts, so a failure in the strings themselves does not get the
    // prefix. Only the engine's conversion and the building of the result do.
    const auto texts = java_array_to_strings(env, coordinates);
    return converted_<jobjectArray>(env, coordinates_conversion_failed, [&]() -> jobjectArray {
      std::vector<Point_2D> list;
      // As in nativeFromPoints, a refusal by the dispatch gives a silent null, the same answer as
      // an empty list.
      if (!notation_to_points(*sr, notation, mode, texts, list)) return nullptr;
      return points_result_(env, list);
    });
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeToMilitaryGrid(
    JNIEnv* env, jclass, jint mode, jint digits, jboolean rounding, jboolean add_spaces, jobjectArray points,
    jint wkid) {
  return guarded<jobjectArray>(env, nullptr, [&]() -> jobjectArray {
    const auto sr = reference_(env, wkid, nullptr);
    if (!sr) return nullptr;
    // No converted_ here: a bad point list or an engine failure goes straight to the guard and
    // carries its own text without a prefix.
    const auto list = points_from_java_list(env, points, bad_point_list);
    return texts_result_(
        env, sr->to_military_grid(mgrs_mode_(mode), digits, rounding == JNI_TRUE, add_spaces == JNI_TRUE, list));
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeFromMilitaryGrid(
    JNIEnv* env, jclass, jobjectArray mgrs, jint mode, jint wkid) {
  return guarded<jobjectArray>(env, nullptr, [&]() -> jobjectArray {
    const auto sr = reference_(env, wkid, nullptr);
    if (!sr) return nullptr;
    const auto texts = java_array_to_strings(env, mgrs);
    return converted_<jobjectArray>(env, geometries_conversion_failed, [&]() -> jobjectArray {
      // Runs inside converted_, so an unreadable grid text is raised with the geometries prefix.
      // An empty result turns into null.
      return points_result_(env, sr->from_military_grid(texts, mgrs_mode_(mode)));
    });
  });
}

}  // extern "C"
