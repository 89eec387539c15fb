// The seed corpora of the fuzz targets fed through a live map on headless
// Mesa GL, one case per kind of input: each seed goes where such bytes reach
// a map (a tile the host answers with, a bundle of a cache, a cache's
// configuration, a package or its description or thumbnail, a symbol, a renderer, a label class or label
// expression) and frames are drawn. The sound part of the map shows as it
// should, nothing is left of a GL error, and the map keeps drawing.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/json_parser.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "labeling/classes/label_class.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/tiles/cache_tile_layer.h"
#include "map_renderer/tiles/service_tile_layer.h"
#include "map_renderer/values/variant.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/reliability/hostile_test_support.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

namespace fs = std::filesystem;
using Hostile_test::Bytes;
using Hostile_test::tile_rgba;
using Test_support::Pixel_box;
using Test_support::Rgba;
using Test_support::Rgba_image;

// Frames drawn per seed once it is in the map.
constexpr int k_frames = 12;
// At most this many seeds of a kind (the corpora grow as the targets run).
constexpr std::size_t k_max_seeds = 40;

// Level 1's rows and columns 1…4 of the generated caches over the frame.
const Geometry::Envelope_2D kHostile_corpora_level_1_view(128, 384, 640, 896);

// A seed's bytes as text.
std::string text_of(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

// Runs a reader, swallowing the refusals the engine reports by exception.
template <typename T>
std::shared_ptr<T> made_or_refused(const std::function<std::shared_ptr<T>()>& reader) {
  try {
    return reader();
  } catch (const std::shared_ptr<Common::Exception>&) {
  } catch (const std::shared_ptr<Common::JSON_exception>&) {
  } catch (const std::invalid_argument&) {
  } catch (const std::runtime_error&) {
  }
  return nullptr;
}

// A host answering from the generated tile files, one tile with the seed.
class Seed_host : public Service_tile_layer::Tile_request_callback {
 public:
  void request_tile(std::int32_t level, std::int32_t column, std::int32_t row) override {
    const Bytes bytes =
        level == 1 && row == 2 && column == 2 ? seed : Tile_cache_test::service_tile_file(level, row, column);
    if (auto target = layer.lock())
      target->set_tile(level, column, row, bytes.data(), static_cast<std::int32_t>(bytes.size()));
  }
  void cancel_request(std::int32_t, std::int32_t, std::int32_t) override {}

  Bytes seed;
  std::weak_ptr<Service_tile_layer> layer;
};

struct Corpus_kind {
  const char* name;
  std::vector<std::string> targets;  // the corpora fed in
};

class Hostile_corpora_GL : public Hostile_test::Hostile_map_GL, public ::testing::WithParamInterface<Corpus_kind> {
 protected:
  // Every level-1 cell shows its tile or, when that failed, its parent;
  // cells in skip are not looked at.
  static bool tiles_sound(const Rgba_image& image, const std::function<bool(int, int)>& skip = nullptr) {
    for (int i = 0; i < 4; ++i) {
      for (int j = 0; j < 4; ++j) {
        if (skip && skip(i + 1, j + 1)) continue;
        const Rgba c = image.at(j * 64 + 32, i * 64 + 32);
        if (c != tile_rgba(1, i + 1, j + 1) && c != tile_rgba(0, (i + 1) / 2, (j + 1) / 2)) return false;
      }
    }
    return true;
  }
  static std::shared_ptr<Cache_tile_layer> cache_layer(const std::string& path) {
    auto layer = Cache_tile_layer::create(nullptr);
    try {
      layer->initialize(path);
    } catch (const std::shared_ptr<Common::Exception>&) {
      return nullptr;  // reported; the map goes on without the layer
    } catch (const std::shared_ptr<Common::JSON_exception>&) {
      return nullptr;
    }
    layer->set_alternate_requests_enabled(true);
    layer->set_minimum_scale(0);
    layer->set_maximum_scale(0);
    return layer;
  }

  // The kinds.
  void tile_bytes(const Bytes& seed) {
    auto host = std::make_shared<Seed_host>();
    host->seed = seed;
    static const double scales[] = {15118.11, 7559.055};
    static const double resolutions[] = {4, 2};
    auto layer = Service_tile_layer::create(nullptr, host);
    host->layer = layer;
    layer->set_alternate_requests_enabled(true);
    ASSERT_TRUE(layer->initialize(Geometry::Spatial_reference::create(3857), Geometry::Point_2D(0, 1024),
                                  Geometry::Envelope_2D(0, 0, 1024, 1024), scales, resolutions, 2, 96, 64, 64));
    show(kHostile_corpora_level_1_view);
    map_->add_layer(layer);
    // The seed's own cell shows whatever it decodes to.
    EXPECT_TRUE(frames_until([](const Rgba_image& image) {
      return tiles_sound(image, [](int row, int column) { return row == 2 && column == 2; });
    }));
  }
  // The seed (a 4-byte bundle length, the bundle, the index) replaces level 1's bundle.
  void bundle(const Bytes& seed) {
    Hostile_test::Scratch_folder folder;
    const std::string cache = folder.path() + "/cache";
    fs::copy(Hostile_test::caches() + "/layer_folder", cache, fs::copy_options::recursive);
    std::size_t split = seed.size() >= 4 ? std::size_t(Hostile_test::get_le(seed, 0, 4)) : 0;
    if (seed.size() >= 4 && split > seed.size() - 4) split = seed.size() - 4;
    const auto body = seed.begin() + (seed.size() >= 4 ? 4 : 0);
    Hostile_test::write_file(cache + "/_alllayers/L01/R0000C0000.bundle",
                             Bytes(body, body + static_cast<std::ptrdiff_t>(split)));
    Hostile_test::write_file(cache + "/_alllayers/L01/R0000C0000.bundlx",
                             Bytes(body + static_cast<std::ptrdiff_t>(split), seed.end()));
    show(kHostile_corpora_level_1_view);
    auto layer = cache_layer(cache);
    ASSERT_NE(layer, nullptr);
    map_->add_layer(layer);
    EXPECT_TRUE(frames_until([](const Rgba_image& image) { return tiles_sound(image); }));
  }
  // The seed (conf.xml, a NUL, conf.cdi) configures a copy of the layer cache.
  void cache_config(const Bytes& seed) {
    Hostile_test::Scratch_folder folder;
    const std::string cache = folder.path() + "/cache";
    fs::copy(Hostile_test::caches() + "/layer_folder", cache, fs::copy_options::recursive);
    const auto nul = std::find(seed.begin(), seed.end(), 0);
    Hostile_test::write_file(cache + "/conf.xml", Bytes(seed.begin(), nul));
    Hostile_test::write_file(cache + "/conf.cdi", Bytes(nul == seed.end() ? nul : nul + 1, seed.end()));
    show(kHostile_corpora_level_1_view);
    if (auto layer = cache_layer(cache)) map_->add_layer(layer);
    run_frames(k_frames);
  }
  // The seed is a whole package.
  void package(const Bytes& seed) {
    Hostile_test::Scratch_folder folder;
    const std::string path = folder.path() + "/seed.tpk";
    Hostile_test::write_file(path, seed);
    show(kHostile_corpora_level_1_view);
    if (auto layer = cache_layer(path)) map_->add_layer(layer);
    run_frames(k_frames);
  }

  // The seed is the service description or the thumbnail of the generated
  // layer's package, written anew around it.
  void package_part(const Bytes& seed, const std::string& part) {
    const std::string folder = Hostile_test::caches() + "/layer_folder";
    std::vector<std::pair<std::string, Bytes>> entries;
    for (const char* name : {"conf.xml", "conf.cdi", "_alllayers/L00/R0000C0000.bundle",
                             "_alllayers/L00/R0000C0000.bundlx", "_alllayers/L01/R0000C0000.bundle",
                             "_alllayers/L01/R0000C0000.bundlx"})
      entries.emplace_back(std::string("Layers/") + name, Hostile_test::read_file(folder + "/" + name));
    entries.emplace_back(part, seed);
    Hostile_test::Scratch_folder scratch;
    const std::string path = scratch.path() + "/seed.tpk";
    Hostile_test::write_file(path, Hostile_test::stored_zip(entries));
    show(kHostile_corpora_level_1_view);
    auto layer = cache_layer(path);
    // Only a description that is no JSON is refused (by the JSON parser's exception).
    bool parses = true;
    try {
      Common::JSON_parser parser(text_of(seed));
      parser.next_token();
      parser.skip_children();
    } catch (const std::shared_ptr<Common::JSON_exception>&) {
      parses = false;
    }
    ASSERT_EQ(layer != nullptr, parses || part.find("thumbnail") != std::string::npos);
    if (!layer) return;
    map_->add_layer(layer);
    EXPECT_TRUE(frames_until([](const Rgba_image& image) { return tiles_sound(image); }));
  }

  // Graphics kinds: a map of one unit per pixel over the frame with a
  // graphics layer for the seed and, above it, a red square that must show.
  std::shared_ptr<Graphics_layer> graphics_map() {
    show(Geometry::Envelope_2D(0, 0, k_size, k_size));
    auto under = Graphics_test::make_layer();
    map_->add_layer(under);
    auto above = Graphics_test::make_layer();
    map_->add_layer(above);
    for (auto* layer : {under.get(), above.get()}) layer->graphic_buffer()->set_update_interval_ms(0);
    above->add_graphic(Graphic_2D::create(std::make_shared<Graphics_test::Fill_test_symbol>(
                                              Graphics_test::Color(255, 0, 0, 255)),
                                          Graphics_test::box(8, 8, 24, 24)));
    return under;
  }
  void add_point_line_area(Graphics_layer& layer, const std::shared_ptr<Symbol>& symbol) {
    auto path = std::make_shared<Geometry::Polyline>();
    path->start_path(10, 200);
    path->line_to(240, 40);
    for (const auto& geometry : std::vector<std::shared_ptr<Geometry::Geometry>>{
             std::make_shared<Geometry::Point>(128, 128), path, Graphics_test::ring(160, 100, 40)}) {
      auto graphic = Graphic_2D::create(symbol, geometry);
      // Attributes for renderers and labels: a text, an integer, a number.
      for (const char* name : {"NAME", "ROAD", "A", "B", "C", "f", "g", "kind"}) graphic->set_attribute(name, Variant("7"));
      for (const char* name : {"POP", "v", "n", "angle"}) graphic->set_attribute(name, Variant(7.25));
      layer.add_graphic(graphic);
    }
  }
  void expect_square_shows() {
    const Pixel_box square{10, 234, 22, 246};
    ASSERT_TRUE(frames_until([&square](const Rgba_image& image) {
      return Test_support::coverage(image, [](const Rgba& c) { return c == Graphics_test::k_red; }) >=
             std::size_t((square.right - square.left) * (square.bottom - square.top)) &&
             image.at(square.left, square.top) == Graphics_test::k_red &&
             image.at(square.right - 1, square.bottom - 1) == Graphics_test::k_red;
    }));
    EXPECT_TRUE(Test_support::region_is(image_, square, Graphics_test::k_red));
  }
  void symbol(const Bytes& seed) {
    auto layer = graphics_map();
    auto made = made_or_refused<Symbol>([&] { return Symbol_2D::create(text_of(seed)); });
    if (made) add_point_line_area(*layer, made);
    expect_square_shows();
  }
  void renderer(const Bytes& seed) {
    auto layer = graphics_map();
    auto made = made_or_refused<Renderer>([&] { return Renderer::create(text_of(seed)); });
    if (made) layer->set_renderer(made);
    add_point_line_area(*layer, nullptr);
    expect_square_shows();
  }
  // Each entry of a labeling array (or the object alone) as a label class.
  void label_classes(const Bytes& seed) {
    auto layer = graphics_map();
    const std::string text = text_of(seed);
    std::vector<std::string> entries{text};
    try {
      Common::JSON_parser parser(text);
      if (parser.next_token() == Common::JSON_parser::start_array) {
        for (auto token = parser.next_token(); token != Common::JSON_parser::end_array; token = parser.next_token()) {
          if (token == Common::JSON_parser::start_object) {
            entries.push_back(parser.children_as_string());
          } else {
            parser.skip_children();
          }
        }
      }
    } catch (const std::shared_ptr<Common::JSON_exception>&) {
    }
    for (const std::string& entry : entries) {
      auto made = made_or_refused<Labeling::Label_class>(
          [&] { return Labeling::Label_class::create(entry, std::make_shared<Label_text_symbol>()); });
      if (made) layer->add_label_class(made);
    }
    layer->enable_labeling(true);
    add_point_line_area(*layer, nullptr);
    expect_square_shows();
    run_frames(k_frames);
  }
  void label_expression(const Bytes& seed) {
    auto layer = graphics_map();
    auto symbol = std::make_shared<Label_text_symbol>();
    Common::JSON_parser parser(R"({"type":"kaldoTS","color":[0,0,255,255],"font":{"family":"DejaVu Sans","size":10}})");
    symbol->init_from_JSON(parser);
    auto made = made_or_refused<Labeling::Label_class>(
        [&] { return Labeling::Label_class::create(symbol, text_of(seed)); });
    if (made) layer->add_label_class(made);
    layer->enable_labeling(true);
    add_point_line_area(*layer, nullptr);
    expect_square_shows();
    run_frames(k_frames);
  }
};

TEST_P(Hostile_corpora_GL, every_seed_goes_through_a_live_map) {
  const Corpus_kind& kind = GetParam();
  const std::string name = kind.name;
  for (const std::string& target : kind.targets) {
    const auto seeds = Hostile_test::corpus_seeds(target);
    ASSERT_FALSE(seeds.empty()) << target;
    for (std::size_t i = 0; i < seeds.size() && i < k_max_seeds; ++i) {
      SCOPED_TRACE(seeds[i]);
      const Bytes seed = Hostile_test::read_file(seeds[i]);
      if (name == "tile_bytes") tile_bytes(seed);
      if (name == "bundle") bundle(seed);
      if (name == "cache_config") cache_config(seed);
      if (name == "package") package(seed);
      if (name == "description") package_part(seed, "servicedescriptions/mapserver/mapserver.json");
      if (name == "thumbnail") package_part(seed, "Layers/thumbnail.png");
      if (name == "symbol") symbol(seed);
      if (name == "renderer") renderer(seed);
      if (name == "label_classes") label_classes(seed);
      if (name == "label_expression") label_expression(seed);
      EXPECT_EQ(Test_support::gl_error(), 0u);
      map_.reset();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Hostile_corpora_GL,
    ::testing::Values(Corpus_kind{"tile_bytes", {"layer_decode_bitmap", "platform_image_decode", "image_argb_decode"}},
                      Corpus_kind{"bundle", {"compact_bundle"}}, Corpus_kind{"cache_config", {"cache_tile_config"}},
                      Corpus_kind{"package", {"zip_reader"}}, Corpus_kind{"description", {"tile_package_description"}},
                      Corpus_kind{"thumbnail", {"image_argb_decode"}},
                      Corpus_kind{"symbol", {"symbol_json", "cim_symbol_json"}},
                      Corpus_kind{"renderer", {"renderer_json"}},
                      Corpus_kind{"label_classes", {"label_class_json", "label_text_symbol_json"}},
                      Corpus_kind{"label_expression", {"label_expression"}}),
    [](const ::testing::TestParamInfo<Corpus_kind>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
