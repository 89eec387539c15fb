// The cost of the graphics layer natives: 10^4 point graphics, each given as
// marker symbol JSON and a point shape buffer, added from Java (a Java VM
// embedded here, calling libpelltide_java.so's GraphicsLayer.nativeAddGraphics
// with direct text buffers) against the same graphics made and added through
// the C++ API in this process (the symbol read from the same JSON, the shape
// imported, the graphic made, one add_graphics); both then remove them.
// Then one frame of a map showing the 10^4 built graphics, drawn through
// MapSurface.nativeMapRender against Map::draw of the same scene in C++ (each
// side on a headless GL context and frame buffer of its own, since each
// engine copy caches the GL state it set; glFinish; the thread's CPU time:
// llvmpipe draws on it with LP_NUM_THREADS=0). ratio = Java / C++ (goal: at most 1.10).
#include <jni.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/jni/embedded_java_vm.h"
#include "bench/peers/side_by_side.h"
#include "geometry/formats/shape/operator_export_to_kaldo_shape.h"
#include "geometry/formats/shape/operator_import_from_kaldo_shape.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "geometry/storage/byte_buffer.h"
#include "hal/device/device.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/symbols/symbol.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int graphic_count = 10000;
constexpr int grid = 100;
constexpr int frame_size = 256;
const char* const marker_json =
    "{\"type\":\"kaldoSMS\",\"style\":\"kaldoSMSCircle\",\"color\":[0,0,255,255],\"size\":4,\"angle\":0,"
    "\"xoffset\":0,\"yoffset\":0}";

// The point shape buffers of a grid x grid lattice over the frame's extent.
std::vector<std::vector<char>> point_shapes() {
  std::vector<std::vector<char>> shapes;
  for (int i = 0; i < graphic_count; ++i) {
    const Geometry::Point point((i % grid + 0.5) * frame_size / grid, (i / grid + 0.5) * frame_size / grid);
    const auto buffer = Geometry::Operator_export_to_kaldo_shape::local()->execute(0, &point, nullptr);
    shapes.emplace_back(buffer->data(), buffer->data() + buffer->size());
  }
  return shapes;
}

struct Java_side {
  JNIEnv* env = nullptr;
  jclass bench = nullptr;
  jmethodID new_layer = nullptr, add = nullptr, remove_all = nullptr, release = nullptr, new_map = nullptr,
            render = nullptr, release_map = nullptr;
  jobjectArray symbols = nullptr, geometries = nullptr;  // global references
};

void fail_(JNIEnv* env, const char* what) {
  if (env && env->ExceptionCheck()) env->ExceptionDescribe();
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

Java_side& java_side(const std::vector<std::vector<char>>& shapes) {
  static Java_side side = [&] {
    Java_side s;
    s.env = Bench::create_java_vm(PELLTIDE_BENCH_CLASS_PATH, PELLTIDE_BENCH_LIBRARY_PATH);
    JNIEnv* env = s.env;
    s.bench = static_cast<jclass>(env->NewGlobalRef(env->FindClass("com/kaldo/android/map/GraphicsBench")));
    if (!s.bench) fail_(env, "no GraphicsBench class");
    s.new_layer = env->GetStaticMethodID(s.bench, "newLayer", "(D)J");
    s.add = env->GetStaticMethodID(s.bench, "add", "(J[Ljava/nio/ByteBuffer;[[B)I");
    s.remove_all = env->GetStaticMethodID(s.bench, "removeAll", "(J)V");
    s.release = env->GetStaticMethodID(s.bench, "release", "(J)V");
    s.new_map = env->GetStaticMethodID(s.bench, "newMap", "(JIJ)[J");
    s.render = env->GetStaticMethodID(s.bench, "render", "(JJ)V");
    s.release_map = env->GetStaticMethodID(s.bench, "releaseMap", "(JJ)V");
    if (!s.new_layer || !s.add || !s.remove_all || !s.release || !s.new_map || !s.render || !s.release_map)
      fail_(env, "a GraphicsBench method is missing");
    // The Java side's inputs, made once: one direct buffer of the marker's
    // NUL-terminated JSON per graphic, and the shapes.
    static std::string marker_text(marker_json);
    jclass buffer_class = env->FindClass("java/nio/ByteBuffer");
    jobjectArray symbols = env->NewObjectArray(graphic_count, buffer_class, nullptr);
    jobjectArray geometries = env->NewObjectArray(graphic_count, env->FindClass("[B"), nullptr);
    for (int i = 0; i < graphic_count; ++i) {
      jobject text = env->NewDirectByteBuffer(marker_text.data(), static_cast<jlong>(marker_text.size() + 1));
      env->SetObjectArrayElement(symbols, i, text);
      env->DeleteLocalRef(text);
      jbyteArray shape = env->NewByteArray(static_cast<jsize>(shapes[i].size()));
      env->SetByteArrayRegion(shape, 0, static_cast<jsize>(shapes[i].size()),
                              reinterpret_cast<const jbyte*>(shapes[i].data()));
      env->SetObjectArrayElement(geometries, i, shape);
      env->DeleteLocalRef(shape);
    }
    s.symbols = static_cast<jobjectArray>(env->NewGlobalRef(symbols));
    s.geometries = static_cast<jobjectArray>(env->NewGlobalRef(geometries));
    return s;
  }();
  return side;
}

// The C++ caller's road to the same graphics.
std::vector<std::shared_ptr<Map_renderer::Graphic>> cpp_graphics(std::vector<std::vector<char>>& shapes) {
  std::vector<std::shared_ptr<Map_renderer::Graphic>> graphics;
  graphics.reserve(shapes.size());
  for (auto& shape : shapes) {
    Geometry::Byte_buffer input(static_cast<int>(shape.size()), shape.data());
    auto geometry = Geometry::Operator_import_from_kaldo_shape::local()->execute(
        0, static_cast<Geometry::Geometry::Geometry_type>(0), input, nullptr);
    auto graphic = Map_renderer::Graphic_2D::create();
    graphic->set_geometry(geometry);
    graphic->set_symbol(Map_renderer::Symbol_2D::create(std::string(marker_json)));
    graphic->set_draw_index(0);
    graphics.push_back(std::move(graphic));
  }
  return graphics;
}

std::shared_ptr<Map_renderer::Graphics_layer> cpp_layer() {
  auto layer = Map_renderer::Graphics_layer::create(nullptr);
  const Geometry::Envelope_2D extent(0, 0, frame_size, frame_size);
  layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, &extent);
  return layer;
}

