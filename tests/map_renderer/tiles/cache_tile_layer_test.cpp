// Cache_tile_layer: initialisation from the generated caches (conf.xml and
// conf.cdi variants, folders and packages, a package's description and
// thumbnail), every refusal with its exact text, and tiles read out of the
// bundles of a folder and a package on a queue the test holds.
#include "map_renderer/tiles/cache_tile_layer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/exception.h"
#include "geometry/spatial_reference/spatial_reference.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/core/map.h"
#include "platform/raster/sk_bitmap.h"
#include "tests/map_renderer/tiles/tile_cache_test_support.h"
#include "tests/map_renderer/tiles/tile_layer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

const std::string caches_ = PELLTIDE_TILE_CACHES;

// The text initialize throws, or "" when it succeeds.
std::string initialize_(Cache_tile_layer& layer, const std::string& path) {
  // initialize throws a shared_ptr to the exception, so the handler has to name that pointer type:
  // one for Common::Exception itself would not match. Anything else thrown escapes the helper and
  // fails the test.
  try {
    layer.initialize(path);
    return "";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    return e->what();
  }
}

TEST(Cache_tile_layer, configurations) {
  const char* const configuration = "Error reading cache configuration!";
  // In a refused row the columns after the error are unused, because the loop moves on before it
  // reads them. A wkid of 0 in a row that succeeds means the layer must have some spatial
  // reference, but its ID is not compared.
  struct Case {
    const char* name;
    const char* error;  // "" when initialize succeeds
    int levels;
    int first_level_id;
    const char* extension;
    int wkid;
  } const cases[] = {
      {"good", "", 2, 0, ".png", 3857},
      {"one_level", "", 1, 3, ".png", 3857},
      {"wkt", "", 2, 0, ".png", 0},
      {"no_spatial_reference", configuration, 0, 0, "", 0},
      {"bad_wkid", configuration, 0, 0, "", 0},
      {"no_level", configuration, 0, 0, "", 0},
      {"exploded", configuration, 0, 0, "", 0},
      {"compact_word", configuration, 0, 0, "", 0},
      {"storage_case", "", 2, 0, ".png", 3857},
      {"packet_0", configuration, 0, 0, "", 0},
      {"packet_negative", configuration, 0, 0, "", 0},
      {"cols_0", configuration, 0, 0, "", 0},
      {"rows_0", configuration, 0, 0, "", 0},
      {"cols_text", configuration, 0, 0, "", 0},
      {"jpeg_lower", "", 2, 0, ".jpg", 3857},
      {"jpg", "", 2, 0, ".png", 3857},
      {"mixed", "", 2, 0, ".png", 3857},
      {"no_conf", configuration, 0, 0, "", 0},
      {"no_cdi", "Error reading cache extent!", 0, 0, "", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each row needs a new layer, since one that is initialised refuses a second attempt.
    auto layer = Cache_tile_layer::create(nullptr);
    EXPECT_EQ(initialize_(*layer, caches_ + "/configs/" + c.name), c.error);
    EXPECT_EQ(layer->initialized(), *c.error == '\0');
    if (*c.error != '\0') continue;
    const Tile_layer::Scache_info& scheme = layer->tiling_scheme();
    EXPECT_EQ(scheme.tile_width, 64);
    EXPECT_EQ(scheme.tile_height, 64);
    EXPECT_EQ(scheme.inverse_tile_width, 1.0 / 64);
    EXPECT_EQ(scheme.dpi, 96);
    EXPECT_EQ(scheme.packet_size, 128);
    EXPECT_EQ(scheme.origin.x, 0);
    EXPECT_EQ(scheme.origin.y, 1024);
    EXPECT_EQ(scheme.full_extent.xmin, 0);
    EXPECT_EQ(scheme.full_extent.ymax, 1024);
    EXPECT_EQ(scheme.tile_format_extension, c.extension);
    ASSERT_EQ(static_cast<int>(scheme.levels.size()), c.levels);
    const Tile_layer::Slod& first = scheme.levels.front();
    EXPECT_EQ(first.level, c.first_level_id);
    // The last level is the one at 2 units per pixel in each fixture that succeeds, also in the
    // one with a single level, so these figures need no column in the table. Its tiles span 64 * 2
    // = 128 units.
    EXPECT_EQ(scheme.levels.back().resolution_x, 2);
    EXPECT_EQ(scheme.levels.back().resolution_y, 2);
    EXPECT_EQ(scheme.levels.back().tile_height_units, 128);
    EXPECT_EQ(scheme.levels.back().inverse_resolution, 0.5);
    EXPECT_EQ(scheme.levels.back().scale, 7559.055);
    ASSERT_NE(layer->spatial_reference(), nullptr);
    if (c.wkid != 0) {
      EXPECT_EQ(layer->spatial_reference()->get_ID(), c.wkid);
    }
    // A folder never yields a package's legend, scales or thumbnail.
    EXPECT_EQ(layer->legend_json(), "");
    EXPECT_EQ(layer->minimum_scale(), 0);
    EXPECT_EQ(layer->thumbnail(), nullptr);
  }
}

// The text tells how far each path got: the missing package fails on opening, the one with a
// misplaced conf.xml on its contents, and the rest that are not empty on the configuration.
TEST(Cache_tile_layer, refusals) {
  struct Case {
    const char* name;
    std::string path;
    const char* error;
  } const cases[] = {
      {"empty path", "", "Path is empty!"},
      {"a missing package", caches_ + "/missing.tpk", "Failed to open file. May not be a valid tile package."},
      {"a package with conf.xml at the top", caches_ + "/toplevel.tpk", "File is not a valid tile package"},
      {"only the extension: a folder", ".tpk", "Error reading cache configuration!"},
      {"a missing folder", caches_ + "/missing", "Error reading cache configuration!"},
      {"the readers' package: its storage format is not the compact one", caches_ + "/cache.tpk",
       "Error reading cache configuration!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto layer = Cache_tile_layer::create(nullptr);
    EXPECT_EQ(initialize_(*layer, c.path), c.error);
    EXPECT_FALSE(layer->initialized());
  }

  // A second initialize changes nothing.
  auto layer = Cache_tile_layer::create(nullptr);
  // one_level has one level and good has two, so a size of 1 afterwards shows that the throwing
  // call did not replace the scheme.
  ASSERT_EQ(initialize_(*layer, caches_ + "/configs/one_level"), "");
  EXPECT_EQ(initialize_(*layer, caches_ + "/configs/good"), "Layer has already been initialized!");
  EXPECT_EQ(layer->levels_of_detail().size(), 1u);
  // A failed attempt leaves nothing of itself for the next one.
  auto retried = Cache_tile_layer::create(nullptr);
  ASSERT_EQ(initialize_(*retried, caches_ + "/configs/exploded"), "Error reading cache configuration!");
  ASSERT_EQ(initialize_(*retried, caches_ + "/configs/good"), "");
  // Two is the count good gives on a fresh layer; a level left over from the failed attempt would
  // raise it.
  EXPECT_EQ(retried->levels_of_detail().size(), 2u);
}

// The upper-case extension of layer.TPK is part of the test: its legend and thumbnail appear only
// if the file was taken for a package and not for a folder.
TEST(Cache_tile_layer, a_package_brings_its_description_and_thumbnail) {
  for (const char* name : {"layer.TPK", "layer_bad_conf.tpk"}) {
    SCOPED_TRACE(name);
    auto layer = Cache_tile_layer::create(nullptr);
    // Built as a string so that == compares the text; two const char pointers would be compared by
    // address.
    const bool good = std::string(name) == "layer.TPK";
    EXPECT_EQ(initialize_(*layer, caches_ + "/" + name), good ? "" : "Error reading cache configuration!");
    // Applied before conf.xml is read, so also when it is bad.
    EXPECT_EQ(layer->legend_json(), R"({"layers": [{"layerId": 0}]})");
    EXPECT_EQ(layer->minimum_scale(), 1000);
    EXPECT_EQ(layer->maximum_scale(), 500);
    EXPECT_EQ(layer->initial_extent().xmin, 100);
    EXPECT_EQ(layer->initial_extent().ymin, 200);
    EXPECT_EQ(layer->initial_extent().xmax, 300.5);
    EXPECT_EQ(layer->initial_extent().ymax, 400);
    ASSERT_NE(layer->thumbnail(), nullptr);
    EXPECT_EQ(layer->thumbnail()->width(), 4);
    EXPECT_EQ(layer->thumbnail()->height(), 3);
  }
}

// Requests answered out of the bundles, on a queue the test holds.
TEST(Cache_tile_layer, tiles_come_out_of_the_bundles) {
  for (const char* name : {"layer_folder", "layer.TPK"}) {
    SCOPED_TRACE(name);
    auto layer = Cache_tile_layer::create(nullptr);
    ASSERT_EQ(initialize_(*layer, caches_ + "/" + name), "");
    auto map = Map::create(nullptr, nullptr, 96, 72, false, false, HAL::Frame_buffer::Color_byte_order::rgba,
                           nullptr, Cim_rasterizer::Color_RGBA(0, 0, 0, 0));
    // Binding passes a raw pointer to a map that is declared after the layer and so destroyed
    // before it. The unbind at the end of the pass is therefore needed while the map still lives.
    ASSERT_TRUE(layer->bind_to_map_(map.get()));
    Tile_test::Holding_queue queue;
    struct Case {
      // Key arguments are level, row, column and folded column. At level 1 a tile spans 128 units
      // and the world 1024, so there are 8 columns and column 9 is column 1 of the next world.
      Tile_key key;
      int status;
    } const cases[] = {
        {Tile_key(0, 0, 0, 0), Tile_layer::Tile_request_message::loaded},
        {Tile_key(0, 3, 2, 2), Tile_layer::Tile_request_message::loaded},
        {Tile_key(1, 7, 5, 5), Tile_layer::Tile_request_message::loaded},
        // Asked by the column folded into the world.
        {Tile_key(1, 2, 9, 1), Tile_layer::Tile_request_message::loaded},
        // Outside the cache: no record, no bundle, no level.
        {Tile_key(0, 4, 0, 0), Tile_layer::Tile_request_message::failed},
        {Tile_key(1, 0, 200, 200), Tile_layer::Tile_request_message::failed},
        {Tile_key(5, 0, 0, 0), Tile_layer::Tile_request_message::failed},
    };
    for (const Case& c : cases) {
      // One number names the key in a failure message: level 1, row 7, column 5 reads 1075.
      SCOPED_TRACE(c.key.level * 1000 + c.key.row * 10 + c.key.wrap_column);
      auto message = Tile_layer::Tile_request_message::create(layer, c.key);
      queue.post_message(message);
      queue.run_all();
      // The status is read with no wait, so run_all has to have carried the request through to its
      // end.
      EXPECT_EQ(message->status, c.status);
      if (c.status != Tile_layer::Tile_request_message::loaded) continue;
      ASSERT_NE(message->image, nullptr);
      EXPECT_EQ(message->image->width(), 64);
      // The colour is looked up by the folded column: the key with column 9 must show the picture
      // of column 1.
      EXPECT_EQ(message->image->getColor(32, 32), Tile_cache_test::tile_argb(c.key.level, c.key.row, c.key.wrap_column));
    }
    layer->unbind_from_map_(true);
    // Unbinding closed the open bundle; the next request opens it again.
    auto message = Tile_layer::Tile_request_message::create(layer, Tile_key(1, 1, 1, 1));
    // The message exists before the layer is bound again, but it is posted only afterwards, so the
    // request runs on a bound layer.
    ASSERT_TRUE(layer->bind_to_map_(map.get()));
    queue.post_message(message);
    queue.run_all();
    EXPECT_EQ(message->status, Tile_layer::Tile_request_message::loaded);
    layer->unbind_from_map_(true);
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
