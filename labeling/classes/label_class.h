// Label classes: which features of a layer get labels and how (expression,
// where clause, text symbol, scale range, placement position and settings).
// Label_class is what layers and the label engine see; Label_class_ is its one
// implementation, made from an entry of a layer's "labelingInfo" JSON or from
// a symbol and an expression text. No lock: once registered, the label engine
// changes a class only inside its update pass; only the scale range, which a
// layer constrains again each time it registers, is atomic.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "common/mutex.h"
#include "geometry/core/envelope_2d.h"
#include "labeling/classes/label_symbol_interface.h"
#include "labeling/expressions/label_expression.h"

namespace Kaldo_pelltide {
namespace Labeling {

class Label_data_source;

// Where a label goes. 0 to 7 run counter-clockwise from east around a point,
// 8 is on it, 9 and 10 follow the class's or the feature's offset angle.
enum Label_position : int {
  Point_center_right = 0,
  Point_above_right = 1,
  Point_above_center = 2,
  Point_above_left = 3,
  Point_center_left = 4,
  Point_below_left = 5,
  Point_below_center = 6,
  Point_below_right = 7,
  Point_center_center = 8,
  Point_offset_angle = 9,
  Point_feature_offset_angle = 10,
  Line_above_after = 11,
  Line_above_along = 12,
  Line_above_before = 13,
  Line_above_start = 14,
  Line_above_end = 15,
  Line_below_after = 16,
  Line_below_along = 17,
  Line_below_before = 18,
  Line_below_start = 19,
  Line_below_end = 20,
  Line_center_after = 21,
  Line_center_along = 22,
  Line_center_before = 23,
  Line_center_start = 24,
  Line_center_end = 25,
  Polygon_always_horizontal = 26
};

class Label_class {
 public:
  // -1 not set; 0 no removal; 1 and 2 against labels of features of the same
  // type; 3 against every type.
  enum Remove_duplicates : int { remove_duplicates_not_set = -1, no_removal = 0 };
  // -1 not set; 0 off; 1 on.
  enum Stacking : int { stacking_not_set = -1, stacking_off = 0, stacking_on = 1 };

  virtual ~Label_class() = default;

  // A class from one "labelingInfo" entry, or null when the entry has no
  // "labelExpression" text or no "symbol". Malformed JSON throws the
  // parser's exception.
  static std::shared_ptr<Label_class> create(const std::string& json,
                                             const std::shared_ptr<Label_symbol_interface>& symbol);
  // A class with that symbol and expression text; null without either.
  static std::shared_ptr<Label_class> create(const std::shared_ptr<Label_symbol_interface>& symbol,
                                             const std::string& expression);

  virtual const std::shared_ptr<Label_symbol_interface>& get_label_symbol() const = 0;
  virtual Geometry::Envelope_2D measure_text(const std::string& text) const = 0;
  virtual const Label_expression& get_label_expression() const = 0;
  virtual bool use_coded_values() const = 0;
  virtual void set_where_clause(const std::string& where_clause) = 0;
  virtual const std::string& get_where_clause() const = 0;
  virtual int label_priority() const = 0;
  virtual void set_label_priority(int priority) = 0;
  // Map-scale denominators; the largest is the zoomed-in bound, 0 no bound.
  virtual double get_largest_scale() const = 0;
  virtual double get_smallest_scale() const = 0;
  virtual void set_scale_range(double largest, double smallest) = 0;
  virtual void constrain_scale_range(double largest_limit, double smallest_limit) = 0;
  virtual void set_placement_position(Label_position position) = 0;
  virtual void set_offset_angle(double radians) = 0;
  virtual void set_offset_angle_attribute(const std::string& name) = 0;
  virtual void set_remove_duplicates(Remove_duplicates remove) = 0;
  virtual void set_vertical_threshold_deg(double degrees) = 0;
  virtual void set_num_label_buffer_pixels(int pixels) = 0;
  virtual void set_stacking(Stacking stacking) = 0;
  virtual void set_stack_after_num_chars(int characters) = 0;
};

class Label_class_ : public Label_class {
 public:
  Label_class_();
  Label_class_(const std::shared_ptr<Label_symbol_interface>& symbol, const std::string& expression);

