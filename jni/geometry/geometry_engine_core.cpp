// Natives of com.kaldo.core.geometry.GeometryEngineCore: spatial relations,
// overlay, clip, simplify, planar buffer and distance, proximity and the
// label point. Each runs on the calling Java thread, holds the process-wide
// operator factory for the whole call and keeps no state.
#include <jni.h>

#include <vector>

#include "geometry/factory/operator_factory_local.h"
#include "geometry/model/geometry.h"
#include "geometry/model/geometry_cursor.h"
#include "geometry/model/point.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/operators/clip/operator_clip.h"
#include "geometry/operators/distance/operator_distance.h"
#include "geometry/operators/label_point/operator_label_point.h"
#include "geometry/operators/overlay/operator_difference.h"
#include "geometry/operators/overlay/operator_intersection.h"
#include "geometry/operators/overlay/operator_union.h"
#include "geometry/operators/predicates/operator_simple_relation.h"
#include "geometry/operators/proximity/operator_proximity_2d.h"
#include "geometry/operators/simplify/operator_simplify.h"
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
using Geometry::Operator_factory_local;

// Each native copies the result into a local of its own, which keeps the factory held until that
// native's body ends.
const auto& factory_() { return Operator_factory_local::get_instance(); }

// The two geometries of a pair of shape buffers, after the spatial reference
// (the order every native of a pair keeps), handed to
// body(factory, a, b, sr).
template <class Result, class Body>
Result with_two_geometries_(JNIEnv* env, Result default_result, jbyteArray g1, jbyteArray g2, jint wkid, jstring wkt,
                            Body body) {
  // The geometries are handed on unchecked: either may be null, and each body decides what that
  // means. The relations answer false, nativeEquals compares the absences, and the overlays raise
  // an exception. A new body must test both before it dereferences them.
  return guarded<Result>(env, default_result, [&]() -> Result {
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    const auto factory = factory_();
    const auto a = engine_geometry_from_java_bytes(*factory, env, g1);
    const auto b = engine_geometry_from_java_bytes(*factory, env, g2);
    return body(*factory, a, b, sr);
  });
}

// The relation of g1 to g2; false when either is missing.
template <class Relation>
jboolean relation_(JNIEnv* env, jbyteArray g1, jbyteArray g2, jint wkid, jstring wkt) {
  return with_two_geometries_(env, jboolean(JNI_FALSE), g1, g2, wkid, wkt,
                              [&](auto& factory, const auto& a, const auto& b, const auto& sr) -> jboolean {
                                // A missing geometry is an ordinary false here, with no Java
                                // exception. The test has to come first because the operator takes
                                // both geometries by reference.
                                if (!a || !b) return JNI_FALSE;
                                return Relation::from_engine(factory)->execute(*a, *b, sr, nullptr);
                              });
}

// An overlay of g1 and g2 (g1 less g2 for the difference); both are needed.
template <class Overlay>
jbyteArray overlay_(JNIEnv* env, jbyteArray g1, jbyteArray g2, jint wkid, jstring wkt) {
  // The default is spelled as a jbyteArray because the template takes its Result type from this
  // argument, and a bare nullptr would give the wrong type.
  return with_two_geometries_(env, jbyteArray(nullptr), g1, g2, wkid, wkt,
                              [&](auto& factory, const auto& a, const auto& b, const auto& sr) -> jbyteArray {
                                // Unlike a relation, an overlay has no neutral answer for a
                                // missing operand. The call raises the Java exception, and the
                                // null it returns merely completes the native.
                                if (!a || !b) return raise_runtime_exception<jbyteArray>(env, geometries_null, nullptr);
                                return geometry_to_java_bytes(
                                    factory, env, Overlay::from_engine(factory)->execute(a, b, sr, nullptr));
                              });
}

// The proximity record {x, y, vertex index, distance}.
jdoubleArray proximity_record_(JNIEnv* env, const Geometry::Proximity_2D_result& result) {
  // The vertex index is stored as a double so that the record fits one double array; a 32 bit
  // index survives that exactly. Vertex 7 at (1, 2) with distance 0.5 becomes {1, 2, 7, 0.5}. The
  // order of the four values is what the Java side indexes by.
  const Geometry::Point_2D xy = result.get_coordinate();
  const double record[4] = {xy.x, xy.y, static_cast<double>(result.get_vertex_index()), result.get_distance()};
  return doubles_to_java_array(env, record, 4);
}

}  // namespace

