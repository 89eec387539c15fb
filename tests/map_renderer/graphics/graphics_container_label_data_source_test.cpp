// Graphics_container_label_data_source over both graphics layers: the graphics
// a query lists (all in order, or the requested ones), the parts each kind of
// geometry gives within the extent (points moved across the wrap line), the
// symbol width and label text, what is passed over, queries while other
// threads rename and remove graphics or the layer measures the same symbols,
// and the callback that has the label engine read changed graphics again.
#include "map_renderer/graphics/graphics_container_label_data_source.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "geometry/model/envelope.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "labeling/families/feature_data.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "tests/labeling/engine/engine_test_support.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;
using Labeling::Feature_data;
using Part = std::vector<std::pair<double, double>>;
using Strings = std::vector<std::string>;

// One delivered feature, as comparable values.
struct Delivered {
  std::int64_t id;
  std::vector<Part> parts;
  double width;
  std::string text;
};

std::shared_ptr<Symbol> marker(int size = 10) {
  return Simple_marker_symbol::create(Simple_marker_symbol_style::circle, size,
                                      Cim_rasterizer::Color_RGBA(0, 0, 255, 255));
}

std::shared_ptr<Geometry::Geometry> source_point(double x, double y) { return std::make_shared<Geometry::Point>(x, y); }

std::shared_ptr<Geometry::Geometry> multi_point(const std::vector<Point_2D>& points) {
  auto made = std::make_shared<Geometry::Multi_point>();
  for (const Point_2D& p : points) made->add(p);
  return made;
}

template <typename Multi_path>
std::shared_ptr<Geometry::Geometry> paths(const std::vector<std::vector<Point_2D>>& vertices) {
  auto made = std::make_shared<Multi_path>();
  for (const auto& path : vertices) {
    // A path needs at least one vertex, as front() on an empty one is undefined. Rings are given
    // open: no closing vertex is added here, so the one in the expected parts has to come from the
    // query.
    made->start_path(path.front());
    for (std::size_t i = 1; i < path.size(); ++i) made->line_to(path[i]);
  }
  return made;
}

// A marker whose size cannot be read once armed (the canvas layer reads it
// when the graphic is added).
class Failing_symbol : public Symbol_test::Plain_symbol {
 public:
  Failing_symbol() : Plain_symbol(Symbol_type::simple_marker_symbol) {}
  // A clone starts unarmed, so only the object the test holds can be made to fail.
  std::shared_ptr<Symbol> clone() const override { return std::make_shared<Failing_symbol>(); }
  Geometry::Envelope_2D get_inflate_envelope() override {
    if (armed) throw std::runtime_error("no size");
    return Plain_symbol::get_inflate_envelope();
  }
  bool armed = false;
};

using Layer_maker = std::function<std::shared_ptr<Graphics_container>()>;

// Runs over the GPU graphics layer and the canvas graphics layer alike.
class Label_data_source_query : public ::testing::TestWithParam<std::pair<const char*, Layer_maker>> {
 protected:
  // Adds first and names afterwards, as the attribute is set through the layer by the id that
  // add_graphic returned. NAME is the field the fixture's label class evaluates.
  int add(const std::shared_ptr<Geometry::Geometry>& geometry, const std::string& name,
          const std::shared_ptr<Symbol>& symbol = marker()) {
    const int id = layer_->add_graphic(Graphic_2D::create(symbol, geometry));
    layer_->set_attribute(id, "NAME", Variant(name), Graphics_container::symbology_may_change);
    return id;
  }
  // Every feature of one query over [xmin, xmax] × [ymin, ymax] (and the
  // second envelope when given).
  std::vector<Delivered> query(const Geometry::Envelope_2D& first, double world_width = -1,
                               const std::vector<int>& ids = {},
                               const Geometry::Envelope_2D* second = nullptr) {
    Labeling::Extent_properties extent;
    extent.extent.first = first;
    if (second) {
      extent.extent.second = *second;
      // The pair carries its own count, which has to be raised along with setting the second
      // envelope.
      extent.extent.count = 2;
    }
    extent.world_width = world_width;
    // An empty list asks for every graphic in the layer; a requested id pairs the source's id with
    // the graphic's.
    std::vector<Feature_data::Id> requested;
    for (const int id : ids) requested.emplace_back(source_->source_id, id);
    source_->set_query(*label_class_, extent, requested, recognizer_);
    Labeling::Feature_data_ record(*label_class_);
    std::vector<Delivered> delivered;
    // One record is refilled for each feature, so what the tests compare is copied out before the
    // next call; false ends the query.
    while (source_->get_next_feature(record)) {
      EXPECT_EQ(record.get_id().source, source_->source_id);
      Delivered one{record.get_id().feature, {}, record.get_width_pixel(), record.text()};
      for (const auto& part : record.geometry()) {
        Part copied;
        for (const Point_2D& p : part.points) copied.emplace_back(p.x, p.y);
        one.parts.push_back(std::move(copied));
      }
      delivered.push_back(std::move(one));
    }
    return delivered;
  }
  static std::vector<std::int64_t> ids_of(const std::vector<Delivered>& delivered) {
    std::vector<std::int64_t> ids;
    for (const Delivered& one : delivered) ids.push_back(one.id);
    return ids;
  }

