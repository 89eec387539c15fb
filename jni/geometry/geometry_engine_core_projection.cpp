// Natives of com.kaldo.core.geometry.GeometryEngineCore that project
// geometries, points and envelopes between two spatial references (through a
// geographic transformation given as JSON, or the engine's choice) and look
// geographic transformations up. Each runs on the calling Java thread and
// keeps no state; the engine's caches guard themselves.
#include <jni.h>

#include <cmath>
#include <stdexcept>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/json/operator_export_to_json.h"
#include "geometry/model/envelope.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/composite_geographic_transformation.h"
#include "geometry/spatial_reference/geographic_transformation.h"
#include "geometry/spatial_reference/project/operator_project.h"
#include "geometry/spatial_reference/projection_transformation.h"
#include "jni/bridge/caller_json.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/java_arrays.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/java_strings.h"
#include "jni/bridge/local_ref.h"
#include "jni/bridge/spatial_reference_from_java.h"
#include "jni/geometry/messages.h"
#include "jni/geometry/transformation_json.h"

namespace {

using namespace Kaldo_pelltide;
using namespace Kaldo_pelltide::Pelltide_java;
using Geometry::Operator_factory_local;
using Geometry::Projection_transformation;
using Geometry::Spatial_reference;
using Geometry_ptr = std::shared_ptr<Geometry::Geometry>;
using Spatial_reference_ptr = std::shared_ptr<Spatial_reference>;

// This text covers an exception while the transformation is made, and the next one covers a
// creation that returns null without throwing.
const char* const invalid_transformation =
    "Failed to create the Projection transformation. Invalid transformation could be a reason.";
const char* const no_projection_transformation = "Failed to create the Projection_transformation.";
// The transformation lookup raises this wording, while the three projecting natives raise the
// shared invalid_spatial_reference text, so the two are not interchangeable for Java code that
// compares messages.
const char* const invalid_spatial_reference_lower = "Invalid spatial reference.";

// The geometry projected from one reference to the other, through the
// transformation JSON when given, else the engine's choice. None, with its
// Java exception raised, when the projection cannot be made.
Geometry_ptr project_with_java_transformation(JNIEnv* env, const Geometry_ptr& geometry,
                                              const Spatial_reference_ptr& from, const Spatial_reference_ptr& to,
                                              jstring transformation_json) {
  const auto factory = Operator_factory_local::get_instance();
  std::shared_ptr<Projection_transformation> transformation;
  // The try covers the making of the transformation and not the projection itself. An exception
  // from execute at the end therefore passes to the calling native's guarded and is not reported
  // as an invalid transformation.
  try {
    if (transformation_json != nullptr) {
      const auto composite =
          composite_transformation_from_json(*factory, jstring_to_string(env, transformation_json));
      transformation = Projection_transformation::create_ex(from, to, composite, nullptr);
    } else {
      // Without JSON the engine chooses the transformation, and the default-constructed envelope
      // gives it no area of interest to choose by.
      transformation = Projection_transformation::create(from, to, Geometry::Envelope_2D());
    }
  } catch (const Caller_json_refusal&) {
    // Handlers are tried in order, so this one must stay above the general one, which could
    // otherwise replace the parse position with the fixed text.
    throw;  // a text that does not parse says where
  } catch (const std::exception&) {
    // From here on a Java exception is pending and the result is null. Callers have to return
    // promptly and go through not_projected_, which leaves that exception in place.
    return raise_runtime_exception<Geometry_ptr>(env, invalid_transformation, nullptr);
  }
  if (!transformation) return raise_runtime_exception<Geometry_ptr>(env, no_projection_transformation, nullptr);
  // A null from execute comes back with no Java exception raised by this function. That is the
  // case in which not_projected_ supplies its own text.
  return Geometry::Operator_project::from_engine(*factory)->execute(geometry, transformation, nullptr);
}

// "Failed to project." unless the projection raised its own message.
template <class Result>
Result not_projected_(JNIEnv* env) {
  // The check keeps the first, more exact message. JNI also does not allow a further throw to be
  // started while an exception is pending.
  if (!env->ExceptionCheck()) throw_java_runtime_exception(env, failed_to_project);
  // For the array types used here a value-initialized Result is a null reference, which Java does
  // not see because the exception is thrown on return.
  return Result();
}

// The two references of a projection native, both needed.
bool both_references_(JNIEnv* env, Spatial_reference_ptr& from, Spatial_reference_ptr& to, jint from_wkid,
                      jstring from_wkt, jint to_wkid, jstring to_wkt, const char* message) {
  // Both references are made before either is tested, so one message serves for a failure of the
  // source, the target or both. The outputs are assigned even when the result is false and must
  // not be used then.
  from = spatial_reference_from_java(env, from_wkid, from_wkt);
  to = spatial_reference_from_java(env, to_wkid, to_wkt);
  if (from && to) return true;
  throw_java_runtime_exception(env, message);
  return false;
}

}  // namespace

