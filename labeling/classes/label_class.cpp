#include "labeling/classes/label_class.h"

#include <cmath>
#include <utility>

#include "common/exception.h"
#include "common/json_parser.h"
#include "common/numeric_constants.h"

namespace Kaldo_pelltide {
namespace Labeling {

namespace {

// Labels along lines steeper than this turn to read upward.
const double default_vertical_threshold = -5.0 * Common::radians_per_degree;

const std::pair<const char*, Label_position> placement_tokens[] = {
    {"kaldoServerPointLabelPlacementCenterRight", Point_center_right},
    {"kaldoServerPointLabelPlacementAboveRight", Point_above_right},
    {"kaldoServerPointLabelPlacementAboveCenter", Point_above_center},
    {"kaldoServerPointLabelPlacementAboveLeft", Point_above_left},
    {"kaldoServerPointLabelPlacementCenterLeft", Point_center_left},
    {"kaldoServerPointLabelPlacementBelowLeft", Point_below_left},
    {"kaldoServerPointLabelPlacementBelowCenter", Point_below_center},
    {"kaldoServerPointLabelPlacementBelowRight", Point_below_right},
    {"kaldoServerPointLabelPlacementCenterCenter", Point_center_center},
    {"kaldoServerLinePlacementAboveAfter", Line_above_after},
    {"kaldoServerLinePlacementAboveAlong", Line_above_along},
    {"kaldoServerLinePlacementAboveBefore", Line_above_before},
    {"kaldoServerLinePlacementAboveStart", Line_above_start},
    {"kaldoServerLinePlacementAboveEnd", Line_above_end},
    {"kaldoServerLinePlacementBelowAfter", Line_below_after},
    {"kaldoServerLinePlacementBelowAlong", Line_below_along},
    {"kaldoServerLinePlacementBelowBefore", Line_below_before},
    {"kaldoServerLinePlacementBelowStart", Line_below_start},
    {"kaldoServerLinePlacementBelowEnd", Line_below_end},
    {"kaldoServerLinePlacementCenterAfter", Line_center_after},
    {"kaldoServerLinePlacementCenterAlong", Line_center_along},
    {"kaldoServerLinePlacementCenterBefore", Line_center_before},
    {"kaldoServerLinePlacementCenterStart", Line_center_start},
    {"kaldoServerLinePlacementCenterEnd", Line_center_end},
    {"kaldoServerPolygonPlacementAlwaysHorizontal", Polygon_always_horizontal},
};

std::unordered_map<std::string, Label_position> empty_position_map() {
  std::unordered_map<std::string, Label_position> map(10);
  map.max_load_factor(1.0f);
  return map;
}

bool is_number(Common::JSON_parser::JSON_token token) {
  return token == Common::JSON_parser::double_value || token == Common::JSON_parser::int32_value ||
         token == Common::JSON_parser::int64_value;
}

// A class is usable with an expression text and a symbol.
std::shared_ptr<Label_class> usable(std::shared_ptr<Label_class_> label_class) {
  if (label_class->get_label_expression().empty() || !label_class->get_label_symbol()) return nullptr;
  return label_class;
}

}  // namespace

std::unordered_map<std::string, Label_position> Label_class_::m_s_position_map = empty_position_map();
Common::Mutex Label_class_::m_s_mutex;

std::shared_ptr<Label_class> Label_class::create(const std::string& json,
                                                 const std::shared_ptr<Label_symbol_interface>& symbol) {
  auto label_class = std::make_shared<Label_class_>();
  label_class->from_JSON(json, symbol);
  return usable(std::move(label_class));
}

std::shared_ptr<Label_class> Label_class::create(const std::shared_ptr<Label_symbol_interface>& symbol,
                                                 const std::string& expression) {
  return usable(std::make_shared<Label_class_>(symbol, expression));
}

Label_class_::Label_class_() : vertical_threshold_(default_vertical_threshold) {
  Common::Mutex_lock lock(m_s_mutex);
  if (m_s_position_map.empty()) init_position_map_();
}

Label_class_::Label_class_(const std::shared_ptr<Label_symbol_interface>& symbol, const std::string& expression)
    : Label_class_() {
  label_expression_.set_expression(expression);
  label_symbol_ = symbol;
}

void Label_class_::init_position_map_() {
  for (const auto& token : placement_tokens) m_s_position_map.emplace(token.first, token.second);
}

Label_position Label_class_::label_placement_from_string(const std::string& token) {
  const auto found = m_s_position_map.find(token);
  return found == m_s_position_map.end() ? Point_above_right : found->second;
}

Geometry::Envelope_2D Label_class_::measure_text(const std::string& text) const {
  if (!label_symbol_) return Geometry::Envelope_2D(0, 0, 0, 0);
  return label_symbol_->measure_text(text);
}

std::string Label_class_::evaluate_text_expression(const Attribute_map& attributes) const {
  return label_expression_.eval(attributes).value_as_string();
}

void Label_class_::set_scale_range(double largest, double smallest) {
  largest_scale_.store(largest_scale_as_set_ = largest, std::memory_order_relaxed);
  smallest_scale_.store(smallest_scale_as_set_ = smallest, std::memory_order_relaxed);
}

void Label_class_::constrain_scale_range(double largest_limit, double smallest_limit) {
  // Each bound is stored once: a reader never sees the range as set between
  // two constrained values.
  double largest = largest_scale_as_set_;
  double smallest = smallest_scale_as_set_;
  if (largest_limit > largest_scale_as_set_) largest = largest_limit;
  if (smallest_scale_as_set_ == 0.0) {
    if (smallest_limit != 0.0) smallest = smallest_limit;
  } else if (smallest_limit != 0.0 && smallest_limit < smallest_scale_as_set_) {
    smallest = smallest_limit;
  }
  largest_scale_.store(largest, std::memory_order_relaxed);
  smallest_scale_.store(smallest, std::memory_order_relaxed);
}

void Label_class_::set_vertical_threshold_deg(double degrees) {
  set_(vertical_threshold_, degrees * Common::radians_per_degree);
}

void Label_class_::from_JSON(const std::string& json, const std::shared_ptr<Label_symbol_interface>& symbol) {
  using Parser = Common::JSON_parser;
  if (json.empty()) return;
  // The entry may set anything.
  ++settings_version_;
  Parser parser(json);
  if (parser.current_token() == Parser::end_of_data) parser.next_token();
  if (parser.current_token() != Parser::start_object) return;
  for (Parser::JSON_token token = parser.next_token(); token != Parser::end_object && token != Parser::end_of_data;
       token = parser.next_token()) {
    if (token != Parser::field_name) {
      parser.skip_children();
      continue;
    }
    const std::string key = parser.current_string();
    if (key == "symbol") {
      label_symbol_ = symbol;
      parser.next_token();
      if (label_symbol_) {
        label_symbol_->init_from_JSON(parser);
      } else {
        parser.skip_children();
      }
      continue;
    }
    const Parser::JSON_token value = parser.next_token();
    if (key == "labelPlacement" && value == Parser::string_value) {
      set_placement_position(label_placement_from_string(parser.current_string()));
    } else if (key == "labelExpression" && value == Parser::string_value) {
      label_expression_.set_expression(parser.current_string());
    } else if (key == "useCodedValues") {
      use_coded_values_ = value == Parser::true_value;
      parser.skip_children();
    } else if (key == "minScale" && is_number(value)) {
      smallest_scale_.store(smallest_scale_as_set_ = parser.current_double_value(), std::memory_order_relaxed);
    } else if (key == "maxScale" && is_number(value)) {
      largest_scale_.store(largest_scale_as_set_ = parser.current_double_value(), std::memory_order_relaxed);
    } else if (key == "where") {
      where_clause_.clear();
      if (value == Parser::string_value) {
        where_clause_ = parser.current_string();
      } else {
        parser.skip_children();
      }
    } else {
      parser.skip_children();
    }
  }
}

std::string Label_class_::to_JSON() const {
  throw std::make_shared<Common::Not_implemented_exception>(
      "Not implemented.", "std::string Kaldo_pelltide::Labeling::Label_class_::to_JSON() const");
}

bool is_polygon(Label_position position) { return position == Polygon_always_horizontal; }

bool is_above_line(const Label_class_& label_class) {
  return label_class.placement_position() >= Line_above_after && label_class.placement_position() <= Line_above_end;
}

bool is_below_line(const Label_class_& label_class) {
  return label_class.placement_position() >= Line_below_after && label_class.placement_position() <= Line_below_end;
}

bool overlap_extent_allowed(Label_position position) {
  return position != Line_above_along && position != Line_below_along && position != Line_center_along;
}

bool overlap_extent_allowed(const Label_class_& label_class) {
  return overlap_extent_allowed(label_class.placement_position());
}

int get_feature_type(Label_position position) {
  if (is_point(position)) return 1;
  if (is_line(position)) return 2;
  if (is_polygon(position)) return 3;
  return 0;
}

bool is_visible_at_scale(const Label_class_& label_class, double scale) {
  const double smallest = label_class.get_smallest_scale();
  return scale >= label_class.get_largest_scale() && (smallest == 0.0 || scale <= smallest);
}

}  // namespace Labeling
}  // namespace Kaldo_pelltide
