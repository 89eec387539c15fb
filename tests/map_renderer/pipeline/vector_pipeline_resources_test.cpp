/*
 * These tests drive a symbol's binding from the first request to delivery at a layer. A bind
 * returns true when the symbol needs nothing more, and false when an image or texture font was
 * asked for through the request manager. A test then waits until File_host has seen the requests,
 * has it answer, and reads what Recording_layer was given. Further tests check the parts on that
 * path: the resource converter, the handler keys that join requests, the download error image, the
 * default outlines, and the same route taken through a whole map.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/base64.h"
#include "common/exception.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/core/map.h"
#include "map_renderer/dispatch/dispatch_thread.h"
#include "map_renderer/pipeline/default_texture_font.h"
#include "map_renderer/pipeline/download_error_icon.h"
#include "map_renderer/pipeline/symbol_image_received_handler.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_font_received_handler.h"
#include "map_renderer/pipeline/textures_manager.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/symbols/composite_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/texture_font_symbol.h"
#include "tests/map_renderer/core/map_test_support.h"
#include "tests/map_renderer/pipeline/resource_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"
#include "tests/support/expect_exception.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Resource_test::File_host;
using Resource_test::Recording_layer;
using Resource_test::Temp_dir;
using Symbol_test::Picture_symbol;
using Symbol_test::Plain_symbol;
using Image_ptr = std::shared_ptr<HAL::Image_ARGB_32>;

// Goes through the image's own encoder, whose output is base64 text, and decodes that back to the
// raw bytes a host would serve. The fill has a different value in each channel, so a swapped
// channel shows up: byte 1 of a decoded pixel must be 200.
std::string png_bytes(int width, int height) {
  auto image = HAL::Image_ARGB_32::create(width, height);
  image->fill(10, 200, 30, 255);
  std::string text;
  EXPECT_TRUE(image->get_encoded_data(1, text));
  return Common::base64_decode(text);
}

// Copies the pixels into one flat array of byte_count() bytes. With four bytes to a pixel, pixel n
// starts at index 4n, so in a 5 wide image the first pixel of the second row is at 20.
std::vector<std::uint8_t> vector_pipeline_resources_pixels_of(const HAL::Image_ARGB_32& image) {
  std::vector<std::uint8_t> out(std::size_t(image.byte_count()));
  image.copy_pixel_data(out.data(), out.size());
  return out;
}

// The built-in font's document under another name.
std::string renamed_builtin_font(const std::string& name) {
  // The quotes are part of the search text, so a longer string that merely contains the name does
  // not match. Only the first match is replaced. The name must occur in the document: otherwise
  // find gives npos and replace throws std::out_of_range.
  std::string json = c_default_texfont_json;
  const std::string builtin = "\"" + Textures_manager::s_default_texture_font_name + "\"";
  json.replace(json.find(builtin), builtin.size(), "\"" + name + "\"");
  return json;
}

// The raw form: a document without image, NUL, width, height, pixels.
std::string raw_font_resource(const std::string& document, std::int32_t width, std::int32_t height,
                              std::size_t pixel_bytes) {
  // The sizes and the pixel count are separate parameters so that a test can make them disagree.
  // For a well-formed resource pixel_bytes is width * height * 4, for example 4 * 4 * 4 = 64.
  std::string out = document;
  out.push_back('\0');
  // The sizes are written low byte first whatever the machine's byte order: 2 becomes 02 00 00 00.
  // Going through uint32 keeps the shifts well defined for negative sizes, so -2 becomes FE FF FF
  // FF.
  for (const std::int32_t v : {width, height})
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((static_cast<std::uint32_t>(v) >> (8 * i)) & 0xFF));
  // The pattern gives neighbouring bytes different values, so a payload read from the wrong offset
  // is noticed. It wraps at 256: byte 36 is 252 and byte 37 is 259 - 256 = 3.
  for (std::size_t i = 0; i < pixel_bytes; ++i) out.push_back(static_cast<char>(i * 7));
  return out;
}

// A font with the single character 65, the letter A. It has no imageData, so its atlas has to come
// from the pixels that raw_font_resource appends. Its name must stay in step with
// font_info("Tiny", 8), the request it answers.
const char* const k_tiny_font =
    R"({"font":{"name":"Tiny_8_0","fontheight":8,"character":[{"name":"UNICODE 65","index":65,"left":0,"top":0,)"
    R"("right":2,"bottom":3,"anchorx":1,"anchory":2,"advancex":3,"advancey":0}]}})";

Cim_rasterizer::Font_info font_info(const std::string& family, float size) {
  Cim_rasterizer::Font_info font;
  font.family = family;
  font.size = size;
  font.style_flags = 0;
  return font;
}

// Members are destroyed in reverse order, so the fixture drops its layer, pipeline, manager and
// host before the dispatch thread whose address the manager was given, and the folder with the
// served files goes last. Keep that order when adding members.
class Vector_pipeline_resources : public ::testing::Test {
 protected:
  void SetUp() override {
    // The thread is started before the manager is handed its address, and the pipeline gets the
    // manager only once it is initialized.
    dispatch_.run();
    manager_->initialize(&dispatch_, host_);
    pipeline_->set_resource_request_manager(manager_);
  }
  // Detaches the manager while all the members still exist. One test has already set it to null by
  // then, so setting null twice has to work.
  void TearDown() override { pipeline_->set_resource_request_manager(nullptr); }

  // The URL doubles as the name under which the bytes are written, so two pictures in one test
  // need different URLs or the later bytes take the earlier ones' place.
  std::shared_ptr<Picture_symbol> served_picture(const std::string& url, const std::string& bytes) {
    host_->serve(url, dir_.write(url, bytes));
    return Picture_symbol::create(url);
  }

  Temp_dir dir_;
  Dispatch_thread dispatch_;
  std::shared_ptr<File_host> host_ = std::make_shared<File_host>();
  std::shared_ptr<Resource_request_manager> manager_ = std::make_shared<Resource_request_manager>();
  std::shared_ptr<Vector_pipeline> pipeline_ = Vector_pipeline::create();
  std::shared_ptr<Recording_layer> layer_ = std::make_shared<Recording_layer>();
};

// True means that the caller has nothing to wait for. That covers a null symbol, symbol kinds
// without resources, a composite without parts and a picture whose pixels are already set. The
// fourth Plain_symbol claims the picture marker type without being an image symbol, so the type
// value alone must not lead to a request.
TEST_F(Vector_pipeline_resources, symbols_that_need_nothing_bind_at_once) {
  const auto with_pixels = Picture_symbol::create("file:here.png");
  with_pixels->set_image(HAL::Image_ARGB_32::create(2, 2), false);
  const std::shared_ptr<Symbol> cases[] = {
      nullptr,
      std::make_shared<Plain_symbol>(Symbol_type::simple_marker_symbol),
      std::make_shared<Plain_symbol>(Symbol_type::cim_symbol),
      Simple_line_symbol::create(),
      std::make_shared<Plain_symbol>(Symbol_type::picture_marker_symbol),  // not an image symbol
      Composite_symbol::create(),
      with_pixels,
      Picture_symbol::create(""),
  };
  for (const auto& symbol : cases) EXPECT_TRUE(pipeline_->bind_symbol_resources(symbol, layer_));
  // The return values alone would not reveal a needless request, so the host's list is checked as
  // well.
  EXPECT_TRUE(host_->requests().empty());
}

TEST_F(Vector_pipeline_resources, an_image_is_requested_once_per_layer_and_bound_when_it_arrives) {
  // The unequal sides, 5 by 3, would expose a swap of width and height on the way through
  // encoding, delivery and decoding.
  const auto symbol = served_picture("file:pin.png", png_bytes(5, 3));
  const auto other_layer = std::make_shared<Recording_layer>();
  EXPECT_FALSE(pipeline_->bind_symbol_resources(symbol, layer_));
  EXPECT_FALSE(pipeline_->bind_symbol_resources(symbol, layer_));  // the same handler
  EXPECT_FALSE(pipeline_->bind_symbol_resources(symbol, other_layer));
  // The host may see a request later than the bind that caused it returns, so the test waits
  // before answering; otherwise there might be nothing to answer yet.
  ASSERT_TRUE(host_->wait_for_requests(1));

  // The layer rebuilds the symbol inside its bind: the resource is at hand.
  bool rebound = false;
  // Runs in the middle of answer_all, while the image is being handed out. The new symbol has the
  // same source name but no pixels, and must be filled on the spot instead of starting a second
  // request, which the count of 1 below confirms.
  layer_->on_image = [&](const std::shared_ptr<Symbol_image>& s, const Image_ptr&) {
    const auto again = Picture_symbol::create(s->source_name());
    rebound = pipeline_->bind_symbol_resources(again, layer_) && again->image()->width() == 5;
  };
  host_->answer_all(*manager_);
  // Three binds over two layers led to one request: the repeated bind joined the first handler,
  // and the second layer's handler shared the request by its URL. Each layer still gets exactly
  // one delivery.
  EXPECT_EQ(host_->requests(), std::vector<std::string>{"file:pin.png"});
  ASSERT_EQ(layer_->images.size(), 1u);
  ASSERT_EQ(other_layer->images.size(), 1u);
  // The cast matters because a base class part may lie at another address than the whole object;
  // both sides must be Symbol_image pointers before they are compared.
  EXPECT_EQ(layer_->images[0].symbol.get(), static_cast<Symbol_image*>(symbol.get()));
  ASSERT_NE(layer_->images[0].image, nullptr);
  EXPECT_EQ(layer_->images[0].image->width(), 5);
  EXPECT_EQ(layer_->images[0].image->height(), 3);
  EXPECT_EQ(vector_pipeline_resources_pixels_of(*layer_->images[0].image)[1], 200);
  EXPECT_TRUE(rebound);
  EXPECT_EQ(host_->requests().size(), 1u);

  // Delivered and let go: a later binding asks the host again.
  EXPECT_FALSE(pipeline_->bind_symbol_resources(Picture_symbol::create("file:pin.png"), layer_));
  ASSERT_TRUE(host_->wait_for_requests(2));
}

TEST_F(Vector_pipeline_resources, missing_and_undecodable_images_become_the_download_error_image) {
  const auto missing = Picture_symbol::create("file:nowhere.png");
  const auto garbage = served_picture("file:garbage.png", "not an image");
  const auto fill = Picture_symbol::create("file:fill.png", Symbol_type::picture_fill_symbol);

  // Before the map has resumed once there is no error image yet.
  EXPECT_FALSE(pipeline_->bind_symbol_resources(missing, layer_));
  ASSERT_TRUE(host_->wait_for_requests(1));
  host_->answer_all(*manager_);
  // A failed download still reaches the layer, here with a null image, so a layer must accept
  // null.
  ASSERT_EQ(layer_->images.size(), 1u);
  EXPECT_EQ(layer_->images[0].image, nullptr);

  // This call creates the error image; no device is needed for it, hence the null.
  pipeline_->realloc_graphics_hardware_resources(nullptr);
  const auto error_image = pipeline_->download_error_image();
  ASSERT_NE(error_image, nullptr);
  const auto composite = Composite_symbol::create();
  composite->add_symbol(missing);
  composite->add_symbol(garbage);
  composite->add_symbol(fill);
  // The composite has to ask for all its parts instead of stopping at the first that is not ready.
  // With the earlier request that makes 1 + 3 = 4, the missing picture being asked for again
  // because its first failure was already delivered.
  EXPECT_FALSE(pipeline_->bind_symbol_resources(composite, layer_));  // every part requested
  ASSERT_TRUE(host_->wait_for_requests(4));
  host_->answer_all(*manager_);
  ASSERT_EQ(layer_->images.size(), 4u);
  // Compares pointers, not pixels: the layer receives the pipeline's one shared error image, both
  // for a file that is not there and for bytes that do not decode. Index 0 is the earlier delivery
  // with null.
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(layer_->images[i].image, error_image) << i;

  pipeline_->release_renderer_resources(nullptr);
  EXPECT_EQ(pipeline_->download_error_image(), nullptr);
}

TEST_F(Vector_pipeline_resources, images_cannot_be_requested_without_a_manager) {
  // Undoes what SetUp connected. An image that needs a request then makes the bind throw instead
  // of returning false, since a false would promise a delivery that cannot come.
  pipeline_->set_resource_request_manager(nullptr);
  Test_support::expect_throw_with_message<std::shared_ptr<Common::Exception>>(
      [&] { pipeline_->bind_symbol_resources(Picture_symbol::create("file:x.png"), layer_); },
      "Request manager is not initialized");
}

TEST(Vector_pipeline_download_error_icon, is_a_red_prohibition_sign) {
  const auto icon = HAL::Image_ARGB_32::create(std::string(c_image_download_error_icon));
  ASSERT_TRUE(icon->has_data());
  ASSERT_EQ(icon->width(), 32);
  ASSERT_EQ(icon->height(), 32);
  const auto px = vector_pipeline_resources_pixels_of(*icon);
  // Pixels lie row by row with four bytes each, so (22, 10) starts at (10 * 32 + 22) * 4 = 1368.
  const auto at = [&](int x, int y) { return &px[std::size_t(y * 32 + x) * 4]; };
  struct Case {
    int x, y;
    bool red;
  };
  const Case cases[] = {
      {0, 0, false},   {31, 31, false},  // corners
      {16, 2, true},   {2, 16, true},    // the ring
      {16, 16, true},  {10, 10, true},   // the bar, upper left to lower right
      {22, 10, false}, {10, 22, false},  // inside the ring, off the bar
  };
  for (const auto& c : cases) {
    const auto* p = at(c.x, c.y);
    // Red is tested by limits rather than one exact shade, so the drawing may change slightly.
    // Points off the sign must be fully transparent, and their colour is not looked at.
    if (c.red) {
      EXPECT_EQ(p[3], 255) << c.x << "," << c.y;
      EXPECT_GT(p[0], 150) << c.x << "," << c.y;
      EXPECT_LT(p[1], 60) << c.x << "," << c.y;
    } else {
      EXPECT_EQ(p[3], 0) << c.x << "," << c.y;
    }
  }
}

// The outlines do not exist until init_default_outlines_ runs. A second run must leave the
// existing objects alone, which is checked by pointer, and a release clears both.
TEST_F(Vector_pipeline_resources, default_outlines_are_made_when_missing_and_dropped_on_release) {
  EXPECT_EQ(pipeline_->default_null_outline(), nullptr);
  ASSERT_TRUE(pipeline_->init_default_outlines_());
  const auto null_outline = pipeline_->default_null_outline();
  const auto solid = pipeline_->default_solid_outline();
  ASSERT_NE(null_outline, nullptr);
  ASSERT_NE(solid, nullptr);
  EXPECT_EQ(null_outline->style(), Simple_line_symbol_style::null);
  EXPECT_EQ(solid->style(), Simple_line_symbol_style::solid);
  EXPECT_EQ(null_outline->color(), Cim_rasterizer::Color_RGBA(0, 0, 0, 255));
  EXPECT_EQ(solid->color(), Cim_rasterizer::Color_RGBA(0, 0, 0, 255));
  EXPECT_FLOAT_EQ(null_outline->width_points(), 1.0f);
  EXPECT_FLOAT_EQ(solid->width_points(), 1.5f);
  EXPECT_TRUE(pipeline_->init_default_outlines_());
  EXPECT_EQ(pipeline_->default_solid_outline(), solid);  // kept while it exists
  pipeline_->release_renderer_resources(nullptr);
  EXPECT_EQ(pipeline_->default_null_outline(), nullptr);
  EXPECT_EQ(pipeline_->default_solid_outline(), nullptr);
}

TEST_F(Vector_pipeline_resources, a_texture_font_is_requested_added_and_bound_in_both_forms) {
  const auto sans = Texture_font_symbol::create("Hi", font_info("Sans", 10), Cim_rasterizer::Text_info());
  const auto sans_too = Texture_font_symbol::create("Ho", font_info("Sans", 10), Cim_rasterizer::Text_info());
  const auto tiny = Texture_font_symbol::create("A", font_info("Tiny", 8), Cim_rasterizer::Text_info());
  const auto other_layer = std::make_shared<Recording_layer>();
  // The served document must carry the name the font is looked up by later: family Sans at size 10
  // is found as Sans_10_0.
  host_->serve(sans->texture_font_uri(), dir_.write("sans.json", renamed_builtin_font("Sans_10_0")));
  host_->serve(tiny->texture_font_uri(), dir_.write("tiny.bin", raw_font_resource(k_tiny_font, 4, 4, 64)));

  EXPECT_FALSE(pipeline_->bind_symbol_resources(sans, layer_));
  EXPECT_FALSE(pipeline_->bind_symbol_resources(sans_too, layer_));  // one font, one layer: one handler
  EXPECT_FALSE(pipeline_->bind_symbol_resources(sans, other_layer));
  EXPECT_FALSE(pipeline_->bind_symbol_resources(tiny, layer_));
  ASSERT_TRUE(host_->wait_for_requests(2));
  // The order in which the two requests reach the host is not fixed, so the sorted list is
  // compared, and the expected URIs have to be written in sorted order too.
  EXPECT_EQ(host_->sorted_requests(), (std::vector<std::string>{sans->texture_font_uri(), tiny->texture_font_uri()}));
  host_->answer_all(*manager_);

  // Four binds give three deliveries: sans and tiny to layer_, sans to other_layer. sans_too
  // joined the handler made for sans and gets no delivery of its own; it receives its font when it
  // is bound again below.
  ASSERT_EQ(layer_->fonts.size(), 2u);
  ASSERT_EQ(other_layer->fonts.size(), 1u);
  // Looks a delivery up by symbol because the fonts may arrive in either order. Null means that
  // the symbol was never delivered, so callers check for it before reading the name.
  const auto font_bound_to = [&](const std::shared_ptr<Texture_font_symbol>& symbol) -> std::shared_ptr<Texture_font> {
    for (const auto& bind : layer_->fonts)
      if (bind.symbol == symbol) return bind.font;
    return nullptr;
  };
  ASSERT_NE(font_bound_to(sans), nullptr);
  EXPECT_EQ(font_bound_to(sans)->name, "Sans_10_0");
  ASSERT_NE(other_layer->fonts[0].font, nullptr);  // each layer's delivery adds its own atlas
  EXPECT_EQ(other_layer->fonts[0].font->name, "Sans_10_0");
  ASSERT_NE(font_bound_to(tiny), nullptr);
  EXPECT_EQ(font_bound_to(tiny)->name, "Tiny_8_0");
  EXPECT_NE(font_bound_to(tiny)->character(65, false), nullptr);

  // Now the textures manager holds both: bound at once, nothing requested.
  for (const auto& symbol : {sans, sans_too, tiny}) EXPECT_TRUE(pipeline_->bind_symbol_resources(symbol, layer_));
  EXPECT_EQ(sans_too->texture_font(), pipeline_->textures_manager()->get_texture_font("Sans_10_0", false));
  EXPECT_EQ(host_->requests().size(), 2u);
}

// Unlike an image, a font that cannot be had is not reported to the layer at all. The failure is
// not remembered either: binding the same symbol again sends a second request.
TEST_F(Vector_pipeline_resources, an_unavailable_or_unreadable_font_changes_nothing) {
  const auto symbol = Texture_font_symbol::create("Hi", font_info("Gone", 9), Cim_rasterizer::Text_info());
  EXPECT_FALSE(pipeline_->bind_symbol_resources(symbol, layer_));
  ASSERT_TRUE(host_->wait_for_requests(1));
  host_->answer_all(*manager_);
  EXPECT_TRUE(layer_->fonts.empty());

  EXPECT_FALSE(pipeline_->bind_symbol_resources(symbol, layer_));
  ASSERT_TRUE(host_->wait_for_requests(2));
  // Hands the bytes to the manager directly, so that the converter's exception comes out in this
  // call, where it can be checked. Neither the layer nor the textures manager may have changed
  // afterwards.
  Test_support::expect_throw_with_message<std::shared_ptr<Common::Exception>>(
      [&] { manager_->on_resource_available(symbol->texture_font_uri(), Resource{"no font here", false}); },
      "Unrecognized texture font resource format");
  EXPECT_TRUE(layer_->fonts.empty());
  EXPECT_EQ(pipeline_->textures_manager()->get_texture_font("Gone_9_0", false), nullptr);
}

TEST(Texture_font_received_handler, converts_both_forms_and_refuses_what_does_not_fit) {
  const std::string doc = "0123456789";  // 10 document bytes
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;  // nullptr: converts
    int width, height;
  };
  // A 2 by 3 image needs 2 * 3 * 4 = 24 bytes. Some rows have a payload that agrees with a
  // careless calculation: -2 * -3 * 4 is also 24, and 65536 * 16384 * 4 is 2^32, which wraps to 0
  // and matches no pixels at all. In the last row sizes and pixels are right, yet a document that
  // names imageData is held to that form.
  const Case cases[] = {
      {"exact pixels", raw_font_resource(doc, 2, 3, 24), nullptr, 2, 3},
      {"one pixel byte short", raw_font_resource(doc, 2, 3, 23), "Malformatted binary image data", 0, 0},
      {"one pixel byte over", raw_font_resource(doc, 2, 3, 25), "Malformatted binary image data", 0, 0},
      {"zero width", raw_font_resource(doc, 0, 3, 0), "Malformatted binary image data", 0, 0},
      {"negative sizes", raw_font_resource(doc, -2, -3, 24), "Malformatted binary image data", 0, 0},
      {"sizes whose product wraps in 32 bits", raw_font_resource(doc, 65536, 16384, 0), "Malformatted binary image data",
       0, 0},
      {"sizes cut short", doc + std::string(1, '\0') + "abc", "Malformatted binary image data", 0, 0},
      {"no NUL", doc, "Unrecognized texture font resource format", 0, 0},
      {"empty", "", "Unrecognized texture font resource format", 0, 0},
      {"imageData that is no image", R"({"font":{"name":"x","imageData":"@@"}})",
       "Texture font JSON does not contain valid imageData", 0, 0},
      {"raw form whose document names imageData", raw_font_resource(R"({"font":{"imageData":5}})", 2, 3, 24),
       "Texture font JSON does not contain valid imageData", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Image_ptr image;
    if (c.error) {
      Test_support::expect_throw_with_message<std::shared_ptr<Common::Exception>>(
          [&] { Texture_font_received_handler::convert_to_texture_font_resource(Resource{c.bytes, false}, image); },
          c.error);
      continue;
    }
    // The returned document ends before the NUL, leaving out the sizes and pixels.
    EXPECT_EQ(Texture_font_received_handler::convert_to_texture_font_resource(Resource{c.bytes, false}, image), doc);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), c.width);
    EXPECT_EQ(image->height(), c.height);
    // Byte 23 is the last of the 24, with the value 23 * 7 = 161. A start that is off by even one
    // byte would put another value here.
    EXPECT_EQ(vector_pipeline_resources_pixels_of(*image)[23], static_cast<std::uint8_t>(23 * 7));
  }
  // The document form: the whole resource, its atlas decoded.
  Image_ptr image;
  const auto builtin = std::string(c_default_texfont_json);
  EXPECT_EQ(Texture_font_received_handler::convert_to_texture_font_resource(Resource{builtin, false}, image), builtin);
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width(), 2048);
}

TEST(Resource_received_handler, keys_tell_layers_apart_and_join_requests_of_one_layer) {
  const auto pipeline = Vector_pipeline::create();
  const auto a = std::make_shared<Recording_layer>();
  const auto b = std::make_shared<Recording_layer>();
  const auto picture = Picture_symbol::create("u");
  // Makes a new handler for each call and keeps only its key, so equal keys prove that the key
  // comes from the symbol and the layer and not from the handler object.
  const auto key = [&](const std::shared_ptr<Symbol_resource_bind>& layer) {
    return Symbol_image_received_handler::create(pipeline, picture, layer)->key();
  };
  EXPECT_EQ(key(a), key(a));
  EXPECT_NE(key(a), key(b));
  // The combining formula, spelled out once.
  const std::size_t s = reinterpret_cast<std::uintptr_t>(static_cast<Symbol_image*>(picture.get())) + 0x9e3779b9;
  const std::size_t expected = s ^ (reinterpret_cast<std::uintptr_t>(a.get()) + 0x9e3779b9 + (s << 6) + (s >> 2));
  EXPECT_EQ(key(a), expected);

  // Creates a new symbol each time, so a key built from the symbol's address, as for images, would
  // not serve here; fonts must be told apart by what they are.
  const auto font_key = [&](const std::string& family, const std::shared_ptr<Symbol_resource_bind>& layer) {
    const auto symbol = Texture_font_symbol::create("t", font_info(family, 10), Cim_rasterizer::Text_info());
    return Texture_font_received_handler::create(pipeline, symbol, layer)->key();
  };
  EXPECT_EQ(font_key("sans", a), font_key("sans", a));  // two symbols, one font, one layer
  EXPECT_NE(font_key("sans", a), font_key("sans", b));
  EXPECT_NE(font_key("sans", a), font_key("serif", a));
}

TEST(Map_resources, the_host_is_asked_through_the_map_and_answers_through_it) {
  Temp_dir dir;
  auto map = Testing::make_map();
  const auto host = std::make_shared<File_host>();
  host->serve("file:m.png", dir.write("m.png", png_bytes(4, 4)));
  const auto layer = std::make_shared<Recording_layer>();
  const auto symbol = Picture_symbol::create("file:m.png");

  // Before the host is connected nothing can be requested.
  EXPECT_THROW(map->vector_pipeline()->bind_symbol_resources(symbol, layer), std::shared_ptr<Common::Exception>);
  map->initialize_resource_request_manager(host);
  EXPECT_FALSE(map->vector_pipeline()->bind_symbol_resources(symbol, layer));
  ASSERT_TRUE(host->wait_for_requests(1));
  // The answer is given to the map, not to a request manager, so this also covers the map passing
  // it on.
  host->answer_all(*map);
  ASSERT_EQ(layer->images.size(), 1u);
  ASSERT_NE(layer->images[0].image, nullptr);
  EXPECT_EQ(layer->images[0].image->width(), 4);

  // A request left pending does not keep the map's pipeline alive.
  EXPECT_FALSE(map->vector_pipeline()->bind_symbol_resources(Picture_symbol::create("file:late.png"), layer));
  // Held weakly, so the test itself does not keep the pipeline alive. Waiting for the second
  // request before the reset makes sure that it is really pending; host and layer outlive the map
  // here, so a strong reference reachable from either would keep the pipeline from expiring.
  const std::weak_ptr<Vector_pipeline> pipeline = map->vector_pipeline();
  ASSERT_TRUE(host->wait_for_requests(2));
  map.reset();
  EXPECT_TRUE(pipeline.expired());
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
