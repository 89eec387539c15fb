// The whole road of point labels on a map against the label engine's
// placement alone. 10^4 point graphics with a "NAME" attribute in a GPU
// graphics layer that labels them through its map's label engine: the
// layer's data source reads the graphics, the label text symbol measures
// their texts and the map's label layer makes a text graphic per placed
// label. Half the points lie on a grid where no two labels touch, the other
// half each shifted by (50, 5) pixels from one of the first, so that it
// collides and stays hidden. The peer is the same engine fed by a plain data
// source of the same point records, with a symbol that answers the boxes the
// text symbol measured and a label layer that only counts.
//   first_pass: from enabling labeling to the placed labels (registration,
//     every graphic read and measured, 5000 label graphics made) against
//     adding the plain source and its class and placing.
//   reload_pass: one more placement pass at a new scale (every label back
//     to review; the source asked again for what is new) on both sides.
// Counters: engine_ms and peer_ms per pass (thread CPU time, interleaved
// rounds), ratio = engine / peer.
#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bench/peers/label_grid.h"
#include "bench/peers/side_by_side.h"
#include "common/json_parser.h"
#include "geometry/model/point.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_data_source.h"
#include "labeling/engine/label_engine.h"
#include "labeling/engine/label_layer_interface.h"
#include "map_renderer/core/map.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/simple_marker_symbol.h"

namespace {

using namespace Kaldo_pelltide;

constexpr int k_labels = 10000;
constexpr int k_columns = 100;
constexpr double k_step_x = 160, k_step_y = 40;  // the grid of the labels that fit
// The colliding half: its label overlaps its partner's (about 68 x 20
// pixels each) while its marker stays clear of it, and the other way round.
constexpr double k_shift_x = 50, k_shift_y = 5;

const char* const k_label_class_json =
    R"({"labelExpression":"[NAME]","labelPlacement":"kaldoServerPointLabelPlacementCenterCenter",)"
    R"("symbol":{"type":"kaldoTS","color":[0,0,0,255],"font":{"family":"DejaVu Sans","size":9}}})";

const Bench::Label_grid k_grid{k_labels, k_columns, k_step_x, k_step_y, k_shift_x, k_shift_y};

std::string name_of(int i) { return "Road " + std::to_string(1000 + i); }

std::shared_ptr<Labeling::Label_class_> road_class(const std::shared_ptr<Labeling::Label_symbol_interface>& symbol) {
  auto label_class = std::static_pointer_cast<Labeling::Label_class_>(Labeling::Label_class::create(k_label_class_json, symbol));
  if (!label_class) std::abort();
  label_class->set_num_label_buffer_pixels(0);
  return label_class;
}

// --- The road: a map, its graphics layer and its label layer ------------------

class Road {
 public:
  Road() : map_(make_map()), layer_(Map_renderer::Graphics_layer::create(nullptr)) {
    layer_->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
    const auto marker = Map_renderer::Simple_marker_symbol::create();
    for (int i = 0; i < k_labels; ++i) {
      const Geometry::Point_2D p = k_grid.point(i);
      const int id = layer_->add_graphic(
          Map_renderer::Graphic_2D::create(marker, std::make_shared<Geometry::Point>(p.x, p.y)));
      layer_->set_attribute(id, "NAME", Map_renderer::Variant(name_of(i)),
                            Map_renderer::Graphics_container::symbology_may_change);
    }
    symbol_ = std::make_shared<Map_renderer::Label_text_symbol>();
    layer_->add_label_class(road_class(symbol_));
    map_->add_layer(layer_);
    // The markers build on the workers; the passes are timed without them.
    while (layer_->processing_()) std::this_thread::yield();
    engine_ = map_->label_engine();
  }

