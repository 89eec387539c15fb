// The cost of crossing the Java bridge: a 10^4-vertex polygon buffered
// through GeometryEngineCore.nativeBuffer from Java (in a Java VM embedded
// here, calling libpelltide_java.so) against the same engine calls made
// directly from C++ in this process: shape import, operator 10101, export.
// ratio = Java / C++ (goal: at most 1.10).
#include <jni.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/jni/embedded_java_vm.h"
#include "bench/peers/side_by_side.h"
#include "common/numeric_constants.h"
#include "geometry/formats/shape/operator_export_to_kaldo_shape.h"
#include "geometry/formats/shape/operator_import_from_kaldo_shape.h"
#include "geometry/model/polygon.h"
#include "geometry/operators/buffer/operator_buffer.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/storage/byte_buffer.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int vertex_count = 10000;
constexpr int wkid = 3857;
constexpr double distance = 25.0;

// A star-shaped ring of vertex_count vertices around the origin.
std::vector<char> star_shape() {
  // Even vertices lie at radius 1000 and odd ones at 1040, so vertex 0 is (1000, 0) and vertex 1
  // is 40 units further out. The count must stay even for this zigzag to hold across the seam from
  // vertex 9999 back to vertex 0.
  Geometry::Polygon polygon;
  for (int i = 0; i < vertex_count; ++i) {
    const double angle = 2 * Common::pi * i / vertex_count;
    const double radius = 1000.0 + (i % 2 == 0 ? 0.0 : 40.0);
    const Geometry::Point_2D p(radius * std::cos(angle), radius * std::sin(angle));
    if (i == 0)
      polygon.start_path(p);
    else
      polygon.line_to(p);
  }
  // The first point is not repeated at the end; closing the path supplies the edge from the last
  // vertex to it.
  polygon.close_all_paths();
  const auto buffer = Geometry::Operator_export_to_kaldo_shape::local()->execute(0, &polygon, nullptr);
  // The bytes are copied out so that they outlive the exported buffer, which this function holds
  // only locally.
  return std::vector<char>(buffer->data(), buffer->data() + buffer->size());
}

// A JNIEnv belongs to one thread, so these handles serve only the thread that first called
// java_side().
struct Java_side {
  JNIEnv* env = nullptr;
  jclass bench_class = nullptr;
  jmethodID buffer = nullptr;
};

// The static local runs the setup once, on the first call; later runs of the benchmark reuse the
// same VM, since a process can hold only one.
Java_side& java_side() {
  static Java_side side = [] {
    Java_side s;
    s.env = Bench::create_java_vm(PELLTIDE_BENCH_CLASS_PATH, PELLTIDE_BENCH_LIBRARY_PATH);
    // The global reference keeps the class loaded, and with it the method ID. A failed lookup
    // passes through as null and ends at the check below.
    s.bench_class = static_cast<jclass>(s.env->NewGlobalRef(s.env->FindClass("com/kaldo/core/geometry/BufferBench")));
    s.buffer = s.bench_class ? s.env->GetStaticMethodID(s.bench_class, "buffer", "([BID)[B") : nullptr;
    if (s.buffer == nullptr) {
      s.env->ExceptionDescribe();
      std::exit(1);
    }
    return s;
  }();
  return side;
}

// The C++ caller's road: the same three engine calls the native makes.
std::size_t buffer_in_cpp(std::vector<char>& shape, const std::shared_ptr<Geometry::Spatial_reference>& sr) {
  Geometry::Byte_buffer input(static_cast<int>(shape.size()), shape.data());
  const auto geometry = Geometry::Operator_import_from_kaldo_shape::local()->execute(
      Geometry::Operator_import_from_kaldo_shape::import_shape_non_trusted,
      static_cast<Geometry::Geometry::Geometry_type>(0), input, nullptr);
  const auto buffered = Geometry::Operator_buffer::local()->execute(geometry, sr, distance, nullptr);
  return static_cast<std::size_t>(
      Geometry::Operator_export_to_kaldo_shape::local()->execute(0, buffered.get(), nullptr)->size());
}

void BM_buffer_java_vs_cpp(benchmark::State& state) {
  std::vector<char> shape = star_shape();
  const auto sr = Geometry::Spatial_reference::create(wkid);
  Java_side& java = java_side();
  jbyteArray java_shape = static_cast<jbyteArray>(java.env->NewGlobalRef(java.env->NewByteArray(static_cast<jsize>(shape.size()))));
  java.env->SetByteArrayRegion(java_shape, 0, static_cast<jsize>(shape.size()), reinterpret_cast<const jbyte*>(shape.data()));
  std::size_t java_bytes = 0, cpp_bytes = 0;
  Bench::side_by_side(
      state,
      [&] {
        // Variadic arguments are not converted to the Java types, so wkid must be an int and
        // distance a double to match the signature ([BID)[B.
        jobject result = java.env->CallStaticObjectMethod(java.bench_class, java.buffer, java_shape, wkid, distance);
        if (result == nullptr) {
          java.env->ExceptionDescribe();
          std::exit(1);
        }
        java_bytes = static_cast<std::size_t>(java.env->GetArrayLength(static_cast<jarray>(result)));
        // This thread never returns to Java, which would free local references, so without this
        // each iteration would keep one more result array alive.
        java.env->DeleteLocalRef(result);
      },
      [&] { cpp_bytes = buffer_in_cpp(shape, sr); });
  // Only the byte counts of the last iteration are compared, not the contents.
  if (java_bytes != cpp_bytes) state.SkipWithError("the two roads gave different buffers");
  java.env->DeleteGlobalRef(java_shape);
}
BENCHMARK(BM_buffer_java_vs_cpp)->Unit(benchmark::kMillisecond);

}  // namespace
