// Service_tile_layer over a host that serves tile files (the fixtures'
// service_tiles/<level>/<row>/<column>.png): initialisation, requests and
// withdrawals through the host callback, answers filed and kept in the SQLite
// tile cache (read back through the sqlite3 C API while the layer lives),
// cache hits, clears and the cache file's life. Requests are prepared on a
// queue the test holds and run on the test's thread.
#include "map_renderer/tiles/service_tile_layer.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "common/exception.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "map_renderer/core/map.h"
#include "map_renderer/view/display_properties.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/map_renderer/tiles/tile_cache_test_support.h"
#include "tests/map_renderer/tiles/tile_layer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

namespace fs = std::filesystem;
using Bytes = Tile_cache_test::Bytes;
using Cell = std::tuple<int, int, int>;  // level, column (folded), row

// The host: records what it is asked and withdrawn; the test answers.
class File_host : public Service_tile_layer::Tile_request_callback {
 public:
  // Only records the call. The tile stays waiting until the test answers it or it leaves the view,
  // so a test can look at the layer in between.
  void request_tile(std::int32_t level, std::int32_t column, std::int32_t row) override {
    std::lock_guard<std::mutex> lock(mutex_);
    requests_.emplace_back(level, column, row);
  }
  void cancel_request(std::int32_t level, std::int32_t column, std::int32_t row) override {
    std::lock_guard<std::mutex> lock(mutex_);
    cancels_.emplace_back(level, column, row);
  }
  std::vector<Cell> requests() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_;
  }
  std::vector<Cell> cancels() {
    std::lock_guard<std::mutex> lock(mutex_);
    return cancels_;
  }
  // Answers a tile with its file.
  static void answer(Service_tile_layer& layer, const Cell& cell) {
    // A cell is in the host's order, level, column, row, but the fixture function takes level,
    // row, column. Mixed up, the answer would be the picture of another tile.
    const auto [level, column, row] = cell;
    const Bytes bytes = Tile_cache_test::service_tile_file(level, row, column);
    ASSERT_FALSE(bytes.empty());
    layer.set_tile(level, column, row, bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }

 private:
  std::mutex mutex_;
  std::vector<Cell> requests_;
  std::vector<Cell> cancels_;
};

// A raw read-only look at the cache file.
class Raw_cache : public Tile_cache_test::Raw_sqlite_file {
 public:
  using Raw_sqlite_file::Raw_sqlite_file;
  // Works only on a cache made for two levels, since each level has a table of its own.
  std::int64_t rows() const { return integer("SELECT count(*) FROM lod_0") + integer("SELECT count(*) FROM lod_1"); }
};

// The layers' scheme: tiles of 64 pixels from (0, 1024), level 0 at 4 and
// level 1 at 2 map units per pixel, full extent 0..1024 both ways.
const double scales_[] = {15118.11, 7559.055};
// With 64 pixels a tile, level 0 has tiles of 256 units in 4 columns and 4 rows, level 1 tiles of
// 128 units in 8 by 8. The cells and view centres used in the tests follow from this.
const double resolutions_[] = {4, 2};

