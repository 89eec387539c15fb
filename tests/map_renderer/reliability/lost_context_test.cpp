// A map that loses its GL context, as an Android app's does when its surface
// goes away: the host pauses the map with release, the context dies, a new
// context and device come, the map is resumed on them and the next frames
// draw the same pixels, with no GL error and without naming any object of
// the dead context. Per layer kind (tile layer, GPU graphics layer with
// fills, lines, markers, text and pictures, canvas graphics layer, label
// layer, grid layer), then pause and resume in the middle of a map
// animation and of label fades. A ledger between the engine and the driver
// records the GL names the engine makes, deletes and uses in each context;
// in a new context the names the old one had handed out are held by the
// test, so a call naming any of them is a call meant for the dead context.
#include <GLES2/gl2.h>
#include <GLES2/gl2ext.h>
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/json_parser.h"
#include "common/queued_thread.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "hal/device/device.h"
#include "hal/device/gl_utils.h"
#include "hal/gl/gl_functions.h"
#include "hal/image/image_argb_32.h"
#include "hal/renderers/magnifier.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "map_renderer/canvas/graphics_canvas_layer.h"
#include "map_renderer/core/map.h"
#include "map_renderer/core/map_animator.h"
#include "map_renderer/dispatch/dispatch_thread.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/graphics_layer.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/grids/grid_layer.h"
#include "map_renderer/pipeline/default_texture_font.h"
#include "map_renderer/symbols/picture_marker_symbol.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/symbols/text_symbol.h"
#include "map_renderer/symbols/texture_font_symbol.h"
#include "map_renderer/values/variant.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/map_renderer_test_clock.h"
#include "tests/map_renderer/reliability/live_map.h"
#include "tests/map_renderer/symbols/picture_symbol_test_support.h"
#include "tests/map_renderer/tiles/tile_layer_test_support.h"
#include "tests/support/gl_harness.h"
#include "tests/map_renderer/graphics/label_layer_test_access.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Color = Cim_rasterizer::Color_RGBA;
using Geometry::Point_2D;
using Test_support::Rgba;
using Test_support::Rgba_image;

// --- The ledger of GL names ----------------------------------------------------

enum Object_kind { texture, buffer, program, framebuffer, renderbuffer, vertex_array, kind_count };
const char* const k_kind_names[kind_count] = {"texture",     "buffer",       "program",
                                              "framebuffer", "renderbuffer", "vertex array"};

