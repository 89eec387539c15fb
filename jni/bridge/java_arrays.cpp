// Java arrays of records, shapes and points.
#include "jni/bridge/java_arrays.h"

#include <stdexcept>

#include "geometry/model/geometry.h"
#include "geometry/model/geometry_cursor.h"
#include "jni/bridge/array_elements.h"
#include "jni/bridge/geometry_bytes.h"
#include "jni/bridge/java_exceptions.h"
#include "jni/bridge/local_ref.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

// Copies native values into new Java arrays and reads Java arrays of shapes and points back into
// vectors. The builders of primitive arrays allocate, throw Java_exception_pending if the VM
// returned null, and then copy the whole range in one call. The builders of nested arrays first
// make an outer array of nulls and fill it one element at a time, holding each element in a
// Local_ref scoped to its loop pass. Shapes are converted by the geometry byte functions through
// the caller's factory.
jdoubleArray doubles_to_java_array(JNIEnv* env, const double* values, jsize count) {
  jdoubleArray array = env->NewDoubleArray(count);
  if (array == nullptr) throw Java_exception_pending{};
  env->SetDoubleArrayRegion(array, 0, count, values);
  return array;
}

jfloatArray floats_to_java_array(JNIEnv* env, const float* values, jsize count) {
  jfloatArray array = env->NewFloatArray(count);
  if (array == nullptr) throw Java_exception_pending{};
  env->SetFloatArrayRegion(array, 0, count, values);
  return array;
}

jintArray ints_to_java_array(JNIEnv* env, const jint* values, jsize count) {
  jintArray array = env->NewIntArray(count);
  if (array == nullptr) throw Java_exception_pending{};
  env->SetIntArrayRegion(array, 0, count, values);
  return array;
}

jlongArray longs_to_java_array(JNIEnv* env, const std::vector<long long>& values) {
  static_assert(sizeof(jlong) == sizeof(long long), "jlong is 64 bits");
  const jsize count = static_cast<jsize>(values.size());
  jlongArray array = env->NewLongArray(count);
  if (array == nullptr) throw Java_exception_pending{};
  // jlong and long long can be distinct types of the same width, so the pointer needs a cast; the
  // assertion above guards the width it relies on.
  env->SetLongArrayRegion(array, 0, count, reinterpret_cast<const jlong*>(values.data()));
  return array;
}

jobjectArray new_java_object_array(JNIEnv* env, const char* element_class, jsize count) {
  Local_ref<jclass> cls(env, env->FindClass(element_class));
  // A failed lookup leaves the VM's own exception pending, so no message is added here.
  if (!cls) throw Java_exception_pending{};
  jobjectArray array = env->NewObjectArray(count, cls.get(), nullptr);
  if (array == nullptr) throw Java_exception_pending{};
  return array;
}

std::shared_ptr<std::vector<std::shared_ptr<Geometry::Geometry>>> geometries_from_java_list(
    Geometry::Operator_factory& factory, JNIEnv* env, jobjectArray list) {
  const jsize count = env->GetArrayLength(list);
  auto geometries = std::make_shared<std::vector<std::shared_ptr<Geometry::Geometry>>>();
  geometries->reserve(static_cast<std::size_t>(count));
  for (jsize i = 0; i < count; ++i) {
    Local_ref<jbyteArray> element(env, static_cast<jbyteArray>(env->GetObjectArrayElement(list, i)));
    // Null results are pushed too, so entry i always belongs to list element i: {A, null, B} gives
    // three entries with the middle one null.
    geometries->push_back(engine_geometry_from_java_bytes(factory, env, element.get()));
  }
  return geometries;
}

jobjectArray cursor_to_java_list(Geometry::Operator_factory& factory, JNIEnv* env, Geometry::Geometry_cursor& cursor,
                                 jsize count) {
  jobjectArray array = new_java_object_array(env, "[B", count);
  for (jsize k = 0; k < count; ++k) {
    const auto geometry = cursor.next();
    // A null geometry is taken as the cursor's end. With count 3 and two geometries the result is
    // {s0, s1, null}; with count 2 and five geometries, next is called only twice.
    if (!geometry) break;
    Local_ref<jbyteArray> element(env, geometry_to_java_bytes(factory, env, geometry));
    env->SetObjectArrayElement(array, k, element.get());
  }
  return array;
}

std::vector<Geometry::Point_2D> points_from_java_list(JNIEnv* env, jobjectArray list, const char* message) {
  if (list == nullptr) throw std::invalid_argument(message);
  const jsize count = env->GetArrayLength(list);
  std::vector<Geometry::Point_2D> points;
  points.reserve(static_cast<std::size_t>(count));
  for (jsize i = 0; i < count; ++i) {
    Local_ref<jdoubleArray> element(env, static_cast<jdoubleArray>(env->GetObjectArrayElement(list, i)));
    // The null test must come first, as GetArrayLength may not be given a null array. {3} throws,
    // while {3, 4, 5} passes and gives the point (3, 4).
    if (!element || env->GetArrayLength(element.get()) < 2) throw std::invalid_argument(message);
    // Declared after element and so destroyed before it, which means the values are done with
    // while the array's local reference still exists.
    Double_array_elements xy(env, element.get());
    points.emplace_back(xy[0], xy[1]);
  }
  return points;
}

jobjectArray points_to_java_list(JNIEnv* env, const std::vector<Geometry::Point_2D>& points) {
  jobjectArray array = new_java_object_array(env, "[D", static_cast<jsize>(points.size()));
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double xy[2] = {points[i].x, points[i].y};
    Local_ref<jdoubleArray> element(env, doubles_to_java_array(env, xy, 2));
    // Once stored, the outer array keeps the pair reachable, so the local reference can be dropped
    // at the end of each pass.
    env->SetObjectArrayElement(array, static_cast<jsize>(i), element.get());
  }
  return array;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