  // Registration and the first placement.
  void first_pass() {
    layer_->enable_labeling(true);
    reload_pass();
  }
  void reload_pass() {
    scale_ = scale_ == 1000 ? 1001 : 1000;
    engine_->schedule_reload_extent(k_grid.whole_extent(), scale_, 1.0, 0.0, -1.0);
    engine_->update_labels();
  }
  std::size_t label_graphics() const { return map_->label_layer()->graphics_count(); }
  const std::shared_ptr<Map_renderer::Label_text_symbol>& symbol() const { return symbol_; }

 private:
  static std::shared_ptr<Map_renderer::Map> make_map() {
    auto map = Map_renderer::Map::create(nullptr, nullptr, 96, 72, false, false,
                                         HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                                         Cim_rasterizer::Color_RGBA(0, 0, 0, 0));
    {
      std::lock_guard<std::mutex> lock(map->map_lock());
      map->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
      map->set_extent_(Geometry::Envelope_2D(0, 0, 1024, 1024));
    }
    map->set_size(1024, 1024);
    return map;
  }

  std::shared_ptr<Map_renderer::Map> map_;
  std::shared_ptr<Map_renderer::Graphics_layer> layer_;
  std::shared_ptr<Map_renderer::Label_text_symbol> symbol_;
  std::shared_ptr<Labeling::Label_engine> engine_;
  double scale_ = 1001;
};

// --- The peer: the engine alone over plain point records ------------------------

// The boxes the text symbol measured, looked up by text.
class Measured_symbol : public Labeling::Label_symbol_interface {
 public:
  explicit Measured_symbol(std::map<std::string, Geometry::Envelope_2D> boxes) : boxes_(std::move(boxes)) {}
  void init_from_JSON(Common::JSON_parser& parser) override { parser.skip_children(); }
  Geometry::Envelope_2D measure_text(const std::string& text) const override { return boxes_.at(text); }
  float get_text_size() const override { return 9; }
  const std::string& get_font_name() const override { return font_; }

 private:
  std::map<std::string, Geometry::Envelope_2D> boxes_;
  std::string font_ = "DejaVu Sans";
};

class Point_records : public Labeling::Label_data_source {
 public:
  explicit Point_records(double width) : width_pixel(width) {}
  void set_query(const Labeling::Label_class&, const Labeling::Extent_properties& extent,
                 const std::vector<Labeling::Feature_data::Id>&,
                 const std::shared_ptr<Labeling::Feature_recognizer>& recognizer) override {
    extent_ = extent.extent.first;
    recognizer_ = recognizer;
    next_ = 0;
  }
  bool get_next_feature(Labeling::Feature_data& record) override {
    while (next_ < k_labels) {
      const int i = next_++;
      const Labeling::Feature_data::Id id(source_id, i);
      const Geometry::Point_2D p = k_grid.point(i);
      if (!extent_.contains(p) || (recognizer_ && recognizer_->is_feature_known(id))) continue;
      record.clear();
      record.set_id(id);
      record.add_point(p);
      record.set_width_pixel(width_pixel);
      record.set_text(names_[size_t(i)]);
      return true;
    }
    return false;
  }

 private:
  const double width_pixel;
  Geometry::Envelope_2D extent_;
  std::shared_ptr<Labeling::Feature_recognizer> recognizer_;
  int next_ = 0;
  std::vector<std::string> names_ = [] {
    std::vector<std::string> names;
    for (int i = 0; i < k_labels; ++i) names.push_back(name_of(i));
    return names;
  }();
};

class Counting_layer : public Labeling::Label_layer_interface {
 public:
  int add_graphic_label(const std::string&, const Labeling::Label_class&, const Labeling::Render_position&) override {
    ++shown;
    return added++;
  }
  void set_graphic_label_position(int, const Geometry::Point_2D&) override {}
  void set_graphic_label_text(int, const std::string&) override {}
  void set_graphic_label_offset(int, const Geometry::Point_2D&) override {}
  void set_graphic_label_angle(int, double) override {}
  void set_graphic_label_visibility(int, bool visible) override { shown += visible ? 1 : -1; }
  void remove_graphic_label(int) override {}
  int added = 0;
  int shown = 0;
};

class Peer {
 public:
  explicit Peer(std::map<std::string, Geometry::Envelope_2D> boxes)
      : engine_(Labeling::Label_engine::create(layer_)),
        symbol_(std::make_shared<Measured_symbol>(std::move(boxes))) {}

