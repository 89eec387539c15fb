// Shape buffers to and from Java byte arrays.
#include "jni/bridge/geometry_bytes.h"

#include "geometry/factory/operator_factory_local.h"
#include "geometry/formats/shape/operator_export_to_kaldo_shape.h"
#include "geometry/formats/shape/operator_import_from_kaldo_shape.h"
#include "geometry/model/geometry.h"
#include "geometry/storage/byte_buffer.h"
#include "jni/bridge/array_elements.h"

namespace Kaldo_pelltide {
namespace Pelltide_java {

using Geometry::Operator_import_from_kaldo_shape;

namespace {

// Turns shape buffers into geometries and geometries back into shape buffers. Each import ends in
// one helper that wraps a pointer and a length in a Byte_buffer and runs the import operator on
// it. The paths above that helper differ in where the bytes lie (the reader's own array, the Java
// array itself or the caller's memory), in which factory supplies the operator and in the flags.
// Export runs its operator first and then copies the finished buffer into a new Java array.
std::shared_ptr<Geometry::Geometry> import_shape_bytes_(Operator_import_from_kaldo_shape& import, int flags,
                                                        char* data, int size) {
  Geometry::Byte_buffer buffer(size, data);
  return import.execute(flags, static_cast<Geometry::Geometry::Geometry_type>(0), buffer, nullptr);
}

std::shared_ptr<Geometry::Geometry> import_java_bytes_(Operator_import_from_kaldo_shape& import, JNIEnv* env,
                                                       jbyteArray bytes, int flags) {
  if (bytes == nullptr) return nullptr;
  // The import makes no JNI call: the bytes are read in place.
  Critical_byte_array elements(env, bytes);
  return import_shape_bytes_(import, flags, reinterpret_cast<char*>(elements.data()), elements.size());
}

}  // namespace

std::shared_ptr<Geometry::Geometry> geometry_from_shape_bytes(Geometry::Operator_factory& factory, int flags,
                                                              char* data, int size) {
  // The pointer from_engine returns is a temporary that lives until the end of this full
  // expression, so the dereferenced operator stays valid for the whole import. Binding the
  // reference in a statement of its own could leave it dangling.
  return import_shape_bytes_(*Operator_import_from_kaldo_shape::from_engine(factory), flags, data, size);
}

Shape_bytes_reader::Shape_bytes_reader()
    : import_(Operator_import_from_kaldo_shape::from_engine(*Geometry::Operator_factory_local::get_instance())) {}

std::shared_ptr<Geometry::Geometry> Shape_bytes_reader::operator()(JNIEnv* env, jbyteArray bytes) {
  if (bytes == nullptr) return nullptr;
  const jsize size = env->GetArrayLength(bytes);
  // This test also bounds the copy below, since small_ holds exactly small_shape_bytes: 256 bytes
  // are still copied, 257 are read in place.
  if (size > small_shape_bytes)
    return import_java_bytes_(*import_, env, bytes, Operator_import_from_kaldo_shape::import_shape_defaults);
  // The whole array, so the copy cannot fail.
  env->GetByteArrayRegion(bytes, 0, size, small_);
  // Only the first size bytes of small_ are handed on; the rest is uninitialised or left from an
  // earlier shape.
  return import_shape_bytes_(*import_, Operator_import_from_kaldo_shape::import_shape_defaults,
                             reinterpret_cast<char*>(small_), size);
}

std::shared_ptr<Geometry::Geometry> geometry_from_java_bytes(JNIEnv* env, jbyteArray bytes) {
  // The reader would return null as well, but testing here spares the operator lookup in its
  // constructor.
  if (bytes == nullptr) return nullptr;
  return Shape_bytes_reader()(env, bytes);
}

std::shared_ptr<Geometry::Geometry> engine_geometry_from_java_bytes(Geometry::Operator_factory& factory, JNIEnv* env,
                                                                    jbyteArray bytes) {
  return import_java_bytes_(*Operator_import_from_kaldo_shape::from_engine(factory), env, bytes,
                            Operator_import_from_kaldo_shape::import_shape_non_trusted);
}

jbyteArray geometry_to_java_bytes(Geometry::Operator_factory& factory, JNIEnv* env,
                                  const std::shared_ptr<Geometry::Geometry>& geometry) {
  if (!geometry) return nullptr;
  const auto buffer =
      Geometry::Operator_export_to_kaldo_shape::from_engine(factory)->execute(0, geometry.get(), nullptr);
  jbyteArray array = env->NewByteArray(buffer->size());
  // A null array means the VM has already raised its own error, so this throw only unwinds to the
  // guard, which adds no second exception.
  if (array == nullptr) throw Java_exception_pending{};
  env->SetByteArrayRegion(array, 0, buffer->size(), reinterpret_cast<const jbyte*>(buffer->data()));
  return array;
}

}  // namespace Pelltide_java
}  // namespace Kaldo_pelltide
