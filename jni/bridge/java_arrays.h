// Java arrays the natives build and read: double[] records, arrays of
// byte[] shape buffers and of double[] points. Every element's local
// reference is deleted as soon as it is stored or read, so long arrays never
// fill the local reference table. Failed Java allocations throw
// Java_exception_pending; the returned arrays are the native's local
// references.
#pragma once

#include <jni.h>

#include <memory>
#include <vector>

#include "geometry/core/point_2d.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Geometry_cursor;
class Operator_factory;
}  // namespace Geometry

namespace Pelltide_java {

/// A new double[] of the values.
jdoubleArray doubles_to_java_array(JNIEnv* env, const double* values, jsize count);
/// A new float[] of the values.
jfloatArray floats_to_java_array(JNIEnv* env, const float* values, jsize count);
/// A new int[] of the values.
jintArray ints_to_java_array(JNIEnv* env, const jint* values, jsize count);
/// A new long[] of the 64-bit values.
jlongArray longs_to_java_array(JNIEnv* env, const std::vector<long long>& values);

/// A new array of `count` null elements whose element class is `element_class`
/// ("[B" for byte[], "[D" for double[]).
jobjectArray new_java_object_array(JNIEnv* env, const char* element_class, jsize count);

/// The geometries of a byte[][] in order, each imported with
/// engine_geometry_from_java_bytes (null elements and null shapes give null
/// entries). Requires: list is not null.
std::shared_ptr<std::vector<std::shared_ptr<Geometry::Geometry>>> geometries_from_java_list(
    Geometry::Operator_factory& factory, JNIEnv* env, jobjectArray list);

/// A byte[][] of `count` elements holding the shapes of the geometries the
/// cursor yields, from index 0 on; elements past the cursor's end stay null,
/// geometries past `count` are not read.
jobjectArray cursor_to_java_list(Geometry::Operator_factory& factory, JNIEnv* env, Geometry::Geometry_cursor& cursor,
                                 jsize count);

/// The points of a double[][] whose element i holds x and y at indexes 0 and
/// 1. A null list, a null element or one shorter than two values throws
/// std::invalid_argument `message`.
std::vector<Geometry::Point_2D> points_from_java_list(JNIEnv* env, jobjectArray list, const char* message);

/// A double[][] whose element i is {x, y} of point i.
jobjectArray points_to_java_list(JNIEnv* env, const std::vector<Geometry::Point_2D>& points);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