  const Geometry::Envelope_2D all_{-1000, -1000, 1000, 1000};
  // Made anew for each test, as gtest builds a fresh fixture every time, so no graphics carry
  // over.
  std::shared_ptr<Graphics_container> layer_ = GetParam().second();
  // Built from layer_, so it has to stay declared after it: members are initialized in declaration
  // order.
  std::shared_ptr<Graphics_container_label_data_source> source_ =
      std::make_shared<Graphics_container_label_data_source>(layer_);
  std::shared_ptr<Labeling::Label_class> label_class_ =
      Labeling::Label_class::create(std::make_shared<Label_text_symbol>(), "[NAME]");
  // While this is null, no feature counts as already known to the engine.
  std::shared_ptr<Labeling::Feature_recognizer> recognizer_;
};

TEST_P(Label_data_source_query, lists_every_graphic_in_order_or_the_requested_ones) {
  // Set to a value of its own so that the check in query sees the source stamp its id on the
  // records.
  source_->source_id = 3;
  const int a = add(source_point(1, 1), "a");
  const int b = add(source_point(2, 2), "b");
  const int c = add(source_point(3, 3), "c");
  const int outside = add(source_point(5000, 0), "far");
  // The expected order is taken from the layer, as it is the layer's to decide; the far graphic at
  // x = 5000 is left out because all_ ends at 1000.
  std::vector<std::int64_t> in_layer_order;
  for (const int id : layer_->get_graphics_ids())
    if (id != outside) in_layer_order.push_back(id);
  const auto every = query(all_);
  EXPECT_EQ(ids_of(every), in_layer_order);
  for (const Delivered& one : every) {
    if (one.id != b) continue;
    EXPECT_EQ(one.text, "b");
    EXPECT_EQ(one.parts, (std::vector<Part>{{{2, 2}}}));
  }

  // Requested graphics come in the order of the request, c before a. The removed b and the one
  // outside the extent are requested too and drop out without ending the query.
  layer_->remove_graphic(b);
  EXPECT_EQ(ids_of(query(all_, -1, {c, b, a, outside})), (std::vector<std::int64_t>{c, a}));

  // Those the engine already holds are passed over.
  struct Knows_c : Labeling::Feature_recognizer {
    int c;
    explicit Knows_c(int id) : c(id) {}
    bool is_feature_known(const Feature_data::Id& id) override { return id.feature == c; }
  };
  recognizer_ = std::make_shared<Knows_c>(c);
  // b is removed, c is known and the last one lies outside, which leaves a.
  EXPECT_EQ(ids_of(query(all_)), (std::vector<std::int64_t>{a}));
}

TEST_P(Label_data_source_query, each_geometry_gives_its_parts_within_the_extent) {
  const Geometry::Envelope_2D view(0, 0, 100, 100);
  struct Row {
    const char* what;
    std::shared_ptr<Geometry::Geometry> geometry;
    std::vector<Part> parts;  // none: no feature
  };
  // The extent's edges count as inside, so (100, 0) is delivered. A multipoint loses single
  // points: (200, 2) is dropped and the other three stay, each as its own part. Paths are kept or
  // dropped whole and not clipped, so the line from x = -10 keeps its outside vertex. Polygon
  // rings come back closed: four vertices give five points, the first repeated at the end. An
  // envelope gives no feature even when it lies fully in view.
  const Row rows[] = {
      {"point", source_point(10, 20), {{{10, 20}}}},
      {"point on the edge", source_point(100, 0), {{{100, 0}}}},
      {"point outside", source_point(101, 50), {}},
      {"empty point", std::make_shared<Geometry::Point>(), {}},
      {"multipoint", multi_point({{1, 1}, {200, 2}, {3, 3}, {4, 4}}), {{{1, 1}}, {{3, 3}}, {{4, 4}}}},
      {"multipoint of one", multi_point({{5, 6}}), {{{5, 6}}}},
      {"empty multipoint", multi_point({}), {}},
      {"polyline", paths<Geometry::Polyline>({{{-10, 10}, {50, 10}}}), {{{-10, 10}, {50, 10}}}},
      {"polyline of two paths, one outside",
       paths<Geometry::Polyline>({{{1, 1}, {2, 2}, {3, 1}}, {{500, 500}, {600, 600}}, {{4, 4}, {5, 5}}}),
       {{{1, 1}, {2, 2}, {3, 1}}, {{4, 4}, {5, 5}}}},
      {"polygon with a hole",
       paths<Geometry::Polygon>({{{0, 0}, {0, 90}, {90, 90}, {90, 0}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}}}),
       {{{0, 0}, {0, 90}, {90, 90}, {90, 0}, {0, 0}}, {{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}}}},
      {"polygon outside", paths<Geometry::Polygon>({{{200, 200}, {200, 290}, {290, 290}}}), {}},
      {"envelope", std::make_shared<Geometry::Envelope>(Geometry::Envelope_2D(1, 1, 2, 2)), {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    layer_->remove_all_graphics();
    const int id = add(row.geometry, row.what);
    const auto delivered = query(view);
    if (row.parts.empty()) {
      EXPECT_TRUE(delivered.empty());
      continue;
    }
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].id, id);
    EXPECT_EQ(delivered[0].text, row.what);
    EXPECT_EQ(delivered[0].parts, row.parts);
  }
}

