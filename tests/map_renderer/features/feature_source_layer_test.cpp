// Feature layers over a generated feature cache: renderers from the service
// description (unique values, class breaks, unreadable ones falling back to
// the default symbol), the fields they need, the row requests to the host,
// and on real GL frames the drawing, the selection colour, hidden rows,
// edits redrawn in their chunks and picks by point and box checked against
// GEOS intersections of the same geometries.
#include "map_renderer/features/feature_source_layer.h"

#include <boost/uuid/uuid.hpp>
#include <geos_c.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "geometry/model/polygon.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "labeling/classes/label_class.h"
#include "labeling/families/feature_data.h"
#include "map_renderer/canvas/canvas_drawable.h"
#include "map_renderer/canvas/image_drawable.h"
#include "map_renderer/core/layer_manager.h"
#include "map_renderer/core/map.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/features/feature_source_layer_labeling.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/symbols/text_symbol.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/view/display_properties.h"
#include "tests/map_renderer/features/feature_cache_test_support.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/graphics/label_layer_test_access.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Feature_cache_test::json;
using Feature_cache_test::message_of;
using Geometry::Envelope_2D;
using Test_support::Pixel_box;
using Test_support::region_is;
using Test_support::Rgba;
using Test_support::Rgba_image;

// The palette of the fixture symbols, which the tests compare read-back pixels against. White is
// the empty map, so it is expected wherever no parcel is drawn.
const Rgba k_white{255, 255, 255, 255};
const Rgba k_red{255, 0, 0, 255};
const Rgba k_blue{0, 0, 255, 255};
const Rgba k_green{0, 255, 0, 255};
const Rgba k_yellow{255, 255, 0, 255};

// An opaque solid fill without an outline member, so nothing is drawn along the polygon's edge;
// picks_reach_as_far_as_the_outline_draws relies on that for its plain squares.
std::string fill_json(int r, int g, int b) {
  return R"({"type": "kaldoSFS", "style": "kaldoSFSSolid", "color": [)" + std::to_string(r) + "," +
         std::to_string(g) + "," + std::to_string(b) + R"(, 255]})";
}

// KIND 1 is red and KIND 2 blue; another kind, such as the 7 used below, matches no entry and
// takes the green default.
const std::string k_unique_values = R"({"type": "uniqueValue", "field1": "KIND", "defaultSymbol": )" +
                                    fill_json(0, 255, 0) + R"(, "uniqueValueInfos": [{"value": "1", "symbol": )" +
                                    fill_json(255, 0, 0) + R"(}, {"value": "2", "symbol": )" + fill_json(0, 0, 255) +
                                    "}]}";
// VALUE from 0 up to 10 is green and on up to 100 yellow, so the rows' default value of 5 draws
// green and an update to 50 turns a parcel yellow.
const std::string k_class_breaks = R"({"type": "classBreaks", "field": "VALUE", "minValue": 0, "classBreakInfos": [)"
                                   R"({"classMaxValue": 10, "symbol": )" +
                                   fill_json(0, 255, 0) + R"(}, {"classMaxValue": 100, "symbol": )" +
                                   fill_json(255, 255, 0) + "}]}";

// A polygon layer in Web Mercator over 0…512 × 0…256 with a kind, a value
// and a name, drawn by the renderer JSON given (or none).
std::string parcels_json(const std::string& renderer, const std::string& labeling = "null", int id = 0) {
  // The id goes into the name too ("Parcels0", "Parcels1"), so several of these layers can share
  // one cache under different names. The labeling is pasted in as raw JSON, and an empty renderer
  // text leaves the member out instead of writing null.
  return R"({"id": )" + std::to_string(id) + R"(, "name": "Parcels)" + std::to_string(id) +
         R"(", "type": "Feature Layer", "geometryType": "kaldoGeometryPolygon",
    "objectIdField": "OBJECTID", "capabilities": "Create,Delete,Query,Update,Editing",
    "extent": {"xmin": 0, "ymin": 0, "xmax": 512, "ymax": 256, "spatialReference": {"wkid": 3857}},
    "drawingInfo": {"labelingInfo": )" +
         labeling + (renderer.empty() ? std::string() : ", \"renderer\": " + renderer) + R"(},
    "fields": [
      {"name": "OBJECTID", "type": "kaldoFieldTypeOID", "editable": false, "nullable": false},
      {"name": "KIND", "type": "kaldoFieldTypeInteger", "editable": true, "nullable": true},
      {"name": "VALUE", "type": "kaldoFieldTypeDouble", "editable": true, "nullable": true},
      {"name": "NAME", "type": "kaldoFieldTypeString", "length": 20, "editable": true, "nullable": true},
      {"name": "Shape", "type": "kaldoFieldTypeGeometry", "editable": true}]})";
}

// The corners are map units and the sides may differ. The result is held as the base Geometry, the
// form the "Shape" field value takes.
std::shared_ptr<Geometry::Geometry> square(double xmin, double ymin, double xmax, double ymax) {
  return Graphics_test::box(xmin, ymin, xmax, ymax);
}

// Counts the failure reports a layer makes.
struct Failure_counter : Feature_source_layer::Drawing_info_failure_callback {
  void drawing_info_failed(const std::string& message) override { messages.push_back(message); }
  std::vector<std::string> messages;
};