// Holds one layer with its host, map and queue for each test. Nothing here runs by itself: prepare
// or a posted message puts work in the queue, run_all performs it on the test's thread, and the
// test then answers for the host. The cache file lies in a directory made for the test, so a layer
// starts without one unless the test puts a file there.
class Service_tile_layer_test : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/pelltide_service_tiles_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    cache_ = dir_ + "/cache.sqlite";
  }
  void TearDown() override {
    // The order matters: the layer is unbound while map_ is alive and released before its
    // directory is removed. Some tests have let go of it already, hence the check.
    if (layer_) layer_->unbind_from_map_(true);
    layer_.reset();
    fs::remove_all(dir_);
  }

  // Stores the new layer in layer_ so that TearDown can unbind it even when a test stops at a
  // failed assertion. host_ exists also when the layer gets none, which lets a test show that
  // nothing reached it.
  std::shared_ptr<Service_tile_layer> make(bool with_host = true) {
    layer_ = Service_tile_layer::create(nullptr, with_host ? host_ : nullptr);
    layer_->set_alternate_requests_enabled(true);
    return layer_;
  }
  bool initialize(Service_tile_layer& layer) {
    return layer.initialize(Geometry::Spatial_reference::create(3857), Geometry::Point_2D(0, 1024),
                            Geometry::Envelope_2D(0, 0, 1024, 1024), scales_, resolutions_, 2, 96, 64, 64);
  }
  // Made, initialised with the cache path and bound.
  std::shared_ptr<Service_tile_layer> ready(bool with_host = true) {
    // The path is set first, so that initialize, which brings the levels, also creates the file;
    // binding comes last, when the tiling scheme is complete.
    auto layer = make(with_host);
    layer->set_cache_path(cache_);
    EXPECT_TRUE(initialize(*layer));
    EXPECT_TRUE(layer->bind_to_map_(map_.get()));
    return layer;
  }
  // A view of 128 x 128 pixels centred on (x, y) at level 1 (2 units per pixel).
  void prepare(Service_tile_layer& layer, double x, double y) {
    // 128 pixels at 2 units make 256 units, so centred on (128, 896) the view spans x 0 to 256 and
    // y 768 to 1024. Rows count down from y 1024, which puts columns 0 and 1 of rows 0 and 1 in
    // it.
    auto display = Display_properties::create(1.0, Geometry::Point_2D(x, y), 96 * 2, 0, 128, 128, 96);
    display->set_changed(true);
    layer.prepare(properties_, &queue_, display);
  }

  std::string dir_;
  std::string cache_;
  std::shared_ptr<File_host> host_ = std::make_shared<File_host>();
  std::shared_ptr<Map> map_ = Map::create(nullptr, nullptr, 96, 72, false, false,
                                          HAL::Frame_buffer::Color_byte_order::rgba, nullptr,
                                          Cim_rasterizer::Color_RGBA(0, 0, 0, 0));
  Tile_test::Holding_queue queue_;
  std::shared_ptr<Drawable::Render_properties> properties_;
  std::shared_ptr<Service_tile_layer> layer_;
};