extern "C" {

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeProject(
    JNIEnv* env, jclass, jbyteArray shape, jint from_wkid, jstring from_wkt, jint to_wkid, jstring to_wkt,
    jstring transformation_json) {
  return guarded<jbyteArray>(env, nullptr, [&]() -> jbyteArray {
    Spatial_reference_ptr from, to;
    // The helper has already raised the exception when it answers false, so a plain null is
    // returned without a second throw.
    if (!both_references_(env, from, to, from_wkid, from_wkt, to_wkid, to_wkt, invalid_spatial_reference))
      return nullptr;
    const auto geometry = geometry_from_java_bytes(env, shape);
    if (!geometry) return raise_runtime_exception<jbyteArray>(env, input_geometry_null, nullptr);
    const auto projected = project_with_java_transformation(env, geometry, from, to, transformation_json);
    // The null test must come before serialization: it covers both a transformation that could not
    // be made and a projection that gave nothing.
    if (!projected) return not_projected_<jbyteArray>(env);
    const auto factory = Operator_factory_local::get_instance();
    return geometry_to_java_bytes(*factory, env, projected);
  });
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeProjectPoint(
    JNIEnv* env, jclass, jdouble x, jdouble y, jint from_wkid, jstring from_wkt, jint to_wkid, jstring to_wkt,
    jstring transformation_json) {
  return guarded<jdoubleArray>(env, nullptr, [&]() -> jdoubleArray {
    Spatial_reference_ptr from, to;
    if (!both_references_(env, from, to, from_wkid, from_wkt, to_wkid, to_wkt, invalid_spatial_reference))
      return nullptr;
    // The cast gives null for a null projection and also for a result that is not a Point, so both
    // cases reach the single test below.
    const auto projected = std::dynamic_pointer_cast<Geometry::Point>(project_with_java_transformation(
        env, std::make_shared<Geometry::Point>(x, y), from, to, transformation_json));
    if (!projected) return not_projected_<jdoubleArray>(env);
    const Geometry::Point_2D xy = projected->get_xy();
    // Java reads the result by position: x at 0, y at 1.
    const double result[2] = {xy.x, xy.y};
    return doubles_to_java_array(env, result, 2);
  });
}

JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeProjectEnvelope(
    JNIEnv* env, jclass, jdouble xmin, jdouble ymin, jdouble xmax, jdouble ymax, jint from_wkid, jstring from_wkt,
    jint to_wkid, jstring to_wkt, jstring transformation_json) {
  return guarded<jdoubleArray>(env, nullptr, [&]() -> jdoubleArray {
    Spatial_reference_ptr from, to;
    if (!both_references_(env, from, to, from_wkid, from_wkt, to_wkid, to_wkt, invalid_spatial_reference))
      return nullptr;
    // The envelope is projected as a geometry, and its image need not be a rectangle along the
    // target axes. What goes back to Java is therefore the bounding box of the result, queried
    // below.
    const auto projected = project_with_java_transformation(
        env, std::make_shared<Geometry::Envelope>(xmin, ymin, xmax, ymax), from, to, transformation_json);
    if (!projected) return not_projected_<jdoubleArray>(env);
    Geometry::Envelope_2D box;
    projected->query_envelope(box);
    // The order matches the native's own parameters: xmin, ymin, xmax, ymax.
    const double result[4] = {box.xmin, box.ymin, box.xmax, box.ymax};
    return doubles_to_java_array(env, result, 4);
  });
}

JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGetTransformations(
    JNIEnv* env, jclass, jint from_wkid, jstring from_wkt, jint to_wkid, jstring to_wkt, jdouble xmin, jdouble ymin,
    jdouble xmax, jdouble ymax, jint max_count) {
  return guarded<jobjectArray>(env, nullptr, [&]() -> jobjectArray {
    Spatial_reference_ptr from, to;
    if (!both_references_(env, from, to, from_wkid, from_wkt, to_wkid, to_wkt, invalid_spatial_reference_lower))
      return nullptr;
    Geometry::Envelope_2D area;  // empty: no area of interest
    // The area is taken whole or not at all: one NaN among the four, as in (NaN, 0, 10, 10),
    // leaves it empty and the lookup runs without an area of interest.
    if (!std::isnan(xmin) && !std::isnan(ymin) && !std::isnan(xmax) && !std::isnan(ymax))
      area.set_coords(xmin, ymin, xmax, ymax);
    // A negative maximum becomes 0 before the cast, since -1 as unsigned would be 4294967295.
    const auto list = Geometry::Composite_geographic_transformation::query_gt_list(
        from, to, area, static_cast<unsigned>(max_count < 0 ? 0 : max_count));
    // No match is not an error: Java gets null with no exception, and has to test for it before
    // reading a length.
    if (list.empty()) return nullptr;
    const auto factory = Operator_factory_local::get_instance();
    // The export method is called on the local exporter class, and this downcast is not checked at
    // run time. It relies on the factory's JSON exporter being of that class; registering a
    // different one would make the call undefined.
    const auto json = std::static_pointer_cast<Geometry::Operator_export_to_JSON_local>(
        Geometry::Operator_export_to_JSON::from_engine(*factory));
    std::vector<std::string> texts;
    texts.reserve(list.size());
    // The texts keep the order of the engine's list, so index i in the Java array is the i-th
    // transformation found.
    for (const auto& composite : list)
      texts.push_back(json->export_composite_geographic_transformation(0, *composite, nullptr));
    return strings_to_java_array(env, texts);
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGetGeoTx(JNIEnv* env, jclass,
                                                                                        jint wkid, jstring wkt,
                                                                                        jboolean flag) {
  return guarded<jstring>(env, nullptr, [&]() -> jstring {
    // One value feeds both the creation and the summary, so the JSON describes the direction the
    // transformation was made with.
    const bool direction = flag == JNI_TRUE;
    std::shared_ptr<Geometry::Geographic_transformation> transformation;
    // A positive id wins and the text is then ignored; the text is read for an id of 0 or below.
    // With neither, the answer is null and no exception is raised.
    if (wkid >= 1) {
      transformation = Geometry::Geographic_transformation::create(wkid, direction);
    } else {
      if (wkt == nullptr) return nullptr;
      transformation = Geometry::Geographic_transformation::create(jstring_to_string(env, wkt), direction);
    }
    if (!transformation) return nullptr;
    return string_to_jstring(env, transformation_summary_json(*transformation, direction));
  });
}

JNIEXPORT jint JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGetTransformationWkid(JNIEnv* env,
                                                                                                  jclass,
                                                                                                  jstring wkt) {
  return guarded<jint>(env, -1, [&]() -> jint {
    if (wkt == nullptr) return -1;
    const std::string text = jstring_to_string(env, wkt);
    try {
      const auto transformation = Geometry::Geographic_transformation::create(text, false);
      // -1 stands for a null text, a text that gives no transformation and a failed parse alike,
      // so the caller cannot tell these apart.
      return transformation ? transformation->get_ID() : -1;
    } catch (...) {
      return -1;  // this native never raises
    }
  });
}

JNIEXPORT jstring JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGetTransformationWktxt(JNIEnv* env,
                                                                                                      jclass,
                                                                                                      jint wkid) {
  return guarded<jstring>(env, nullptr, [&]() -> jstring {
    // Ids below 1 are answered with null before the engine is asked, the same limit at which
    // nativeGetGeoTx turns to its text.
    if (wkid < 1) return nullptr;
    // Declared outside the try so that the engine calls stay inside it while the conversion to a
    // Java string happens after it.
    std::string text;
    try {
      const auto transformation = Geometry::Geographic_transformation::create(wkid, false);
      if (!transformation) return nullptr;
      text = transformation->get_text();
    } catch (...) {
      return nullptr;  // this native never raises
    }
    return string_to_jstring(env, text);
  });
}

}  // extern "C"
