// Hostile symbology at a live map on headless Mesa GL: symbol and renderer
// JSON of absurd sizes (markers and fonts of 1e9 and 1e30 points, infinite
// and negative numbers, huge dash templates, deep nesting), pictures the
// host answers with bytes that are no image (and a host whose answer holds
// the map's last reference), and label classes whose
// expressions never match, name missing fields or make huge texts. What the readers refuse is reported by their exceptions; what they
// accept is drawn, and the map keeps drawing: a sound graphic on a layer
// above shows its colour exactly, and no GL error is left.
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <chrono>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/json_parser.h"
#include "geometry/model/point.h"
#include "geometry/model/polyline.h"
#include "labeling/classes/label_class.h"
#include "map_renderer/dispatch/dispatch_thread.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/label_layer.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/pipeline/resource_request_manager.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/symbols/simple_marker_symbol.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/values/variant.h"
#include "tests/map_renderer/core/map_test_support.h"
#include "tests/map_renderer/graphics/graphics_test_support.h"
#include "tests/map_renderer/pipeline/resource_test_support.h"
#include "tests/map_renderer/reliability/hostile_test_support.h"
#include "tests/map_renderer/graphics/label_layer_test_access.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Graphics_test::Color;
using Test_support::Pixel_box;

// What a reader made of a text: the object, or the message it was refused with.
template <typename T>
struct Read {
  std::shared_ptr<T> made;
  std::string refusal;
};
template <typename T, typename Reader>
Read<T> read_(const Reader& reader) {
  Read<T> out;
  try {
    out.made = reader();
    if (!out.made) out.refusal = "(null)";
  } catch (const std::shared_ptr<Common::Exception>& e) {
    out.refusal = e->what();
  } catch (const std::shared_ptr<Common::JSON_exception>& e) {
    out.refusal = e->get_message();
  } catch (const std::exception& e) {
    out.refusal = e.what();
  }
  if (out.made) {
    EXPECT_TRUE(out.refusal.empty());
  } else {
    EXPECT_FALSE(out.refusal.empty()) << "refused without a message";
  }
  return out;
}

std::shared_ptr<Geometry::Point> point(double x, double y) { return std::make_shared<Geometry::Point>(x, y); }
std::shared_ptr<Geometry::Polyline> hostile_symbols_line(double x0, double y0, double x1, double y1) {
  auto path = std::make_shared<Geometry::Polyline>();
  path->start_path(x0, y0);
  path->line_to(x1, y1);
  return path;
}

class Hostile_symbols_GL : public Graphics_test::Layer_GL {
 protected:
  // The graphics under test go on a layer below; a red 8 × 8 square on a
  // layer above must always show.
  Hostile_symbols_GL() {
    under_ = show(Graphics_test::make_layer());
    // The counter is shared, not the fixture's: a failure may be told on a
    // worker while the fixture is being taken apart.
    under_->set_build_failure_callback([failures = failures_](int, const std::string&) { ++*failures; });
    auto above = show(Graphics_test::make_layer());
    above->add_graphic(Graphics_test::graphic(fill(Color(255, 0, 0, 255)), Graphics_test::box(4, 4, 12, 12)));
  }
  // A point, a line and an area graphic, each with the symbol.
  void add_all_kinds(const std::shared_ptr<Symbol>& symbol) {
    under_->add_graphic(Graphic_2D::create(symbol, point(32, 24)));
    under_->add_graphic(Graphic_2D::create(symbol, hostile_symbols_line(2, 40, 60, 8)));
    under_->add_graphic(Graphic_2D::create(symbol, Graphics_test::ring(40, 20, 10)));
  }
  // Settles and draws: the square above is red, no GL error.
  void expect_map_draws() {
    const auto image = settle_and_draw();
    // The square covers map 4…12 both ways: rows 36…44 of the frame.
    EXPECT_TRUE(Test_support::region_is(image, Pixel_box{5, 37, 11, 43}, Graphics_test::k_red));
    EXPECT_EQ(Test_support::gl_error(), 0u);
  }

