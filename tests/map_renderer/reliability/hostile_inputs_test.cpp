// Hostile tiles at a live map on headless Mesa GL: a service host answering
// with truncated, oversized and non-image bytes, compact caches and tile
// packages whose headers lie (index entries past the end or anywhere,
// record lengths huge or negative, counts out of range), and tiling schemes
// whose numbers would make a view span countless tiles. The sound tiles show
// their colours, a failed tile's parent stands in for it, what cannot be
// read is reported, and the map keeps drawing without a GL error.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/exception.h"
#include "map_renderer/tiles/cache_tile_layer.h"
#include "map_renderer/tiles/service_tile_layer.h"
#include "tests/map_renderer/reliability/hostile_test_support.h"
#include "tests/map_renderer/tiles/tile_layer_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

namespace fs = std::filesystem;
using Hostile_test::Bytes;
using Hostile_test::tile_rgba;
using Test_support::Pixel_box;
using Test_support::Rgba;
using Test_support::Rgba_image;

// The views show level 1's rows and columns 1…4 (map 128…640 × 384…896 at
// two units per pixel): cell (i, j) of the frame is tile (i + 1, j + 1).
const Geometry::Envelope_2D kHostile_inputs_level_1_view(128, 384, 640, 896);
// All of level 0 (4 units per pixel).
const Geometry::Envelope_2D k_level_0_view(0, 0, 1024, 1024);

Pixel_box cell_box(int i, int j) { return Pixel_box{j * 64, i * 64, j * 64 + 64, i * 64 + 64}; }

// Level 1 of the view as it should be: each tile its own colour, a failed
// one its level-0 parent's.
using Failed = std::function<bool(int row, int column)>;
Rgba expected_level_1(int row, int column, const Failed& failed) {
  return failed(row, column) ? tile_rgba(0, row / 2, column / 2) : tile_rgba(1, row, column);
}
bool level_1_shows(const Rgba_image& image, const Failed& failed) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (image.at(j * 64 + 32, i * 64 + 32) != expected_level_1(i + 1, j + 1, failed)) return false;
  return true;
}
void expect_level_1(const Rgba_image& image, const Failed& failed) {
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_TRUE(Test_support::region_is(image, cell_box(i, j), expected_level_1(i + 1, j + 1, failed)))
          << "row " << i + 1 << ", column " << j + 1;
}
bool level_0_shows(const Rgba_image& image) {
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 4; ++column)
      if (image.at(column * 64 + 32, row * 64 + 32) != tile_rgba(0, row, column)) return false;
  return true;
}

// --- A service host's answers ------------------------------------------------

// Answers every request at once, on the asking worker, with what answer gives
// (the tile's file when it gives nothing).
class Hostile_host : public Service_tile_layer::Tile_request_callback {
 public:
  using Answer = std::function<std::optional<Bytes>(int level, int row, int column)>;

  void request_tile(std::int32_t level, std::int32_t column, std::int32_t row) override {
    std::optional<Bytes> bytes = answer ? answer(level, row, column) : std::nullopt;
    if (!bytes) bytes = Tile_cache_test::service_tile_file(level, row, column);
    if (auto target = layer.lock())
      target->set_tile(level, column, row, bytes->data(), static_cast<std::int32_t>(bytes->size()));
  }
  void cancel_request(std::int32_t, std::int32_t, std::int32_t) override {}

  // Runs on the map's dispatch thread, where a request may still be queued as
  // the test's map closes after its body returned: an answer owns what it reads.
  Answer answer;
  std::weak_ptr<Service_tile_layer> layer;
};

class Hostile_tiles_GL : public Hostile_test::Hostile_map_GL {
 protected:
  std::shared_ptr<Service_tile_layer> service_layer(const std::shared_ptr<Hostile_host>& host) {
    static const double scales[] = {15118.11, 7559.055};
    static const double resolutions[] = {4, 2};
    auto layer = Service_tile_layer::create(nullptr, host);
    host->layer = layer;
    layer->set_alternate_requests_enabled(true);
    EXPECT_TRUE(layer->initialize(Geometry::Spatial_reference::create(3857), Geometry::Point_2D(0, 1024),
                                  Geometry::Envelope_2D(0, 0, 1024, 1024), scales, resolutions, 2, 96, 64, 64));
    return layer;
  }
  // A cache layer over path, parents standing in for failed tiles; the
  // package's own scale range would hide these views.
  static std::shared_ptr<Cache_tile_layer> cache_layer(const std::string& path) {
    auto layer = Cache_tile_layer::create(nullptr);
    layer->initialize(path);
    layer->set_alternate_requests_enabled(true);
    layer->set_minimum_scale(0);
    layer->set_maximum_scale(0);
    return layer;
  }
};