// Installed as the engine's GL table between the engine and the driver.
// Programs and shaders share one name space, as in GL.
class Gl_ledger {
 public:
  Gl_ledger() {
    HAL::load_GL_functions();
    state().driver = HAL::native_gl_functions();
    HAL::Gl_functions& t = table_;
    t = state().driver;
    t.GenTextures = [](GLsizei n, GLuint* names) { made_(texture, n, names, state().driver.GenTextures); };
    t.DeleteTextures = [](GLsizei n, const GLuint* names) {
      deleted_(texture, n, names, state().driver.DeleteTextures);
    };
    t.BindTexture = [](GLenum target, GLuint name) {
      used_(texture, name, "glBindTexture");
      state().driver.BindTexture(target, name);
    };
    t.FramebufferTexture2D = [](GLenum target, GLenum attachment, GLenum textarget, GLuint name, GLint level) {
      used_(texture, name, "glFramebufferTexture2D");
      state().driver.FramebufferTexture2D(target, attachment, textarget, name, level);
    };
    t.GenBuffers = [](GLsizei n, GLuint* names) { made_(buffer, n, names, state().driver.GenBuffers); };
    t.DeleteBuffers = [](GLsizei n, const GLuint* names) { deleted_(buffer, n, names, state().driver.DeleteBuffers); };
    t.BindBuffer = [](GLenum target, GLuint name) {
      used_(buffer, name, "glBindBuffer");
      state().driver.BindBuffer(target, name);
    };
    t.CreateProgram = []() { return made_one_(program, state().driver.CreateProgram()); };
    t.CreateShader = [](GLenum type) { return made_one_(program, state().driver.CreateShader(type)); };
    t.DeleteProgram = [](GLuint name) {
      if (deleted_one_(program, name, "glDeleteProgram")) state().driver.DeleteProgram(name);
    };
    t.DeleteShader = [](GLuint name) {
      if (deleted_one_(program, name, "glDeleteShader")) state().driver.DeleteShader(name);
    };
    t.UseProgram = [](GLuint name) {
      used_(program, name, "glUseProgram");
      state().driver.UseProgram(name);
    };
    t.AttachShader = [](GLuint name, GLuint shader) {
      used_(program, name, "glAttachShader");
      used_(program, shader, "glAttachShader");
      state().driver.AttachShader(name, shader);
    };
    t.GenFramebuffers = [](GLsizei n, GLuint* names) { made_(framebuffer, n, names, state().driver.GenFramebuffers); };
    t.DeleteFramebuffers = [](GLsizei n, const GLuint* names) {
      deleted_(framebuffer, n, names, state().driver.DeleteFramebuffers);
    };
    t.BindFramebuffer = [](GLenum target, GLuint name) {
      used_(framebuffer, name, "glBindFramebuffer");
      state().driver.BindFramebuffer(target, name);
    };
    t.DeleteRenderbuffers = [](GLsizei n, const GLuint* names) {
      deleted_(renderbuffer, n, names, state().driver.DeleteRenderbuffers);
    };
    if (state().driver.GenVertexArraysOES != nullptr) {
      t.GenVertexArraysOES = [](GLsizei n, GLuint* names) {
        made_(vertex_array, n, names, state().driver.GenVertexArraysOES);
      };
      t.DeleteVertexArraysOES = [](GLsizei n, const GLuint* names) {
        deleted_(vertex_array, n, names, state().driver.DeleteVertexArraysOES);
      };
      t.BindVertexArrayOES = [](GLuint name) {
        used_(vertex_array, name, "glBindVertexArrayOES");
        state().driver.BindVertexArrayOES(name);
      };
    }
    previous_ = HAL::set_gl_functions(&table_);
  }
  ~Gl_ledger() {
    HAL::set_gl_functions(previous_);
    state() = State();
  }
  Gl_ledger(const Gl_ledger&) = delete;
  Gl_ledger& operator=(const Gl_ledger&) = delete;

  // A new context is current: what the engine made so far belongs to the
  // old one. Names up to the highest the old context handed out are taken
  // here, so that the engine's objects of the new context get others and a
  // call naming one of those is one meant for the old context. host_framebuffer:
  // the host's own frame buffer of the new context, which the engine may bind.
  void enter_new_context(GLuint host_framebuffer) {
    State& s = state();
    std::array<GLuint, kind_count> highest = s.highest;
    for (int k = 0; k < kind_count; ++k) {
      s.live[k].clear();
      s.reserved[k].clear();
      s.highest[k] = 0;
    }
    s.host_framebuffer = host_framebuffer;
    for (int k = 0; k < kind_count; ++k) {
      for (int guard = 0; guard < 100000; ++guard) {
        const GLuint name = reserve_(Object_kind(k));
        if (name == 0) break;
        s.reserved[k].insert(name);
        if (name >= highest[k]) break;
      }
    }
  }

  // Forgets every context and call so far.
  void forget() {
    const HAL::Gl_functions driver = state().driver;
    state() = State();
    state().driver = driver;
  }

  // Calls that named an object of another context, in order.
  const std::vector<std::string>& foreign_calls() const { return state().foreign; }
  // Objects of the kind the engine made in the current context and has not deleted.
  std::size_t live(Object_kind kind) const { return state().live[kind].size(); }
  std::string live_counts() const {
    std::string text;
    for (int k = 0; k < kind_count; ++k)
      text += std::string(k ? ", " : "") + k_kind_names[k] + " " + std::to_string(live(Object_kind(k)));
    return text;
  }