  // Workers may still be answering picture requests, each holding the map
  // meanwhile: wait for them, so the map goes here, with the GL context
  // still current, and not later on a worker.
  ~Hostile_symbols_GL() override { map_->pause(device_, true); }

  std::shared_ptr<std::atomic<int>> failures_ = std::make_shared<std::atomic<int>>(0);
  std::shared_ptr<Graphics_layer> under_;
};

TEST_F(Hostile_symbols_GL, absurd_symbols_are_refused_or_drawn) {
  const char* const cases[] = {
      // Markers.
      R"({"type":"kaldoSMS","style":"kaldoSMSCircle","size":1e9,"color":[0,0,255,255]})",
      R"({"type":"kaldoSMS","style":"kaldoSMSSquare","size":1e30,"color":[0,0,255,255]})",
      R"({"type":"kaldoSMS","style":"kaldoSMSSquare","size":1e400})",
      R"({"type":"kaldoSMS","style":"kaldoSMSCross","size":-8})",
      R"({"type":"kaldoSMS","style":"kaldoSMSX","size":0})",
      R"({"type":"kaldoSMS","style":"kaldoSMSDiamond","size":3000,"color":[0,0,255,255]})",
      R"({"type":"kaldoSMS","size":8,"xoffset":1e30,"yoffset":-1e400,"angle":1e400})",
      R"({"type":"kaldoSMS","size":8,"outline":{"type":"kaldoSLS","width":1e30}})",
      // Lines and fills.
      R"({"type":"kaldoSLS","style":"kaldoSLSDash","width":1e9,"color":[0,0,255,255]})",
      R"({"type":"kaldoSLS","style":"kaldoSLSDashDotDot","width":1e400})",
      R"({"type":"kaldoSLS","style":"kaldoSLSSolid","width":-3})",
      R"({"type":"kaldoSFS","style":"kaldoSFSSolid","color":[0,0,255,255],"outline":{"type":"kaldoSLS","width":1e30}})",
      R"({"type":"kaldoSFS","style":"kaldoSFSCross","outline":{"type":"kaldoSLS","width":-1e400}})",
      // Texts.
      R"({"type":"kaldoTS","text":"Main Street","font":{"family":"DejaVu Sans","size":1e9}})",
      R"({"type":"kaldoTS","text":"Main Street","font":{"size":1e30}})",
      R"({"type":"kaldoTS","text":"Main Street","font":{"size":-5}})",
      R"({"type":"kaldoTS","text":"Main Street","angle":1e400,"xoffset":1e300,"yoffset":-1e300})",
      R"({"type":"kaldoTS","text":"Main Street","font":{"size":400}})",
      // CIM: huge and tiny dashes, huge widths and markers, deep groups.
      R"({"type":"CIMLineSymbol","symbolLayers":[{"type":"CIMFilledStroke","width":2,)"
      R"("pattern":{"type":"CIMSolidPattern","color":[0,0,255,255]},)"
      R"("effects":[{"type":"CIMGeometricEffectDashes","dashTemplate":[1e9,1e-9,1e30,1e-300]}]}]})",
      R"({"type":"CIMLineSymbol","symbolLayers":[{"type":"CIMFilledStroke","width":1e30,)"
      R"("pattern":{"type":"CIMSolidPattern","color":[0,0,255,255]}}]})",
      R"({"type":"CIMPointSymbol","symbolLayers":[{"type":"CIMSimpleMarker","size":1e9,"fillColor":[0,0,255,255]}]})",
      R"({"type":"CIMPolygonSymbol","symbolLayers":[{"type":"CIMFill","pattern":{"type":"CIMHatchPattern",)"
      R"("separation":1e-30,"rotation":1e400,"lineSymbol":{"type":"CIMLineSymbol","symbolLayers":[)"
      R"({"type":"CIMFilledStroke","width":1e9}]}}}]})",
  };
  std::vector<std::string> texts(std::begin(cases), std::end(cases));
  // A dash template of 100000 entries.
  std::string dashes = R"({"type":"CIMLineSymbol","symbolLayers":[{"type":"CIMFilledStroke","width":2,)"
                       R"("effects":[{"type":"CIMGeometricEffectDashes","dashTemplate":[)";
  for (int i = 0; i < 100000; ++i) dashes += i == 0 ? "0.001" : ",0.001";
  texts.push_back(dashes + "]}]}]}");
  // Group layers nested far past any sound depth, and text of 100000 characters.
  std::string nested = R"({"type":"CIMPointSymbol","symbolLayers":[)";
  for (int i = 0; i < 2000; ++i) nested += R"({"type":"CIMGroupLayer","symbolLayers":[)";
  nested += R"({"type":"CIMSimpleMarker","size":5})";
  for (int i = 0; i < 2000; ++i) nested += "]}";
  texts.push_back(nested + "]}");
  texts.push_back(R"({"type":"kaldoTS","font":{"size":10},"text":")" + std::string(100000, 'W') + "\"}");
  // A font family of 100000 characters.
  texts.push_back(R"({"type":"kaldoTS","text":"Main Street","font":{"size":10,"family":")" + std::string(100000, 'F') +
                  "\"}}");
  // Members the reader skips, nested 100000 deep.
  texts.push_back(R"({"type":"kaldoSMS","size":8,"skipped":)" + std::string(100000, '[') + std::string(100000, ']') + "}");
  std::string objects;
  for (int i = 0; i < 100000; ++i) objects += R"({"a":)";
  objects += "1" + std::string(100000, '}');
  texts.push_back(R"({"type":"kaldoSLS","width":1,"skipped":)" + objects + "}");

  int refused = 0;
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 160));
    const auto read = read_<Symbol>([&] { return Symbol_2D::create(text); });
    if (!read.made) {
      ++refused;
      continue;
    }
    add_all_kinds(read.made);
    expect_map_draws();
    under_->remove_all_graphics();
  }
  // The reader's own refusals: the nesting and the infinite numbers among them.
  EXPECT_GE(refused, 1);
  expect_map_draws();
}