Bytes seed(const std::string& name) {
  return Hostile_test::read_file(std::string(PELLTIDE_FUZZ_CORPUS) + "/layer_decode_bitmap/" + name);
}

TEST_F(Hostile_tiles_GL, a_service_layer_shows_its_sound_tiles_and_the_parents_of_the_rest) {
  // Level-1 tiles answered with bytes that are no usable image; the others
  // (and level 0) get their files.
  std::map<std::pair<int, int>, Bytes> hostile;
  const Bytes sound = Tile_cache_test::service_tile_file(1, 1, 2);
  hostile[{1, 1}] = Bytes(sound.begin(), sound.begin() + sound.size() / 2);  // cut in its image data
  hostile[{1, 3}] = seed("ihdr_truncated.png");
  hostile[{2, 2}] = seed("header_only_30000.png");  // 30000 × 30000 announced
  hostile[{2, 4}] = seed("jpeg_sof_60000.jpg");     // a JPEG frame of 60000 rows
  hostile[{3, 1}] = seed("jpeg_truncated.jpg");
  hostile[{3, 3}] = seed("wider_than_cap.png");
  const std::string page = "<html><body>502 Bad Gateway</body></html>";
  hostile[{4, 2}] = Bytes(page.begin(), page.end());
  // 16 MiB of noise.
  Bytes noise(std::size_t(16) << 20);
  std::uint32_t state = 12345;
  for (auto& b : noise) b = static_cast<unsigned char>((state = state * 1103515245u + 12345u) >> 24);
  hostile[{4, 4}] = std::move(noise);
  hostile[{4, 3}] = Bytes();  // an answer of no bytes
  for (const auto& entry : hostile) ASSERT_TRUE(entry.first == std::make_pair(4, 3) || !entry.second.empty());

  auto host = std::make_shared<Hostile_host>();
  host->answer = [hostile](int level, int row, int column) -> std::optional<Bytes> {
    const auto found = hostile.find({row, column});
    if (level != 1 || found == hostile.end()) return std::nullopt;
    return found->second;
  };
  show(kHostile_inputs_level_1_view);
  auto layer = service_layer(host);
  map_->add_layer(layer);
  const Failed failed = [&hostile](int row, int column) { return hostile.count({row, column}) != 0; };
  ASSERT_TRUE(frames_until([&](const Rgba_image& image) { return level_1_shows(image, failed); })) << "never settled";
  expect_level_1(image_, failed);
  EXPECT_EQ(Test_support::gl_error(), 0u);

  // The map keeps drawing: zoomed out, level 0 shows whole.
  set_extent(k_level_0_view);
  ASSERT_TRUE(frames_until(level_0_shows));
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

TEST_F(Hostile_tiles_GL, images_of_any_size_or_length_that_decode_fill_their_cells) {
  // Sound images the decoder takes, of another size than the scheme's tiles
  // or with many bytes besides their pixels: each fills its cell in its colour.
  const Rgba magenta{255, 0, 255, 255}, cyan{0, 255, 255, 255}, yellow{255, 255, 0, 255}, grey{90, 90, 90, 255};
  std::map<std::pair<int, int>, std::pair<Bytes, Rgba>> odd;
  odd[{1, 2}] = {Hostile_test::solid_png(1, 1, magenta), magenta};
  odd[{2, 1}] = {Hostile_test::solid_png(2048, 2048, cyan), cyan};
  odd[{3, 2}] = {Hostile_test::solid_png(64, 64, yellow, std::size_t(8) << 20), yellow};  // an 8 MiB comment
  Bytes trailing = Hostile_test::solid_png(64, 64, grey);
  trailing.resize(trailing.size() + (std::size_t(8) << 20), 0x5A);  // 8 MiB after the image's end
  odd[{4, 1}] = {trailing, grey};
  auto host = std::make_shared<Hostile_host>();
  host->answer = [odd](int level, int row, int column) -> std::optional<Bytes> {
    const auto found = odd.find({row, column});
    if (level != 1 || found == odd.end()) return std::nullopt;
    return found->second.first;
  };
  show(kHostile_inputs_level_1_view);
  map_->add_layer(service_layer(host));
  const auto expected = [&odd](int row, int column) {
    const auto found = odd.find({row, column});
    return found == odd.end() ? tile_rgba(1, row, column) : found->second.second;
  };
  ASSERT_TRUE(frames_until([&](const Rgba_image& image) {
    for (int i = 0; i < 4; ++i)
      for (int j = 0; j < 4; ++j)
        if (image.at(j * 64 + 32, i * 64 + 32) != expected(i + 1, j + 1)) return false;
    return true;
  })) << "never settled";
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      EXPECT_TRUE(Test_support::region_is(image_, cell_box(i, j), expected(i + 1, j + 1))) << i + 1 << ", " << j + 1;
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

TEST_F(Hostile_tiles_GL, panning_over_hostile_tiles_keeps_the_gl_objects_bounded_and_leaves_none) {
  // Every other level-1 tile is noise; the view pans one tile column at a
  // time across the whole level and back.
  const Bytes noise(4096, 0x5A);
  auto host = std::make_shared<Hostile_host>();
  host->answer = [noise](int level, int row, int column) -> std::optional<Bytes> {
    if (level == 1 && (row + column) % 2 == 1) return noise;
    return std::nullopt;
  };
  show(kHostile_inputs_level_1_view);
  run_frames(2);
  const Reliability::Gl_object_counts before = gl_objects_.live();
  map_->add_layer(service_layer(host));
  const Failed odd = [](int row, int column) { return (row + column) % 2 == 1; };
  std::size_t most = 0;
  for (const int shift : {0, 1, 2, 3, 2, 1, 0, -1, 0}) {
    SCOPED_TRACE(shift);
    set_extent(Geometry::Envelope_2D(128 + 128 * shift, 384, 640 + 128 * shift, 896));
    ASSERT_TRUE(frames_until([&](const Rgba_image& image) {
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) {
          const int column = j + 1 + shift;
          const Rgba expected = column < 0 || column > 7 ? Rgba{255, 255, 255, 255}
                                                         : expected_level_1(i + 1, column, odd);
          if (image.at(j * 64 + 32, i * 64 + 32) != expected) return false;
        }
      return true;
    })) << "never settled";
    most = std::max(most, gl_objects_.live().textures);
  }
  // At most the span's 16 tiles with a margin of one around (36 cells) and
  // their parents, and the textures there were.
  EXPECT_LE(most, before.textures + 36 + 16) << gl_objects_.live();
  EXPECT_EQ(Test_support::gl_error(), 0u);
  // Removed, the layer gives back what it held.
  map_->remove_layer(0);
  run_frames(4);
  EXPECT_EQ(gl_objects_.live().textures, before.textures) << gl_objects_.live();
  EXPECT_LE(gl_objects_.live().programs, before.programs + 1) << gl_objects_.live();
}

// --- Compact caches whose headers lie ----------------------------------------

// The generated layer cache copied into a scratch folder, its level-1
// bundle and index open to patching. Level 1 holds every tile of rows and
// columns 0…7 in one bundle (packet 128, row and column origin 0): record
// row + 128 column + 1, its index entry 5 bytes at 16 + 5 (record − 1).
class Lying_cache {
 public:
  Lying_cache() {
    fs::copy(Hostile_test::caches() + "/layer_folder", folder_.path() + "/cache", fs::copy_options::recursive);
    bundle = Hostile_test::read_file(bundle_path_());
    index = Hostile_test::read_file(index_path_());
  }
  std::string path() const { return folder_.path() + "/cache"; }
  void save() {
    Hostile_test::write_file(bundle_path_(), bundle);
    Hostile_test::write_file(index_path_(), index);
  }
  static std::size_t entry_at(int row, int column) { return 16 + 5 * std::size_t(row + 128 * column); }
  std::uint64_t position_of(int row, int column) const { return Hostile_test::get_le(index, entry_at(row, column), 5); }
  void set_position(int row, int column, std::uint64_t position) {
    Hostile_test::put_le(index, entry_at(row, column), position, 5);
  }
  void set_length(int row, int column, std::int32_t length) {
    Hostile_test::put_le(bundle, position_of(row, column), static_cast<std::uint32_t>(length), 4);
  }

  Bytes bundle;
  Bytes index;

 private:
  std::string bundle_path_() const { return path() + "/_alllayers/L01/R0000C0000.bundle"; }
  std::string index_path_() const { return path() + "/_alllayers/L01/R0000C0000.bundlx"; }
  Hostile_test::Scratch_folder folder_;
};

TEST_F(Hostile_tiles_GL, a_cache_s_lying_records_fail_alone) {
  Lying_cache cache;
  const std::uint64_t end = cache.bundle.size();
  cache.set_position(1, 1, 0xFFFFFFFFFFull);                    // past the end
  cache.set_position(1, 3, 40);                                 // the user header: no image
  cache.set_position(2, 2, 3);                                  // inside the file header
  cache.set_position(4, 2, cache.position_of(4, 3) + 10);       // into another record's image
  cache.set_position(3, 4, end - 2);                            // a length cut by the end
  cache.set_length(2, 4, 0x7FFFFFFF);                           // far beyond the file
  cache.set_length(3, 1, -5);
  cache.set_length(3, 3, 30);                                   // a PNG cut after its header
  // A record longer than the bundle says any is.
  cache.set_length(4, 4, static_cast<std::int32_t>(Hostile_test::get_le(cache.bundle, 8, 4)) + 1);
  cache.save();
  const std::vector<std::pair<int, int>> lies = {{1, 1}, {1, 3}, {2, 2}, {4, 2}, {3, 4}, {2, 4}, {3, 1}, {3, 3}, {4, 4}};
  const Failed failed = [&lies](int row, int column) {
    return std::find(lies.begin(), lies.end(), std::make_pair(row, column)) != lies.end();
  };
  show(kHostile_inputs_level_1_view);
  auto layer = cache_layer(cache.path());
  ASSERT_TRUE(layer->initialized());
  map_->add_layer(layer);
  ASSERT_TRUE(frames_until([&](const Rgba_image& image) { return level_1_shows(image, failed); })) << "never settled";
  expect_level_1(image_, failed);
  run_frames(30);
  EXPECT_FALSE(layer->processing_());  // the parents cover the failed cells
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

TEST_F(Hostile_tiles_GL, a_bundle_whose_headers_lie_leaves_its_level_to_the_parents) {
  struct Case {
    const char* name;
    std::function<void(Lying_cache&)> lie;
  } const cases[] = {
      {"largest record length 1", [](Lying_cache& c) { Hostile_test::put_le(c.bundle, 8, 1, 4); }},
      {"version 1 with a huge extra header", [](Lying_cache& c) {
         Hostile_test::put_le(c.bundle, 0, 1, 4);
         Hostile_test::put_le(c.bundle, 12, 0x7FFFFFF0, 4);
       }},
      {"user header past the end", [](Lying_cache& c) { Hostile_test::put_le(c.bundle, 32, 1ull << 40, 8); }},
      {"column limit at the top", [](Lying_cache& c) { Hostile_test::put_le(c.bundle, 44 + 12, 0x7FFFFFFF, 4); }},
      {"row origin far away", [](Lying_cache& c) { Hostile_test::put_le(c.bundle, 44, 0x40000000, 4); }},
      {"index: a billion blocks", [](Lying_cache& c) { Hostile_test::put_le(c.index, 4, 1000000000, 4); }},
      {"index: entries of 9 bytes", [](Lying_cache& c) { Hostile_test::put_le(c.index, 12, 9, 4); }},
      {"index: no record", [](Lying_cache& c) { Hostile_test::put_le(c.index, 8, 0, 4); }},
      {"index: bitmap words beyond the file", [](Lying_cache& c) {
         Hostile_test::put_le(c.index, c.index.size() - 16, 0x7FFFFFFF, 4);
       }},
      {"bundle cut to its header", [](Lying_cache& c) { c.bundle.resize(40); }},
      {"index empty", [](Lying_cache& c) { c.index.clear(); }},
  };
  const Failed all = [](int, int) { return true; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lying_cache cache;
    c.lie(cache);
    cache.save();
    show(kHostile_inputs_level_1_view);
    auto layer = cache_layer(cache.path());
    ASSERT_TRUE(layer->initialized());
    map_->add_layer(layer);
    ASSERT_TRUE(frames_until([&](const Rgba_image& image) { return level_1_shows(image, all); })) << "never settled";
    expect_level_1(image_, all);
    EXPECT_EQ(Test_support::gl_error(), 0u);
  }
}

// The bundles' folders are named by conf.xml's level identifiers, which
// need not count from 0: a cache of levels 5 and 6 reads L05 and L06.
TEST_F(Hostile_tiles_GL, a_cache_s_levels_are_read_from_the_folders_their_identifiers_name) {
  Hostile_test::Scratch_folder folder;
  const std::string cache = folder.path() + "/cache";
  fs::copy(Hostile_test::caches() + "/layer_folder", cache, fs::copy_options::recursive);
  fs::rename(cache + "/_alllayers/L00", cache + "/_alllayers/L05");
  fs::rename(cache + "/_alllayers/L01", cache + "/_alllayers/L06");
  Bytes conf = Hostile_test::read_file(cache + "/conf.xml");
  std::string text(conf.begin(), conf.end());
  for (const auto& [from, to] : {std::make_pair("<LevelID>0<", "<LevelID>5<"), std::make_pair("<LevelID>1<", "<LevelID>6<")}) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, std::strlen(from), to);
  }
  Hostile_test::write_file(cache + "/conf.xml", Bytes(text.begin(), text.end()));
  show(kHostile_inputs_level_1_view);
  auto layer = cache_layer(cache);
  ASSERT_TRUE(layer->initialized());
  ASSERT_EQ(layer->tiling_scheme().levels.front().level, 5);
  map_->add_layer(layer);
  const Failed none = [](int, int) { return false; };
  ASSERT_TRUE(frames_until([&](const Rgba_image& image) { return level_1_shows(image, none); })) << "never settled";
  expect_level_1(image_, none);
}