 private:
  struct State {
    HAL::Gl_functions driver;
    std::array<std::set<GLuint>, kind_count> live;
    std::array<std::set<GLuint>, kind_count> reserved;
    std::array<GLuint, kind_count> highest{};
    GLuint host_framebuffer = 0;
    std::vector<std::string> foreign;
  };
  static State& state() {
    static State s;
    return s;
  }
  static void note_foreign_(Object_kind kind, GLuint name, const char* call) {
    state().foreign.push_back(std::string(call) + " of " + k_kind_names[kind] + " " + std::to_string(name));
  }
  static bool foreign_(Object_kind kind, GLuint name) {
    const State& s = state();
    if (name == 0 || (kind == framebuffer && name == s.host_framebuffer)) return false;
    return s.reserved[kind].count(name) != 0;
  }
  static void made_(Object_kind kind, GLsizei n, GLuint* names, void(GL_APIENTRY* driver)(GLsizei, GLuint*)) {
    driver(n, names);
    for (GLsizei i = 0; i < n; ++i) made_one_(kind, names[i]);
  }
  static GLuint made_one_(Object_kind kind, GLuint name) {
    if (name == 0) return name;
    State& s = state();
    s.live[kind].insert(name);
    if (name > s.highest[kind]) s.highest[kind] = name;
    return name;
  }
  static void deleted_(Object_kind kind, GLsizei n, const GLuint* names,
                       void(GL_APIENTRY* driver)(GLsizei, const GLuint*)) {
    for (GLsizei i = 0; i < n; ++i) deleted_one_(kind, names[i], "delete");
    driver(n, names);
  }
  // False for a name of another context (the call is still passed on by
  // the plural deletes: GL ignores names it does not know, and a held name
  // deleted shows as a foreign call all the same).
  static bool deleted_one_(Object_kind kind, GLuint name, const char* call) {
    if (foreign_(kind, name)) {
      note_foreign_(kind, name, call);
      return true;
    }
    state().live[kind].erase(name);
    return true;
  }
  static void used_(Object_kind kind, GLuint name, const char* call) {
    if (foreign_(kind, name)) note_foreign_(kind, name, call);
  }
  static GLuint reserve_(Object_kind kind) {
    GLuint name = 0;
    switch (kind) {
      case texture:
        glGenTextures(1, &name);
        break;
      case buffer:
        glGenBuffers(1, &name);
        break;
      case program:
        name = glCreateProgram();
        break;
      case framebuffer:
        glGenFramebuffers(1, &name);
        break;
      case renderbuffer:
        glGenRenderbuffers(1, &name);
        break;
      case vertex_array:
        if (state().driver.GenVertexArraysOES != nullptr) state().driver.GenVertexArraysOES(1, &name);
        break;
      default:
        break;
    }
    return name;
  }

  HAL::Gl_functions table_;
  const HAL::Gl_functions* previous_ = nullptr;
};

// --- Comparing frames -------------------------------------------------------------

::testing::AssertionResult same_pixels(const Rgba_image& before, const Rgba_image& after, int tolerance = 0) {
  if (before.width() != after.width() || before.height() != after.height()) {
    return ::testing::AssertionFailure() << "sizes differ";
  }
  int differing = 0;
  std::string first;
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      const Rgba a = before.at(x, y), b = after.at(x, y);
      const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
      if (d <= tolerance) continue;
      if (differing++ == 0) {
        first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") was " + std::to_string(a.r) + "," +
                std::to_string(a.g) + "," + std::to_string(a.b) + "," + std::to_string(a.a) + " now " +
                std::to_string(b.r) + "," + std::to_string(b.g) + "," + std::to_string(b.b) + "," + std::to_string(b.a);
      }
    }
  }
  if (differing == 0) return ::testing::AssertionSuccess();
  Test_support::save_failure_image(before, "before");
  Test_support::save_failure_image(after, "after");
  return ::testing::AssertionFailure() << differing << " pixels differ, first " << first;
}

bool inked_white_frame(const Rgba_image& image) {
  return Test_support::coverage(image, [](const Rgba& c) { return c != Rgba{255, 255, 255, 255}; }) > 0;
}

// Waits until the work the map posted so far has run: a message posted
// after it reaches a worker only once every earlier one did, and then the
// workers finish theirs.
void finish_posted_work(Map& map) {
  auto barrier = std::make_shared<Common::Queued_thread::Queued_thread_message>();
  map.dispatch_thread()->post_message(barrier);
  barrier->wait_finished();
  Dispatch_thread::thread_pool()->wait_for_all_threads_();
}

// --- The fixture --------------------------------------------------------------------

struct Draw_requests : Map::Draw_request_callback {
  std::atomic<int> count{0};
  void request_draw() override { ++count; }
};

struct Drawing_tracker : Map::Track_drawing_callback {
  std::atomic<bool> drawing{false};
  void drawing_stopped() override { drawing = false; }
  void drawing_started() override { drawing = true; }
};

// A 64 × 48 map at one unit per pixel over 0…64 × 0…48 (Web Mercator),
// cleared to white, pulsed by the test and drawn into a frame of its own
// context, on a clock the test moves.
class Lost_context_GL : public ::testing::Test {
 protected:
  static constexpr int k_width = 64;
  static constexpr int k_height = 48;