  const std::shared_ptr<Label_symbol_interface>& get_label_symbol() const override { return label_symbol_; }
  Geometry::Envelope_2D measure_text(const std::string& text) const override;
  const Label_expression& get_label_expression() const override { return label_expression_; }
  bool use_coded_values() const override { return use_coded_values_; }
  void set_where_clause(const std::string& where_clause) override { set_(where_clause_, where_clause); }
  const std::string& get_where_clause() const override { return where_clause_; }
  int label_priority() const override { return label_priority_; }
  void set_label_priority(int priority) override { set_(label_priority_, priority); }
  double get_largest_scale() const override { return largest_scale_.load(std::memory_order_relaxed); }
  double get_smallest_scale() const override { return smallest_scale_.load(std::memory_order_relaxed); }
  void set_scale_range(double largest, double smallest) override;
  void constrain_scale_range(double largest_limit, double smallest_limit) override;
  void set_placement_position(Label_position position) override { set_(placement_position_, position); }
  void set_offset_angle(double radians) override { set_(offset_angle_, radians); }
  void set_offset_angle_attribute(const std::string& name) override { set_(offset_angle_attribute_, name); }
  void set_remove_duplicates(Remove_duplicates remove) override { set_(remove_duplicates_, remove); }
  void set_vertical_threshold_deg(double degrees) override;
  void set_num_label_buffer_pixels(int pixels) override { set_(buffer_pixels_, pixels); }
  void set_stacking(Stacking stacking) override { set_(stacking_, stacking); }
  void set_stack_after_num_chars(int characters) override { set_(stack_after_num_chars_, characters); }

  // The label text of one feature. Throws what the expression's evaluation
  // throws (Variant's std::runtime_error).
  virtual std::string evaluate_text_expression(const Attribute_map& attributes) const;

  // Reads one "labelingInfo" entry into the class; an empty text does nothing.
  void from_JSON(const std::string& json, const std::shared_ptr<Label_symbol_interface>& symbol);
  // Not provided: throws std::shared_ptr<Common::Not_implemented_exception>.
  std::string to_JSON() const;

  // The position of a placement token (exact letter case); 1 for any other text.
  static Label_position label_placement_from_string(const std::string& token);

  void set_data_source(Label_data_source& data_source) { set_(data_source_, &data_source); }
  Label_data_source* get_data_source() const { return data_source_; }

  // What the placement code and the label engine read.
  Label_position placement_position() const { return placement_position_; }
  double offset_angle() const { return offset_angle_; }
  const std::string& offset_angle_attribute() const { return offset_angle_attribute_; }
  Remove_duplicates remove_duplicates() const { return remove_duplicates_; }
  double vertical_threshold() const { return vertical_threshold_; }
  int num_label_buffer_pixels() const { return buffer_pixels_; }
  Stacking stacking() const { return stacking_; }
  int stack_after_num_chars() const { return stack_after_num_chars_; }
  // Changes with every setter above but the scale range's (which other
  // threads set atomically and no layout reads): whatever is derived from
  // the settings and kept across passes compares it.
  std::uint32_t settings_version() const { return settings_version_; }

 private:
  static void init_position_map_() PELLTIDE_REQUIRES(m_s_mutex);
  // Every setter of a setting goes through here.
  template <typename T, typename V>
  void set_(T& setting, const V& value) {
    setting = value;
    ++settings_version_;
  }

  // Filled once under m_s_mutex by the first constructor, read-only after.
  static std::unordered_map<std::string, Label_position> m_s_position_map;
  static Common::Mutex m_s_mutex;

  Label_data_source* data_source_ = nullptr;
  std::shared_ptr<Label_symbol_interface> label_symbol_;
  std::string where_clause_;
  Label_expression_ label_expression_;
  int label_priority_ = -1;
  Remove_duplicates remove_duplicates_ = remove_duplicates_not_set;
  // Read by the engine's update thread while a layer's registration, on the
  // host's thread, constrains them again.
  std::atomic<double> largest_scale_{0.0};
  std::atomic<double> smallest_scale_{0.0};
  double largest_scale_as_set_ = 0.0;
  double smallest_scale_as_set_ = 0.0;
  Label_position placement_position_ = Point_above_right;
  double offset_angle_ = 0.0;
  std::string offset_angle_attribute_;
  bool use_coded_values_ = false;
  double vertical_threshold_;
  int buffer_pixels_ = 10;
  Stacking stacking_ = stacking_not_set;
  int stack_after_num_chars_ = 9;
  std::uint32_t settings_version_ = 0;
};

// Feature types: 0 none, 1 point, 2 line, 3 polygon.
// Inline: the placement pass asks these for every candidate.
inline bool is_point(Label_position position) { return position >= 0 && position <= 10; }
inline bool is_line(Label_position position) { return position >= 11 && position <= 25; }
inline bool is_centered(Label_position position) { return position >= 21 && position <= 25; }
bool is_polygon(Label_position position);
bool is_above_line(const Label_class_& label_class);
bool is_below_line(const Label_class_& label_class);
// Every position but the three Along ones.
bool overlap_extent_allowed(Label_position position);
bool overlap_extent_allowed(const Label_class_& label_class);
int get_feature_type(Label_position position);
// The scale at or beyond the largest scale and, unless the smallest is 0, at
// or within the smallest; NaN gives false.
bool is_visible_at_scale(const Label_class_& label_class, double scale);

}  // namespace Labeling
}  // namespace Kaldo_pelltide