// --- Tile packages whose headers lie ------------------------------------------

// The generated package with its level-1 bundle's headers found by name.
class Lying_package {
 public:
  Lying_package() : bytes(Hostile_test::read_file(Hostile_test::caches() + "/layer.TPK")) {}
  // The offset of name's local header, or of its central directory header.
  std::size_t local_header(const std::string& name) const { return find_(0x04034b50, 26, 30, name); }
  std::size_t directory_header(const std::string& name) const { return find_(0x02014b50, 28, 46, name); }
  std::size_t end_record() const { return bytes.size() - 22; }
  std::string save() {
    const std::string path = folder_.path() + "/layer.tpk";
    Hostile_test::write_file(path, bytes);
    return path;
  }

  Bytes bytes;

 private:
  // The header with the signature whose name (its length at name_length,
  // its bytes after the fixed part) is name.
  std::size_t find_(std::uint32_t signature, std::size_t name_length, std::size_t fixed,
                    const std::string& name) const {
    for (std::size_t at = 0; at + fixed + name.size() <= bytes.size(); ++at) {
      if (Hostile_test::get_le(bytes, at, 4) == signature &&
          Hostile_test::get_le(bytes, at + name_length, 2) == name.size() &&
          std::equal(name.begin(), name.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at + fixed)))
        return at;
    }
    ADD_FAILURE() << "no header of " << name;
    return 0;
  }
  Hostile_test::Scratch_folder folder_;
};