  Lost_context_GL() { open_context_(); }
  ~Lost_context_GL() override {
    map_.reset();
    close_context_();
  }

  // With a pulse thread the map pulses by itself once resumed, and asks
  // for draws through the callback.
  void make_map(bool with_pulse_thread = false) {
    map_ = Map::create(nullptr, with_pulse_thread ? draw_requests_ : nullptr, 96, 72, false, with_pulse_thread,
                       HAL::Frame_buffer::Color_byte_order::rgba, tracker_, Color(0, 0, 0, 0));
    {
      std::lock_guard<std::mutex> lock(map_->map_lock());
      map_->set_spatial_reference_(Geometry::Spatial_reference::create(3857));
      map_->set_extent_(Geometry::Envelope_2D(0, 0, k_width, k_height));
    }
    map_->set_size(k_width, k_height);
    map_->set_background(Color(255, 255, 255, 255), Color(0, 0, 0, 0), 0, 0, true);
    // The location layer waits for its graphics otherwise; nothing here uses it.
    map_->GPS_layer()->set_visible(false);
  }

  Rgba_image draw() {
    frame_->bind();
    map_->draw(device_);
    return frame_->read_back();
  }
  // Pulses and draws, moving the clock on, until no layer works, a pulse
  // publishes nothing a few times over and the labels are all placed and
  // faded in; then draws once more.
  Rgba_image settle() {
    int quiet = 0;
    for (int i = 0; i < 200000 && (quiet < 3 || !labels_shown_()); ++i) {
      clock_.advance(0.25);
      if (map_->label_layer()) Map_renderer::Label_layer_test_access::age_last_extent_change(*map_->label_layer(), 10);
      const bool published = map_->on_pulse_();
      if (published) draw();
      quiet = published || tracker_->drawing ? 0 : quiet + 1;
      if (quiet == 0) {
        std::this_thread::yield();
      } else {
        // A tile layer whose textures were released reports no work while
        // its tiles load again: a quiet pulse waits for the workers.
        finish_posted_work(*map_);
      }
    }
    EXPECT_TRUE(quiet >= 3 && labels_shown_()) << "the map never settled";
    return draw();
  }
  // The labels expected in this map (0 for none).
  std::size_t labels_ = 0;

  // When the host gets to pause the map with release.
  enum class Pause { on_the_dying_context, on_the_new_context };
  // As the host does when its surface goes: the map paused with release,
  // the context destroyed, a new context, frame and device made and the map
  // resumed on them. On Android the context may be gone before the host
  // could pause: it then pauses (with the old device) once the new context
  // is current.
  void lose_context(Pause pause = Pause::on_the_dying_context) {
    if (pause == Pause::on_the_dying_context) map_->pause(device_, true);
    old_devices_.push_back(device_);
    close_context_();
    open_context_();
    ledger_->enter_new_context(frame_->framebuffer());
    if (pause == Pause::on_the_new_context) map_->pause(old_devices_.back(), true);
    map_->un_pause(device_);
  }
  // A new context and a clean ledger for the next case (no map holds GL objects).
  void fresh_context() {
    old_devices_.clear();
    device_.reset();
    close_context_();
    open_context_();
    ledger_->forget();
  }
  void expect_clean_gl() {
    EXPECT_EQ(HAL::get_gl_error(), 0u);
    EXPECT_EQ(ledger_->foreign_calls(), std::vector<std::string>()) << "calls meant for the old context";
  }

  std::shared_ptr<Drawing_tracker> tracker_ = std::make_shared<Drawing_tracker>();
  std::shared_ptr<Draw_requests> draw_requests_ = std::make_shared<Draw_requests>();
  Testing::Manual_clock clock_;
  std::unique_ptr<Test_support::Gl_context> context_;
  std::unique_ptr<Test_support::Gl_frame> frame_;
  std::unique_ptr<Gl_ledger> ledger_;
  std::shared_ptr<HAL::Device> device_;
  // As on Android, a device outlives its context.
  std::vector<std::shared_ptr<HAL::Device>> old_devices_;
  std::shared_ptr<Map> map_;

