// A feature layer under contention: a host thread edits rows of the feature
// source, changes the selection and hidden rows, swaps the renderer and
// picks, while the pulse thread plans passes and asks for rows, loaders read
// the source and workers draw, and the GL thread draws frames. Run under
// ThreadSanitizer (tests/threads) for the layer's three locks and its share
// of the canvas path.
#include "map_renderer/features/feature_source_layer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <deque>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/device/device.h"
#include "map_renderer/canvas/canvas_renderer.h"
#include "map_renderer/core/map.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/renderers/renderer.h"
#include "tests/map_renderer/features/feature_cache_test_support.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/support/gl_harness.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// Rows with KIND 1 draw in red and other values in the green default. The host thread writes 0, 1
// and 2, so its edits keep moving rows between the two symbols.
const char* const k_threads_parcels = R"({"id": 0, "name": "Parcels", "type": "Feature Layer",
  "geometryType": "kaldoGeometryPolygon", "objectIdField": "OBJECTID", "capabilities": "Create,Delete,Query,Update,Editing",
  "extent": {"xmin": 0, "ymin": 0, "xmax": 256, "ymax": 256, "spatialReference": {"wkid": 3857}},
  "drawingInfo": {"renderer": {"type": "uniqueValue", "field1": "KIND",
    "defaultSymbol": {"type": "kaldoSFS", "style": "kaldoSFSSolid", "color": [0, 255, 0, 255]},
    "uniqueValueInfos": [{"value": "1", "symbol": {"type": "kaldoSFS", "style": "kaldoSFSSolid", "color": [255, 0, 0, 255]}}]}},
  "fields": [{"name": "OBJECTID", "type": "kaldoFieldTypeOID", "editable": false, "nullable": false},
             {"name": "KIND", "type": "kaldoFieldTypeInteger", "editable": true, "nullable": true},
             {"name": "Shape", "type": "kaldoFieldTypeGeometry", "editable": true}]})";

// Counts the host's row requests.
struct Threads_request_counter : Feature_source_layer::Request_data_callback {
  // The callback counts the request and fetches nothing, so the rows that draw are the ones
  // inserted below. The counter is atomic because the layer may call from another thread than the
  // one that reads it.
  void fetch_features(const std::deque<long long>&, const Geometry::Envelope_2D&, double) override { ++calls; }
  std::atomic<int> calls{0};
};

class Feature_source_layer_threads_GL : public Test_support::Gl_test {};

TEST_F(Feature_source_layer_threads_GL, edits_selection_and_picks_while_passes_draw) {
  Feature_cache_test::Temp_folder dir;
  auto cache = Feature_cache::create(dir.file("parcels.geodatabase"), false);
  cache->insert_feature_source(Feature_cache_test::json(k_threads_parcels), 0,
                               Geometry::Spatial_reference::create(3857));
  const auto source = cache->get_feature_sources()[0];
  std::vector<long long> ids;
  // Lays 40 boxes out in 8 columns and 5 rows inside the 256 by 256 extent. The last one, i = 39,
  // starts at x = 7 * 32 = 224, y = 4 * 48 = 192 and ends at 248, 228.
  for (int i = 0; i < 40; ++i) {
    Feature_cache::Data_source::Field_values values;
    const double x = (i % 8) * 32, y = (i / 8) * 48;
    values["Shape"] = std::shared_ptr<Geometry::Geometry>(Graphics_test::box(x, y, x + 24, y + 36));
    values["KIND"] = i % 2;
    // The ids are complete before the host thread starts and are not changed afterwards, so that
    // thread reads them without a lock.
    ids.push_back(source->insert_row_(values, false));
  }

  Test_support::Gl_frame frame(256, 256);
  frame.bind();
  auto device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  auto map = Graphics_test::make_map(256, 256);
  auto layer = Feature_source_layer::create(nullptr);
  layer->initialize(source);
  auto requests = std::make_shared<Threads_request_counter>();
  layer->set_request_data_callback(requests);
  map->add_layer(layer);
  // One renderer object is handed to the layer again and again, so a swap can meet a pass that
  // still draws with it.
  const std::shared_ptr<Renderer> other = Renderer::create(
      std::string(R"({"type": "simple", "symbol": {"type": "kaldoSFS", "style": "kaldoSFSSolid", "color": [0, 0, 255, 255]}})"));

  std::atomic<bool> stop{false};
  std::atomic<int> picks{0};
  // The lambda captures the locals by reference, so the thread has to be joined before any of them
  // is released.
  std::thread host([&] {
    for (int i = 0; !stop.load(); ++i) {
      const long long id = ids[std::size_t(i) % ids.size()];
      // 40 rows is no multiple of 3, so a row gets another KIND on each round: row 0 gets 0 at i =
      // 0, 1 at i = 40 and 2 at i = 80.
      source->update_row(id, {{"KIND", i % 3}});
      layer->select_row(id, i % 2 == 0);
      // 7 and 40 share no factor, so 40 steps reach every row, mostly another one than the row
      // just edited: step 3 edits index 3 and sets the flag of index 21.
      layer->set_row_hidden(ids[std::size_t(i * 7) % ids.size()], i % 4 == 0);
      // Switches at every fifth step between the shared renderer and none of its own: i = 0 sets
      // it, i = 5 passes null, i = 10 sets it again.
      if (i % 5 == 0) layer->set_renderer(i % 10 == 0 ? other : nullptr);
      if (i % 3 == 0) picks += int(layer->pick(float(i % 256), 128, 20, 20, 0).size());
      if (i % 11 == 0) layer->unselect_all_rows();
      // The offsets run -8, -4, 0, 4, 8 and add up to zero over five steps, so the map keeps
      // moving without drifting away from the rows.
      map->pan(float(i % 5) * 4 - 8, 0);
      std::this_thread::yield();
    }
  });
  // This thread both pulses the map and draws it. A round draws when the pulse returns true, so
  // 150 is the upper bound of frames, not their number.
  for (int frame_count = 0; frame_count < 150; ++frame_count) {
    if (map->on_pulse_()) {
      frame.bind();
      map->draw(device);
    }
  }
  // The host uses the map and the layer until it is joined, so both steps come before the layer is
  // removed and the map pointer is reset.
  stop.store(true);
  host.join();
  map->remove_layer(0);
  for (int i = 0; i < 3; ++i) map->on_pulse_();
  map.reset();
  // The pool's use count may reach zero some time after the map is released, so it is polled. The
  // deadline turns a count that never falls into a failed check instead of a hanging test.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (Canvas_renderer::pool_use_count() != 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_EQ(Canvas_renderer::pool_use_count(), 0);
  // Guards against a run in which nothing happened: at least one row request or one picked row
  // must have been seen, and either is enough.
  EXPECT_GT(requests->calls.load() + picks.load(), 0);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