// Records the host's row requests.
struct Request_recorder : Feature_source_layer::Request_data_callback {
  // The lock lets the request arrive on another thread while the test waits. Ids and extent are
  // added under the same lock, so the entries at one index of both vectors belong to the same
  // request.
  void fetch_features(const std::deque<long long>& ids, const Envelope_2D& extent, double) override {
    std::lock_guard<std::mutex> lock(mutex);
    requests.push_back(std::vector<long long>(ids.begin(), ids.end()));
    extents.push_back(extent);
    done.notify_all();
  }
  // Waits for the n-th request (false after two seconds).
  bool wait_for(std::size_t n) {
    // The predicate is tested before waiting, so a request that came earlier returns at once, and
    // a spurious wake-up goes back to waiting.
    std::unique_lock<std::mutex> lock(mutex);
    return done.wait_for(lock, std::chrono::seconds(2), [&] { return requests.size() >= n; });
  }
  // Guards both vectors; hold it when reading them while further requests may still arrive.
  std::mutex mutex;
  std::condition_variable done;
  std::vector<std::vector<long long>> requests;
  std::vector<Envelope_2D> extents;
};

// Sources and layers on a cache file of the test's own, with neither map nor GL, for what can be
// checked without drawing.
class Feature_layer_cache : public ::testing::Test {
 protected:
  // The first call creates the cache and later ones add to it. The new source is fetched as the
  // last one, so index has to be the next free position; otherwise an older source would come
  // back. The index is independent of the description's id.
  std::shared_ptr<Feature_cache::Feature_source> add_source(const std::string& description, int index = 0) {
    if (!cache_) cache_ = Feature_cache::create(path_, false);
    cache_->insert_feature_source(json(description), index, Geometry::Spatial_reference::create(3857));
    return cache_->get_feature_sources().back();
  }
  // Returns the new row's object id. The defaults let a test name just the fields it checks; a
  // value of 5 lies in the lowest class break.
  long long add_row(const std::shared_ptr<Feature_cache::Feature_source>& source,
                    const std::shared_ptr<Geometry::Geometry>& shape, int kind, double value = 5,
                    const std::string& name = "P") {
    Feature_cache::Data_source::Field_values values;
    values["Shape"] = shape;
    values["KIND"] = kind;
    values["VALUE"] = value;
    values["NAME"] = name;
    return source->insert_row_(values, false);
  }
  // The order matters: path_ is built from dir_, and cache_, being declared last, is released
  // before the directory is removed.
  Feature_cache_test::Temp_folder dir_;
  std::string path_ = dir_.file("parcels.geodatabase");
  std::shared_ptr<Feature_cache> cache_;
};

// --- Without a map ---------------------------------------------------------------

TEST(Feature_source_layer_where, ids_become_numbers_up_to_999) {
  // The ids are written as quoted literals, negative ones included, and a column name holding a
  // space is put in double quotes to stay one identifier.
  std::vector<long long> ids{3, -1, 42};
  EXPECT_EQ(Feature_source_layer::ids_where_clause_("OBJECTID", ids), "OBJECTID IN ('3','-1','42')");
  EXPECT_EQ(Feature_source_layer::ids_where_clause_("Object id", {7}), "\"Object id\" IN ('7')");
  // The limit counts entries, not distinct ids: 999 copies of 1 still give a clause, and one more
  // copy gives none.
  ids.assign(999, 1);
  EXPECT_NE(Feature_source_layer::ids_where_clause_("OBJECTID", ids), "");
  ids.push_back(1);
  EXPECT_EQ(Feature_source_layer::ids_where_clause_("OBJECTID", ids), "") << "1000 ids are filtered row by row";
  // No ids and too many ids both give the empty text, so a caller must look at the list itself to
  // tell "no restriction" from "filter the rows yourself".
  EXPECT_EQ(Feature_source_layer::ids_where_clause_("OBJECTID", {}), "");
}