  // The width in pixels the road's data source gives its markers.
  static double marker_width() {
    const Geometry::Envelope_2D box = Map_renderer::Simple_marker_symbol::create()->get_inflate_envelope();
    return std::max(box.xmax - box.xmin, box.ymax - box.ymin) * Map_renderer::pixels_per_inch() /
           Map_renderer::points_conversion_factor();
  }

  void first_pass() {
    const int source = engine_->schedule_add_data_source(std::make_shared<Point_records>(width_));
    engine_->schedule_add_label_class(road_class(symbol_), source);
    reload_pass();
  }
  void reload_pass() {
    scale_ = scale_ == 1000 ? 1001 : 1000;
    engine_->schedule_reload_extent(k_grid.whole_extent(), scale_, 1.0, 0.0, -1.0);
    engine_->update_labels();
  }
  int added() const { return layer_.added; }

 private:
  Counting_layer layer_;
  std::shared_ptr<Labeling::Label_engine> engine_;
  std::shared_ptr<Measured_symbol> symbol_;
  const double width_ = marker_width();
  double scale_ = 1001;
};

std::map<std::string, Geometry::Envelope_2D> measured_boxes(const Map_renderer::Label_text_symbol& symbol) {
  std::map<std::string, Geometry::Envelope_2D> boxes;
  for (int i = 0; i < k_labels; ++i) boxes.emplace(name_of(i), symbol.measure_text(name_of(i)));
  return boxes;
}

// Whether both sides show the labels that fit; the benchmark reports an
// error otherwise.
bool check_shown(benchmark::State& state, std::size_t road, int peer) {
  if (road == std::size_t(k_labels / 2) && peer == k_labels / 2) return true;
  const std::string message = "labels shown: road " + std::to_string(road) + ", peer " + std::to_string(peer) +
                              ", expected " + std::to_string(k_labels / 2);
  state.SkipWithError(message.c_str());
  return false;
}

void BM_label_road_first_pass(benchmark::State& state) {
  // A fresh road and peer each round, made outside the timed passes.
  Bench::Side_by_side_times times;
  bool road_first = true;
  for (auto _ : state) {
    state.PauseTiming();
    auto road = std::make_unique<Road>();
    auto peer = std::make_unique<Peer>(measured_boxes(*road->symbol()));
    state.ResumeTiming();
    const auto timed = [](auto& side, double& seconds) {
      const double start = Bench::thread_seconds();
      side.first_pass();
      seconds += Bench::thread_seconds() - start;
    };
    if (road_first) {
      timed(*road, times.engine_seconds);
      timed(*peer, times.peer_seconds);
    } else {
      timed(*peer, times.peer_seconds);
      timed(*road, times.engine_seconds);
    }
    road_first = !road_first;
    state.PauseTiming();
    const bool shown = check_shown(state, road->label_graphics(), peer->added());
    road.reset();
    peer.reset();
    if (!shown) break;
    state.ResumeTiming();
  }
  Bench::report_side_by_side(state, times, double(state.iterations()));
}
BENCHMARK(BM_label_road_first_pass)->Unit(benchmark::kMillisecond)->Iterations(6);

void BM_label_road_reload_pass(benchmark::State& state) {
  Road road;
  Peer peer(measured_boxes(*road.symbol()));
  road.first_pass();
  peer.first_pass();
  if (!check_shown(state, road.label_graphics(), peer.added())) {
    for (auto _ : state) {
    }
    return;
  }
  Bench::side_by_side(state, [&] { road.reload_pass(); }, [&] { peer.reload_pass(); });
  check_shown(state, road.label_graphics(), peer.added());
}
BENCHMARK(BM_label_road_reload_pass)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
