// Natives of com.kaldo.core.geometry.SpatialReference that read a spatial
// reference named by its well-known ID or text: IDs, text, unit, kind,
// tolerance, geographic system, pannable extent and grid convergence. Only
// making the reference is guarded by the messages of each native; the query
// itself takes the standard translation. Any Java thread; no state.
#include <jni.h>

#include <stdexcept>

#include "geometry/core/vertex_description.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/spatial_reference/unit.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/geometry/messages.h"

namespace {

using namespace Kaldo_pelltide;
using namespace Kaldo_pelltide::Pelltide_java;
using Geometry::Spatial_reference;
using Spatial_reference_ptr = std::shared_ptr<Spatial_reference>;

// Raised only when the extent query or the building of its array fails. A reference that cannot be
// made gets the invalid-reference message in nativeGetPannableExtent too.
const char* const pannable_extent_failed = "fails to get pannable extent.";

// Runs body(reference) on the reference of an ID (below 1: none) or, with
// `from_text`, of a text (null: `default_result` at once). A reference that
// cannot be made raises `message` and gives `default_result`; with
// `none_is_silent` a missing one gives the default without raising.
template <class Result, class Body>
Result with_reference_(JNIEnv* env, jint wkid, jstring wkt, bool from_text, const char* message,
                       Result default_result, bool none_is_silent, Body body) {
  // The outer guard covers everything, the body included. The inner try covers only the making of
  // the reference, so an exception thrown by a query never gets `message`, which would blame the
  // reference for it.
  return guarded<Result>(env, default_result, [&]() -> Result {
    // The test needs `from_text` as well: the ID natives pass a null text on each call and would
    // otherwise all stop here. No Java exception is raised, so Java sees the plain default.
    if (from_text && wkt == nullptr) return default_result;
    Spatial_reference_ptr reference;
    try {
      // The argument that is not in use gets its neutral value, 0 for the ID or null for the text,
      // so the two sources never compete.
      reference = from_text ? spatial_reference_from_java(env, 0, wkt) : spatial_reference_from_java(env, wkid, nullptr);
    } catch (const Java_exception_pending&) {
      // Has to come before the catch-all. A Java exception is already pending, and raising
      // `message` as well would cover up its cause.
      throw;
    } catch (...) {
      return raise_runtime_exception(env, message, default_result);
    }
    // Reached when nothing was thrown but there is still no reference. With ID 0, nativeGetUnit
    // raises and returns -1, while nativeGetWKT quietly returns null.
    if (!reference) return none_is_silent ? default_result : raise_runtime_exception(env, message, default_result);
    // The local shared pointer keeps the reference alive while the body runs, so a body must hand
    // back a finished value and not the reference or a pointer into it.
    return body(*reference);
  });
}

// For the int queries by ID. The -1 returned along with an exception may also be a normal answer,
// as in nativeGetUnit, so only the pending exception marks a failure.
template <class Body>
jint id_answer_(JNIEnv* env, jint wkid, Body body) {
  return with_reference_(env, wkid, nullptr, false, invalid_spatial_reference_m1, jint(-1), false, body);
}

// The counterpart for texts, with a different message constant from id_answer_. A null text gives
// -1 with no exception, while a text that yields no reference gives -1 with one.
template <class Body>
jint text_answer_(JNIEnv* env, jstring wkt, Body body) {
  return with_reference_(env, 0, wkt, true, invalid_spatial_reference, jint(-1), false, body);
}

}  // namespace