TEST_F(Hostile_tiles_GL, a_package_whose_headers_lie_is_refused_or_leaves_its_level_to_the_parents) {
  const std::string bundle = "Layers/_alllayers/L01/R0000C0000.bundle";
  const std::string index = "Layers/_alllayers/L01/R0000C0000.bundlx";
  const char* const refused = "Failed to open file. May not be a valid tile package.";
  struct Case {
    const char* name;
    std::function<void(Lying_package&)> lie;
    const char* error;  // "" when the package opens and level 1 fails
  } const cases[] = {
      {"bundle entry sizes past the end", [&](Lying_package& p) {
         Hostile_test::put_le(p.bytes, p.local_header(bundle) + 18, 0x7FFFFFF0, 4);
         Hostile_test::put_le(p.bytes, p.local_header(bundle) + 22, 0x7FFFFFF0, 4);
       }, ""},
      {"index entry sizes that differ", [&](Lying_package& p) {
         Hostile_test::put_le(p.bytes, p.local_header(index) + 18, 7, 4);
       }, ""},
      {"bundle entry's local header elsewhere", [&](Lying_package& p) {
         Hostile_test::put_le(p.bytes, p.directory_header(bundle) + 42, p.directory_header(bundle), 4);
       }, ""},
      {"index entry's local header past the end", [&](Lying_package& p) {
         Hostile_test::put_le(p.bytes, p.directory_header(index) + 42, 0xFFFFFFF0u, 4);
       }, refused},
      {"more entries than the directory holds", [&](Lying_package& p) {
         Hostile_test::put_le(p.bytes, p.end_record() + 8, 60000, 2);
         Hostile_test::put_le(p.bytes, p.end_record() + 10, 60000, 2);
       }, refused},
      {"directory past the end", [&](Lying_package& p) {
         Hostile_test::put_le(p.bytes, p.end_record() + 16, 0x7FFFFFF0, 4);
       }, refused},
  };
  const Failed all = [](int, int) { return true; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Lying_package package;
    c.lie(package);
    const std::string path = package.save();
    auto layer = Cache_tile_layer::create(nullptr);
    std::string error;
    try {
      layer->initialize(path);
    } catch (const std::shared_ptr<Common::Exception>& e) {
      error = e->what();
    }
    EXPECT_EQ(error, c.error);
    if (!error.empty()) {
      EXPECT_FALSE(layer->initialized());
      continue;
    }
    layer->set_alternate_requests_enabled(true);
    layer->set_minimum_scale(0);
    layer->set_maximum_scale(0);
    show(kHostile_inputs_level_1_view);
    map_->add_layer(layer);
    ASSERT_TRUE(frames_until([&](const Rgba_image& image) { return level_1_shows(image, all); })) << "never settled";
    expect_level_1(image_, all);
    EXPECT_EQ(Test_support::gl_error(), 0u);
  }
}