 private:
  void open_context_() {
    context_ = std::make_unique<Test_support::Gl_context>();
    frame_ = std::make_unique<Test_support::Gl_frame>(k_width, k_height);
    frame_->bind();
    if (!ledger_) ledger_ = std::make_unique<Gl_ledger>();
    device_ = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
  }
  bool labels_shown_() const {
    if (labels_ == 0) return true;
    const auto& layer = map_->label_layer();
    const auto graphics = layer->get_graphics();
    if (graphics.size() != labels_ || !layer->animated_graphic_ids_().empty()) return false;
    for (const auto& graphic : graphics) {
      if (graphic->alpha() != 255) return false;
    }
    return true;
  }
  void close_context_() {
    frame_.reset();
    context_.reset();
  }
};

// --- What the maps show -----------------------------------------------------------

// 0xAARRGGBB of a tile: a distinct opaque colour per row and column.
Tile_test::Argb tile_colour(const Tile_key& key) {
  return 0xFF000000u | Tile_test::Argb(40 + 60 * key.row) << 16 | Tile_test::Argb(30 + 50 * key.column) << 8 | 0x80u;
}

// 16-pixel tiles over the window, origin at its top left.
std::shared_ptr<Tile_test::Memory_tile_layer> tile_layer() {
  auto layer = std::make_shared<Tile_test::Memory_tile_layer>(16, std::vector<double>{1}, Point_2D(0, 48),
                                                              Geometry::Envelope_2D(0, 0, 64, 48));
  layer->set_source(tile_colour);
  return layer;
}

std::shared_ptr<Text_symbol> text_symbol(const std::string& text) {
  auto symbol = Text_symbol::create();
  symbol->from_JSON(R"({"text":")" + text + R"(","color":[0,0,160,255],"font":{"family":"DejaVu Sans","size":9}})");
  return symbol;
}

std::shared_ptr<Geometry::Polyline> lost_context_line(double x0, double y0, double x1, double y1) {
  auto polyline = std::make_shared<Geometry::Polyline>();
  polyline->start_path(x0, y0);
  polyline->line_to(x1, y1);
  return polyline;
}

// A GPU graphics layer with one graphic of each symbol kind that owns GPU
// objects: an area, a line, a marker glyph, a text glyph and a picture.
std::shared_ptr<Graphics_layer> graphics_layer() {
  auto layer = Graphics_test::make_layer();
  layer->add_graphic(Graphic_2D::create(std::make_shared<Graphics_test::Fill_test_symbol>(Color(200, 30, 30, 255)),
                                        Graphics_test::box(2, 2, 22, 20)));
  layer->add_graphic(
      Graphic_2D::create(Simple_line_symbol::create(Color(20, 150, 20, 255), 3, Simple_line_symbol_style::solid),
                         lost_context_line(4, 40, 60, 30)));
  layer->add_graphic(
      Graphic_2D::create(Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 10, Color(230, 160, 0, 255)),
                         std::make_shared<Geometry::Point>(40, 12)));
  layer->add_graphic(Graphic_2D::create(text_symbol("Ab"), std::make_shared<Geometry::Point>(30, 26)));
  layer->add_graphic(Graphic_2D::create(Picture_marker_symbol::create(Picture_test::gradient(8, 8)),
                                        std::make_shared<Geometry::Point>(54, 12)));
  if (auto buffer = layer->graphic_buffer()) buffer->set_update_interval_ms(0);
  return layer;
}

// Black 9-point text of the NAME attribute.
std::shared_ptr<Labeling::Label_class> name_label_class() {
  auto symbol = std::make_shared<Label_text_symbol>();
  Common::JSON_parser parser(R"({"type":"kaldoTS","color":[0,0,0,255],"font":{"family":"DejaVu Sans","size":9}})");
  symbol->init_from_JSON(parser);
  return Labeling::Label_class::create(symbol, "[NAME]");
}

// Labels of the map's own label layer: two features of one class.
void add_feature_labels(Map& map) {
  Labeling::Label_engine& engine = *map.label_engine();
  const int label_class = engine.schedule_add_label_class(name_label_class());
  engine.schedule_add_feature(Labeling::Feature_data::Id{-1, 1}, Point_2D(14, 36), 0, label_class, "Aq");
  engine.schedule_add_feature(Labeling::Feature_data::Id{-1, 2}, Point_2D(44, 14), 0, label_class, "Zy");
}

// Drawn through the offscreen buffer.
void add_at_half_opacity(Map& map, const std::shared_ptr<Layer>& layer) {
  layer->set_opacity(0.5f);
  map.add_layer(layer);
}