TEST_F(Service_tile_layer_test, initialize_refuses_bad_arguments) {
  // The first resolution is good, so the check has to go past it to the second.
  const double zero[] = {4, 0};
  struct Case {
    const char* name;
    bool spatial_reference;
    const double* scales;
    const double* resolutions;
    int count, dpi, width, height;
  } const cases[] = {
      {"no spatial reference", false, scales_, resolutions_, 2, 96, 64, 64},
      {"no scales", true, nullptr, resolutions_, 2, 96, 64, 64},
      {"no resolutions", true, scales_, nullptr, 2, 96, 64, 64},
      {"count 0", true, scales_, resolutions_, 0, 96, 64, 64},
      {"dpi 0", true, scales_, resolutions_, 2, 0, 64, 64},
      {"tile width 0", true, scales_, resolutions_, 2, 96, 0, 64},
      {"tile height 0", true, scales_, resolutions_, 2, 96, 64, 0},
      {"a resolution of 0", true, scales_, zero, 2, 96, 64, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The new layer has a cache path before it is refused, so the missing file shows that a bad
    // scheme creates no cache, and the empty levels that no part of it was kept.
    auto layer = make();
    layer->set_cache_path(cache_);
    EXPECT_FALSE(layer->initialize(c.spatial_reference ? Geometry::Spatial_reference::create(3857) : nullptr,
                                   Geometry::Point_2D(0, 1024), Geometry::Envelope_2D(0, 0, 1024, 1024), c.scales,
                                   c.resolutions, c.count, c.dpi, c.width, c.height));
    EXPECT_FALSE(layer->initialized());
    EXPECT_TRUE(layer->levels_of_detail().empty());
    EXPECT_FALSE(fs::exists(cache_));
  }

  auto layer = make();
  ASSERT_TRUE(initialize(*layer));
  EXPECT_TRUE(layer->initialized());
  const Tile_layer::Scache_info& scheme = layer->tiling_scheme();
  EXPECT_EQ(scheme.tile_width, 64);
  EXPECT_EQ(scheme.dpi, 96);
  ASSERT_EQ(scheme.levels.size(), 2u);
  EXPECT_EQ(scheme.levels[1].level, 1);
  EXPECT_EQ(scheme.levels[1].scale, 7559.055);
  EXPECT_EQ(scheme.levels[1].resolution_y, 2);
  EXPECT_EQ(scheme.levels[1].tile_width_units, 128);
  EXPECT_EQ(scheme.levels[0].inverse_resolution, 0.25);
  // A repeated call is reported by an exception and not by false, so ADD_FAILURE is reached only
  // when nothing was thrown.
  try {
    initialize(*layer);
    ADD_FAILURE() << "a second initialize must throw";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    EXPECT_STREQ(e->what(), "Layer has already been initialized!");
  }
}

TEST_F(Service_tile_layer_test, the_cache_file_lives_with_its_path) {
  auto layer = make();
  layer->set_cache_path(cache_);
  EXPECT_FALSE(fs::exists(cache_));  // no levels yet
  ASSERT_TRUE(initialize(*layer));
  ASSERT_TRUE(fs::exists(cache_));
  {
    Raw_cache raw(cache_);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), 2);
    EXPECT_EQ(raw.rows(), 0);
  }
  const std::string other = dir_ + "/other.sqlite";
  layer->set_cache_path(cache_);  // the same path: nothing happens
  EXPECT_TRUE(fs::exists(cache_));
  layer->set_cache_path(other);
  EXPECT_FALSE(fs::exists(cache_));
  EXPECT_EQ(Raw_cache(other).rows(), 0);
  layer->set_cache_path("");
  EXPECT_FALSE(fs::exists(other));
  layer->set_cache_path(other);
  ASSERT_TRUE(fs::exists(other));
  // The file goes when the layer is destroyed, and both this reference and the fixture's keep it
  // alive, so both have to be dropped.
  layer.reset();
  layer_.reset();
  EXPECT_FALSE(fs::exists(other));
}

TEST_F(Service_tile_layer_test, requests_go_to_the_host_and_answers_are_kept) {
  auto layer = ready();
  prepare(*layer, 128, 896);
  ASSERT_FALSE(queue_.pending().empty());
  queue_.run_all();
  const std::vector<Cell> asked = host_->requests();
  ASSERT_FALSE(asked.empty());
  // Two opposite corners of the view are looked for; how many tiles are asked for around it is
  // left open.
  EXPECT_NE(std::find(asked.begin(), asked.end(), Cell(1, 0, 0)), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), Cell(1, 1, 1)), asked.end());
  for (const Cell& cell : asked) EXPECT_EQ(std::get<0>(cell), 1);

  for (const Cell& cell : asked) File_host::answer(*layer, cell);
  {
    Raw_cache raw(cache_);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM lod_1"), static_cast<std::int64_t>(asked.size()));
    for (const Cell& cell : asked) {
      const auto [level, column, row] = cell;
      EXPECT_EQ(raw.tile(level, row, column), Tile_cache_test::service_tile_file(level, row, column));
    }
    // Row and column share the rowid, one in the upper 32 bits and one in the lower: row 1, column
    // 1 is 2^32 + 1 = 4294967297. Selecting by that number and getting it back proves the row
    // exists under it.
    EXPECT_EQ(raw.integer("SELECT rowid FROM lod_1 WHERE rowid = " + std::to_string((std::int64_t(1) << 32) + 1)),
              (std::int64_t(1) << 32) + 1);
  }

  // A request for a tile the cache holds completes without the host.
  auto again = Tile_layer::Tile_request_message::create(layer, Tile_key(1, 1, 0, 0));
  queue_.post_message(again);
  queue_.run_all();
  EXPECT_EQ(host_->requests().size(), asked.size());
  EXPECT_EQ(again->status, Tile_layer::Tile_request_message::loaded);
  ASSERT_NE(again->image, nullptr);
  EXPECT_EQ(again->image->getColor(10, 10), Tile_cache_test::tile_argb(1, 1, 0));

  // A copy in a neighbouring world: the host sees the folded column only and
  // answers it by that column.
  auto wrapped = Tile_layer::Tile_request_message::create(layer, Tile_key(1, 3, 9, 1));
  queue_.post_message(wrapped);
  queue_.run_all();
  // Column 9 less the 8 columns of level 1 is column 1, and a cell puts the column before the row:
  // key (1, 3, 9, 1) reaches the host as (1, 1, 3).
  EXPECT_EQ(host_->requests().back(), Cell(1, 1, 3));
  File_host::answer(*layer, Cell(1, 1, 3));
  // The message was made for column 9, so the answer for column 1 has to find it by the folded
  // column.
  EXPECT_EQ(wrapped->status, Tile_layer::Tile_request_message::loaded);
  EXPECT_EQ(Raw_cache(cache_).tile(1, 3, 1), Tile_cache_test::service_tile_file(1, 3, 1));
}