TEST_F(Feature_layer_cache, unreadable_drawing_info_draws_with_the_default_symbol_and_says_so_once) {
  struct Case {
    const char* what;
    std::string renderer;
    std::string labeling;
  };
  // In the first five the renderer is at fault, in the last the labeling alone while its renderer
  // reads. The rotation expression lacks its closing bracket, and the picture data is not valid
  // base64.
  const Case cases[] = {
      {"unknown renderer type", R"({"type": "heatmap"})", "null"},
      {"bad rotation", R"({"type": "simple", "rotationExpression": "[ANGLE", "symbol": )" + fill_json(1, 2, 3) + "}",
       "null"},
      {"unknown symbol type", R"({"type": "simple", "symbol": {"type": "kaldoXYZ"}})", "null"},
      {"undecodable picture", R"({"type": "simple", "symbol": {"type": "kaldoPMS", "imageData": "!!!"}})", "null"},
      {"renderer no object", R"([1, 2])", "null"},
      {"labeling no array", k_unique_values, R"({"a": 1})"},
  };
  int index = 0;
  for (const Case& c : cases) {
    std::shared_ptr<Feature_cache::Feature_source> source;
    // The insertion itself has to succeed: a bad description is kept as text in
    // drawing_info_failure rather than thrown, so the rows stay usable.
    ASSERT_EQ(message_of([&] { source = add_source(parcels_json(c.renderer, c.labeling, index), index); }), "")
        << c.what;
    // Each case stays in the cache, so the next source must go in one position further on for
    // add_source to return it.
    ++index;
    EXPECT_FALSE(source->drawing_info_failure.empty()) << c.what;
    auto failures = std::make_shared<Failure_counter>();
    // The callback is handed over at creation because the report is already expected when
    // initialize returns.
    auto layer = Feature_source_layer::create(nullptr, failures);
    layer->initialize(source);
    ASSERT_TRUE(layer->renderer()) << c.what;
    EXPECT_TRUE(layer->is_drawable_()) << c.what;
    EXPECT_EQ(failures->messages.size(), 1u) << c.what;
    // A null renderer asks for the source's own again. That goes back over the same failed
    // description, which must not be reported a second time.
    layer->set_renderer(nullptr);
    EXPECT_EQ(failures->messages.size(), 1u) << c.what;
  }
  // A readable description reports nothing.
  auto failures = std::make_shared<Failure_counter>();
  auto layer = Feature_source_layer::create(nullptr, failures);
  // After the six cases index is 6, the next free position, while the description carries id 9.
  layer->initialize(add_source(parcels_json(k_unique_values, "null", 9), index));
  EXPECT_TRUE(failures->messages.empty());
  EXPECT_EQ(layer->renderer()->renderer_type(), Renderer_type::unique_value);
}

TEST_F(Feature_layer_cache, renderers_must_read_fields_of_the_table) {
  auto layer = Feature_source_layer::create(nullptr);
  EXPECT_EQ(message_of([&] { layer->set_renderer(nullptr); }), "") << "before initialize nothing changes";
  layer->initialize(add_source(parcels_json(k_unique_values)));
  EXPECT_EQ(message_of([&] { layer->initialize(layer->feature_source()); }), "Layer has already been initialized!");
  // Takes the change flag as it stands after initialize, so the check that follows sees the effect
  // of set_renderer alone.
  layer->take_changed_();
  layer->set_renderer(nullptr);
  EXPECT_FALSE(layer->changed()) << "the source's renderer is in use already";

  // Kept to show that a refused renderer leaves the old one in place: the comparison below is of
  // the pointer, not of equal content.
  const auto before = layer->renderer();
  const std::string missing = R"({"type": "uniqueValue", "field1": "NOPE", "uniqueValueInfos": []})";
  EXPECT_EQ(message_of([&] { layer->set_renderer(Renderer::create(missing)); }), "Field \"NOPE\" does not exist.");
  EXPECT_EQ(layer->renderer(), before);

  // Another case is accepted, but the display fields compare exactly.
  const std::string other_case = R"({"type": "uniqueValue", "field1": "kind", "field2": "OBJECTID",
                                     "fieldDelimiter": ",", "uniqueValueInfos": []})";
  // Here "kind" passes the check against the table's KIND, yet the display fields hold just
  // OBJECTID, the one name spelled as in the table, hence a count of 1.
  layer->set_renderer(Renderer::create(other_case));
  EXPECT_TRUE(layer->changed());
  std::vector<std::string> fields;
  EXPECT_EQ(layer->query_display_fields(fields), 1u);
  EXPECT_EQ(fields, std::vector<std::string>{"OBJECTID"});
}

// --- On a map and real GL ----------------------------------------------------------

class Feature_layer_GL : public Test_support::Gl_test {
 protected:
  // Two chunks wide, one high: map units 0…512 × 0…256, one per pixel.
  static constexpr int k_width = 512;
  static constexpr int k_height = 256;

  // The members, map included, exist before this body runs. The cache starts without sources, so a
  // test calls show, adds its rows and then calls add_layer.
  Feature_layer_GL() : frame_(k_width, k_height) {
    frame_.bind();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
    cache_ = Feature_cache::create(path_, false);
  }
  // Members die in reverse order of declaration, so left alone the map would outlive the device
  // and the frame. Taking off the layer and releasing the map here ends both while GL objects and
  // cache are still there. A test that adds layers without layer_ has to remove them itself.
  ~Feature_layer_GL() override {
    if (layer_ && map_) map_->remove_layer(0);
    map_.reset();
  }

  // Makes the source but no layer yet. It goes in at position 0, so it is meant for one call per
  // test; the source is then both first and last.
  void show(const std::string& renderer, const std::string& labeling = "null") {
    cache_->insert_feature_source(json(parcels_json(renderer, labeling)), 0,
                                  Geometry::Spatial_reference::create(3857));
    source_ = cache_->get_feature_sources().back();
  }
  // Like add_row of the other fixture but without a NAME. The id returned is what selections,
  // updates and picks refer to; in an empty table the first one is 1, which a test below uses
  // literally.
  long long add(const std::shared_ptr<Geometry::Geometry>& shape, int kind, double value = 5) {
    Feature_cache::Data_source::Field_values values;
    values["Shape"] = shape;
    values["KIND"] = kind;
    values["VALUE"] = value;
    return source_->insert_row_(values, false);
  }
  // The layer must be initialized with its source before it can serve a map; pick, for one,
  // refuses an uninitialized layer and an unbound one with different messages.
  void add_layer() {
    layer_ = Feature_source_layer::create(nullptr);
    layer_->initialize(source_);
    map_->add_layer(layer_);
  }
  // Binds the frame anew, since the read-back has to see the target the map has just drawn into.
  Rgba_image draw() {
    frame_.bind();
    map_->draw(device_);
    return frame_.read_back();
  }
  // The first canvas among the map's drawables, other kinds being skipped by the cast. Null while
  // the map has none, which settle allows for.
  std::shared_ptr<Canvas_drawable> drawable() const {
    for (const auto& item : map_->layer_manager()->drawables()) {
      if (auto canvas = std::dynamic_pointer_cast<Canvas_drawable>(item.drawable)) return canvas;
    }
    return nullptr;
  }
  // Pulses the map until two rounds in a row publish nothing and find the canvas idle, then draws
  // the final frame. One quiet round is not enough: quiet, published, quiet, quiet counts 1, 0, 1,
  // 2 and ends at the fourth. The cap on rounds turns a map that stays busy into a failed check
  // instead of a hang.
  Rgba_image settle() {
    int quiet = 0;
    for (int i = 0; i < 100000 && quiet < 2; ++i) {
      // Time passes by this manual step alone, so how far the clock has moved depends on the
      // number of rounds and not on the machine's speed.
      clock_.advance(1.0);
      const bool published = map_->on_pulse_();
      if (published) draw();
      const auto canvas = drawable();
      const bool busy = canvas && canvas->processing_();
      quiet = !published && !busy ? quiet + 1 : 0;
      // While the canvas is processing, give up the time slice so that other threads can get on
      // with it.
      if (busy) std::this_thread::yield();
    }
    return draw();
  }
  // Map y grows upwards and image rows downwards, so top and bottom change places: y 22 to 98
  // becomes rows 158 to 234. It holds for the initial view, one unit per pixel from the origin,
  // and not after a pan.
  static Pixel_box box_of(double xmin, double ymin, double xmax, double ymax) {
    return Pixel_box{int(xmin), int(k_height - ymax), int(xmax), int(k_height - ymin)};
  }