TEST_F(Lost_context_GL, every_layer_kind_draws_the_same_pixels_on_a_new_context) {
  struct Case {
    const char* name;
    std::function<void(Map&)> show;
    std::size_t labels;
  };
  const Case cases[] = {
      {"tile layer", [](Map& map) { map.add_layer(tile_layer()); }, 0},
      {"graphics layer: area, line, marker, text and picture", [](Map& map) { map.add_layer(graphics_layer()); }, 0},
      {"graphics layer at half opacity (through the offscreen buffer)",
       [](Map& map) { add_at_half_opacity(map, graphics_layer()); }, 0},
      {"tile layer at half opacity", [](Map& map) { add_at_half_opacity(map, tile_layer()); }, 0},
      {"graphics layer: text in a texture font",
       [](Map& map) {
         // The built-in font under the name the symbol's font gives.
         std::string json = c_default_texfont_json;
         const std::string builtin = "\"" + Textures_manager::s_default_texture_font_name + "\"";
         json.replace(json.find(builtin), builtin.size(), "\"Sys_12_16\"");
         map.vector_pipeline()->textures_manager()->create_texture_font(json,
                                                                        Texture_mosaic::extract_texfont_image(json));
         Cim_rasterizer::Font_info font;
         font.family = "Sys";
         font.size = 12;
         auto layer = Graphics_test::make_layer();
         layer->add_graphic(Graphic_2D::create(Texture_font_symbol::create("Hi!", font, Cim_rasterizer::Text_info()),
                                               std::make_shared<Geometry::Point>(32, 24)));
         map.add_layer(layer);
       },
       0},
      {"magnifier over tiles",
       [](Map& map) {
         map.add_layer(tile_layer());
         // Black mask: the copy shows all over the lens; a clear overlay.
         map.magnifier()->initialize(2, Picture_test::solid(24, 24, 0x000000), HAL::Image_ARGB_32::create(24, 24));
         map.magnifier()->set_position(20, 20);
         map.magnifier()->set_visible(true);
       },
       0},
      {"label layer", [](Map& map) { add_feature_labels(map); }, 2},
      {"grid layer in map units, with labels",
       [](Map& map) {
         Grid_renderer::Style dark;
         dark.line_color = Color(0, 0, 160, 255);
         dark.label_color = Color(0, 0, 160, 255);
         map.set_grid(Grid_layer::create(1, {dark}, -1));
       },
       0},
      {"background grid",
       [](Map& map) { map.set_background(Color(255, 255, 255, 255), Color(0, 0, 0, 255), 16, 1, true); }, 0},
      {"labelled graphics",
       [](Map& map) {
         auto layer = Graphics_test::make_layer();
         layer->add_label_class(name_label_class());
         layer->enable_labeling(true);
         auto point = Graphic_2D::create(
             Simple_marker_symbol::create(Simple_marker_symbol_style::square, 4, Color(255, 0, 0, 255)),
             std::make_shared<Geometry::Point>(20, 24));
         point->set_attribute("NAME", Variant("Lx"));
         layer->add_graphic(point);
         map.add_layer(layer);
       },
       1},
  };
  for (const Pause pause : {Pause::on_the_dying_context, Pause::on_the_new_context}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (pause == Pause::on_the_dying_context ? ", paused before the context died"
                                                                               : ", paused after the context died"));
      make_map();
      labels_ = c.labels;
      c.show(*map_);
      const Rgba_image before = settle();
      ASSERT_TRUE(inked_white_frame(before));
      const std::string counts_before = ledger_->live_counts();

      lose_context(pause);
      const Rgba_image after = settle();
      EXPECT_TRUE(same_pixels(before, after));
      expect_clean_gl();
      // Everything was made again, once.
      EXPECT_EQ(ledger_->live_counts(), counts_before);
      map_.reset();
      fresh_context();
    }
  }
}

