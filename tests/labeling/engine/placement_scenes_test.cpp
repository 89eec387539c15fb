// Random scenes of point, line and polygon labels run through a series of
// passes (new scales, a rotation, a wrapping world, moves, new texts,
// removals); every call the label layer receives, with the exact bits of
// each position, folds into one digest per scene. The digests were taken
// from the engine as it placed before its obstacle tests and caches were
// reworked for speed: any change of a decision, an order of calls or a
// coordinate shows here.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "labeling/engine/label_engine.h"
#include "tests/labeling/engine/engine_test_support.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

using Geometry::Point_2D;
using Testing::extent;
using Testing::make_class;

// FNV-1a over whatever is fed in.
class Digest {
 public:
  void add(const void* data, size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    // The xor comes before the multiply, as FNV-1a has it; swapping them gives other digests. The
    // product wraps modulo 2^64, which unsigned arithmetic defines.
    for (size_t i = 0; i < size; ++i) value = (value ^ bytes[i]) * 1099511628211ull;
  }
  // The raw bits go in, so a change in the last bit of a coordinate, or -0.0 in place of 0.0,
  // changes the digest.
  void add(double v) { add(&v, sizeof v); }
  // Callers cast to std::int64_t: a plain int would convert equally well to double and to this
  // type, and the call would be ambiguous.
  void add(std::int64_t v) { add(&v, sizeof v); }
  void add(const std::string& s) {
    // The length goes in first, so that "ab" then "c" does not feed the same bytes as "a" then
    // "bc".
    add(std::int64_t(s.size()));
    add(s.data(), s.size());
  }
  void add(const Point_2D& p) {
    add(p.x);
    add(p.y);
  }
  std::uint64_t value = 14695981039346656037ull;
};

// Stands in for the real label layer. Each call is folded in as a kind number from 1 to 8 followed
// by its arguments, so both the calls and their order count, while shown keeps a running number of
// visible labels.
class Digest_layer : public Label_layer_interface {
 public:
  int add_graphic_label(const std::string& text, const Label_class&, const Render_position& position) override {
    digest.add(std::int64_t(1));
    digest.add(text);
    digest.add(position.feature_anchor());
    digest.add(position.offset());
    digest.add(position.angle_deg());
    // A new label counts as visible from the start. Its id comes from a counter, so later calls
    // that name it also record the order of creation.
    ++shown;
    return next_id_++;
  }
  void set_graphic_label_position(int id, const Point_2D& anchor) override { call(2, id, anchor); }
  void set_graphic_label_text(int id, const std::string& text) override {
    call(3, id, Point_2D());
    digest.add(text);
  }
  void set_graphic_label_offset(int id, const Point_2D& offset) override { call(4, id, offset); }
  void set_graphic_label_angle(int id, double degrees) override { call(5, id, Point_2D(degrees, 0)); }
  void set_graphic_label_visibility(int id, bool visible) override {
    call(visible ? 6 : 7, id, Point_2D());
    // This counts calls, not states: showing a label twice in a row would add 2.
    shown += visible ? 1 : -1;
  }
  // shown is left as it is here; a call that hides a label is what lowers it.
  void remove_graphic_label(int id) override { call(8, id, Point_2D()); }

  Digest digest;
  int shown = 0;

 private:
  // The kind goes in first, so that a move and an offset change with the same id and point give
  // different digests.
  void call(std::int64_t kind, int id, const Point_2D& p) {
    digest.add(kind);
    digest.add(std::int64_t(id));
    digest.add(p);
  }
  int next_id_ = 0;
};

// A small deterministic generator (the standard distributions are not the
// same everywhere).
class Random {
 public:
  // The + 1 keeps a seed of 0 from giving state 0, which the shifts and xors in next() would never
  // leave.
  explicit Random(std::uint64_t seed) : state_(seed * 2654435761u + 1) {}
  std::uint64_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 7;
    state_ ^= state_ << 17;
    return state_;
  }
  // n must be above 0, since it is the divisor. below(3) gives 0, 1 or 2.
  int below(int n) { return int(next() % std::uint64_t(n)); }
  // The top 53 bits fit a double exactly, so the fraction runs from 0 to just under 1: a draw of
  // 2^52 gives 0.5, halfway from a to b.
  double between(double a, double b) { return a + (b - a) * double(next() >> 11) / double(1ull << 53); }

 private:
  std::uint64_t state_;
};

