// The cost of rendering a map into a Java bitmap: a 1024 × 1024 map showing
// a local feature layer of 10^4 polygons (a 100 × 100 grid of red quads
// over 1024 map units, in a feature cache file), settled, then one frame per
// iteration drawn through MapSurface.nativeMapRenderToFile into an RGBA 8888
// Java bitmap (a Java VM embedded here, calling libpelltide_java.so), against
// the same frame through the C++ API: a frame buffer made and bound, Map::draw,
// the pixels read back into memory, unbound. Each side on a headless GL
// context of its own, since each engine copy caches the GL state it set;
// glFinish; the thread's CPU time (llvmpipe draws on it with
// LP_NUM_THREADS=0). ratio = Java / C++ (goal: at most 1.10).
#include <jni.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/jni/embedded_java_vm.h"
#include "bench/peers/side_by_side.h"
#include "common/json_value.h"
#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "hal/resources/frame_buffer.h"
#include "map_renderer/canvas/canvas_drawable.h"
#include "map_renderer/core/layer_manager.h"
#include "map_renderer/core/map.h"
#include "map_renderer/features/feature_cache_transaction.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/features/feature_source_layer.h"
#include "tests/support/gl_harness.h"

namespace {

using namespace Kaldo_pelltide;
namespace mr = Map_renderer;

constexpr int frame_size = 1024;
constexpr int cells = 100;  // cells × cells polygons
constexpr double cell = double(frame_size) / cells;
// A pixel (top row first) in the middle of the quad of column 50, row 50.
constexpr int probe_column = int(50.5 * cell);
constexpr int probe_row = int(frame_size - 50.5 * cell);

const char* const map_image_layer_json = R"({"id": 0, "name": "Cells", "type": "Feature Layer",
  "geometryType": "kaldoGeometryPolygon", "objectIdField": "OBJECTID", "capabilities": "Create,Query,Update,Editing",
  "extent": {"xmin": 0, "ymin": 0, "xmax": 1024, "ymax": 1024, "spatialReference": {"wkid": 3857}},
  "drawingInfo": {"renderer": {"type": "simple", "symbol": {"type": "kaldoSFS", "style": "kaldoSFSSolid",
      "color": [255, 0, 0, 255]}}},
  "fields": [{"name": "OBJECTID", "type": "kaldoFieldTypeOID", "editable": false, "nullable": false},
             {"name": "Shape", "type": "kaldoFieldTypeGeometry", "editable": true}]})";

// The cache file of the polygons, made once per process.
struct Map_image_fixture {
  std::string dir = std::filesystem::temp_directory_path() / ("pelltide_map_image_bench_" + std::to_string(::getpid()));
  std::string path = dir + "/cells.geodatabase";

  Map_image_fixture() {
    std::filesystem::create_directories(dir);
    auto cache = mr::Feature_cache::create(path, false);
    cache->insert_feature_source(std::make_shared<Common::JSON_object>(map_image_layer_json), 0,
                                 Geometry::Spatial_reference::create(3857));
    auto source = cache->get_feature_sources()[0];
    mr::Feature_cache::Transaction transaction(cache);
    for (int row = 0; row < cells; ++row) {
      for (int column = 0; column < cells; ++column) {
        const double x0 = (column + 0.2) * cell, x1 = (column + 0.8) * cell;
        const double y0 = (row + 0.2) * cell, y1 = (row + 0.8) * cell;
        auto polygon = std::make_shared<Geometry::Polygon>();
        polygon->start_path(x0, y0);
        polygon->line_to(x1, y0);
        polygon->line_to(x1, y1);
        polygon->line_to(x0, y1);
        mr::Feature_cache::Data_source::Field_values values;
        values["Shape"] = std::shared_ptr<Geometry::Geometry>(polygon);
        source->insert_row_(values, false);
      }
    }
    transaction.commit();
  }
  ~Map_image_fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

void map_image_fail_(JNIEnv* env, const char* what) {
  if (env && env->ExceptionCheck()) env->ExceptionDescribe();
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}

// The C++ caller's map: the same scene, pulsed as a host without a pulse
// thread does until settled.
struct Cpp_scene {
  std::shared_ptr<HAL::Device> device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  std::shared_ptr<mr::Map> map = mr::Map::create(nullptr, nullptr, 96, 160, true, false,
                                                 HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                                                 Cim_rasterizer::Color_RGBA());
  std::shared_ptr<mr::Feature_cache> cache;
  std::shared_ptr<mr::Feature_source_layer> layer = mr::Feature_source_layer::create(nullptr);
  std::vector<unsigned char> pixels = std::vector<unsigned char>(std::size_t(frame_size) * frame_size * 4);