TEST_F(Hostile_symbols_GL, absurd_renderers_are_refused_or_drawn) {
  const std::string blue_marker = R"({"type":"kaldoSMS","style":"kaldoSMSCircle","size":8,"color":[0,0,255,255]})";
  const std::vector<std::string> cases = {
      R"({"type":"simple","symbol":{"type":"kaldoSMS","size":1e30},"rotationExpression":"[angle]"})",
      R"({"type":"simple","symbol":)" + blue_marker + R"(,"rotationExpression":"[angle] * 1e308 * 1e308"})",
      R"({"type":"simple","symbol":)" + blue_marker + R"(,"rotationExpression":"[missing]"})",
      R"({"type":"uniqueValue","field1":"kind","defaultSymbol":{"type":"kaldoSMS","size":-1e400},)"
      R"("uniqueValueInfos":[{"value":"a","symbol":{"type":"kaldoSLS","width":1e9}}]})",
      R"({"type":"classBreaks","field":"v","minValue":-1e400,"defaultSymbol":)" + blue_marker +
          R"(,"classBreakInfos":[{"classMaxValue":1e400,"symbol":{"type":"kaldoSMS","size":1e9}},)"
          R"({"classMaxValue":-1e400,"symbol":{"type":"kaldoSMS","size":1e9}}]})",
      R"({"type":"classBreaks","field":"v","normalizationType":"kaldoNormalizeByField","normalizationField":"zero",)"
      R"("classBreakInfos":[{"classMaxValue":1,"symbol":)" + blue_marker + "}]}",
  };
  std::vector<std::string> texts = cases;
  // 20000 unique values.
  std::string many = R"({"type":"uniqueValue","field1":"kind","uniqueValueInfos":[)";
  for (int i = 0; i < 20000; ++i) many += (i ? "," : "") + std::string(R"({"value":")") + std::to_string(i) + R"(","symbol":)" + blue_marker + "}";
  texts.push_back(many + "]}");
  texts.push_back(R"({"type":"simple","skipped":)" + std::string(100000, '[') + std::string(100000, ']') +
                  R"(,"symbol":)" + blue_marker + "}");

  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 160));
    const auto read = read_<Renderer>([&] { return Renderer::create(text); });
    if (!read.made) continue;
    under_->set_renderer(read.made);
    for (const auto& geometry : std::vector<std::shared_ptr<Geometry::Geometry>>{
             point(32, 24), hostile_symbols_line(2, 40, 60, 8), Graphics_test::ring(40, 20, 10)}) {
      auto graphic = Graphic_2D::create(nullptr, geometry);
      graphic->set_attribute("angle", Variant(1e308));
      graphic->set_attribute("kind", Variant("a"));
      graphic->set_attribute("v", Variant(0.5));
      graphic->set_attribute("zero", Variant(0.0));
      under_->add_graphic(graphic);
    }
    expect_map_draws();
    under_->remove_all_graphics();
    under_->set_renderer(nullptr);
  }
  expect_map_draws();
}