  // Declared first, so the clock exists before the map is made and is destroyed after it.
  Testing::Manual_clock clock_;
  Feature_cache_test::Temp_folder dir_;
  std::string path_ = dir_.file("parcels.geodatabase");
  std::shared_ptr<Feature_cache> cache_;
  std::shared_ptr<Feature_cache::Feature_source> source_;
  std::shared_ptr<Map> map_ = Graphics_test::make_map(k_width, k_height);
  Test_support::Gl_frame frame_;
  std::shared_ptr<HAL::Device> device_;
  std::shared_ptr<Feature_source_layer> layer_;
};

TEST_F(Feature_layer_GL, unique_values_and_class_breaks_from_the_service_description) {
  show(k_unique_values);
  add(square(20, 20, 100, 100), 1);
  add(square(150, 20, 230, 100), 2);
  add(square(300, 20, 380, 100), 7);
  add_layer();
  Rgba_image image = settle();
  // The regions checked are two pixels smaller on each side than the 80-unit squares, which keeps
  // blended edge pixels out of the comparison.
  EXPECT_TRUE(region_is(image, box_of(22, 22, 98, 98), k_red));
  EXPECT_TRUE(region_is(image, box_of(152, 22, 228, 98), k_blue));
  EXPECT_TRUE(region_is(image, box_of(302, 22, 378, 98), k_green)) << "the default symbol";
  EXPECT_TRUE(region_is(image, box_of(102, 102, 510, 254), k_white));

  layer_->set_renderer(Renderer::create(k_class_breaks));
  // Row 1 is the first square. Its value goes from 5 to 50 and so from the green class into the
  // yellow one, while the second square keeps 5 and turns from blue to green.
  layer_->feature_source()->update_row(1, {{"VALUE", 50.0}});
  image = settle();
  EXPECT_TRUE(region_is(image, box_of(22, 22, 98, 98), k_yellow));
  EXPECT_TRUE(region_is(image, box_of(152, 22, 228, 98), k_green));
}

TEST_F(Feature_layer_GL, selection_colour_and_hidden_rows) {
  show(k_unique_values);
  const long long a = add(square(40, 40, 120, 120), 1);
  const long long b = add(square(300, 40, 380, 120), 2);
  add_layer();
  layer_->set_selection_color(Cim_rasterizer::Color_RGBA(255, 0, 255, 255));
  settle();

  // Selecting and hiding take effect on the layer's lists at once, before a pulse. Ids without a
  // row, 12345 and 999, are dropped rather than remembered, so they would not show up later.
  layer_->select_row(a, true);
  layer_->select_row(12345, true);  // no such row
  EXPECT_EQ(layer_->selected_rows(), std::vector<long long>{a});
  layer_->set_row_hidden(b, true);
  layer_->set_row_hidden(999, true);
  EXPECT_EQ(layer_->hidden_rows(), std::vector<long long>{b});
  Rgba_image image = settle();
  // Wide limits, so that blended pixels at the halo's rim count too, yet neither the red of kind 1
  // nor the blue of kind 2 passes.
  const auto magenta = [](const Rgba& c) { return c.r > 200 && c.g < 60 && c.b > 200; };
  // The box around all magenta pixels. It must reach at least from 40 to 120, the selected
  // square's sides, and stay less than 20 pixels beyond its left side.
  const Pixel_box halo = Test_support::bounding_box(image, magenta);
  ASSERT_FALSE(halo.empty()) << "the selection is drawn in the layer's colour";
  EXPECT_LE(halo.left, 40);
  EXPECT_GE(halo.right, 120);
  EXPECT_GT(halo.left, 20) << "and only around the selected row";
  // Looks ten pixels further out than the square, so a leftover edge would be noticed as well.
  EXPECT_TRUE(region_is(image, box_of(290, 30, 390, 130), k_white)) << "the hidden row is gone";

  layer_->unselect_all_rows();
  layer_->unhide_all_rows();
  image = settle();
  EXPECT_TRUE(Test_support::bounding_box(image, magenta).empty());
  EXPECT_TRUE(region_is(image, box_of(302, 42, 378, 118), k_blue));
}

TEST_F(Feature_layer_GL, selecting_rows_replaces_or_adds) {
  show(k_unique_values);
  const long long one = add(square(10, 10, 50, 50), 1);
  const long long two = add(square(100, 10, 140, 50), 1);
  const long long three = add(square(200, 10, 240, 50), 1);
  add_layer();
  // False replaces the selection and true adds to it. After {one, two} comes {two, three, 77}: one
  // is dropped, two stays, and 77 is ignored for lack of a row.
  layer_->select_rows({one, two}, false);
  layer_->select_rows({two, three, 77}, false);
  std::vector<long long> selected = layer_->selected_rows();
  // Sorted before comparing, so the test does not depend on the order in which the layer lists its
  // selection.
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<long long>{two, three}));
  layer_->select_rows({one}, true);
  selected = layer_->selected_rows();
  std::sort(selected.begin(), selected.end());
  EXPECT_EQ(selected, (std::vector<long long>{one, two, three}));
  layer_->unselect_rows({two});
  EXPECT_EQ(layer_->selected_rows().size(), 2u);
}