// Pausing (with or without release, or losing the context) while the map
// pans and while labels fade in: once resumed, the animation runs on to its
// end and the frame is the one of a map that was never paused.
TEST_F(Lost_context_GL, an_animation_interrupted_by_a_pause_runs_on_to_its_end) {
  enum class Interruption { pause, pause_with_release, lost_context };
  struct Case {
    const char* name;
    // Shows what animates by itself, over tiles and graphics.
    std::function<void(Map&)> show;
    // Starts the animation on the shown map (none: the content animates itself).
    std::function<void(Map&)> animate;
    // Brings the map at once where the animation ends.
    std::function<void(Map&)> jump;
    std::size_t labels;
  };
  const auto nothing_more = [](Map&) {};
  const Case kinds[] = {
      {"a map pan", nothing_more, [](Map& map) { map.map_animator()->pan(24, -16, 1.0f, Animation::linear); },
       [](Map& map) { map.pan(24, -16); }, 0},
      {"label fades", add_feature_labels, nullptr, nullptr, 2},
  };
  for (const Interruption interruption :
       {Interruption::pause, Interruption::pause_with_release, Interruption::lost_context}) {
    for (const Case& c : kinds) {
      SCOPED_TRACE(std::string(c.name) + (interruption == Interruption::pause                ? ", paused"
                                          : interruption == Interruption::pause_with_release ? ", paused with release"
                                                                                             : ", context lost"));
      labels_ = c.labels;
      const auto make_content = [&] {
        make_map();
        map_->add_layer(tile_layer());
        map_->add_layer(graphics_layer());
        c.show(*map_);
      };
      // What a map that was never interrupted shows at the end.
      make_content();
      settle();
      if (c.jump) c.jump(*map_);
      const Rgba_image expected = settle();
      map_.reset();

      make_content();
      Rgba_image mid;
      if (c.animate) {
        const Rgba_image start = settle();
        c.animate(*map_);
        for (int i = 0; i < 4; ++i) {
          clock_.advance(0.1);
          if (map_->on_pulse_()) draw();
        }
        mid = draw();
        EXPECT_FALSE(same_pixels(start, mid)) << "the pan has begun";
      } else {
        // Pulsed in small steps until the labels are placed and fading in.
        const auto& label_layer = map_->label_layer();
        bool fading = false;
        for (int i = 0; i < 200000 && !fading; ++i) {
          clock_.advance(0.01);
          Map_renderer::Label_layer_test_access::age_last_extent_change(*label_layer, 10);
          if (map_->on_pulse_()) mid = draw();
          fading = label_layer->graphics_count() == labels_ && !label_layer->animated_graphic_ids_().empty();
          if (!fading) std::this_thread::yield();
        }
        ASSERT_TRUE(fading);
      }
      EXPECT_FALSE(same_pixels(expected, mid)) << "the animation has not ended yet";

      switch (interruption) {
        case Interruption::pause:
          map_->pause(device_, false);
          draw();
          map_->un_pause(device_);
          break;
        case Interruption::pause_with_release:
          map_->pause(device_, true);
          map_->un_pause(device_);
          break;
        case Interruption::lost_context:
          lose_context();
          break;
      }
      clock_.advance(0.2);
      EXPECT_TRUE(same_pixels(expected, settle()));
      expect_clean_gl();
      map_.reset();
      fresh_context();
    }
  }
}