// --- Pictures the host fetches --------------------------------------------------

// Answers each request at once, on the asking worker: the bytes registered
// for the name, a null resource, or unavailable.
class Hostile_resource_host : public Resource_request_callback {
 public:
  void request_resource(const std::string& name) override {
    const auto target = map.lock();
    if (!target) return;
    const auto found = answers.find(name);
    if (found == answers.end()) {
      target->on_resource_unavailable(name);
    } else {
      target->on_resource_available(name, found->second);
    }
  }

  std::map<std::string, Resource> answers;
  std::weak_ptr<Map> map;
};

TEST_F(Hostile_symbols_GL, pictures_the_host_answers_with_hostile_bytes_leave_the_rest_drawn) {
  const std::string seeds = std::string(PELLTIDE_FUZZ_CORPUS) + "/layer_decode_bitmap/";
  const auto text = [](const Hostile_test::Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); };
  auto host = std::make_shared<Hostile_resource_host>();
  host->map = map_;
  const std::string good = text(Hostile_test::solid_png(8, 8, Test_support::Rgba{0, 0, 255, 255}));
  host->answers["file:good.png"] = Resource{good, false};
  host->answers["file:cut.png"] = Resource{good.substr(0, good.size() / 2), false};
  host->answers["file:huge.png"] = Resource{text(Hostile_test::read_file(seeds + "header_only_30000.png")), false};
  host->answers["file:sof.jpg"] = Resource{text(Hostile_test::read_file(seeds + "jpeg_sof_60000.jpg")), false};
  host->answers["file:noise"] = Resource{std::string(std::size_t(1) << 20, '\x5a'), false};
  host->answers["file:page"] = Resource{"<html>404</html>", false};
  host->answers["file:empty"] = Resource{"", false};
  host->answers["file:null"] = Resource{"", true};
  map_->initialize_resource_request_manager(host);
  const auto picture = [](const std::string& url) {
    return Symbol_2D::create(R"({"type":"kaldoPMS","url":")" + url + R"(","width":12,"height":12})");
  };
  int x = 4;
  for (const char* url : {"file:cut.png", "file:huge.png", "file:sof.jpg", "file:noise", "file:page", "file:empty",
                          "file:null", "file:missing"}) {
    under_->add_graphic(Graphic_2D::create(picture(url), point(x, 40)));
    x += 6;
  }
  // The sound picture, 16 pixels across, about map (48, 20): pixel row 28.
  under_->add_graphic(Graphic_2D::create(picture("file:good.png"), point(48, 20)));
  expect_map_draws();
  const auto image = draw();
  EXPECT_TRUE(Test_support::pixel_is(image, 48, 28, Test_support::Rgba{0, 0, 255, 255}, 2));
}