TEST_F(Feature_layer_GL, an_edit_redraws_only_the_chunks_it_touches) {
  show(k_unique_values);
  add(square(20, 20, 100, 100), 1);
  // Chunks are 256 units wide: the first square, x 20 to 100, lies in the left one and this, x 300
  // to 400, in the right one, so an edit here has no reason to touch the left.
  const long long right = add(square(300, 150, 400, 200), 1);
  add_layer();
  settle();
  // A copy taken before the edit. The entries are compared by identity afterwards: an equal one
  // means the chunk was kept, a different one that it was drawn again.
  const auto before = drawable()->current_container()->chunks();
  ASSERT_EQ(before.size(), 2u);
  // The shape stays the same; the new kind alone has to bring the redraw, from red to blue.
  source_->update_row(right, {{"KIND", 2}});
  const Rgba_image image = settle();
  const auto after = drawable()->current_container()->chunks();
  ASSERT_EQ(after.size(), 2u);
  EXPECT_EQ(after.begin()->second, before.begin()->second) << "the left chunk stays";
  EXPECT_NE(after.rbegin()->second, before.rbegin()->second) << "the right chunk is new";
  EXPECT_TRUE(region_is(image, box_of(22, 22, 98, 98), k_red));
  EXPECT_TRUE(region_is(image, box_of(302, 152, 398, 198), k_blue));

  // A deleted row disappears.
  source_->delete_rows_({right}, false);
  EXPECT_TRUE(region_is(settle(), box_of(290, 140, 410, 210), k_white));
}

TEST_F(Feature_layer_GL, labels_are_placed_without_overlaps) {
  show(k_unique_values, R"([{"labelExpression": "[NAME]", "labelPlacement": "kaldoServerPolygonPlacementAlwaysHorizontal",
      "symbol": {"type": "kaldoTS", "color": [0, 0, 0, 255], "font": {"family": "DejaVu Sans", "size": 10}}}])");
  // Three parcels far apart, and two on the same spot with long names: one
  // of those two labels would cover the other and is not placed.
  const auto add_named = [&](double x, double y, const std::string& name) {
    Feature_cache::Data_source::Field_values values;
    values["Shape"] = square(x, y, x + 40, y + 40);
    values["KIND"] = 1;
    values["NAME"] = name;
    source_->insert_row_(values, false);
  };
  add_named(20, 20, "A");
  add_named(200, 20, "B");
  add_named(20, 180, "C");
  add_named(360, 120, "WWWWWWWW");
  add_named(362, 122, "MMMMMMMM");
  add_layer();
  layer_->enable_labeling(true);
  const std::shared_ptr<Label_layer> labels = map_->label_layer();
  std::vector<std::string> texts;
  // Labels are placed over many pulses, so the loop runs until four texts are there and no label
  // is still being animated. The limit makes a missing label fail the checks below instead of
  // looping forever.
  for (int i = 0; i < 200000; ++i) {
    clock_.advance(1.0);
    map_->on_pulse_();
    draw();
    if (i % 64 == 0) Label_layer_test_access::age_last_extent_change(*labels, 10);
    // Collected afresh each round, because the set of placed graphics can change between pulses;
    // graphics whose symbol is not a text are passed over.
    texts.clear();
    for (const auto& graphic : labels->get_graphics()) {
      if (const auto text = std::dynamic_pointer_cast<Text_symbol>(graphic->query_symbol())) texts.push_back(text->text());
    }
    if (texts.size() >= 4 && labels->animated_graphic_ids_().empty()) break;
    std::this_thread::yield();
  }
  // Sorting puts A, B and C first and whichever long name won last, since M and W both come after
  // C. Which of the two wins is left open on purpose by the check.
  std::sort(texts.begin(), texts.end());
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_EQ(texts[0], "A");
  EXPECT_EQ(texts[1], "B");
  EXPECT_EQ(texts[2], "C");
  EXPECT_TRUE(texts[3] == "WWWWWWWW" || texts[3] == "MMMMMMMM") << texts[3];

  // Hiding the layer withdraws its labels.
  layer_->set_visible(false);
  // Checked without a pulse in between: hiding the layer has to end its registration immediately.
  EXPECT_FALSE(layer_->registered());
}