// Builds one class per label position, adds 500 features, places them once, then runs the passes
// of the table. All choices come from one generator, so an added or dropped draw shifts everything
// after it and calls for new digests.
std::uint64_t run_scene(std::uint64_t seed, int& shown_at_end) {
  Random random(seed);
  // Declared before the engine that calls it, so it is destroyed after the engine pointer.
  Digest_layer layer;
  const auto engine = Label_engine::create(layer);
  const Label_position positions[] = {Point_center_center, Point_above_right, Point_below_left, Point_center_right,
                                      Point_offset_angle, Line_center_along, Line_above_after, Line_below_along,
                                      Polygon_always_horizontal};
  std::vector<int> classes;
  std::vector<Label_position> class_positions;
  std::vector<std::shared_ptr<Label_class_>> class_objects;
  for (const Label_position position : positions) {
    auto label_class = make_class(position);
    class_objects.push_back(label_class);
    label_class->set_label_priority(1 + random.below(3));
    label_class->set_num_label_buffer_pixels(random.below(3));
    label_class->set_remove_duplicates(Label_class::Remove_duplicates(random.below(4) == 0 ? 3 : 0));
    label_class->set_offset_angle(random.between(0, 6.3));
    // classes, class_positions and class_objects are filled together and share one index, which a
    // feature draws below as c.
    classes.push_back(engine->schedule_add_label_class(label_class));
    class_positions.push_back(position);
  }
  // One letter repeated, with five letters and six lengths: 30 texts for 500 features, so many
  // labels share a text and removing duplicates has work to do.
  auto text = [&] { return std::string(size_t(1 + random.below(6)), char('a' + random.below(5))); };
  auto view = extent(-1000, -1000, 1000, 1000);
  engine->schedule_reload_extent(view, 1000, 1, 0, -1);
  const int features = 500;
  std::vector<int> points;  // features of one point, which may move
  for (int i = 0; i < features; ++i) {
    const size_t c = size_t(random.below(int(classes.size())));
    const Feature_data::Id id{-1, i};
    const Point_2D p(random.between(-480, 480), random.between(-480, 480));
    // Three in four features of a line class become lines; the rest go on to the branches below as
    // points. Other classes stop at is_line and use up no draw.
    if (is_line(class_positions[c]) && random.below(4) != 0) {
      // The line starts at p and gains one to three vertices, because k counts down from 0, 1 or 2
      // to 0 inclusive.
      std::vector<Point_2D> line{p};
      for (int k = random.below(3); k >= 0; --k)
        line.emplace_back(line.back().x + random.between(-150, 150), line.back().y + random.between(-150, 150));
      engine->schedule_line_add_feature(id, line, 0, classes[c], text());
    } else if (class_positions[c] == Polygon_always_horizontal || random.below(10) == 0) {
      // A ring, or a point feature of several points (a label each).
      Feature_data_ record(*class_objects[c]);
      record.set_id(id);
      if (class_positions[c] == Polygon_always_horizontal) {
        const double r = random.between(20, 120);
        // A square of side r whose first point is repeated at the end to close the ring.
        record.add_ring({p, Point_2D(p.x + r, p.y), Point_2D(p.x + r, p.y + r), Point_2D(p.x, p.y + r), p});
      } else {
        for (int k = 0; k < 3; ++k) record.add_point(Point_2D(p.x + 40 * k, p.y - 15 * k));
      }
      record.set_width_pixel(random.below(3) * 12.0);
      record.set_text(text());
      engine->schedule_add_feature(record);
    } else {
      // Multi-point records and lines are kept out of this list, so the moves below name features
      // added with a single point.
      points.push_back(i);
      // About one in eight of these features has an empty text.
      engine->schedule_add_feature(id, p, random.below(3) * 12.0, classes[c], random.below(8) == 0 ? "" : text());
    }
  }
  engine->update_labels();
  // Passes with edits before them, and passes at a new scale only.
  struct Pass {
    double scale, units_per_pixel, rotation_deg, world_width;
    bool edits;
  };
  // Some neighbours differ in one respect: the third pass keeps scale 1002 but changes the units
  // per pixel, and the seventh repeats the view of the sixth with edits alone.
  const Pass passes[] = {{1001, 1, 0, -1, true},    {1002, 1, 0, -1, false},     {1002, 1.25, 0, -1, true},
                         {1003, 1.25, 30, -1, false}, {1004, 1, 0, 2100, true},   {1005, 1, 0, 2100, false},
                         {1005, 1, 0, 2100, true},    {1006, 0.8, -45, -1, true}, {1007, 0.8, -45, -1, false}};
  for (const Pass& pass : passes) {
    for (int k = 0; pass.edits && k < 20; ++k) {
      // Nothing tracks removals, so later edits may name a feature that is already gone. Moves
      // take their id from points instead, yet this draw still happens and keeps the sequence the
      // same.
      const Feature_data::Id id{-1, random.below(features)};
      switch (random.below(3)) {
        case 0:
          engine->schedule_set_feature_location(Feature_data::Id{-1, points[size_t(random.below(int(points.size())))]},
                                                Point_2D(random.between(-450, 450), random.between(-450, 450)));
          break;
        case 1: engine->schedule_set_feature_text(id, text()); break;
        default: engine->schedule_remove_feature(id); break;
      }
    }
    engine->schedule_reload_extent(view, pass.scale, pass.units_per_pixel, pass.rotation_deg, pass.world_width);
    engine->update_labels();
    // The count after each pass goes in too, so the digest covers it at the steps between and not
    // just at the end.
    layer.digest.add(std::int64_t(layer.shown));
  }
  shown_at_end = layer.shown;
  return layer.digest.value;
}

TEST(Placement_scenes, random_scenes_place_exactly_as_before) {
  struct Row {
    std::uint64_t seed;
    std::uint64_t digest;
    int shown;
  };
  const Row rows[] = {{1, 13631225596451609382ull, 317}, {2, 1703864468943035633ull, 400}, {3, 5713328965924194141ull, 355}};
  for (const Row& row : rows) {
    int shown = 0;
    const std::uint64_t digest = run_scene(row.seed, shown);
    // Checked apart from the digest: a wrong count means other labels are visible, while a wrong
    // digest alone points to order, ids or coordinates.
    EXPECT_EQ(shown, row.shown) << row.seed;
    EXPECT_EQ(digest, row.digest) << row.seed;
  }
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