TEST_F(Service_tile_layer_test, answers) {
  const Bytes png = Tile_cache_test::service_tile_file(1, 0, 0);
  const Bytes junk = {'n', 'o', 't', ' ', 'a', 'n', ' ', 'i', 'm', 'a', 'g', 'e'};
  // One layer and one cache serve the four rows, each with its own tile. An answer can complete a
  // tile without being kept: the empty tile ends as loaded, yet no picture of it is expected in
  // the cache.
  struct Case {
    const char* name;
    const Bytes* bytes;
    std::int32_t length;  // -1: empty tile; else the bytes' size when bytes given
    int status;
    bool cached;
  } const cases[] = {
      {"an image", &png, 0, Tile_layer::Tile_request_message::loaded, true},
      {"an empty tile: transparent", nullptr, -1, Tile_layer::Tile_request_message::loaded, false},
      {"no bytes", nullptr, 0, Tile_layer::Tile_request_message::failed, false},
      {"bytes that do not decode", &junk, 0, Tile_layer::Tile_request_message::failed, false},
  };
  auto layer = ready();
  int row = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A tile of its own per case: a kept one would come from the cache.
    const Cell cell(1, 0, row);
    auto message = Tile_layer::Tile_request_message::create(layer, Tile_key(1, row, 0, 0));
    const std::size_t asked = host_->requests().size();
    queue_.post_message(message);
    queue_.run_all();
    ASSERT_EQ(host_->requests().size(), asked + 1);
    EXPECT_EQ(host_->requests().back(), cell);

    const std::int32_t length = c.bytes != nullptr ? static_cast<std::int32_t>(c.bytes->size()) : c.length;
    layer->set_tile(1, 0, row, c.bytes != nullptr ? c.bytes->data() : nullptr, length);
    EXPECT_EQ(message->status, c.status);
    EXPECT_EQ(Raw_cache(cache_).tile(1, row, 0) == png, c.cached);
    if (c.status == Tile_layer::Tile_request_message::loaded) {
      ASSERT_NE(message->image, nullptr);
      EXPECT_EQ(message->image->width(), 64);
      EXPECT_EQ(message->image->height(), 64);
      // The colour belongs to the bytes sent, and png is the file of row 0, column 0; an empty
      // tile is fully transparent, so its pixel is 0.
      EXPECT_EQ(message->image->getColor(63, 63), c.cached ? Tile_cache_test::tile_argb(1, 0, 0) : 0u);
    }
    // A second answer finds nothing waiting and changes nothing.
    message->status = Tile_layer::Tile_request_message::created;
    // This answer carries a good image, so if a failed tile were still waiting it would now become
    // loaded and be stored.
    layer->set_tile(1, 0, row, png.data(), static_cast<std::int32_t>(png.size()));
    EXPECT_EQ(message->status, Tile_layer::Tile_request_message::created);
    EXPECT_EQ(Raw_cache(cache_).tile(1, row, 0) == png, c.cached);
    ++row;
  }
}