// A world 1000 wide: a point beyond the east edge is labelled where it shows
// at the west edge, and one the second envelope holds stays as it is.
TEST_P(Label_data_source_query, points_move_across_the_wrap_line) {
  const double w = 1000;
  // With w = 1000 the view straddles the wrap line: west covers x from -500 to -450, and east from
  // 450 to 500.
  const Geometry::Envelope_2D west(-w / 2, 0, -w / 2 + 50, 100);
  const Geometry::Envelope_2D east(w / 2 - 50, 0, w / 2, 100);
  // 510 - 1000 = -490 falls in west, and for the next graphic -510 + 1000 = 490 falls in east.
  add(source_point(w / 2 + 10, 5), "beyond east");
  add(source_point(-w / 2 - 10, 6), "beyond west");
  add(source_point(w / 2 - 10, 7), "east");
  // Two worlds have to be taken off here: 1520 - 2 * 1000 = -480. A single step would leave the
  // point at 520, outside both envelopes.
  add(source_point(3 * w / 2 + 20, 8), "a world further");
  std::map<std::string, std::vector<Part>> found;
  for (const Delivered& one : query(west, w, {}, &east)) found[one.text] = one.parts;
  EXPECT_EQ(found, (std::map<std::string, std::vector<Part>>{{"beyond east", {{{-w / 2 + 10, 5}}}},
                                                            {"beyond west", {{{w / 2 - 10, 6}}}},
                                                            {"east", {{{w / 2 - 10, 7}}}},
                                                            {"a world further", {{{-w / 2 + 20, 8}}}}}));
  // Without wrap-around nothing moves.
  EXPECT_EQ(query(west, -1, {}, &east).size(), 1u);
}

TEST_P(Label_data_source_query, width_comes_from_the_symbol_and_failures_are_passed_over) {
  Symbol_test::Points_scale scale(144, 72);
  const auto small = marker(10);
  const auto large = marker(20);
  const int a = add(source_point(1, 1), "a", small);
  add(source_point(2, 2), "b", nullptr);
  const int c = add(source_point(3, 3), "c", large);
  const auto failing = std::make_shared<Failing_symbol>();
  add(source_point(4, 4), "d", failing);
  // Armed only now, so that adding succeeds and the throw comes from the query's own measuring.
  failing->armed = true;
  // The failing graphic has others added before and after it, so whatever the layer's order, the
  // query must go on past the exception to deliver them all.
  const int e = add(source_point(5, 5), "e", small);
  std::map<std::int64_t, double> widths;
  for (const Delivered& one : query(all_)) widths[one.id] = one.width;
  // The expected width is twice the longer side of the symbol's box: a box 10 wide and 8 high
  // gives 2 * 10 = 20.
  const auto side = [](const std::shared_ptr<Symbol>& symbol) {
    const Geometry::Envelope_2D box = symbol->get_inflate_envelope();
    return 2 * std::max(box.xmax - box.xmin, box.ymax - box.ymin);
  };
  // Backs the comparison below, which would prove little if the boxes had no size.
  EXPECT_GT(side(small), 0);
  EXPECT_EQ(widths, (std::map<std::int64_t, double>{{a, side(small)}, {c, side(large)}, {e, side(small)}}));
}