// A host answering on the asking worker holds the map meanwhile (as the one
// above does). When the app lets go of the map then, the worker's reference
// is the last: the map is destroyed on the worker, and the next map runs.
TEST(Hostile_host, a_map_whose_last_reference_goes_on_a_worker_is_destroyed_there) {
  struct Holding_host : Resource_request_callback {
    void request_resource(const std::string& name) override {
      std::shared_ptr<Map> held = map.lock();
      asked.set_value();
      let_go.wait();
      if (held) held->on_resource_unavailable(name);
      held.reset();  // the last reference: the map goes here
      gone.set_value();
    }
    std::weak_ptr<Map> map;
    std::promise<void> asked, gone;
    std::shared_future<void> let_go;
  };
  auto map = Testing::make_map();
  // No other map lives: this one's going is the last use of the worker pool.
  ASSERT_EQ(Dispatch_thread::pool_use_count(), 1);
  auto host = std::make_shared<Holding_host>();
  std::promise<void> let_go;
  host->let_go = let_go.get_future().share();
  host->map = map;
  auto asked = host->asked.get_future();
  auto gone = host->gone.get_future();
  map->initialize_resource_request_manager(host);
  const auto layer = std::make_shared<Resource_test::Recording_layer>();
  map->vector_pipeline()->bind_symbol_resources(
      Symbol_2D::create(R"({"type":"kaldoPMS","url":"file:pin.png","width":8,"height":8})"), layer);
  ASSERT_EQ(asked.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "never asked";
  map.reset();
  let_go.set_value();
  // Bounded, so that a deadlock fails instead of hanging: the worker went on.
  ASSERT_EQ(gone.wait_for(std::chrono::seconds(60)), std::future_status::ready) << "the worker deadlocked";
  // The next map is made and its workers run.
  auto next = Testing::make_map();
  EXPECT_EQ(Dispatch_thread::pool_use_count(), 1);
  ASSERT_NE(Dispatch_thread::thread_pool(), nullptr);
  EXPECT_GT(Dispatch_thread::thread_pool()->thread_count(), 0);
  auto file_host = std::make_shared<Resource_test::File_host>();
  next->initialize_resource_request_manager(file_host);
  next->vector_pipeline()->bind_symbol_resources(
      Symbol_2D::create(R"({"type":"kaldoPMS","url":"file:other.png","width":8,"height":8})"), layer);
  EXPECT_TRUE(file_host->wait_for_requests(1));
}

// --- Labels -------------------------------------------------------------------

bool hostile_symbols_dark(const Test_support::Rgba& c) { return c.r < 128 && c.g < 128 && c.b < 128; }

class Hostile_labels_GL : public Hostile_symbols_GL {
 protected:
  static std::shared_ptr<Labeling::Label_class> label_class(const std::string& json) {
    const auto read = read_<Labeling::Label_class>(
        [&] { return Labeling::Label_class::create(json, std::make_shared<Label_text_symbol>()); });
    return read.made;
  }
  // Pulses and draws until done holds; false when it never does.
  bool frames_until(const std::function<bool()>& done) {
    for (int i = 0; i < 200000; ++i) {
      map_->on_pulse_();
      image_ = draw();
      if (done()) return true;
      std::this_thread::yield();
    }
    return false;
  }
  // After the first frames the view is still: old enough for a reload at once.
  void still_view() {
    map_->on_pulse_();
    Map_renderer::Label_layer_test_access::age_last_extent_change(*map_->label_layer(), 1);
  }

  Test_support::Rgba_image image_;
};

TEST_F(Hostile_labels_GL, label_classes_that_never_match_or_overflow_leave_the_sound_label_shown) {
  // The hostile classes write blue, the sound one black.
  const std::string text_symbol =
      R"("symbol":{"type":"kaldoTS","color":[0,0,255,255],"font":{"family":"DejaVu Sans","size":10}})";
  const std::string black_symbol =
      R"("symbol":{"type":"kaldoTS","color":[0,0,0,255],"font":{"family":"DejaVu Sans","size":10}})";
  const std::vector<std::string> hostile = {
      R"({"labelExpression":"[NOPE]",)" + text_symbol + "}",
      R"({"labelExpression":"[NAME]","where":"POP > 1e300",)" + text_symbol + "}",
      R"({"labelExpression":"[NAME]","where":"NOPE = 'x' AND (((",)" + text_symbol + "}",
      R"j({"labelExpression":"ROUND([POP], 2000000000) CONCAT ROUND(1e308, 400)",)j" + text_symbol + "}",
      R"({"labelExpression":"[HUGE] CONCAT [HUGE] CONCAT [HUGE] CONCAT [HUGE]",)" + text_symbol + "}",
      "{\"labelExpression\":\"FORMATDATETIME([POP], \\\"" + std::string(4000, 'y') + "\\\")\"," + text_symbol + "}",
      R"({"labelExpression":"[NAME]","symbol":{"type":"kaldoTS","color":[0,0,255,255],"font":{"size":1e9}}})",
      R"({"labelExpression":"[NAME]","symbol":{"type":"kaldoTS","color":[0,0,255,255],"font":{"size":-1e400}}})",
      R"({"labelExpression":"[NAME]","minScale":1e-300,"maxScale":1e300,)" + text_symbol + "}",
      R"({"labelExpression":"((((((((((((((((((((((((((((((((([NAME]",)" + text_symbol + "}",
  };
  // The hostile classes label the graphics of the lower layer; a sound class
  // labels one point graphic of a layer of its own.
  // Small red markers: not dark, so only the sound text counts as ink.
  const auto marker = Simple_marker_symbol::create(Simple_marker_symbol_style::square, 3, Color(255, 0, 0, 255));
  under_->enable_labeling(true);
  for (const std::string& json : hostile) {
    SCOPED_TRACE(json.substr(0, 120));
    if (auto made = label_class(json)) under_->add_label_class(made);
  }
  for (int i = 0; i < 20; ++i) {
    auto graphic = Graphic_2D::create(marker, point(2 + 3 * i, 40 - i));
    graphic->set_attribute("NAME", Variant("Hostile"));
    graphic->set_attribute("POP", Variant(1e308));
    graphic->set_attribute("HUGE", Variant(std::string(250000, 'M')));
    under_->add_graphic(graphic);
  }
  auto sound = show(Graphics_test::make_layer());
  sound->add_label_class(label_class(R"({"labelExpression":"[NAME]",)" + black_symbol + "}"));
  sound->enable_labeling(true);
  auto point_graphic = Graphic_2D::create(marker, point(16, 24));
  point_graphic->set_attribute("NAME", Variant("AB"));
  sound->add_graphic(point_graphic);
  still_view();
  // The sound label's text is drawn by its point (left half of the frame).
  ASSERT_TRUE(frames_until([&] {
    const auto ink = Test_support::bounding_box(image_, hostile_symbols_dark);
    return !ink.empty() && ink.right <= 40;
  }));
  EXPECT_EQ(Test_support::gl_error(), 0u);
  // The map draws on with the hostile labels in place.
  for (int i = 0; i < 50; ++i) {
    map_->on_pulse_();
    image_ = draw();
  }
  EXPECT_FALSE(Test_support::bounding_box(image_, hostile_symbols_dark).empty());
  EXPECT_TRUE(Test_support::region_is(image_, Pixel_box{5, 37, 11, 43}, Graphics_test::k_red));
  EXPECT_EQ(Test_support::gl_error(), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