extern "C" {

// Calls with_reference_ directly because it needs the message of the ID natives, which
// text_answer_ does not use. A null text still gives -1 silently.
JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetWKID(JNIEnv* env, jclass, jstring wkt) {
  return with_reference_(env, 0, wkt, true, invalid_spatial_reference_m1, jint(-1), false,
                         [](const Spatial_reference& sr) -> jint { return sr.get_ID(); });
}

// The one native here that asks for silence on a missing reference: ID 0 gives null and no
// exception. An ID whose reference throws while being made still raises.
JNIEXPORT jstring JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetWKT(JNIEnv* env, jclass, jint wkid) {
  return with_reference_(env, wkid, nullptr, false, invalid_spatial_reference_m1, jstring(nullptr), true,
                         [&](const Spatial_reference& sr) { return string_to_jstring(env, sr.get_text()); });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetUnit(JNIEnv* env, jclass, jint wkid) {
  return id_answer_(env, wkid, [](const Spatial_reference& sr) -> jint {
    const auto unit = sr.get_unit();
    // A reference without a unit is a valid case: -1 goes back and nothing is raised.
    return unit ? unit->get_ID() : -1;
  });
}

// The engine's number goes to Java unmapped, so a change of the engine's numbering would show
// directly in the Java class.
JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetCoordinateSystemType(JNIEnv* env,
                                                                                                  jclass, jint wkid) {
  return id_answer_(env, wkid, [](const Spatial_reference& sr) -> jint { return sr.get_coordinate_system_type(); });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetCoordinateSystemTypeFromWKT(
    JNIEnv* env, jclass, jstring wkt) {
  return text_answer_(env, wkt, [](const Spatial_reference& sr) -> jint { return sr.get_coordinate_system_type(); });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetOldID(JNIEnv* env, jclass, jint wkid) {
  return id_answer_(env, wkid, [](const Spatial_reference& sr) -> jint { return sr.get_old_ID(); });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetOldIDFromWKT(JNIEnv* env, jclass,
                                                                                          jstring wkt) {
  return text_answer_(env, wkt, [](const Spatial_reference& sr) -> jint { return sr.get_old_ID(); });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetLatestID(JNIEnv* env, jclass,
                                                                                      jint wkid) {
  return id_answer_(env, wkid, [](const Spatial_reference& sr) -> jint { return sr.get_latest_ID(); });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetLatestIDFromWKT(JNIEnv* env, jclass,
                                                                                             jstring wkt) {
  return text_answer_(env, wkt, [](const Spatial_reference& sr) -> jint { return sr.get_latest_ID(); });
}

// The attribute is settled before the reference is made, and the range test comes before the cast
// so that no foreign number turns into an enumerator. With semantics 3 the third attribute is
// asked; 0, -2 and 8 all fall back to position. A failure returns 0.0 with the exception pending.
JNIEXPORT jdouble JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetTolerance(JNIEnv* env, jclass,
                                                                                          jint wkid, jint semantics) {
  // 1 to 7 name vertex attributes; anything else asks the xy tolerance.
  const auto attribute = semantics >= 1 && semantics < Geometry::Vertex_description::semantics_count
                             ? static_cast<Geometry::Vertex_description::Semantics>(semantics)
                             : Geometry::Vertex_description::position;
  return with_reference_(env, wkid, nullptr, false, invalid_spatial_reference_m1, jdouble(0.0), false,
                         [&](const Spatial_reference& sr) -> jdouble { return sr.get_tolerance(attribute); });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetGCS(JNIEnv* env, jclass, jint wkid) {
  return id_answer_(env, wkid, [](const Spatial_reference& sr) -> jint {
    // Can be empty, hence the test before the ID is read. The answer is then -1 without an
    // exception, as for a missing unit.
    const auto gcs = sr.get_GCS();
    return gcs ? gcs->get_ID() : -1;
  });
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetPannableExtent(JNIEnv* env,
                                                                                                    jclass,
                                                                                                    jint wkid) {
  return with_reference_(env, wkid, nullptr, false, invalid_spatial_reference_m1, jdoubleArray(nullptr), false,
                         [&](const Spatial_reference& sr) -> jdoubleArray {
                           // The body needs its own try, since with_reference_ lets query failures
                           // through to the standard translation. Here a fixed message replaces
                           // whatever text the engine threw.
                           try {
                             const Geometry::Envelope_2D extent = sr.get_pannable_extent();
                             // The order is a contract with the Java caller, which receives four
                             // bare numbers: both minimums first, then both maximums.
                             const double values[4] = {extent.xmin, extent.ymin, extent.xmax, extent.ymax};
                             return doubles_to_java_array(env, values, 4);
                           } catch (const Java_exception_pending&) {
                             // Building the Java array is inside this try as well, so a Java
                             // exception raised there must keep its own type and text.
                             throw;
                           } catch (...) {
                             // The result type is spelled out because a bare nullptr does not tell
                             // the template that an array is wanted.
                             return raise_runtime_exception<jdoubleArray>(env, pannable_extent_failed, nullptr);
                           }
                         });
}

// On failure 0.0 comes back, which is also a genuine angle, for instance on a central meridian.
// Callers can tell the two apart only by the pending exception.
JNIEXPORT jdouble JNICALL Java_com_kaldo_core_geometry_SpatialReference_nativeGetConvergenceAngle(JNIEnv* env,
                                                                                                 jclass, jdouble x,
                                                                                                 jdouble y,
                                                                                                 jint wkid) {
  // A std::invalid_argument of the query takes the standard translation:
  // a RuntimeException with its message.
  return with_reference_(env, wkid, nullptr, false, invalid_spatial_reference_m1, jdouble(0.0), false,
                         [&](const Spatial_reference& sr) -> jdouble {
                           return sr.convergence_angle(Geometry::Point_2D(x, y));
                         });
}

}  // extern "C"
