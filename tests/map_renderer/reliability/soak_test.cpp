// The whole map under a long run: the live map of live_map.h shows its tiles,
// graphics and labels where they belong and frees its GL objects; then the
// soak, where worker threads change graphics, renderers, selection, the view
// and the layers while the map is pulsed and drawn frame after frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "geometry/model/point.h"
#include "hal/device/gl_utils.h"
#include "map_renderer/animation/animation.h"
#include "map_renderer/core/map_animator.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/values/variant.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/reliability/live_map.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Reliability::Live_map;
using Test_support::Rgba;

const Rgba k_red{255, 0, 0, 255};

// Label text: black, darker than every tile of the home view (at least 45, 45, 60).
bool soak_dark(const Rgba& c) { return c.r < 30 && c.g < 30 && c.b < 30; }

std::shared_ptr<Symbol> marker(const Live_map::Color& color, int size) {
  return Simple_marker_symbol::create(Simple_marker_symbol_style::square, size, color);
}

// The graphics no worker touches, and where the home view shows them: a red
// box over pixels 80…112 × 16…48 (map 576…704), a small red marker at pixel
// (16, 112) labelled "AB" (its text within 0…64 × 88…128) and a canvas
// marker at pixel (96, 112), which the canvas drawable does not draw.
struct Sentinels {
  explicit Sentinels(Live_map& live) {
    box = live.graphics()->add_graphic(Graphic_2D::create(Live_map::solid_fill(Live_map::Color(255, 0, 0, 255)),
                                                          Graphics_test::box(576, 576, 704, 704)));
    auto point = Graphic_2D::create(marker(Live_map::Color(255, 0, 0, 255), 3),
                                    std::make_shared<Geometry::Point>(320, 320));
    point->set_attribute("NAME", Variant("AB"));
    labelled = live.graphics()->add_graphic(point);
    canvas = live.canvas()->add_graphic(
        Graphic_2D::create(marker(Live_map::Color(0, 0, 255, 255), 8), std::make_shared<Geometry::Point>(640, 320)));
  }
  int box = -1;
  int labelled = -1;
  int canvas = -1;
  static constexpr Test_support::Pixel_box label_area{0, 88, 64, 128};
};

// Pixels of the home view no graphic or label ever covers, and the tile each shows.
const std::pair<int, int> k_tile_samples[] = {{8, 4}, {120, 8}, {120, 60}, {100, 80}, {70, 100}, {120, 124}, {90, 124}};

// Settles the home view until the sentinel's label shows, then checks the
// frame: tiles at the samples, the red box, the label's ink, and the picks of
// both sentinels. True when all held.
bool check_home_frame(Live_map& live, const Sentinels& sentinels) {
  const int failures_before = ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count();
  EXPECT_TRUE(live.settle());
  EXPECT_TRUE(live.frames_until(
      [](const Test_support::Rgba_image& image) {
        const Test_support::Pixel_box area = Sentinels::label_area;
        for (int y = area.top; y < area.bottom; ++y)
          for (int x = area.left; x < area.right; ++x)
            if (soak_dark(image.at(x, y))) return true;
        return false;
      },
      5000))
      << "the sentinel's label never showed";
  const Test_support::Rgba_image& image = live.image();
  for (const auto& [x, y] : k_tile_samples) {
    EXPECT_TRUE(Test_support::pixel_is(image, x, y, Live_map::tile_colour(0, 256 + 4 * x + 2, 768 - 4 * y - 2)))
        << x << ", " << y;
  }
  EXPECT_TRUE(Test_support::region_is(image, Test_support::Pixel_box{80, 16, 112, 48}, k_red));
  std::vector<int> ids;
  EXPECT_TRUE(live.graphics()->pick(live.device(), 96, 32, 1, 1, 1, ids, false));
  EXPECT_EQ(ids, std::vector<int>{sentinels.box});
  EXPECT_EQ(live.canvas()->pick(96, 112, 3, 3, 1), std::vector<int>{sentinels.canvas});
  EXPECT_EQ(HAL::get_gl_error(), 0u);
  return ::testing::UnitTest::GetInstance()->current_test_info()->result()->total_part_count() == failures_before;
}

class Live_map_GL : public Test_support::Gl_test {};