TEST_P(Label_data_source_query, text_evaluates_the_expression_over_the_graphic_attributes) {
  // Replaces the fixture's class before query hands it to the source. CONCAT joins the two fields
  // with a space between them, and the int 12 appears without decimals.
  label_class_ = Labeling::Label_class::create(std::make_shared<Label_text_symbol>(), "[NAME] CONCAT \" \" CONCAT [NUMBER]");
  const int id = add(source_point(1, 1), "Main St");
  layer_->set_attribute(id, "NUMBER", Variant(12), Graphics_container::symbology_may_change);
  const auto delivered = query(all_);
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].text, "Main St 12");
}

TEST_P(Label_data_source_query, a_gone_layer_yields_nothing) {
  add(source_point(1, 1), "a");
  Labeling::Extent_properties extent;
  extent.extent.first = all_;
  // Set while the layer still exists, so that the first check covers a layer that goes away in the
  // middle of a query.
  source_->set_query(*label_class_, extent, {}, nullptr);
  // Gives up the test's owning pointer. The source must not keep the layer alive, or the graphic
  // would still be delivered below.
  layer_.reset();
  Labeling::Feature_data_ record(*label_class_);
  EXPECT_FALSE(source_->get_next_feature(record));
  EXPECT_TRUE(query(all_).empty());
}

// The label update thread reads graphics while host threads change them: a
// graphic renamed or removed during a query gives its old or new text, or no
// feature, and never a read of what the change freed (AddressSanitizer).
TEST_P(Label_data_source_query, queries_read_graphics_that_other_threads_rename_and_remove) {
  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int i = 0; i < 3000; ++i) {
      // The length matters: short strings are commonly kept inside std::string itself, where a
      // late read wouldn't touch a freed buffer of their own.
      const int id = add(source_point(1, 1), "a long enough name to live on the heap " + std::to_string(i));
      layer_->set_attribute(id, "NAME", Variant("another name, as long, on the heap " + std::to_string(i)),
                            Graphics_container::symbology_unchanged);
      layer_->remove_graphic(id);
    }
    done = true;
  });
  // How many features the queries catch depends on timing, so the count is not checked.
  std::size_t delivered = 0;
  while (!done.load()) delivered += query(all_).size();
  // Joined before the final query, which can then rely on every graphic having been removed.
  host.join();
  EXPECT_TRUE(query(all_).empty());
  (void)delivered;
}

// A move changes the held geometry in place under the layer's lock: the
// label update thread reads a copy, at the old place or the new, never one
// being changed (ThreadSanitizer).
TEST_P(Label_data_source_query, queries_read_graphics_that_other_threads_move) {
  const int id = add(source_point(1, 1), "moved");
  std::atomic<bool> done{false};
  std::thread host([&] {
    // Odd steps move the point to (3, 3) and even ones to (1, 1), so x and y are equal at rest and
    // a half-done move such as (3, 1) can be told apart.
    for (int i = 0; i < 3000; ++i) layer_->move_graphic(id, i % 2 ? 3 : 1, i % 2 ? 3 : 1);
    done = true;
  });
  int elsewhere = 0;
  while (!done.load()) {
    for (const Delivered& one : query(all_)) {
      // at() throws if a feature came without a part or a point, so an empty copy doesn't go
      // unnoticed.
      const std::pair<double, double> p = one.parts.at(0).at(0);
      if (!((p.first == 1 && p.second == 1) || (p.first == 3 && p.second == 3))) ++elsewhere;
    }
  }
  host.join();
  EXPECT_EQ(elsewhere, 0);
}

// This maker and canvas_layer set their layers up with the same spatial reference, so the suite
// can demand the same results of both.
std::shared_ptr<Graphics_container> gpu_layer() {
  auto layer = Graphics_layer::create(nullptr);
  layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
  return layer;
}

std::shared_ptr<Graphics_container> canvas_layer() {
  auto layer = Graphics_canvas_layer::create(nullptr);
  layer->initialize(Geometry::Spatial_reference::create(3857), nullptr, nullptr);
  return layer;
}

// Runs every TEST_P above once per layer; the first of the pair goes into the test's name, so a
// failure tells which layer it came from.
INSTANTIATE_TEST_SUITE_P(Both_layers, Label_data_source_query,
                         ::testing::Values(std::make_pair("gpu", Layer_maker(gpu_layer)),
                                           std::make_pair("canvas", Layer_maker(canvas_layer))),
                         [](const auto& info) { return std::string(info.param.first); });