// A map with its own Pulse thread, as an app has it: the context is lost in
// the middle of a pan, while the thread pulses. The pause stops the thread
// and waits for it; resumed on the new context the thread pulses again and
// the pan ends where it would have. The host draws when asked to.
TEST_F(Lost_context_GL, a_map_with_a_pulse_thread_ends_its_pan_on_a_new_context) {
  const auto content = [this](bool with_pulse_thread) {
    make_map(with_pulse_thread);
    map_->add_layer(tile_layer());
    map_->add_layer(graphics_layer());
  };
  content(false);
  settle();
  map_->pan(24, -16);
  const Rgba_image expected = settle();
  map_.reset();

  content(true);
  // Draws as a host does (on request, and now and then) until the frame
  // drawn is the one wanted, the clock moving by step meanwhile.
  const auto frames_until = [this](double step, const std::function<bool(const Rgba_image&)>& done) {
    for (int i = 0; i < 20000; ++i) {
      clock_.advance(step);
      if ((draw_requests_->count.exchange(0) > 0 || i % 16 == 0) && done(draw())) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  };
  map_->un_pause(device_);
  Rgba_image start;
  ASSERT_TRUE(frames_until(0.05, [&](const Rgba_image& image) {
    start = image;
    return !tracker_->drawing && Test_support::coverage(image, Rgba{255, 255, 255, 255}) == 0;
  }));
  map_->map_animator()->pan(24, -16, 1.0f, Animation::linear);
  // Slowly, so that the context goes while the pan is under way.
  Rgba_image mid;
  ASSERT_TRUE(frames_until(0.002, [&](const Rgba_image& image) {
    mid = image;
    return !same_pixels(start, image);
  }));
  EXPECT_FALSE(same_pixels(expected, mid));

  lose_context();
  EXPECT_TRUE(frames_until(0.05, [&](const Rgba_image& image) { return same_pixels(expected, image); }));
  expect_clean_gl();
  map_->pause(device_, true);
}

// The whole live map of the soak (tiles over a package, both graphics
// layers, their labels) loses its context. The fixture draws into a frame of
// the context it was made on; after the switch the test draws the same map
// into a frame of its own on the new context, with the new device. The host
// pauses on the dying context, or only once the new one is current.
TEST(Lost_context_live_map_GL, the_whole_map_draws_the_same_pixels_on_a_new_context) {
  for (const bool paused_before : {true, false}) {
    SCOPED_TRACE(paused_before ? "paused before the context died" : "paused after the context died");
    auto context = std::make_unique<Test_support::Gl_context>();
    Gl_ledger ledger;
    auto live = std::make_unique<Reliability::Live_map>();
    Map& map = *live->map();
    const auto labelled = [](std::shared_ptr<Graphic_2D> graphic, const char* name) {
      graphic->set_attribute("NAME", Variant(name));
      return graphic;
    };
    live->graphics()->add_graphic(
        labelled(Graphic_2D::create(Reliability::Live_map::solid_fill(Color(200, 40, 40, 255)),
                                    Graphics_test::box(300, 300, 420, 400)),
                 "Fill"));
    live->graphics()->add_graphic(labelled(
        Graphic_2D::create(Simple_marker_symbol::create(Simple_marker_symbol_style::circle, 12, Color(0, 90, 200, 255)),
                           std::make_shared<Geometry::Point>(600, 500)),
        "Mark"));
    live->graphics()->add_graphic(Graphic_2D::create(text_symbol("Txt"), std::make_shared<Geometry::Point>(500, 700)));
    live->canvas()->add_graphic(labelled(
        Graphic_2D::create(Simple_marker_symbol::create(Simple_marker_symbol_style::square, 8, Color(0, 160, 0, 255)),
                           std::make_shared<Geometry::Point>(650, 330)),
        "Cvs"));
    ASSERT_TRUE(live->settle());
    const Rgba_image before = live->image();
    ASSERT_TRUE(inked_white_frame(before));
    const std::string counts_before = ledger.live_counts();

    if (paused_before) map.pause(live->device(), true);
    // The fixture's frame and device stay, as a host's device outlives its context.
    context.reset();
    context = std::make_unique<Test_support::Gl_context>();
    auto frame = std::make_unique<Test_support::Gl_frame>(before.width(), before.height());
    frame->bind();
    ledger.enter_new_context(frame->framebuffer());
    const auto device = HAL::Device::create(Common::Graphics_API::OpenGL_ES, nullptr);
    if (!paused_before) map.pause(live->device(), true);
    live->gl_objects()->forget_live();
    map.un_pause(device);

    // Settled as the fixture settles, drawn into the new frame.
    Rgba_image after;
    int quiet = 0;
    for (int i = 0; i < 20000 && quiet < 8; ++i) {
      Map_renderer::Label_layer_test_access::age_last_extent_change(*map.label_layer(), 1);
      live->advance_clock(1.0);
      const bool published = map.on_pulse_();
      if (published) {
        frame->bind();
        map.draw(device);
      }
      quiet = published || live->busy() ? 0 : quiet + 1;
      // The tiles load again with the layer reporting no work (see settle).
      if (quiet > 0) finish_posted_work(map);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(quiet, 8) << "the map never settled";
    frame->bind();
    map.draw(device);
    after = frame->read_back();
    EXPECT_TRUE(same_pixels(before, after));
    EXPECT_EQ(HAL::get_gl_error(), 0u);
    EXPECT_EQ(ledger.foreign_calls(), std::vector<std::string>()) << "calls meant for the old context";
    EXPECT_EQ(ledger.live_counts(), counts_before);
    // The fixture goes on the new context, which then frees all it made.
    live.reset();
    EXPECT_EQ(ledger.live_counts(), "texture 0, buffer 0, program 0, framebuffer 0, renderbuffer 0, vertex array 0");
    frame.reset();
  }
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