// Three parcel layers on one map, each labelling its parcel by a magenta
// label class: one whose drawing info reads is labelled; one whose renderer
// is of an unknown type draws with the default symbol and no labels, and
// one whose label expression names a field the table lacks draws no label,
// each saying why once. The label pixels lie within the first parcel alone.
TEST_F(Feature_layer_GL, labels_only_where_the_drawing_info_reads_and_names_its_fields) {
  struct Case {
    const char* renderer_text;
    const char* expression;
    const char* failure;
    double x;  // the parcel's left edge
  };
  const std::string heatmap = R"({"type": "heatmap", "field": "POP"})";
  // The entries keep bare pointers into k_unique_values and heatmap, so both strings must outlive
  // the table. An empty failure text marks the layer that is expected to read.
  const Case cases[] = {{k_unique_values.c_str(), "[NAME]", "", 20},
                        {heatmap.c_str(), "[NAME]", "Unrecognized renderer type.", 200},
                        {k_unique_values.c_str(), "[NAEM]", "Field \"NAEM\" does not exist.", 380}};
  std::vector<std::shared_ptr<Feature_source_layer>> layers;
  for (int k = 0; k < 3; ++k) {
    const Case& c = cases[k];
    const std::string labeling = std::string(R"([{"labelExpression": ")") + c.expression +
                                 R"(", "labelPlacement": "kaldoServerPolygonPlacementAlwaysHorizontal",
        "symbol": {"type": "kaldoTS", "color": [255, 0, 255, 255], "font": {"family": "DejaVu Sans", "size": 12}}}])";
    // The position k is also the id, so each source is appended and the next line gets the one
    // just made.
    cache_->insert_feature_source(json(parcels_json(c.renderer_text, labeling, k)), k,
                                  Geometry::Spatial_reference::create(3857));
    source_ = cache_->get_feature_sources().back();
    Feature_cache::Data_source::Field_values values;
    values["Shape"] = square(c.x, 20, c.x + 100, 100);
    values["KIND"] = 1;
    values["NAME"] = std::string("WWW");
    source_->insert_row_(values, false);
    auto failures = std::make_shared<Failure_counter>();
    layers.push_back(Feature_source_layer::create(nullptr, failures));
    layers.back()->initialize(source_);
    // The reason is known as soon as initialize returns, before the layer is on a map or asked for
    // labels; even the misspelt field is found without reading a row.
    EXPECT_EQ(layers.back()->drawing_info_failure(), c.failure) << k;
    EXPECT_EQ(failures->messages.size(), c.failure[0] == '\0' ? 0u : 1u) << k;
    map_->add_layer(layers.back());
    // Labeling is switched on for all three, so a missing label is due to the failed description
    // and not to labeling being off.
    layers.back()->enable_labeling(true);
  }
  const std::shared_ptr<Label_layer> labels = map_->label_layer();
  std::size_t placed = 0;
  // Stops at the first round that has a placed label with no animation left; settle then gives the
  // map further rounds before the pixels are examined.
  for (int i = 0; i < 200000 && !(placed > 0 && labels->animated_graphic_ids_().empty()); ++i) {
    clock_.advance(1.0);
    map_->on_pulse_();
    draw();
    if (i % 64 == 0) Label_layer_test_access::age_last_extent_change(*labels, 10);
    placed = labels->get_graphics().size();
    std::this_thread::yield();
  }
  EXPECT_EQ(placed, 1u);
  const Rgba_image image = settle();
  // High blue with low green finds the magenta text: the red parcel has no blue, and the white
  // ground has full green.
  const Pixel_box label = Test_support::bounding_box(image, [](const Rgba& p) { return p.b > 128 && p.g < 100; });
  const Pixel_box first = box_of(20, 20, 120, 100);
  EXPECT_FALSE(label.empty());
  EXPECT_TRUE(label.left >= first.left && label.right <= first.right && label.top >= first.top &&
              label.bottom <= first.bottom)
      << label;
  // Removed from the last index down, so the indices still to come stay valid. This test does not
  // set layer_, so the fixture's destructor would not take these layers off.
  for (std::size_t k = layers.size(); k-- > 0;) map_->remove_layer(static_cast<int>(k));
}

// GEOS's answer: the squares meeting the box (map units).
std::set<long long> geos_hits(const std::vector<std::pair<long long, Envelope_2D>>& squares, const Envelope_2D& box) {
  // A context of its own for each call. Everything made with it is destroyed before it is
  // finished, and the prepared geometry before the window it was prepared from.
  GEOSContextHandle_t geos = GEOS_init_r();
  std::set<long long> hits;
  GEOSGeometry* window = GEOSGeom_createRectangle_r(geos, box.xmin, box.ymin, box.xmax, box.ymax);
  const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos, window);
  for (const auto& entry : squares) {
    const Envelope_2D& e = entry.second;
    GEOSGeometry* shape = GEOSGeom_createRectangle_r(geos, e.xmin, e.ymin, e.xmax, e.ymax);
    // The call returns 1 for yes, 0 for no and 2 for an error, so comparing with 1 keeps an error
    // from counting as a hit. Shapes that merely touch do intersect.
    if (GEOSPreparedIntersects_r(geos, prepared, shape) == 1) hits.insert(entry.first);
    GEOSGeom_destroy_r(geos, shape);
  }
  GEOSPreparedGeom_destroy_r(geos, prepared);
  GEOSGeom_destroy_r(geos, window);
  GEOS_finish_r(geos);
  return hits;
}