// --- Tiling schemes whose numbers lie -----------------------------------------

// A scheme read from a lying configuration can make the view span more
// tiles than any screen shows: such a span asks for none (as a view too
// coarse for the tiles does), whatever the numbers, and the map draws on.
TEST_F(Hostile_tiles_GL, a_scheme_that_would_span_countless_tiles_asks_for_none) {
  struct Case {
    const char* name;
    std::vector<double> resolutions;
    Geometry::Point_2D origin;
  } const cases[] = {
      {"a level ten thousand times finer than the view", {8, 1e-4}, {0, 1024}},
      {"a level a billion times finer", {8, 1e-9}, {0, 1024}},
      {"a level finer than doubles tell apart", {8, 1e-300}, {0, 1024}},
      {"an origin beyond 32-bit tile numbers", {8, 2}, {-1e12, 1e12}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    show(kHostile_inputs_level_1_view);
    auto layer = std::make_shared<Tile_test::Memory_tile_layer>(64, c.resolutions, c.origin,
                                                                Geometry::Envelope_2D(-1e13, -1e13, 1e13, 1e13));
    layer->set_source([](const Tile_key&) { return std::optional<Tile_test::Argb>(0xFFFF0000u); });
    map_->add_layer(layer);
    run_frames(20);
    EXPECT_TRUE(layer->loaded().empty()) << layer->loaded().size();
    EXPECT_EQ(Test_support::coverage(image_, Rgba{255, 255, 255, 255}), std::size_t(k_size * k_size));
    EXPECT_FALSE(layer->processing_());
    EXPECT_EQ(Test_support::gl_error(), 0u);
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
