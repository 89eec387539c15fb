// Class_breaks_renderer: classifies a numeric attribute, optionally
// normalised (by a second attribute, by its logarithm or as a percentage of
// a total), into classes that each reach up to their maximum; values outside
// every class get the default symbol. Class boundaries are compared with a
// tolerance of 1e-7 of the narrowest class. Renderer JSON of type
// "classBreaks". Shared, without a lock (see Renderer).
#pragma once

#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "map_renderer/renderers/renderer.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

struct Class_break_info {
  // The class's lower bound; NaN: the previous class's maximum (for the
  // first class, the renderer's minimum value).
  double class_min_value = std::numeric_limits<double>::quiet_NaN();
  // The upper bound, included.
  double class_max_value = std::numeric_limits<double>::quiet_NaN();
  std::shared_ptr<Symbol> symbol;  // may be null
  std::string label;
  std::string description;
};

class Class_breaks_renderer : public Renderer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  enum Normalization_type : std::int32_t { none = 0, by_field = 1, by_log = 2, by_percent_of_total = 3 };

  static std::shared_ptr<Class_breaks_renderer> create();

  explicit Class_breaks_renderer(Private_key);
  // The base part, the settings, the epsilon, clones of the default and
  // background symbols; the classes share their symbols with the source.
  Class_breaks_renderer(const Class_breaks_renderer& other);
  Class_breaks_renderer& operator=(const Class_breaks_renderer& other);
  ~Class_breaks_renderer() override;

  using Renderer::from_JSON;
  void from_JSON(Common::JSON_parser& parser) override;
  // Throws "Invalid JSON. normalization type unknown" for a type outside 0-3.
  std::string to_JSON() const override;
  std::shared_ptr<Renderer> clone() const override;

  // Null for a null graphic; the default symbol without the attribute.
  std::shared_ptr<Symbol> get_symbol(const std::shared_ptr<Graphic>& graphic) const override;
  const std::shared_ptr<Symbol>& get_symbol(const Geodatabase::Cursor& row, const Field_set& fields) const override;
  Geometry::Envelope_2D get_symbol_envelope() const override;
  // Always true.
  bool uses_attributes(const std::map<std::string, Variant>& attributes) const override;
  bool uses_attribute(const std::string& name) const override;
  // The attribute field (even empty), the normalization field when set,
  // then the rotation fields.
  void query_required_fields(std::vector<std::string>& fields) const override;
  void get_symbols_(Symbols& symbols) const override;
  void query_symbols_(Symbols& symbols) override;

  const std::string& attribute_field() const { return attribute_field_; }
  // An empty name is ignored.
  void set_attribute_field(const std::string& name);
  const std::string& classification_method() const { return classification_method_; }
  void set_classification_method(const std::string& method) { classification_method_ = method; }
  Normalization_type normalization_type() const { return normalization_type_; }
  void set_normalization_type(Normalization_type type) { normalization_type_ = type; }
  const std::string& normalization_field() const { return normalization_field_; }
  void set_normalization_field(const std::string& name) { normalization_field_ = name; }
  double normalization_total() const { return normalization_total_; }
  void set_normalization_total(double total) { normalization_total_ = total; }
  const std::shared_ptr<Symbol>& default_symbol() const { return default_symbol_; }
  // Shares the symbol; null clears it.
  void set_default_symbol(const std::shared_ptr<Symbol>& symbol) { default_symbol_ = symbol; }
  const std::string& default_label() const { return default_label_; }
  void set_default_label(const std::string& label) { default_label_ = label; }
  const std::shared_ptr<Symbol>& background_fill_symbol() const { return background_fill_symbol_; }
  void set_background_fill_symbol(const std::shared_ptr<Symbol>& symbol) { background_fill_symbol_ = symbol; }
  double min_value() const { return min_value_; }
  // Takes effect only while the minimum is NaN.
  void set_min_value(double value);
  double epsilon() const { return epsilon_; }

  // Replaces the classes by the list's (the first of equal maxima wins; a
  // class without a maximum, NaN, cannot be ordered and is dropped; the
  // symbols are shared), then computes the epsilon from the minimum value.
  void set_class_break_infos(const std::vector<Class_break_info>& infos);
  // Replaces the list's content by copies of the classes in ascending order
  // of maximum (sharing the symbols).
  void query_class_break_infos(std::vector<Class_break_info>& infos) const;

 private:
  void calc_epsilon_();
  const std::shared_ptr<Symbol>& get_symbol_(double a, double b) const;
  void read_class_break_infos_(Common::JSON_parser& parser);

  std::string attribute_field_;
  std::string classification_method_;
  Normalization_type normalization_type_ = none;
  std::string normalization_field_;
  double normalization_total_ = std::numeric_limits<double>::quiet_NaN();
  std::shared_ptr<Symbol> default_symbol_;
  std::string default_label_;
  std::shared_ptr<Symbol> background_fill_symbol_;
  double min_value_ = std::numeric_limits<double>::quiet_NaN();
  // Keyed by the class maximum, never NaN.
  std::map<double, Class_break_info> classes_;
  double epsilon_ = 1e-7;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