extern "C" {

// This native and the four relations after it differ only in the operator they name. They share
// the reading order, the null handling and the default of relation_.
JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeIntersects(
    JNIEnv* env, jclass, jbyteArray g1, jbyteArray g2, jint wkid, jstring wkt) {
  return relation_<Geometry::Operator_intersects>(env, g1, g2, wkid, wkt);
}

// The order of the arguments matters: this asks whether g1 contains g2, and swapping the buffers
// asks a different question.
JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeContains(
    JNIEnv* env, jclass, jbyteArray g1, jbyteArray g2, jint wkid, jstring wkt) {
  return relation_<Geometry::Operator_contains>(env, g1, g2, wkid, wkt);
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeCrosses(
    JNIEnv* env, jclass, jbyteArray g1, jbyteArray g2, jint wkid, jstring wkt) {
  return relation_<Geometry::Operator_crosses>(env, g1, g2, wkid, wkt);
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeTouches(
    JNIEnv* env, jclass, jbyteArray g1, jbyteArray g2, jint wkid, jstring wkt) {
  return relation_<Geometry::Operator_touches>(env, g1, g2, wkid, wkt);
}

// The counterpart of nativeContains, with g1 as the inner geometry.
JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeWithin(
    JNIEnv* env, jclass, jbyteArray g1, jbyteArray g2, jint wkid, jstring wkt) {
  return relation_<Geometry::Operator_within>(env, g1, g2, wkid, wkt);
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeEquals(
    JNIEnv* env, jclass, jbyteArray g1, jbyteArray g2, jint wkid, jstring wkt) {
  // Does not go through relation_, because that would answer false for two missing geometries.
  return with_two_geometries_(env, jboolean(JNI_FALSE), g1, g2, wkid, wkt,
                              [&](auto& factory, const auto& a, const auto& b, const auto& sr) -> jboolean {
                                // Two missing geometries are equal, and a missing one never equals
                                // a present one. Past this line both can be dereferenced.
                                if (!a || !b) return !a && !b;
                                return Geometry::Operator_equals::from_engine(factory)->execute(*a, *b, sr, nullptr);
                              });
}

JNIEXPORT jboolean JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeIsSimpleAsFeature(
    JNIEnv* env, jclass, jbyteArray g, jint wkid, jstring wkt) {
  return guarded<jboolean>(env, JNI_FALSE, [&]() -> jboolean {
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    const auto factory = factory_();
    const auto geometry = engine_geometry_from_java_bytes(*factory, env, g);
    // Raises for a missing geometry, since false would read as a statement about a geometry that
    // is not there. The JNI_FALSE only fills the return value while the exception is pending.
    if (!geometry) return raise_runtime_exception(env, input_geometry_null, JNI_FALSE);
    return Geometry::Operator_simplify::from_engine(*factory)->is_simple_as_feature(*geometry, sr, nullptr)
               ? JNI_TRUE
               : JNI_FALSE;
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeSimplify(
    JNIEnv* env, jclass, jbyteArray g, jint wkid, jstring wkt) {
  return guarded<jbyteArray>(env, nullptr, [&]() -> jbyteArray {
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    const auto factory = factory_();
    const auto geometry = engine_geometry_from_java_bytes(*factory, env, g);
    // A missing geometry simplifies to null without an exception, unlike in
    // nativeIsSimpleAsFeature and nativeClip.
    if (!geometry) return nullptr;
    return geometry_to_java_bytes(
        *factory, env, Geometry::Operator_simplify::from_engine(*factory)->execute(geometry, sr, false, nullptr));
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeUnion(
    JNIEnv* env, jclass, jobjectArray geometries, jint wkid, jstring wkt) {
  return guarded<jbyteArray>(env, nullptr, [&]() -> jbyteArray {
    // Tested before anything else is read, so a null list is reported even when the spatial
    // reference is unusable too.
    if (geometries == nullptr) return raise_runtime_exception<jbyteArray>(env, input_geometries_null, nullptr);
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    const auto factory = factory_();
    const auto inputs = geometries_from_java_list(*factory, env, geometries);
    // The operator works from cursor to cursor, so the list is wrapped in one. The union is a
    // single geometry, which is why the result cursor is advanced just once below.
    const auto cursor = Geometry::Operator_union::from_engine(*factory)->execute(
        std::make_shared<Geometry::Simple_geometry_cursor>(inputs), sr, nullptr);
    if (!cursor) return nullptr;
    // A union that fails gives null; the refusal reaches Java as the other
    // natives' do.
    return geometry_to_java_bytes(*factory, env, Geometry::OperatorUnionCursor::rethrowing_failures(cursor)->next());
  });
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeIntersection___3B_3BILjava_lang_String_2(
    JNIEnv* env, jclass, jbyteArray g1, jbyteArray g2, jint wkid, jstring wkt) {
  return overlay_<Geometry::Operator_intersection>(env, g1, g2, wkid, wkt);
}

// The overload for a list: _3_3B in the name is byte[][], followed by the byte[] of the one
// geometry that all inputs are intersected with.
JNIEXPORT jobjectArray JNICALL
Java_com_kaldo_core_geometry_GeometryEngineCore_nativeIntersection___3_3B_3BILjava_lang_String_2(
    JNIEnv* env, jclass, jobjectArray geometries, jbyteArray intersector, jint wkid, jstring wkt) {
  return guarded<jobjectArray>(env, nullptr, [&]() -> jobjectArray {
    if (geometries == nullptr) return raise_runtime_exception<jobjectArray>(env, input_geometries_null, nullptr);
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    const auto factory = factory_();
    const auto inputs = geometries_from_java_list(*factory, env, geometries);
    const auto second = engine_geometry_from_java_bytes(*factory, env, intersector);
    // This is checked after the list has been converted, so a list that fails to convert is
    // reported before a missing intersector.
    if (!second) return raise_runtime_exception<jobjectArray>(env, intersector_null, nullptr);
    // This form of the operator takes cursors on both sides, so the single intersector is wrapped
    // in a cursor of its own.
    const auto cursor = Geometry::Operator_intersection::from_engine(*factory)->execute(
        std::make_shared<Geometry::Simple_geometry_cursor>(inputs),
        std::make_shared<Geometry::Simple_geometry_cursor>(second), sr, nullptr, -1);
    if (!cursor) return nullptr;
    // The number of inputs is passed along as the size for the Java list, because a cursor does
    // not tell its length beforehand.
    return cursor_to_java_list(*factory, env, *cursor, static_cast<jsize>(inputs->size()));
  });
}

// The order of the arguments matters here too: the result is the part of g1 outside g2.
JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeDifference(
    JNIEnv* env, jclass, jbyteArray g1, jbyteArray g2, jint wkid, jstring wkt) {
  return overlay_<Geometry::Operator_difference>(env, g1, g2, wkid, wkt);
}

JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeClip(
    JNIEnv* env, jclass, jbyteArray g, jdouble xmin, jdouble ymin, jdouble xmax, jdouble ymax, jint wkid, jstring wkt) {
  return guarded<jbyteArray>(env, nullptr, [&]() -> jbyteArray {
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    const auto factory = factory_();
    const auto geometry = engine_geometry_from_java_bytes(*factory, env, g);
    // Checked before the envelope is built, so the bounds play no part when the geometry is
    // missing.
    if (!geometry) return raise_runtime_exception<jbyteArray>(env, input_geometry_null, nullptr);
    Geometry::Envelope_2D envelope;
    envelope.set_coords(xmin, ymin, xmax, ymax);
    return geometry_to_java_bytes(
        *factory, env, Geometry::Operator_clip::from_engine(*factory)->execute(geometry, envelope, sr, nullptr));
  });
}

// The overload for one geometry; the D that ends the name is the distance, which comes after the
// spatial reference in the Java signature.
JNIEXPORT jbyteArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeBuffer___3BILjava_lang_String_2D(
    JNIEnv* env, jclass, jbyteArray g, jint wkid, jstring wkt, jdouble distance) {
  return guarded<jbyteArray>(env, nullptr, [&]() -> jbyteArray {
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    // Buffering insists on a spatial reference, whereas the relations and overlays hand a null one
    // on to their operator. The check comes before the geometry is read, so this message wins when
    // both are missing.
    if (!sr) return raise_runtime_exception<jbyteArray>(env, invalid_spatial_reference, nullptr);
    const auto factory = factory_();
    const auto geometry = engine_geometry_from_java_bytes(*factory, env, g);
    if (!geometry) return raise_runtime_exception<jbyteArray>(env, input_geometry_null, nullptr);
    return geometry_to_java_bytes(
        *factory, env, Geometry::Operator_buffer::from_engine(*factory)->execute(geometry, sr, distance, nullptr));
  });
}

// The overload for a list: the name ends in _3D for double[] and Z for the boolean. Checks run in
// the order list, spatial reference, distances, and the first that fails determines the message.
JNIEXPORT jobjectArray JNICALL
Java_com_kaldo_core_geometry_GeometryEngineCore_nativeBuffer___3_3BILjava_lang_String_2_3DZ(
    JNIEnv* env, jclass, jobjectArray geometries, jint wkid, jstring wkt, jdoubleArray distances, jboolean union_) {
  return guarded<jobjectArray>(env, nullptr, [&]() -> jobjectArray {
    if (geometries == nullptr) return raise_runtime_exception<jobjectArray>(env, input_geometries_null, nullptr);
    const auto sr = spatial_reference_from_java(env, wkid, wkt);
    if (!sr) return raise_runtime_exception<jobjectArray>(env, invalid_spatial_reference, nullptr);
    const auto factory = factory_();
    const auto inputs = geometries_from_java_list(*factory, env, geometries);
    // Only the distances the array holds are read; the operator buffers the
    // inputs past them by the last one.
    if (distances == nullptr || env->GetArrayLength(distances) == 0)
      return raise_runtime_exception<jobjectArray>(env, input_distances_null, nullptr);
    // The distances are copied out so that the block below can end the access to the Java array
    // before the operator runs, which may take long.
    std::vector<double> values;
    {
      const Double_array_elements elements(env, distances);
      // Distances beyond the number of inputs are dropped. With 2 inputs and 4 distances the first
      // 2 are kept; with 5 inputs and {10, 20} both are kept and the last three inputs use 20.
      const jsize count = std::min<jsize>(elements.size(), static_cast<jsize>(inputs->size()));
      // With an empty input list count is 0, yet one distance is still copied so that the operator
      // never gets an empty vector. Reading that element is within bounds because an empty
      // distance array was refused above.
      values.assign(elements.data(), elements.data() + std::max<jsize>(count, 1));
    }
    // The comparison turns the jboolean into the C++ bool the operator takes.
    const auto cursor = Geometry::Operator_buffer::from_engine(*factory)->execute(
        std::make_shared<Geometry::Simple_geometry_cursor>(inputs), sr, values, union_ == JNI_TRUE, nullptr);
    if (!cursor) return nullptr;
    return cursor_to_java_list(*factory, env, *cursor, static_cast<jsize>(inputs->size()));
  });
}

// Takes no spatial reference: the distance is planar, in the units of the coordinates, so both
// geometries must already share one coordinate system.
JNIEXPORT jdouble JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeDistance(JNIEnv* env, jclass,
                                                                                        jbyteArray g1, jbyteArray g2) {
  return guarded<jdouble>(env, 0.0, [&]() -> jdouble {
    const auto factory = factory_();
    const auto a = engine_geometry_from_java_bytes(*factory, env, g1);
    const auto b = engine_geometry_from_java_bytes(*factory, env, g2);
    // The -1.0 accompanies the pending Java exception and is not a result; Java code sees the
    // exception and not the number.
    if (!a || !b) return raise_runtime_exception(env, geometries_null, -1.0);
    return Geometry::Operator_distance::from_engine(*factory)->execute(*a, *b, nullptr);
  });
}

// Answers with the nearest position on the geometry, which need not be one of its vertices. The
// record still carries a vertex index beside that position. The query point must be in the
// coordinates of the geometry, as no spatial reference is given.
JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGetNearestCoordinate(
    JNIEnv* env, jclass, jbyteArray g, jdouble x, jdouble y, jboolean test_interior) {
  return guarded<jdoubleArray>(env, nullptr, [&]() -> jdoubleArray {
    const auto factory = factory_();
    const auto geometry = engine_geometry_from_java_bytes(*factory, env, g);
    if (!geometry) return raise_runtime_exception<jdoubleArray>(env, input_geometry_null, nullptr);
    // The flag test_interior goes to the operator unchanged; nothing is decided about it here.
    return proximity_record_(env, Geometry::Operator_proximity_2D::from_engine(*factory)->get_nearest_coordinate(
                                      *geometry, Geometry::Point_2D(x, y), test_interior == JNI_TRUE, false));
  });
}

// Differs from nativeGetNearestCoordinate in that only the vertices themselves are candidates.
JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGetNearestVertex(
    JNIEnv* env, jclass, jbyteArray g, jdouble x, jdouble y) {
  return guarded<jdoubleArray>(env, nullptr, [&]() -> jdoubleArray {
    const auto factory = factory_();
    const auto geometry = engine_geometry_from_java_bytes(*factory, env, g);
    if (!geometry) return raise_runtime_exception<jdoubleArray>(env, input_geometry_null, nullptr);
    const auto result =
        Geometry::Operator_proximity_2D::from_engine(*factory)->get_nearest_vertex(*geometry, Geometry::Point_2D(x, y));
    // A geometry without a vertex to offer gives null and no exception, so Java must tell this
    // apart from a missing geometry, which raises. The test precedes the record because an empty
    // result has no coordinate to put in it.
    if (result.is_empty()) return nullptr;
    return proximity_record_(env, result);
  });
}

// Gives one four-value record per vertex found within the search radius, up to max_vertex_count of
// them, as a double[][].
JNIEXPORT jobjectArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeGetNearestVertices(
    JNIEnv* env, jclass, jbyteArray g, jdouble x, jdouble y, jdouble search_radius, jint max_vertex_count) {
  return guarded<jobjectArray>(env, nullptr, [&]() -> jobjectArray {
    const auto factory = factory_();
    const auto geometry = engine_geometry_from_java_bytes(*factory, env, g);
    if (!geometry) return raise_runtime_exception<jobjectArray>(env, input_geometry_null, nullptr);
    const auto results = Geometry::Operator_proximity_2D::from_engine(*factory)->get_nearest_vertices(
        *geometry, Geometry::Point_2D(x, y), search_radius, static_cast<unsigned>(max_vertex_count));
    // Finding nothing gives null, not an array of length 0, so callers have to test for null
    // before they take the length.
    if (results.empty()) return nullptr;
    // "[D" is the JNI name of double[], the element type, which makes the result a double[][].
    jobjectArray array = new_java_object_array(env, "[D", static_cast<jsize>(results.size()));
    for (std::size_t i = 0; i < results.size(); ++i) {
      // The array keeps its own reference to each record, so the local one can go at the end of
      // every pass. Without that, a large result would pile up one local reference per vertex
      // until the native returns and could exhaust the table.
      Local_ref<jdoubleArray> record(env, proximity_record_(env, results[i]));
      env->SetObjectArrayElement(array, static_cast<jsize>(i), record.get());
    }
    return array;
  });
}

// Returns just {x, y}, not the four-value record of the proximity natives.
JNIEXPORT jdoubleArray JNICALL Java_com_kaldo_core_geometry_GeometryEngineCore_nativeLablePointForPolygon(
    JNIEnv* env, jclass, jbyteArray g, jint wkid, jstring wkt) {
  return guarded<jdoubleArray>(env, nullptr, [&]() -> jdoubleArray {
    spatial_reference_from_java(env, wkid, wkt);  // read, as every native of the pair does, and not used
    const auto factory = factory_();
    const auto geometry = engine_geometry_from_java_bytes(*factory, env, g);
    if (!geometry) return raise_runtime_exception<jdoubleArray>(env, input_geometry_null, nullptr);
    const auto label = Geometry::Operator_label_point::from_engine(*factory)->execute(geometry, nullptr);
    // The operator returns a general geometry. The cast gives null both for no label and for a
    // result that is not a point, and either reaches Java as null without an exception.
    const auto point = std::dynamic_pointer_cast<Geometry::Point>(label);
    if (!point) return nullptr;
    const Geometry::Point_2D xy = point->get_xy();
    const double record[2] = {xy.x, xy.y};
    return doubles_to_java_array(env, record, 2);
  });
}

}  // extern "C"