// Symbols have no lock of their own: the GPU layer measures its graphics'
// symbols under its lock (a path pick recomputes the reach of them all), so
// the label update thread must measure them under that lock too. Each graphic
// comes with a fresh symbol, never measured, which both threads may be the
// first to build (ThreadSanitizer).
TEST(Label_data_source_symbols, are_measured_under_the_layer_lock_while_picks_measure_them) {
  auto map = Graphics_test::make_map(64, 48);
  auto layer = Graphics_test::make_layer();
  map->add_layer(layer);
  const auto source = std::make_shared<Graphics_container_label_data_source>(layer);
  const auto label_class = Labeling::Label_class::create(std::make_shared<Label_text_symbol>(), "[NAME]");
  Labeling::Extent_properties extent;
  extent.extent.first = Geometry::Envelope_2D(-1000, -1000, 1000, 1000);
  constexpr int k_graphics = 300;
  std::atomic<bool> done{false};
  std::thread host([&] {
    for (int i = 0; i < k_graphics; ++i) {
      // marker makes a new symbol on each turn, in sizes from 4 to 23 (4 + 19), so no box measured
      // for an earlier graphic can be reused.
      const int id = layer->add_graphic(Graphic_2D::create(marker(4 + i % 20), source_point(i % 60, i % 40)));
      layer->set_attribute(id, "NAME", Variant(std::to_string(i)), Graphics_container::symbology_may_change);
      // The pick makes the host thread measure symbols while the loop below does the same through
      // the source.
      layer->pick(32, 24, 4, 4, 1);
    }
    done = true;
  });
  std::size_t delivered = 0;
  Labeling::Feature_data_ record(*label_class);
  while (!done.load()) {
    source->set_query(*label_class, extent, {}, nullptr);
    while (source->get_next_feature(record)) {
      EXPECT_GT(record.get_width_pixel(), 0);
      ++delivered;
    }
  }
  host.join();
  // Nothing changes any more after the join, so this query has an exact answer: all 300 graphics,
  // none passed over.
  source->set_query(*label_class, extent, {}, nullptr);
  std::size_t last = 0;
  while (source->get_next_feature(record)) ++last;
  EXPECT_EQ(last, std::size_t(k_graphics));
  (void)delivered;
}

// The callback on a layer has the engine read added, changed and removed
// graphics again; a gone engine makes it do nothing.
TEST(Label_data_source_callback, the_engine_reads_changed_graphics_again) {
  for (const Layer_maker& make : {Layer_maker(gpu_layer), Layer_maker(canvas_layer)}) {
    // Declared before the engine that is created on it, so that it is destroyed after the engine.
    Labeling::Testing::Recording_layer labels;
    auto engine = Labeling::Label_engine::create(labels);
    const auto layer = make();
    const auto source = std::make_shared<Graphics_container_label_data_source>(layer);
    // The id returned here ties the label class and the callback to this source; with a different
    // one the callback would report changes for the wrong source.
    const int source_id = engine->schedule_add_data_source(source);
    engine->schedule_add_label_class(
        Labeling::Label_class::create(std::make_shared<Labeling::Testing::Fixed_symbol>(), "[NAME]"), source_id);
    const auto callback = std::make_shared<Graphics_container_label_data_source_callback>(engine, source_id);
    EXPECT_EQ(callback->data_source_id(), source_id);
    layer->add_content_changed_callback(callback);
    engine->schedule_reload_extent(Labeling::Testing::extent(0, 0, 1000, 1000), 10000, 1, 0, -1);
    // Works off what the scheduling calls above left pending, so that events seen after the next
    // adds can only come from the callback.
    engine->update_labels();
    EXPECT_FALSE(engine->has_pending_events());

    const auto named = [&](double x, const std::string& name) {
      const int id = layer->add_graphic(Graphic_2D::create(marker(), source_point(x, 500)));
      layer->set_attribute(id, "NAME", Variant(name), Graphics_container::symbology_may_change);
      return id;
    };
    const int a = named(100, "a");
    named(600, "b");
    EXPECT_TRUE(engine->has_pending_events());
    engine->update_labels();
    EXPECT_EQ(labels.shown(), (Strings{"a", "b"}));

    // The graphic keeps its id, so the new text has to replace "a" rather than stand beside it.
    layer->set_attribute(a, "NAME", Variant(std::string("a2")), Graphics_container::symbology_may_change);
    engine->update_labels();
    EXPECT_EQ(labels.shown(), (Strings{"a2", "b"}));

    layer->remove_graphic(a);
    engine->update_labels();
    EXPECT_EQ(labels.shown(), (Strings{"b"}));

    // The callback stays registered and is called by the next add with its engine gone.
    engine.reset();
    named(700, "c");  // reported to nobody
    layer->remove_content_changed_callback(callback);
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