void BM_add_10k_point_graphics_java_vs_cpp(benchmark::State& state) {
  auto shapes = point_shapes();
  Java_side& java = java_side(shapes);
  JNIEnv* env = java.env;
  const jlong java_layer = env->CallStaticLongMethod(java.bench, java.new_layer, jdouble(frame_size));
  const auto layer = cpp_layer();
  int java_added = 0;
  std::size_t cpp_added = 0;
  Bench::side_by_side(
      state,
      [&] {
        java_added = env->CallStaticIntMethod(java.bench, java.add, java_layer, java.symbols, java.geometries);
        if (env->ExceptionCheck()) fail_(env, "the Java add failed");
        env->CallStaticVoidMethod(java.bench, java.remove_all, java_layer);
      },
      [&] {
        int first = 0, last = 0;
        layer->add_graphics(cpp_graphics(shapes), first, last);
        cpp_added = static_cast<std::size_t>(last - first + 1);
        layer->remove_all_graphics();
      });
  if (java_added != graphic_count || cpp_added != std::size_t(graphic_count))
    state.SkipWithError("the two roads added different counts");
  env->CallStaticVoidMethod(java.bench, java.release, java_layer);
}
BENCHMARK(BM_add_10k_point_graphics_java_vs_cpp)->Unit(benchmark::kMillisecond);

void BM_frame_of_10k_point_graphics_java_vs_cpp(benchmark::State& state) {
  setenv("LP_NUM_THREADS", "0", 0);  // before the context exists
  Test_support::Gl_context java_context;
  Test_support::Gl_frame java_frame(frame_size, frame_size);
  java_frame.bind();
  auto shapes = point_shapes();
  Java_side& java = java_side(shapes);
  JNIEnv* env = java.env;

  // Java: a map surface with the graphics, drawn until its frames settled.
  const jlong java_layer = env->CallStaticLongMethod(java.bench, java.new_layer, jdouble(frame_size));
  env->CallStaticIntMethod(java.bench, java.add, java_layer, java.symbols, java.geometries);
  auto handles = static_cast<jlongArray>(
      env->CallStaticObjectMethod(java.bench, java.new_map, java_layer, jint(frame_size), jlong(500)));
  if (env->ExceptionCheck() || handles == nullptr) fail_(env, "the Java map failed");
  jlong map_device[2];
  env->GetLongArrayRegion(handles, 0, 2, map_device);

  // C++: the same scene, pulsed as a host without a pulse thread does until settled.
  Test_support::Gl_context cpp_context;
  Test_support::Gl_frame cpp_frame(frame_size, frame_size);
  cpp_frame.bind();
  auto device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  auto map = Map_renderer::Map::create(nullptr, nullptr, 96, 160, true, false,
                                       HAL::Frame_buffer::Color_byte_order::rgba, nullptr, Cim_rasterizer::Color_RGBA());
  map->set_size(frame_size, frame_size);
  // The background nativeMapCreate gives its maps.
  map->set_background(Cim_rasterizer::Color_RGBA(229, 229, 229, 255), Cim_rasterizer::Color_RGBA(204, 204, 204, 255),
                      20.0f, 1.0f, true);
  const auto layer = cpp_layer();
  int first = 0, last = 0;
  layer->add_graphics(cpp_graphics(shapes), first, last);
  map->add_layer(layer);
  map->un_pause(device);
  for (;;) {
    const bool busy = layer->processing_();
    const bool published = map->on_pulse_();
    if (published) map->draw(device);
    if (!busy && !published) break;
    if (busy) std::this_thread::yield();
  }
  Bench::side_by_side_frames(
      state,
      [&] {
        java_context.make_current();
        java_frame.bind();
        env->CallStaticVoidMethod(java.bench, java.render, map_device[0], map_device[1]);
        glFinish();
      },
      [&] {
        cpp_context.make_current();
        cpp_frame.bind();
        map->draw(device);
        glFinish();
      });
  java_context.make_current();
  env->CallStaticVoidMethod(java.bench, java.release_map, map_device[0], map_device[1]);
  env->CallStaticVoidMethod(java.bench, java.release, java_layer);
}
BENCHMARK(BM_frame_of_10k_point_graphics_java_vs_cpp)->Unit(benchmark::kMillisecond);

}  // namespace