TEST_F(Feature_layer_GL, picks_by_point_and_box_find_what_geos_finds) {
  show(k_unique_values);
  // A grid of 12 × 6 squares of 30 units, 12 apart.
  std::vector<std::pair<long long, Envelope_2D>> squares;
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 12; ++column) {
      const Envelope_2D e(5 + column * 42, 5 + row * 42, 35 + column * 42, 35 + row * 42);
      // The kinds alternate like a chessboard, so neighbouring squares have different symbols. The
      // ids are kept with their boxes for GEOS to answer on the same geometry.
      squares.emplace_back(add(square(e.xmin, e.ymin, e.xmax, e.ymax), 1 + (row + column) % 2), e);
    }
  }
  add_layer();
  settle();
  // Screen boxes (pixels, top left origin) and the map box they cover.
  struct Case {
    float x, y, width, height;
  };
  // x and y are the centre. The first case, pixel row 236, is map y 20, the middle of the lowest
  // left square; the second, x 40, falls into the gap between 35 and 47 and should find nothing.
  const Case cases[] = {{20, 236, 1, 1},  {40, 236, 1, 1},   {100, 100, 40, 40},
                        {256, 128, 40, 40}, {480, 20, 40, 40}, {300, 200, 120, 30}};
  for (const Case& c : cases) {
    SkPath box;
    box.addRect(c.x - c.width / 2, c.y - c.height / 2, c.x + c.width / 2, c.y + c.height / 2);
    std::vector<long long> picked = layer_->pick(box, 0);
    std::sort(picked.begin(), picked.end());
    // The same box in map units, with y turned over: centre 100 and height 40 cover pixel rows 80
    // to 120, which is map y 136 to 176.
    const Envelope_2D map_box(c.x - c.width / 2, k_height - (c.y + c.height / 2), c.x + c.width / 2,
                              k_height - (c.y - c.height / 2));
    // What GEOS finds is picked; what is picked lies within the symbols'
    // reach (a pixel of antialiasing) of the box.
    const std::set<long long> sure = geos_hits(squares, map_box);
    Envelope_2D reach = map_box;
    reach.inflate(1.5, 1.5);
    const std::set<long long> near = geos_hits(squares, reach);
    for (long long id : sure) EXPECT_TRUE(std::count(picked.begin(), picked.end(), id)) << id << " at " << c.x;
    for (long long id : picked) EXPECT_TRUE(near.count(id)) << id << " at " << c.x;
  }
  // The oval form, a maximum count, and the refusals.
  EXPECT_EQ(layer_->pick(20, 236, 0.5f, 0.5f, 0), std::vector<long long>{squares[0].first});
  // An oval this large covers many squares, so a single result shows that the last argument caps
  // the count; the calls with 0 are not limited.
  EXPECT_EQ(layer_->pick(256, 128, 200, 200, 1).size(), 1u);
  layer_->set_visible(false);
  EXPECT_TRUE(layer_->pick(20, 236, 3, 3, 0).empty());
  // A layer of its own is taken through both refusals in turn: first without a source, then with
  // one but without a map.
  auto loose = Feature_source_layer::create(nullptr);
  EXPECT_EQ(message_of([&] { loose->pick(1, 1, 1, 1, 0); }), "Layer has not been initialized!");
  loose->initialize(source_);
  EXPECT_EQ(message_of([&] { loose->pick(1, 1, 1, 1, 0); }), "Layer is not bound to a map!");
}

// A pick finds what the symbol draws, not the bare polygon: a one-pixel
// outline (0.75 points at 96 dpi) reaches half a pixel beyond the polygon's
// edge, so a square a fraction of a pixel below the box is picked when it is
// outlined and missed when it is not, or when it lies further off.
TEST_F(Feature_layer_GL, picks_reach_as_far_as_the_outline_draws) {
  const std::string outlined =
      R"({"type": "kaldoSFS", "style": "kaldoSFSSolid", "color": [255, 0, 0, 255], "outline": {"type": "kaldoSLS",)"
      R"( "style": "kaldoSLSSolid", "color": [0, 0, 0, 255], "width": 0.75}})";
  // Laid out like k_unique_values, but kind 1 has the outline and kind 2 has none, so one layer
  // holds both sorts of square.
  show(R"({"type": "uniqueValue", "field1": "KIND", "defaultSymbol": )" + fill_json(0, 255, 0) +
       R"(, "uniqueValueInfos": [{"value": "1", "symbol": )" + outlined + R"(}, {"value": "2", "symbol": )" +
       fill_json(0, 0, 255) + "}]}");
  // The box covers screen x 100 … 220, y 100 … 140: map y 116 … 156.
  struct Case {
    const char* name;
    int kind;
    double gap;  // of the square's top edge below the box, map units (pixels)
    bool picked;
  };
  // The outline reaches 0.5 beyond the edge: a gap of 0.2 is bridged, one of 0.7 falls 0.2 short.
  // Without an outline 0.2 is already a miss, and the square has to overlap the box to be found.
  const Case cases[] = {{"outlined, a fifth below", 1, 0.2, true},
                        {"plain, a fifth below", 2, 0.2, false},
                        {"outlined, 0.7 below", 1, 0.7, false},
                        {"plain, a fifth into the box", 2, -0.2, true}};
  std::vector<long long> ids;
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The squares start at x 105, 133, 161 and 189 and are 20 wide, so they lie within the box's
    // width of 100 to 220 with 8 units between them; the top edge alone decides the pick. A gap of
    // 0.2 puts it at 115.8, just below the box's lower edge at 116.
    const double x = 105 + 28.0 * double(i), top = 116 - cases[i].gap;
    ids.push_back(add(square(x, top - 20, x + 20, top), cases[i].kind));
  }
  add_layer();
  settle();
  SkPath box;
  box.addRect(100, 100, 220, 140);
  const std::vector<long long> picked = layer_->pick(box, 0);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    // The count must be exactly 1 for an expected pick, so a row returned twice fails too.
    EXPECT_EQ(std::count(picked.begin(), picked.end(), ids[i]) == 1, cases[i].picked) << cases[i].name;
  }
}

