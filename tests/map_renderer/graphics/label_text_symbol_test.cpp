// Label_text_symbol: the text symbol it keeps from a label class's symbol JSON
// (other kinds and unmade values leave it empty and are stepped over, so the
// class reads on after them), its text measured in pixels widened by 4 %, and
// the size and font it reports.
#include "map_renderer/graphics/label_text_symbol.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/json_parser.h"
#include "labeling/classes/label_class.h"
#include "map_renderer/symbols/text_symbol.h"
#include "tests/map_renderer/symbols/test_symbols.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

const char* const kLabel_text_symbol_text_json =
    R"({"type":"kaldoTS","color":[0,0,0,255],"font":{"family":"DejaVu Sans","size":12}})";

std::shared_ptr<Label_text_symbol> read(const std::string& json) {
  auto symbol = std::make_shared<Label_text_symbol>();
  Common::JSON_parser parser(json);
  symbol->init_from_JSON(parser);
  return symbol;
}

void expect_box(const Geometry::Envelope_2D& box, double xmin, double ymin, double xmax, double ymax) {
  EXPECT_DOUBLE_EQ(box.xmin, xmin);
  EXPECT_DOUBLE_EQ(box.ymin, ymin);
  EXPECT_DOUBLE_EQ(box.xmax, xmax);
  EXPECT_DOUBLE_EQ(box.ymax, ymax);
}

TEST(Label_text_symbol, keeps_a_text_symbol_and_reports_its_font) {
  const auto symbol = read(kLabel_text_symbol_text_json);
  ASSERT_NE(symbol->get_text_symbol(), nullptr);
  EXPECT_FLOAT_EQ(symbol->get_text_size(), 12.0f);
  EXPECT_EQ(symbol->get_font_name(), "DejaVu Sans");
  symbol->get_text_symbol()->set_text_size(20);
  symbol->get_text_symbol()->set_font_name("serif");
  EXPECT_FLOAT_EQ(symbol->get_text_size(), 20.0f);
  EXPECT_EQ(symbol->get_font_name(), "serif");
}

// Points become pixels by 320 / 160; x is widened by another 4 %.
TEST(Label_text_symbol, measures_in_pixels_widened_in_x) {
  Symbol_test::Points_scale scale(320, 160);
  const auto symbol = read(kLabel_text_symbol_text_json);
  for (const std::string text : {"Main St", "W", "Harbour Road 12"}) {
    SCOPED_TRACE(text);
    const Geometry::Envelope_2D points = symbol->get_text_symbol()->measure_text(text, 1.0);
    ASSERT_GT(points.xmax - points.xmin, 0.0);
    ASSERT_GT(points.ymax - points.ymin, 0.0);
    expect_box(symbol->measure_text(text), points.xmin * 2 * 1.04, points.ymin * 2, points.xmax * 2 * 1.04,
               points.ymax * 2);
  }
}

// A well-formed symbol of another kind, a type the factory does not know and
// a value that is no object: no text symbol, every text an empty box.
TEST(Label_text_symbol, other_symbols_leave_it_empty) {
  const char* const cases[] = {
      R"({"type":"kaldoSMS","style":"kaldoSMSCircle","size":8})",
      R"({"type":"kaldoSLS","style":"kaldoSLSSolid","width":2})",
      R"({"type":"kaldoSFS","style":"kaldoSFSSolid"})",
      R"({"type":"noSuchSymbol","font":{"size":12}})",
      R"([1, 2])",
  };
  for (const char* json : cases) {
    SCOPED_TRACE(json);
    const auto symbol = read(json);
    EXPECT_EQ(symbol->get_text_symbol(), nullptr);
    expect_box(symbol->measure_text("Main St"), 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(symbol->get_text_size(), 0.0f);
    EXPECT_EQ(symbol->get_font_name(), "");
  }
}

// A later read replaces the text symbol, or empties it.
TEST(Label_text_symbol, a_new_read_replaces_the_text_symbol) {
  auto symbol = read(kLabel_text_symbol_text_json);
  Common::JSON_parser marker(R"({"type":"kaldoSMS","size":8})");
  symbol->init_from_JSON(marker);
  EXPECT_EQ(symbol->get_text_symbol(), nullptr);
}

// The label class goes on reading after the symbol's value, whatever the
// factory made of it: fields inside the symbol are not the class's.
TEST(Label_text_symbol, the_class_reads_on_after_the_symbol) {
  const char* const symbols[] = {
      kLabel_text_symbol_text_json,
      R"({"type":"kaldoSMS","size":8,"where":"inner = 1"})",
      R"({"type":"noSuchSymbol","where":"inner = 1","labelExpression":"[inner]"})",
      R"([{"where":"inner = 1"}])",
      "null",
  };
  for (const char* json : symbols) {
    SCOPED_TRACE(json);
    const auto symbol = std::make_shared<Label_text_symbol>();
    const auto label_class = Labeling::Label_class::create(
        std::string(R"({"labelExpression":"[name]","symbol":)") + json + R"(,"where":"outer = 2","maxScale":500})",
        symbol);
    ASSERT_NE(label_class, nullptr);
    EXPECT_EQ(label_class->get_where_clause(), "outer = 2");
    EXPECT_DOUBLE_EQ(label_class->get_largest_scale(), 500);
    EXPECT_EQ(label_class->get_label_symbol(), symbol);
  }
}

TEST(Label_text_symbol, malformed_text_symbol_json_throws_the_symbols_message) {
  EXPECT_EQ(Symbol_test::failure_of([] { read(R"({"type":"kaldoTS","verticalAlignment":"sideways"})"); }),
            "Invalid JSON. textSymbol verticalAlignment unknown");
}

}  // namespace
}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
