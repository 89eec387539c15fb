// Geometries across the boundary as Java byte[] shape buffers (little-endian
// shapefile-layout records). Imports read the Java array, a small one copied
// out first and a long one in place, and never write it back; exports make a
// new Java array. Results are the caller's.
#pragma once

#include <jni.h>

#include <memory>

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Operator_factory;
class Operator_import_from_kaldo_shape;
}  // namespace Geometry

namespace Pelltide_java {

/// The geometry of a shape buffer, with import flags 0 (polylines and
/// polygons are marked simple); null for a null array or a null shape. The
/// import's failures (std::invalid_argument "invalid shape type", a read
/// past the end) pass through.
std::shared_ptr<Geometry::Geometry> geometry_from_java_bytes(JNIEnv* env, jbyteArray bytes);

/// geometry_from_java_bytes for the many arrays of one bulk call: the import
/// operator is looked up once, when the reader is made. A shape of at most
/// small_shape_bytes bytes is copied into the reader (one JNI call instead
/// of a critical get and release); a longer one is read in place. One
/// thread at a time.
class Shape_bytes_reader {
 public:
  static constexpr jsize small_shape_bytes = 256;

  Shape_bytes_reader();
  std::shared_ptr<Geometry::Geometry> operator()(JNIEnv* env, jbyteArray bytes);

 private:
  std::shared_ptr<Geometry::Operator_import_from_kaldo_shape> import_;
  jbyte small_[small_shape_bytes];
};

/// The same through the caller's factory with import flags 2: nothing is
/// marked simple, so the operators test what they are given.
std::shared_ptr<Geometry::Geometry> engine_geometry_from_java_bytes(Geometry::Operator_factory& factory, JNIEnv* env,
                                                                    jbyteArray bytes);

/// The shape buffer of a geometry in a new Java byte[]; null for none.
jbyteArray geometry_to_java_bytes(Geometry::Operator_factory& factory, JNIEnv* env,
                                  const std::shared_ptr<Geometry::Geometry>& geometry);

/// The import below the Java layer: `size` bytes at `data` read by the
/// factory's shape import with `flags`, any shape type.
std::shared_ptr<Geometry::Geometry> geometry_from_shape_bytes(Geometry::Operator_factory& factory, int flags,
                                                              char* data, int size);

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
