// One placement pass of the label engine against a hand-written greedy
// placement of the same rectangles in the same order with a uniform-grid
// overlap test. 10^4 point labels, 60 x 12 pixels, centred on their points:
// half on a grid where no two touch, the other half each shifted by (20, 10)
// pixels from one of the first, so that it collides with that label and
// stays hidden. The engine's pass is a reload at a new scale, which sends
// every label back to review, and update_labels; the peer places the same
// footprints in feature order. Counters: engine_ns and peer_ns per pass,
// ratio, and the engine's labels per second.
#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/peers/label_grid.h"
#include "bench/peers/side_by_side.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "labeling/engine/label_layer_interface.h"

namespace {

namespace Bench = Kaldo_pelltide::Bench;
namespace Labeling = Kaldo_pelltide::Labeling;
namespace Geometry = Kaldo_pelltide::Geometry;
namespace Map_renderer = Kaldo_pelltide::Map_renderer;

constexpr int k_labels = 10000;
constexpr int k_columns = 100;
constexpr double k_width = 60, k_height = 12;    // label box in pixels (= map units here)
constexpr double k_step_x = 100, k_step_y = 40;  // grid of the labels that fit
constexpr double k_shift_x = 20, k_shift_y = 10;  // the colliding half

class Fixed_symbol : public Labeling::Label_symbol_interface {
 public:
  void init_from_JSON(Kaldo_pelltide::Common::JSON_parser&) override {}
  Geometry::Envelope_2D measure_text(const std::string&) const override {
    return Geometry::Envelope_2D(0, 0, k_width, k_height);
  }
  float get_text_size() const override { return 10; }
  const std::string& get_font_name() const override { return font_; }

 private:
  std::string font_ = "Sans";
};

class Counting_layer : public Labeling::Label_layer_interface {
 public:
  int add_graphic_label(const std::string&, const Labeling::Label_class&, const Labeling::Render_position&) override {
    return added++;
  }
  void set_graphic_label_position(int, const Geometry::Point_2D&) override { ++calls; }
  void set_graphic_label_text(int, const std::string&) override { ++calls; }
  void set_graphic_label_offset(int, const Geometry::Point_2D&) override { ++calls; }
  void set_graphic_label_angle(int, double) override { ++calls; }
  void set_graphic_label_visibility(int, bool) override { ++calls; }
  void remove_graphic_label(int) override { ++calls; }
  int added = 0;
  long calls = 0;
};

const Bench::Label_grid k_grid{k_labels, k_columns, k_step_x, k_step_y, k_shift_x, k_shift_y};

// The peer: greedy placement of axis-aligned boxes, each tested against the
// boxes already placed in the grid cells it covers.
class Grid_placement {
 public:
  struct Box {
    double xmin, ymin, xmax, ymax;
  };
  Grid_placement(double cell, int columns, int rows) : cell_(cell), columns_(columns), rows_(rows) {
    cells_.resize(size_t(columns) * size_t(rows));
  }
  int place(const std::vector<Box>& boxes) {
    for (auto& cell : cells_) cell.clear();
    placed_.clear();
    int shown = 0;
    for (const Box& box : boxes) {
      const int x0 = clamp_x(box.xmin), x1 = clamp_x(box.xmax), y0 = clamp_y(box.ymin), y1 = clamp_y(box.ymax);
      bool free = true;
      for (int y = y0; y <= y1 && free; ++y)
        for (int x = x0; x <= x1 && free; ++x)
          for (const int other : cells_[size_t(y) * size_t(columns_) + size_t(x)]) {
            const Box& o = placed_[size_t(other)];
            if (box.xmin <= o.xmax && o.xmin <= box.xmax && box.ymin <= o.ymax && o.ymin <= box.ymax) {
              free = false;
              break;
            }
          }
      if (!free) continue;
      const int index = int(placed_.size());
      placed_.push_back(box);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) cells_[size_t(y) * size_t(columns_) + size_t(x)].push_back(index);
      ++shown;
    }
    return shown;
  }

 private:
  int clamp_x(double x) const { return std::max(0, std::min(columns_ - 1, int(std::floor((x + 1000) / cell_)))); }
  int clamp_y(double y) const { return std::max(0, std::min(rows_ - 1, int(std::floor((y + 1000) / cell_)))); }
  double cell_;
  int columns_, rows_;
  std::vector<std::vector<int>> cells_;
  std::vector<Box> placed_;
};

void BM_label_placement(benchmark::State& state) {
  Counting_layer layer;
  const auto engine = Labeling::Label_engine::create(layer);
  const auto label_class = std::make_shared<Labeling::Label_class_>(std::make_shared<Fixed_symbol>(), "[NAME]");
  label_class->set_placement_position(Labeling::Point_center_center);
  label_class->set_num_label_buffer_pixels(0);
  const int class_id = engine->schedule_add_label_class(label_class);
  for (int i = 0; i < k_labels; ++i)
    engine->schedule_add_feature(Labeling::Feature_data::Id{0, i}, k_grid.point(i), 0.0, class_id, "label");
  const auto extent = k_grid.whole_extent();
  double scale = 1000;
  engine->schedule_reload_extent(extent, scale, 1.0, 0.0, -1.0);
  engine->update_labels();
  if (layer.added != k_labels / 2) std::abort();

  std::vector<Grid_placement::Box> boxes;
  for (int i = 0; i < k_labels; ++i) {
    const Geometry::Point_2D p = k_grid.point(i);
    boxes.push_back({p.x - k_width / 2, p.y - k_height / 2, p.x + k_width / 2, p.y + k_height / 2});
  }
  Grid_placement grid(64, int((k_columns * k_step_x + 2000) / 64) + 1,
                      int((k_labels / 2 / k_columns * k_step_y + 2000) / 64) + 1);
  if (grid.place(boxes) != k_labels / 2) std::abort();

  Bench::side_by_side(
      state,
      [&] {
        scale = scale == 1000 ? 1001 : 1000;
        engine->schedule_reload_extent(extent, scale, 1.0, 0.0, -1.0);
        engine->update_labels();
      },
      [&] { benchmark::DoNotOptimize(grid.place(boxes)); });
  if (layer.added != k_labels / 2) std::abort();
  const double engine_ns = state.counters["engine_ns"];
  if (engine_ns > 0) state.counters["labels_per_s"] = k_labels / (engine_ns * 1e-9);
}
BENCHMARK(BM_label_placement)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace
