// Label_layer label operations with real label text symbols: a placed label
// becomes a faded-in clone of its class's text symbol at the label's anchor,
// offset (pixels to points) and angle, and classes without a label text
// symbol give no graphic. The layer is unbound.
#include "map_renderer/graphics/label_layer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/json_parser.h"
#include "geometry/model/point.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "labeling/placement/render_position.h"
#include "map_renderer/graphic_model/graphic_2d.h"
#include "map_renderer/graphics/label_text_symbol.h"
#include "map_renderer/symbols/text_symbol.h"
#include "tests/labeling/engine/engine_test_support.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

using Geometry::Point_2D;

// The symbol reads the JSON into itself before the class takes it. JSON of another symbol kind
// still gives a usable class, but its Label_text_symbol then holds no text symbol; the last test
// relies on this.
std::shared_ptr<Labeling::Label_class> label_layer_label_class(const std::string& symbol_json) {
  auto symbol = std::make_shared<Label_text_symbol>();
  Common::JSON_parser parser(symbol_json);
  symbol->init_from_JSON(parser);
  return Labeling::Label_class::create(symbol, "[NAME]");
}

const char* const kLabel_layer_text_json =
    R"({"type":"kaldoTS","color":[0,0,0,255],"font":{"family":"DejaVu Sans","size":12}})";

// Compares engine pointers between two layers, so an engine shared by all layers would fail here
// even though each layer reports one.
TEST(Label_layer, create_makes_a_layer_with_its_own_engine) {
  const auto a = Label_layer::create(nullptr);
  const auto b = Label_layer::create(nullptr);
  ASSERT_NE(a->label_engine(), nullptr);
  EXPECT_NE(a->label_engine(), b->label_engine());
  EXPECT_EQ(a->type(), Layer::Type::graphics);
}

TEST(Label_layer, a_placed_label_becomes_a_faded_in_text_graphic) {
  // Sets 320 pixels against 160 points, so one point is two pixels; the offsets expected further
  // down depend on this ratio.
  Symbol_test::Points_scale scale(320, 160);
  const auto layer = Label_layer::create(nullptr);
  layer->initialize(nullptr, nullptr, nullptr);
  const auto the_class = label_layer_label_class(kLabel_layer_text_json);
  Labeling::Render_position_ position;
  position.set_feature_anchor(Point_2D(10, 20));
  position.set_offset(Point_2D(10, -4));
  position.set_angle(Point_2D(0, -1));  // 90 degrees clockwise
  position.set_align_to_map(true);

  const int id = layer->add_graphic_label("Main St", *the_class, position);
  // -1 is the id returned when no graphic was made, so stop before looking it up.
  ASSERT_NE(id, -1);
  const auto graphic = std::dynamic_pointer_cast<Graphic_2D>(layer->graphic(id));
  ASSERT_NE(graphic, nullptr);
  const auto* point = dynamic_cast<const Geometry::Point*>(graphic->geometry().get());
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->get_xy().x, 10);
  EXPECT_EQ(point->get_xy().y, 20);
  // The label starts fully transparent with the fade-in word in its "f" attribute; only later
  // animation steps raise its alpha.
  EXPECT_EQ(graphic->alpha(), 0);
  EXPECT_EQ(layer->get_attribute(id, "f").value_as_number<unsigned>(), Label_layer::fade_in_word);
  EXPECT_NEAR(graphic->orientation_angle(), 90, 1e-4);

  const auto* symbol = dynamic_cast<const Text_symbol*>(graphic->query_symbol().get());
  ASSERT_NE(symbol, nullptr);
  // The unchecked cast holds because the helper above always builds the class with a
  // Label_text_symbol.
  const auto& source = static_cast<const Label_text_symbol&>(*the_class->get_label_symbol()).get_text_symbol();
  // The label must own a separate symbol: writing its text into the class's symbol would change
  // what the class's other labels start from, so the source text has to stay empty.
  EXPECT_NE(symbol, source.get());
  EXPECT_EQ(symbol->text(), "Main St");
  EXPECT_EQ(source->text(), "");
  EXPECT_EQ(symbol->alignment(), Marker_angle_alignment::map);
  // The rotation sits on the graphic alone; a symbol angle as well would turn the text twice.
  EXPECT_EQ(symbol->angle(), 0);
  // 10 pixels * 160 / 320 = 5 points, and -4 becomes -2 with its sign kept.
  EXPECT_FLOAT_EQ(symbol->xoffset(), 5);
  EXPECT_FLOAT_EQ(symbol->yoffset(), -2);
  EXPECT_FALSE(symbol->symbol_supports_halo());
  EXPECT_EQ(symbol->font_info().family, "DejaVu Sans");
}

// Covers two separate refusals: a symbol that is no Label_text_symbol at all, and a
// Label_text_symbol left empty by marker JSON.
TEST(Label_layer, classes_without_a_label_text_symbol_give_no_graphic) {
  const auto layer = Label_layer::create(nullptr);
  layer->initialize(nullptr, nullptr, nullptr);
  const Labeling::Render_position_ position;
  const auto fixed = Labeling::Label_class::create(std::make_shared<Labeling::Testing::Fixed_symbol>(), "[NAME]");
  EXPECT_EQ(layer->add_graphic_label("a", *fixed, position), -1);
  EXPECT_EQ(layer->add_graphic_label("a", *label_layer_label_class(R"({"type":"kaldoSMS","size":8})"), position), -1);
  // The returned -1 alone would not reveal a graphic added before the refusal, so the layer's
  // count is checked too.
  EXPECT_EQ(layer->graphics_count(), 0u);
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