  explicit Cpp_scene(const std::string& path) : cache(mr::Feature_cache::open(path, true)) {
    map->set_size(frame_size, frame_size);
    map->set_background(Cim_rasterizer::Color_RGBA(255, 255, 255, 255), Cim_rasterizer::Color_RGBA(0, 0, 0, 0), 0, 0,
                        true);
    layer->initialize(cache->get_feature_sources()[0]);
    map->add_layer(layer);
    map->un_pause(device);
  }
  bool busy() const {
    for (const auto& item : map->layer_manager()->drawables())
      if (auto canvas = std::dynamic_pointer_cast<mr::Canvas_drawable>(item.drawable))
        if (canvas->processing_()) return true;
    return false;
  }
  void settle() {
    int quiet = 0;
    for (int i = 0; i < 1000000 && quiet < 2; ++i) {
      const bool published = map->on_pulse_();
      if (published) map->draw(device);
      const bool working = busy();
      quiet = !published && !working && i > 2 ? quiet + 1 : 0;
      if (working) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    glFinish();
  }
  // What the render native does, through the C++ API.
  int frame() {
    using Frame_buffer = HAL::Frame_buffer;
    const auto buffer = Frame_buffer::create(Frame_buffer::Color_byte_order::rgba, Frame_buffer::Usage::read_pixel_data,
                                             Frame_buffer::Use_depth_stencil_buffer::with_depth_stencil);
    if (!buffer->bind(device, frame_size, frame_size)) return -1;
    map->draw(device);
    buffer->read_pixels(device, 0, 0, frame_size, frame_size, pixels.data());
    buffer->un_bind(device);
    return pixels[(std::size_t(probe_row) * frame_size + probe_column) * 4 + 1];
  }
};

// Both scenes, made once per process (the benchmark function runs several
// times, and a process holds one VM): the Java VM first, before anything of
// the engine runs, then each side's GL context and settled map.
struct Map_image_scenes {
  JNIEnv* env = nullptr;
  jclass bench = nullptr;
  jmethodID render = nullptr, release = nullptr;
  jlong java_scene[3] = {0, 0, 0};
  std::unique_ptr<Test_support::Gl_context> java_context, cpp_context;
  std::unique_ptr<Test_support::Gl_frame> java_frame, cpp_frame;
  std::unique_ptr<Map_image_fixture> fixture;
  std::unique_ptr<Cpp_scene> cpp;

  Map_image_scenes() {
    setenv("LP_NUM_THREADS", "0", 0);  // before the contexts exist
    env = Bench::create_java_vm(PELLTIDE_BENCH_CLASS_PATH, PELLTIDE_BENCH_LIBRARY_PATH);
    fixture = std::make_unique<Map_image_fixture>();
    java_context = std::make_unique<Test_support::Gl_context>();
    java_frame = std::make_unique<Test_support::Gl_frame>(frame_size, frame_size);
    java_frame->bind();
    bench = env->FindClass("com/kaldo/android/map/FeatureRenderBench");
    if (!bench) map_image_fail_(env, "no FeatureRenderBench class");
    const jmethodID new_map = env->GetStaticMethodID(bench, "newMap", "(Ljava/lang/String;IJ)[J");
    render = env->GetStaticMethodID(bench, "render", "(JJII)I");
    release = env->GetStaticMethodID(bench, "release", "(JJJ)V");
    if (!new_map || !render || !release) map_image_fail_(env, "a FeatureRenderBench method is missing");
    jstring path = env->NewStringUTF(fixture->path.c_str());
    auto handles =
        static_cast<jlongArray>(env->CallStaticObjectMethod(bench, new_map, path, jint(frame_size), jlong(500)));
    if (env->ExceptionCheck() || handles == nullptr) map_image_fail_(env, "the Java map failed");
    env->GetLongArrayRegion(handles, 0, 3, java_scene);

    cpp_context = std::make_unique<Test_support::Gl_context>();
    cpp_frame = std::make_unique<Test_support::Gl_frame>(frame_size, frame_size);
    cpp_frame->bind();
    cpp = std::make_unique<Cpp_scene>(fixture->path);
    cpp->settle();
  }
};

void BM_map_into_java_bitmap_10k_polygons_java_vs_cpp(benchmark::State& state) {
  static Map_image_scenes scenes;
  JNIEnv* env = scenes.env;
  int java_green = -1, cpp_green = -1;
  Bench::side_by_side_frames(
      state,
      [&] {
        scenes.java_context->make_current();
        java_green = env->CallStaticIntMethod(scenes.bench, scenes.render, scenes.java_scene[0], scenes.java_scene[1],
                                              jint(probe_column), jint(probe_row));
        glFinish();
      },
      [&] {
        scenes.cpp_context->make_current();
        cpp_green = scenes.cpp->frame();
        glFinish();
      });
  // Both frames show the red quad there (no green).
  if (java_green != 0 || cpp_green != 0) state.SkipWithError("a road did not draw the polygons");
}
BENCHMARK(BM_map_into_java_bitmap_10k_polygons_java_vs_cpp)->Unit(benchmark::kMillisecond);

}  // namespace
