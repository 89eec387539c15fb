#include "labeling/classes/label_class.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>

#include "common/exception.h"
#include "common/json_exception.h"
#include "common/json_parser.h"

namespace Kaldo_pelltide {
namespace Labeling {
namespace {

// Reads the symbol value whole and keeps its text; measures 10 pixels a byte.
class Test_symbol : public Label_symbol_interface {
 public:
  void init_from_JSON(Common::JSON_parser& parser) override {
    ++reads;
    parser.skip_children();
  }
  Geometry::Envelope_2D measure_text(const std::string& text) const override {
    return Geometry::Envelope_2D(0, 0, 10.0 * double(text.size()), 12);
  }
  float get_text_size() const override { return 12; }
  const std::string& get_font_name() const override { return font_; }
  int reads = 0;

 private:
  std::string font_ = "Sans";
};

std::shared_ptr<Label_class_> read(const std::string& json, const std::shared_ptr<Test_symbol>& symbol) {
  auto label_class = std::dynamic_pointer_cast<Label_class_>(Label_class::create(json, symbol));
  EXPECT_TRUE(label_class) << json;
  return label_class;
}

const char* const k_entry =
    R"({"details":{"a":[1,{"b":2}]},"labelPlacement":"kaldoServerPointLabelPlacementCenterRight",)"
    R"("symbol":{"type":"kaldoTS","font":{"size":9}},"labelExpression":"[NAME]",)"
    R"("useCodedValues":true,"minScale":100000,"maxScale":1000.5,"where":"POP > 10"})";

TEST(Label_class, reads_a_labeling_info_entry) {
  auto symbol = std::make_shared<Test_symbol>();
  const auto label_class = read(k_entry, symbol);
  ASSERT_TRUE(label_class);
  EXPECT_EQ(symbol->reads, 1);
  EXPECT_EQ(label_class->get_label_symbol(), symbol);
  EXPECT_EQ(label_class->placement_position(), Point_center_right);
  EXPECT_TRUE(label_class->get_label_expression().attribute_used("NAME"));
  EXPECT_TRUE(label_class->use_coded_values());
  EXPECT_EQ(label_class->get_smallest_scale(), 100000);
  EXPECT_EQ(label_class->get_largest_scale(), 1000.5);
  EXPECT_EQ(label_class->get_where_clause(), "POP > 10");
  EXPECT_EQ(label_class->evaluate_text_expression({{"NAME", Map_renderer::Variant("Oslo")}}), "Oslo");
  EXPECT_EQ(label_class->measure_text("abc").xmax, 30);
  // The defaults of what the entry leaves out.
  EXPECT_EQ(label_class->label_priority(), -1);
  EXPECT_EQ(label_class->remove_duplicates(), Label_class::remove_duplicates_not_set);
  EXPECT_EQ(label_class->stacking(), Label_class::stacking_not_set);
  EXPECT_EQ(label_class->stack_after_num_chars(), 9);
  EXPECT_EQ(label_class->num_label_buffer_pixels(), 10);
  EXPECT_DOUBLE_EQ(label_class->vertical_threshold(), -5 * M_PI / 180);
  EXPECT_EQ(label_class->get_data_source(), nullptr);
}

TEST(Label_class, reads_each_value_only_of_its_kind) {
  struct Case {
    const char* json;
    Label_position position;
    bool coded;
    double smallest;
    const char* where;
  };
  const std::string tail = R"(,"symbol":{},"labelExpression":"1"})";
  const Case cases[] = {
      {R"({"labelPlacement":"kaldoserverpointlabelplacementcenterright")", Point_above_right, false, 0, ""},
      {R"({"labelPlacement":"kaldoServerLinePlacementCenterAlong")", Line_center_along, false, 0, ""},
      {R"({"labelPlacement":"kaldoServerPolygonPlacementAlwaysHorizontal")", Polygon_always_horizontal, false, 0, ""},
      {R"({"labelPlacement":3)", Point_above_right, false, 0, ""},
      {R"({"useCodedValues":1)", Point_above_right, false, 0, ""},
      {R"({"useCodedValues":"true")", Point_above_right, false, 0, ""},
      {R"({"useCodedValues":{"x":true})", Point_above_right, false, 0, ""},
      {R"({"minScale":5000)", Point_above_right, false, 5000, ""},
      {R"({"minScale":5000000000)", Point_above_right, false, 5e9, ""},
      {R"({"minScale":2.5)", Point_above_right, false, 2.5, ""},
      {R"({"minScale":"5000")", Point_above_right, false, 0, ""},
      {R"({"minScale":[5000])", Point_above_right, false, 0, ""},
      {R"({"where":"A = 1","where":null)", Point_above_right, false, 0, ""},
      {R"({"where":"A = 1","where":{"x":1})", Point_above_right, false, 0, ""},
      {R"({"where":"A = 1","minScale":7,"minScale":8)", Point_above_right, false, 8, "A = 1"},
  };
  for (const Case& c : cases) {
    const std::string json = c.json + tail;
    const auto label_class = read(json, std::make_shared<Test_symbol>());
    if (!label_class) continue;
    EXPECT_EQ(label_class->placement_position(), c.position) << json;
    EXPECT_EQ(label_class->use_coded_values(), c.coded) << json;
    EXPECT_EQ(label_class->get_smallest_scale(), c.smallest) << json;
    EXPECT_EQ(label_class->get_where_clause(), c.where) << json;
  }
}

TEST(Label_class, makes_no_class_without_expression_or_symbol) {
  const auto symbol = std::make_shared<Test_symbol>();
  for (const char* json : {"", "{}", "[1]", R"({"labelExpression":"[A]"})", R"({"symbol":{}})",
                           R"({"symbol":{},"labelExpression":""})", R"({"symbol":{},"labelExpression":5})"}) {
    EXPECT_FALSE(Label_class::create(json, symbol)) << json;
  }
  EXPECT_FALSE(Label_class::create(R"({"symbol":{},"labelExpression":"[A]"})", nullptr));
  EXPECT_FALSE(Label_class::create(symbol, ""));
  EXPECT_FALSE(Label_class::create(nullptr, "[A]"));
  // A text that does not parse still makes a class: only an empty one does not.
  const auto label_class = Label_class::create(symbol, "\"open");
  ASSERT_TRUE(label_class);
  EXPECT_TRUE(label_class->get_label_expression().has_error());
  EXPECT_THROW(Label_class::create(R"({"symbol":{},)", symbol), std::shared_ptr<Common::JSON_exception>);
  EXPECT_THROW(Label_class_().to_JSON(), std::shared_ptr<Common::Not_implemented_exception>);
  EXPECT_EQ(Label_class_().measure_text("abc").xmax, 0);
}

TEST(Label_class, scale_ranges_constrain_from_the_range_as_set) {
  struct Step {
    double set_largest, set_smallest;  // NaN: keep the range set before
    double limit_largest, limit_smallest;
    double largest, smallest;
  };
  const double keep = std::numeric_limits<double>::quiet_NaN();
  const Step steps[] = {
      {0, 0, 100, 0, 100, 0},
      {0, 100000, 0, 50000, 0, 50000},
      {keep, keep, 0, 200000, 0, 100000},
      {keep, keep, 0, keep, 0, 100000},
      {500, 0, 100, 0, 500, 0},
      {keep, keep, 100, 3000, 500, 3000},
  };
  Label_class_ label_class;
  for (const Step& step : steps) {
    if (!std::isnan(step.set_largest)) label_class.set_scale_range(step.set_largest, step.set_smallest);
    label_class.constrain_scale_range(step.limit_largest, step.limit_smallest);
    EXPECT_EQ(label_class.get_largest_scale(), step.largest);
    EXPECT_EQ(label_class.get_smallest_scale(), step.smallest);
  }
  label_class.set_scale_range(1000, 0);
  for (double scale : {1000.0, 1e9}) EXPECT_TRUE(is_visible_at_scale(label_class, scale)) << scale;
  for (double scale : {999.0, keep}) EXPECT_FALSE(is_visible_at_scale(label_class, scale)) << scale;
  label_class.set_scale_range(1000, 100000);
  for (double scale : {1000.0, 100000.0}) EXPECT_TRUE(is_visible_at_scale(label_class, scale)) << scale;
  for (double scale : {999.0, 100001.0}) EXPECT_FALSE(is_visible_at_scale(label_class, scale)) << scale;
}

TEST(Label_class, positions_sort_into_feature_types) {
  for (int value = -1; value <= 27; ++value) {
    const auto position = Label_position(value);
    const int type = value < 0 || value > 26 ? 0 : value <= 10 ? 1 : value <= 25 ? 2 : 3;
    EXPECT_EQ(get_feature_type(position), type) << value;
    EXPECT_EQ(is_point(position), type == 1) << value;
    EXPECT_EQ(is_line(position), type == 2) << value;
    EXPECT_EQ(is_polygon(position), type == 3) << value;
    EXPECT_EQ(is_centered(position), value >= 21 && value <= 25) << value;
    EXPECT_EQ(overlap_extent_allowed(position), value != 12 && value != 17 && value != 22) << value;
    Label_class_ label_class;
    label_class.set_placement_position(position);
    EXPECT_EQ(is_above_line(label_class), value >= 11 && value <= 15) << value;
    EXPECT_EQ(is_below_line(label_class), value >= 16 && value <= 20) << value;
    EXPECT_EQ(overlap_extent_allowed(label_class), overlap_extent_allowed(position)) << value;
  }
  Label_class_ label_class;
  label_class.set_vertical_threshold_deg(90);
  EXPECT_DOUBLE_EQ(label_class.vertical_threshold(), M_PI / 2);
  EXPECT_EQ(Label_class_::label_placement_from_string("kaldoServerLinePlacementBelowEnd"), Line_below_end);
  EXPECT_EQ(Label_class_::label_placement_from_string(""), Point_above_right);
}

}  // namespace
}  // namespace Labeling
}  // namespace Kaldo_pelltide