TEST_F(Live_map_GL, shows_tiles_graphics_and_labels_and_frees_its_gl_objects) {
  Live_map live;
  const Sentinels sentinels(live);
  ASSERT_TRUE(check_home_frame(live, sentinels));
  int px = 0, py = 0;
  ASSERT_TRUE(live.pixel_of(384, 640, px, py));
  EXPECT_EQ(px, 32);
  EXPECT_EQ(py, 32);
  // Only the sentinel's text is black, within its area.
  const Test_support::Pixel_box ink = Test_support::bounding_box(live.image(), soak_dark);
  EXPECT_GE(ink.left, Sentinels::label_area.left) << ink;
  EXPECT_GE(ink.top, Sentinels::label_area.top) << ink;
  EXPECT_LE(ink.right, Sentinels::label_area.right) << ink;

  // The engine's objects: textures (tiles, glyphs), buffers, programs.
  const Reliability::Gl_object_counts counts = live.gl_objects()->live();
  EXPECT_GE(counts.textures, 3u) << counts;
  EXPECT_GE(counts.buffers, 1u) << counts;
  EXPECT_GE(counts.programs, 1u) << counts;
  // A map paused with release frees every one of them.
  live.map()->pause(live.device(), true);
  EXPECT_EQ(live.gl_objects()->live(), Reliability::Gl_object_counts()) << live.gl_objects()->live();
  EXPECT_EQ(HAL::get_gl_error(), 0u);
}

// --- The soak ------------------------------------------------------------------

int environment_number(const char* name, int fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != 0 ? std::atoi(text) : fallback;
}