TEST_F(Service_tile_layer_test, tiles_that_leave_the_view_are_withdrawn_from_the_host) {
  auto layer = ready();
  prepare(*layer, 128, 896);
  queue_.run_all();
  const std::vector<Cell> asked = host_->requests();
  ASSERT_FALSE(asked.empty());
  // Far away: every waiting tile left the view.
  prepare(*layer, 896, 128);
  // Withdrawals arrive during prepare itself, as the queue has not been run since. The new view
  // covers columns and rows 6 and 7, away from 0 and 1 of the old one. The test does not depend on
  // the order of the calls, so both lists are sorted before comparing.
  std::vector<Cell> cancelled = host_->cancels();
  std::vector<Cell> expected = asked;
  std::sort(cancelled.begin(), cancelled.end());
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(cancelled, expected);
  // A late answer for a withdrawn tile is not kept.
  File_host::answer(*layer, asked.front());
  EXPECT_EQ(Raw_cache(cache_).rows(), 0);
}

TEST_F(Service_tile_layer_test, a_clear_restarts_the_cache_empty_and_tiles_come_from_the_host_again) {
  auto layer = ready();
  prepare(*layer, 128, 896);
  queue_.run_all();
  const std::vector<Cell> asked = host_->requests();
  for (const Cell& cell : asked) File_host::answer(*layer, cell);
  ASSERT_GT(Raw_cache(cache_).rows(), 0);

  layer->clear_tiles();
  prepare(*layer, 128, 896);
  {
    Raw_cache raw(cache_);
    EXPECT_EQ(raw.rows(), 0);
    EXPECT_EQ(raw.integer("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), 2);
  }
  queue_.run_all();
  const std::vector<Cell> all = host_->requests();
  // The host's list only grows, so the requests made since the clear are those past the first
  // asked.size() entries. With 4 before and 8 now, entries 4 to 7 would be compared.
  std::vector<Cell> again(all.begin() + static_cast<std::ptrdiff_t>(asked.size()), all.end());
  std::vector<Cell> before = asked;
  std::sort(again.begin(), again.end());
  std::sort(before.begin(), before.end());
  EXPECT_EQ(again, before);
}

TEST_F(Service_tile_layer_test, a_foreign_file_at_the_cache_path_stays_and_the_layer_works_without_a_cache) {
  // The temporary stream is closed at the end of this statement, so the bytes are in the file
  // before the layer looks at the path.
  std::ofstream(cache_, std::ios::binary) << "someone else's file";
  auto layer = ready();
  EXPECT_TRUE(layer->initialized());
  auto message = Tile_layer::Tile_request_message::create(layer, Tile_key(1, 2, 2, 2));
  queue_.post_message(message);
  queue_.run_all();
  EXPECT_EQ(host_->requests(), std::vector<Cell>{Cell(1, 2, 2)});
  File_host::answer(*layer, Cell(1, 2, 2));
  EXPECT_EQ(message->status, Tile_layer::Tile_request_message::loaded);
  // Nothing was kept: the same tile is asked of the host again.
  auto again = Tile_layer::Tile_request_message::create(layer, Tile_key(1, 2, 2, 2));
  queue_.post_message(again);
  queue_.run_all();
  EXPECT_EQ(host_->requests().size(), 2u);
  // A layer removes its own cache file when destroyed. Both references are dropped before the file
  // is read, so this also covers the destructor leaving a foreign one alone.
  layer_->unbind_from_map_(true);
  layer_.reset();
  layer.reset();
  std::ifstream in(cache_, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), "someone else's file");
}

TEST_F(Service_tile_layer_test, without_a_host_nothing_is_requested) {
  auto layer = ready(false);
  auto message = Tile_layer::Tile_request_message::create(layer, Tile_key(1, 0, 0, 0));
  queue_.post_message(message);
  queue_.run_all();
  EXPECT_TRUE(host_->requests().empty());
  // Whether the message failed or still waits is left open; it just must not be loaded.
  EXPECT_NE(message->status, Tile_layer::Tile_request_message::loaded);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