TEST_F(Feature_layer_GL, rows_are_requested_for_views_not_asked_for_yet) {
  show(k_unique_values);
  const long long inside = add(square(20, 20, 60, 60), 1);
  // Far outside the first view, so a request that named this row would show that rows are not
  // chosen by extent.
  add(square(3000, 3000, 3100, 3100), 1);
  add_layer();
  auto recorder = std::make_shared<Request_recorder>();
  recorder->extent_factor = 2;
  // Set before the first settle, so the request for the initial view goes to the recorder.
  layer_->set_request_data_callback(recorder);
  settle();
  ASSERT_TRUE(recorder->wait_for(1));
  EXPECT_EQ(recorder->requests[0], std::vector<long long>{inside});
  // Grown about the view's centre, so it holds the view.
  const Envelope_2D& asked = recorder->extents[0];
  EXPECT_LT(asked.xmin, 0);
  EXPECT_GT(asked.xmax, k_width);
  EXPECT_NEAR((asked.xmin + asked.xmax) / 2, k_width / 2.0, 1);
  EXPECT_NEAR((asked.ymin + asked.ymax) / 2, k_height / 2.0, 1);

  // The same view, and a small pan inside the grown request, ask nothing.
  map_->pan(50, 0);
  settle();
  // That no request comes cannot be waited for, so a late one gets this long to arrive before the
  // count is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    std::lock_guard<std::mutex> lock(recorder->mutex);
    EXPECT_EQ(recorder->requests.size(), 1u);
  }
  // A view far away asks again.
  map_->pan(2500, 2500);
  settle();
  EXPECT_TRUE(recorder->wait_for(2));
}


// --- Labels ----------------------------------------------------------------------

// Knows the ids it is given.
struct Known_ids : Labeling::Feature_recognizer {
  // Compares the row id and ignores the source, which is enough here because the test reads from a
  // single source.
  bool is_feature_known(const Labeling::Feature_data::Id& id) override { return known.count(id.feature) != 0; }
  std::set<long long> known;
};

TEST_F(Feature_layer_cache, the_label_source_reads_rows_for_the_engine) {
  const std::string labels = R"([{"labelExpression": "[NAME]", "where": "KIND = 1",
      "symbol": {"type": "kaldoTS", "color": [0, 0, 0, 255], "font": {"family": "sans", "size": 10}}}])";
  const auto source = add_source(parcels_json(k_unique_values, labels));
  ASSERT_EQ(source->label_classes.size(), 1u);
  const long long a = add_row(source, square(10, 10, 20, 20), 1, 5, "alpha");
  const long long b = add_row(source, square(30, 10, 40, 20), 1, 5, "beta");
  add_row(source, square(50, 10, 60, 20), 2, 5, "gamma");  // left out by the class's where clause
  add_row(source, square(400, 200, 410, 210), 1, 5, "far");  // outside the extent asked for
  // Built straight on the cache's source: reading label rows needs neither a layer nor a map.
  Feature_source_layer::Feature_source_layer_label_data_source data(source);
  // An arbitrary number that must come back as the source part of each record's id.
  data.source_id = 4;
  const Labeling::Label_class& label_class = *source->label_classes[0];
  Labeling::Extent_properties extent;
  extent.extent.first = Envelope_2D(0, 0, 100, 100);
  extent.world_width = 0;

  // Runs one query to its end and returns the label texts. The data source is shared by the calls,
  // so each set_query must start over; the record is reused, so its text is copied out before the
  // next row is read.
  const auto read = [&](const std::vector<Labeling::Feature_data::Id>& ids,
                        const std::shared_ptr<Labeling::Feature_recognizer>& recognizer) {
    data.set_query(label_class, extent, ids, recognizer);
    std::vector<std::string> texts;
    Labeling::Feature_data_ record(label_class);
    while (data.get_next_feature(record)) {
      EXPECT_EQ(record.get_id().source, 4);
      EXPECT_EQ(record.geometry().size(), 1u) << "one ring";
      texts.push_back(record.text());
    }
    return texts;
  };
  // An empty id list means no restriction by id, and a null recognizer skips nothing, so the where
  // clause and the extent alone decide.
  EXPECT_EQ(read({}, nullptr), (std::vector<std::string>{"alpha", "beta"}));
  EXPECT_EQ(data.where_clause(), "KIND = 1");

  EXPECT_EQ(read({{4, b}}, nullptr), std::vector<std::string>{"beta"});
  // The class's clause is put in brackets, since without them an OR inside it would bind more
  // loosely than the AND and let in rows that were not asked for.
  EXPECT_EQ(data.where_clause(), "OBJECTID IN ('" + std::to_string(b) + "') AND (KIND = 1)");

  // 1000 ids: the class's where clause, and the ids filtered row by row.
  std::vector<Labeling::Feature_data::Id> many;
  for (long long i = 0; i < 1000; ++i) many.emplace_back(4, 100000 + i);
  // Replaces the last id, so the list stays at 1000, one over the limit, and holds a single id
  // that exists. Beta passes the where clause and must then be dropped by its id.
  many.back() = {4, a};
  EXPECT_EQ(read(many, nullptr), std::vector<std::string>{"alpha"});
  EXPECT_EQ(data.where_clause(), "KIND = 1");

  // Alpha is recognized as known and left out although it passes both the extent and the where
  // clause.
  auto known = std::make_shared<Known_ids>();
  known->known.insert(a);
  EXPECT_EQ(read({}, known), std::vector<std::string>{"beta"}) << "known features are skipped";
}

TEST(Feature_source_layer_labels, field_values_become_variants) {
  using Source = Feature_source_layer::Feature_source_layer_label_data_source;
  EXPECT_EQ(Source::row_value_to_variant(Geodatabase::Row_value(7)).value_as_string(), "7");
  EXPECT_EQ(Source::row_value_to_variant(Geodatabase::Row_value(std::string("x"))).value_as_string(), "x");
  // A null field is not an error: it becomes an empty variant. The uuid has no counterpart and
  // throws, and message_of adds no "other:" prefix, so it is one of the project's own exceptions.
  EXPECT_EQ(Source::row_value_to_variant(Geodatabase::Row_value()).value_type(), type_empty);
  EXPECT_EQ(message_of([] { Source::row_value_to_variant(Geodatabase::Row_value(boost::uuids::uuid{})); }),
            "Not implemented.");
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