// Holds the workers back while the GL thread checks a settled frame.
class Worker_gate {
 public:
  // A worker's turn: false once the soak is over.
  bool enter() {
    std::unique_lock<std::mutex> lock(mutex_);
    changed_.wait(lock, [this] { return !held_ || over_; });
    if (over_) return false;
    ++inside_;
    return true;
  }
  void leave() {
    std::lock_guard<std::mutex> lock(mutex_);
    --inside_;
    changed_.notify_all();
  }
  // Waits until no worker is inside and keeps them out.
  void hold() {
    std::unique_lock<std::mutex> lock(mutex_);
    held_ = true;
    changed_.wait(lock, [this] { return inside_ == 0; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  void end() {
    std::lock_guard<std::mutex> lock(mutex_);
    over_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int inside_ = 0;
  bool held_ = false;
  bool over_ = false;
};

// What one checkpoint measured.
struct Sample {
  int frame;
  Reliability::Gl_object_counts gl;
  std::size_t resident;
  std::size_t heap;
  std::size_t graphics;
};

// One worker: its own graphics in both layers, kept within the worker band
// (map 280…420 × 550…640: pixels 6…41 × 32…54 of the home view; their labels
// stay left of the sentinel box and above the sentinel's label), and changes
// to what all share (renderer, selection symbol, layer visibility and
// opacity, the view).
class Soak_worker {
 public:
  Soak_worker(Live_map& live, unsigned seed, const std::vector<std::shared_ptr<Renderer>>& renderers)
      : live_(live), random_(seed), renderers_(renderers) {}

  void step() {
    const int op = pick_(0, 99);
    if (op < 22) {
      add_(*live_.graphics(), graphics_ids_);
    } else if (op < 30) {
      add_(*live_.canvas(), canvas_ids_);
    } else if (op < 44) {
      move_(*live_.graphics(), graphics_ids_);
    } else if (op < 50) {
      move_(*live_.canvas(), canvas_ids_);
    } else if (op < 60) {
      remove_(*live_.graphics(), graphics_ids_);
    } else if (op < 64) {
      remove_(*live_.canvas(), canvas_ids_);
    } else if (op < 70) {
      select_(*live_.graphics(), graphics_ids_);
    } else if (op < 72) {
      select_(*live_.canvas(), canvas_ids_);
    } else if (op < 75) {
      live_.graphics()->set_renderer(renderers_[std::size_t(pick_(0, int(renderers_.size()) - 1))]);
    } else if (op < 77) {
      live_.canvas()->set_renderer(renderers_[std::size_t(pick_(0, int(renderers_.size()) - 1))]);
    } else if (op < 80) {
      rename_(*live_.graphics(), graphics_ids_);
    } else if (op < 84) {
      layer_look_();
    } else if (op < 96) {
      navigate_();
    } else {
      pick_on_cpu_();
    }
  }
  // Every graphic of this worker gone.
  void clear() {
    if (!graphics_ids_.empty()) live_.graphics()->remove_graphics(graphics_ids_);
    if (!canvas_ids_.empty()) live_.canvas()->remove_graphics(canvas_ids_);
    graphics_ids_.clear();
    canvas_ids_.clear();
  }

 private:
  static constexpr std::size_t k_most = 12;  // graphics per worker and layer

  int pick_(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  double place_(double low, double high) { return std::uniform_real_distribution<double>(low, high)(random_); }
  // One of a palette, as an app's symbols are: the textures manager keeps
  // the glyph of every marker look it is shown, so endless random colours
  // would fill atlas after atlas. Never black (the label text) nor pure red
  // (the sentinel box).
  Live_map::Color colour_() {
    static const Live_map::Color palette[] = {{40, 160, 40, 255},  {40, 40, 200, 255},  {200, 160, 40, 255},
                                              {160, 40, 200, 255}, {40, 200, 200, 255}, {120, 120, 120, 255}};
    return palette[pick_(0, 5)];
  }

  void add_(Graphics_container& layer, std::vector<int>& ids) {
    if (ids.size() >= k_most) return remove_(layer, ids);
    const double x = place_(280, 420), y = place_(550, 640);
    std::shared_ptr<Graphic_2D> graphic;
    switch (pick_(0, 3)) {
      case 0:  // an area of its own colour
        graphic = Graphic_2D::create(Live_map::solid_fill(colour_()), Graphics_test::ring(x, y, 8, pick_(3, 12)));
        break;
      case 1:  // a point of its own
        graphic = Graphic_2D::create(marker(colour_(), pick_(3, 10)), std::make_shared<Geometry::Point>(x, y));
        break;
      default:  // symbolised by the layer's renderer
        graphic = Graphic_2D::create(nullptr, pick_(0, 1) == 0 ? std::shared_ptr<Geometry::Geometry>(
                                                                      std::make_shared<Geometry::Point>(x, y))
                                                                : Graphics_test::ring(x, y, 6));
        break;
    }
    if (pick_(0, 2) > 0) graphic->set_attribute("NAME", Variant("w" + std::to_string(pick_(0, 99))));
    graphic->set_draw_index(pick_(0, 3));
    ids.push_back(layer.add_graphic(graphic));
  }
  void move_(Graphics_container& layer, std::vector<int>& ids) {
    if (ids.empty()) return add_(layer, ids);
    layer.move_graphic(ids[std::size_t(pick_(0, int(ids.size()) - 1))], place_(280, 420), place_(550, 640));
  }
  void remove_(Graphics_container& layer, std::vector<int>& ids) {
    if (ids.empty()) return;
    const std::size_t at = std::size_t(pick_(0, int(ids.size()) - 1));
    layer.remove_graphic(ids[at]);
    ids.erase(ids.begin() + std::ptrdiff_t(at));
  }
  void select_(Graphics_container& layer, std::vector<int>& ids) {
    if (ids.empty()) return;
    if (pick_(0, 4) == 0) layer.set_selection_symbol(pick_(0, 1) == 0 ? nullptr : marker(colour_(), 12));
    layer.select_graphic(ids[std::size_t(pick_(0, int(ids.size()) - 1))], pick_(0, 1) == 0);
  }
  void rename_(Graphics_container& layer, std::vector<int>& ids) {
    if (ids.empty()) return;
    layer.set_attribute(ids[std::size_t(pick_(0, int(ids.size()) - 1))], "NAME",
                        Variant("r" + std::to_string(pick_(0, 99))), Graphics_container::symbology_unchanged);
  }
  void layer_look_() {
    Layer* layers[] = {live_.tiles().get(), live_.graphics().get(), live_.canvas().get()};
    Layer& layer = *layers[pick_(0, 2)];
    if (pick_(0, 1) == 0) {
      layer.set_visible(pick_(0, 2) > 0);
    } else {
      layer.set_opacity(float(pick_(0, 4)) / 4);
    }
  }
  void navigate_() {
    Map_animator& animator = *live_.map()->map_animator();
    const float duration = float(place_(0.05, 0.6));
    const auto curve = Animation::Curve(pick_(0, 6));
    switch (pick_(0, 5)) {
      case 0:
        animator.pan_to(Geometry::Point_2D(place_(200, 800), place_(200, 800)), duration, curve);
        break;
      case 1:
        animator.zoom_to(place_(1, 8), duration, curve);
        break;
      case 2:
        animator.rotate_to(float(place_(-180, 180)), duration, curve);
        break;
      case 3:
        animator.pan(float(place_(-40, 40)), float(place_(-40, 40)), duration, curve);
        break;
      case 4:  // at once, as a gesture does
        live_.map()->pan(float(place_(-20, 20)), float(place_(-20, 20)));
        break;
      default:
        animator.stop_all_animations();
        break;
    }
  }
  void pick_on_cpu_() {
    const float x = float(place_(0, 128)), y = float(place_(0, 128));
    live_.graphics()->pick(x, y, 9, 9, 4);
    live_.canvas()->pick(x, y, 9, 9, 4);
  }

  Live_map& live_;
  std::mt19937 random_;
  const std::vector<std::shared_ptr<Renderer>>& renderers_;
  std::vector<int> graphics_ids_;
  std::vector<int> canvas_ids_;
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

std::vector<std::shared_ptr<Renderer>> soak_renderers() {
  std::vector<std::shared_ptr<Renderer>> renderers{nullptr};
  for (const auto& colour : {Live_map::Color(0, 160, 0, 255), Live_map::Color(0, 200, 200, 255)}) {
    auto renderer = Simple_renderer::create();
    renderer->set_symbol(marker(colour, 6));
    renderers.push_back(renderer);
  }
  auto fills = Simple_renderer::create();
  fills->set_symbol(Live_map::solid_fill(Live_map::Color(200, 200, 0, 255)));
  renderers.push_back(fills);
  return renderers;
}

// PELLTIDE_SOAK_FRAMES frames (default a CI-sized run), PELLTIDE_SOAK_SEED,
// PELLTIDE_SOAK_WORKERS; PELLTIDE_SOAK_LOG names a file that gets one line of
// numbers per checkpoint. Every check_every frames the workers are held, the
// view goes home and a settled frame is checked (see check_home_frame), then
// GL objects and memory are measured: after the warm-up (the first quarter of
// the checkpoints) neither may grow beyond its warm-up peak by more than a
// margin.
class Soak_GL : public Test_support::Gl_test {};

TEST_F(Soak_GL, workers_change_a_live_map_while_it_draws) {
#if defined(__SANITIZE_THREAD__)
  // The ThreadSanitizer run (tests/threads) is several times slower.
  const int frames = environment_number("PELLTIDE_SOAK_FRAMES", 400);
#else
  const int frames = environment_number("PELLTIDE_SOAK_FRAMES", 2000);
#endif
  const unsigned seed = unsigned(environment_number("PELLTIDE_SOAK_SEED", 64));
  const int worker_count = environment_number("PELLTIDE_SOAK_WORKERS", 4);
  const int check_every = std::max(100, frames / 24);
  std::FILE* log = nullptr;
  if (const char* path = std::getenv("PELLTIDE_SOAK_LOG")) log = std::fopen(path, "w");
  if (log) std::fprintf(log, "frame textures buffers programs shaders framebuffers resident_kb heap_kb graphics\n");

  Live_map live;
  const Sentinels sentinels(live);
  ASSERT_TRUE(check_home_frame(live, sentinels));
  const auto renderers = soak_renderers();
  // A plain setting, for the set-up only.
  live.graphics()->set_selectable(true);
  live.canvas()->set_selectable(true);

  Worker_gate gate;
  std::atomic<int> failures{0};
  std::mutex failure_mutex;
  std::string first_failure;
  std::vector<std::unique_ptr<Soak_worker>> workers;
  for (int i = 0; i < worker_count; ++i)
    workers.push_back(std::make_unique<Soak_worker>(live, seed * 1000u + unsigned(i), renderers));
  std::vector<std::thread> threads;
  for (auto& worker : workers) {
    threads.emplace_back([&, w = worker.get()] {
      std::mt19937 pause(seed);
      while (gate.enter()) {
        try {
          w->step();
        } catch (const std::exception& e) {
          std::lock_guard<std::mutex> lock(failure_mutex);
          if (failures++ == 0) first_failure = e.what();
        } catch (...) {
          std::lock_guard<std::mutex> lock(failure_mutex);
          if (failures++ == 0) first_failure = "an exception of another kind";
        }
        gate.leave();
        std::this_thread::sleep_for(std::chrono::microseconds(pause() % 2000));
      }
    });
  }

  std::vector<double> frame_ms;
  std::vector<Sample> samples;
  int gl_errors = 0;
  // Every layer shown, opaque, and the home view: what a checkpoint looks at.
  const auto show_home = [&live] {
    for (Layer* layer : {static_cast<Layer*>(live.tiles().get()), static_cast<Layer*>(live.graphics().get()),
                         static_cast<Layer*>(live.canvas().get())}) {
      layer->set_visible(true);
      layer->set_opacity(1);
    }
    live.go_home();
  };
  for (int frame = 1; frame <= frames && !HasFatalFailure(); ++frame) {
    const auto start = std::chrono::steady_clock::now();
    if (live.pulse()) {
      frame_ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    if (HAL::get_gl_error() != 0) ++gl_errors;
    if (frame % check_every != 0 && frame != frames) continue;

    gate.hold();
    show_home();
    const bool good = check_home_frame(live, sentinels);
    samples.push_back({frame, live.gl_objects()->live(), Reliability::resident_bytes(), Reliability::heap_bytes(),
                       live.graphics()->graphics_count() + live.canvas()->graphics_count()});
    const Sample& s = samples.back();
    if (log) {
      std::fprintf(log, "%d %zu %zu %zu %zu %zu %zu %zu %zu\n", s.frame, s.gl.textures, s.gl.buffers, s.gl.programs,
                   s.gl.shaders, s.gl.framebuffers, s.resident / 1024, s.heap / 1024, s.graphics);
      std::fflush(log);
    }
    gate.release();
    if (!good) break;
  }
  gate.end();
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0) << first_failure;
  EXPECT_EQ(gl_errors, 0);

  // Resources after the warm-up against their warm-up peak.
  ASSERT_GE(samples.size(), 4u);
  const std::size_t warm = samples.size() / 4;
  Reliability::Gl_object_counts peak;
  std::size_t peak_resident = 0, peak_heap = 0;
  for (std::size_t i = 0; i < warm; ++i) {
    const Reliability::Gl_object_counts& g = samples[i].gl;
    peak.textures = std::max(peak.textures, g.textures);
    peak.buffers = std::max(peak.buffers, g.buffers);
    peak.programs = std::max(peak.programs, g.programs);
    peak.shaders = std::max(peak.shaders, g.shaders);
    peak.framebuffers = std::max(peak.framebuffers, g.framebuffers);
    peak_resident = std::max(peak_resident, samples[i].resident);
    peak_heap = std::max(peak_heap, samples[i].heap);
  }
  // At most 2 × 12 graphics per worker, each with a glyph or label atlas of
  // its own, and the tiles of two levels: the counts swing with the workers'
  // graphics; a leak grows without end.
  Reliability::Gl_object_counts bound = peak;
  const std::size_t swing = 4 * std::size_t(worker_count) * 12 + 32;
  bound.textures += swing;
  bound.buffers += swing;
  bound.programs += 2;
  bound.shaders += 4;
  bound.framebuffers += 2;
  bound.vertex_arrays += swing;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  // Freed blocks wait in the sanitizer's quarantine (256 MB) before they are reused.
  const std::size_t resident_margin = std::size_t(400) << 20;
#else
  const std::size_t resident_margin = std::size_t(64) << 20;
#endif
  const std::size_t heap_margin = std::size_t(48) << 20;
  for (std::size_t i = warm; i < samples.size(); ++i) {
    const Sample& s = samples[i];
    EXPECT_TRUE(s.gl.within(bound)) << "frame " << s.frame << ": " << s.gl << " beyond " << bound;
    EXPECT_LE(s.resident, peak_resident + resident_margin) << "frame " << s.frame;
    EXPECT_LE(s.heap, peak_heap + heap_margin) << "frame " << s.frame;
  }
  // The numbers of the run, for the record.
  const Sample& last = samples.back();
  std::printf("soak: %d frames, %zu drawn, %d workers, seed %u; frame ms p50 %.2f p90 %.2f p99 %.2f\n", frames,
              frame_ms.size(), worker_count, seed, percentile(frame_ms, 0.5), percentile(frame_ms, 0.9),
              percentile(frame_ms, 0.99));
  std::cout << "soak: GL objects at warm-up peak: " << peak << "\nsoak: GL objects last: " << last.gl
            << "\nsoak: resident MB warm-up peak " << peak_resident / 1048576.0 << ", last " << last.resident / 1048576.0
            << "; heap MB warm-up peak " << peak_heap / 1048576.0 << ", last " << last.heap / 1048576.0 << std::endl;
  if (log) std::fclose(log);

  // Every worker's graphics gone, the map shows the sentinels alone again
  // (workers may have changed the view or a layer after the last checkpoint).
  for (auto& worker : workers) worker->clear();
  show_home();
  EXPECT_TRUE(check_home_frame(live, sentinels));
  EXPECT_EQ(live.graphics()->graphics_count(), 2u);
  EXPECT_EQ(live.canvas()->graphics_count(), 1u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
