/*
 * Picks a symbol for a feature by normalising its attribute value and looking it up in classes
 * sorted by their maximum. Both public get_symbol overloads only fetch the value and the divisor,
 * from a graphic or a database row, and leave normalising and lookup to get_symbol_. The classes
 * come in through set_class_break_infos, directly or from from_JSON, and that call also derives
 * the comparison tolerance. The tolerance depends on the minimum value and is not recomputed when
 * the minimum changes, so the minimum has to be set before the classes.
 */
#include "map_renderer/renderers/class_breaks_renderer.h"

#include <cmath>

#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "geodatabase/storage/binding.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Passed along with an error as the place where it arose.
const char* const kClass_breaks_renderer_where_from_JSON =
    "virtual void Kaldo_pelltide::Map_renderer::Class_breaks_renderer::from_JSON(Kaldo_pelltide::Common::JSON_parser&)";
const char* const k_where_to_JSON =
    "virtual std::string Kaldo_pelltide::Map_renderer::Class_breaks_renderer::to_JSON() const";
const char* const k_unknown_normalization = "Invalid JSON. normalization type unknown";

// The JSON tokens of the normalization types 1 to 3.
const char* const k_normalization_tokens[] = {"kaldoNormalizeByField", "kaldoNormalizeByLog",
                                              "kaldoNormalizeByPercentOfTotal"};

// Null stays null, so unset symbols can be copied too.
std::shared_ptr<Symbol> clone_(const std::shared_ptr<Symbol>& symbol) { return symbol ? symbol->clone() : nullptr; }

}  // namespace

std::shared_ptr<Class_breaks_renderer> Class_breaks_renderer::create() {
  // make_shared needs a public constructor; the key type is private to the class, so outside code
  // cannot name it and has to come through here.
  return std::make_shared<Class_breaks_renderer>(Private_key());
}

Class_breaks_renderer::Class_breaks_renderer(Private_key) : Renderer(Renderer_type::class_breaks) {}

Class_breaks_renderer::Class_breaks_renderer(const Class_breaks_renderer& other)
    : Renderer(other),
      attribute_field_(other.attribute_field_),
      classification_method_(other.classification_method_),
      normalization_type_(other.normalization_type_),
      normalization_field_(other.normalization_field_),
      normalization_total_(other.normalization_total_),
      default_symbol_(clone_(other.default_symbol_)),
      default_label_(other.default_label_),
      background_fill_symbol_(clone_(other.background_fill_symbol_)),
      min_value_(other.min_value_),
      classes_(other.classes_),
      epsilon_(other.epsilon_) {}

Class_breaks_renderer& Class_breaks_renderer::operator=(const Class_breaks_renderer& other) {
  if (this == &other) return *this;
  // The copy is made first because cloning the symbols can throw; in that case this object is
  // still unchanged. After that the members only need to be moved over.
  Class_breaks_renderer copy(other);
  Renderer::operator=(other);
  attribute_field_ = std::move(copy.attribute_field_);
  classification_method_ = std::move(copy.classification_method_);
  normalization_type_ = copy.normalization_type_;
  normalization_field_ = std::move(copy.normalization_field_);
  normalization_total_ = copy.normalization_total_;
  default_symbol_ = std::move(copy.default_symbol_);
  default_label_ = std::move(copy.default_label_);
  background_fill_symbol_ = std::move(copy.background_fill_symbol_);
  min_value_ = copy.min_value_;
  classes_ = std::move(copy.classes_);
  epsilon_ = copy.epsilon_;
  return *this;
}

Class_breaks_renderer::~Class_breaks_renderer() = default;

void Class_breaks_renderer::set_attribute_field(const std::string& name) {
  if (!name.empty()) attribute_field_ = name;
}

void Class_breaks_renderer::set_min_value(double value) {
  if (std::isnan(min_value_)) min_value_ = value;
}

void Class_breaks_renderer::set_class_break_infos(const std::vector<Class_break_info>& infos) {
  classes_.clear();
  for (const Class_break_info& info : infos) {
    if (!std::isnan(info.class_max_value)) classes_.emplace(info.class_max_value, info);
  }
  // Has to come last, as it reads the finished map together with the current minimum.
  calc_epsilon_();
}

void Class_breaks_renderer::query_class_break_infos(std::vector<Class_break_info>& infos) const {
  infos.clear();
  for (const auto& entry : classes_) infos.push_back(entry.second);
}

void Class_breaks_renderer::calc_epsilon_() {
  if (classes_.empty()) {
    // Without classes there is no width to scale by, so a fixed tolerance applies.
    epsilon_ = 1e-7;
    return;
  }
  // The tolerance is 1e-7 of the smallest distance between neighbouring bounds, starting at the
  // minimum. With minimum 0 and maxima 10, 15 and 40 the gaps are 10, 5 and 25, which gives 5e-7.
  double previous = min_value_;
  double smallest = std::numeric_limits<double>::max();
  for (const auto& entry : classes_) {
    const double maximum = entry.first;
    // A class that ends exactly at the minimum has no width; counting it would make the tolerance
    // zero.
    if (maximum == min_value_) continue;
    const double gap = maximum - previous;
    previous = maximum;
    if (gap < smallest) smallest = gap;
  }
  epsilon_ = smallest * 1e-7;
}

// Takes the raw value a and the divisor b, which matters only for by_field. The result refers to a
// member of this renderer or of its class map, so it must not be kept across a change of the
// classes.
const std::shared_ptr<Symbol>& Class_breaks_renderer::get_symbol_(double a, double b) const {
  // Examples: by_field turns 50 with divisor 200 into 0.25, by_log turns 1000 into 3, and
  // by_percent_of_total turns 30 of a total of 120 into 25. Where the operation is not defined
  // (zero divisor, value not above zero, total zero or NaN) the value is classified as it is.
  switch (normalization_type_) {
    case by_field:
      if (b != 0.0) a /= b;
      break;
    case by_log:
      if (a > 0.0) a = std::log10(a);
      break;
    case by_percent_of_total:
      if (normalization_total_ != 0.0 && !std::isnan(normalization_total_)) a = a / normalization_total_ * 100.0;
      break;
    default:
      break;
  }
  // A NaN minimum makes this test and the next one false, so the search goes straight on to the
  // classes.
  if (min_value_ > a) return default_symbol_;
  // The lower bound of a class is exclusive in the loop below, so a value equal to the minimum
  // would otherwise miss the first class.
  if (epsilon_ > std::fabs(a - min_value_) && !classes_.empty()) return classes_.begin()->second.symbol;
  double previous = min_value_;
  for (const auto& entry : classes_) {
    const Class_break_info& info = entry.second;
    // An explicit lower bound can leave a gap to the class before; a value inside the gap matches
    // neither and ends at the default symbol.
    const double lower = std::isnan(info.class_min_value) ? previous : info.class_min_value;
    const double upper = entry.first;
    if (lower < a && a <= upper) return info.symbol;
    // Catches values that rounding has pushed just past the maximum. With minimum 0 and maxima 10
    // and 20 the tolerance is 1e-6, so 10.0000005 still belongs to the first class. The check runs
    // before the next class is tried, so the lower class wins at a shared boundary.
    if (epsilon_ > std::fabs(a - upper)) return info.symbol;
    previous = upper;
  }
  // Reached by values above the last maximum, and by NaN, for which every comparison above is
  // false.
  return default_symbol_;
}

std::shared_ptr<Symbol> Class_breaks_renderer::get_symbol(const std::shared_ptr<Graphic>& graphic) const {
  if (graphic == nullptr) return nullptr;
  const Variant& value = graphic->get_attribute(attribute_field_);
  if (value.value_type() == type_empty || value.value_type() == type_unknown) return default_symbol_;
  // Without a normalization field the divisor is 0, which get_symbol_ takes as "do not divide".
  const double b =
      normalization_field_.empty() ? 0.0 : graphic->get_attribute(normalization_field_).value_as_number<double>();
  return get_symbol_(value.value_as_number<double>(), b);
}

const std::shared_ptr<Symbol>& Class_breaks_renderer::get_symbol(const Geodatabase::Cursor& row,
                                                                 const Field_set& fields) const {
  // The row is indexed only by names found in the field set; a missing name gives the default
  // symbol. That holds for the normalization field as well, whenever one is named, whatever the
  // normalization type.
  if (fields.count(attribute_field_) == 0) return default_symbol_;
  const Geodatabase::Bound_row_value& value = row[attribute_field_];
  if (value.is_null()) return default_symbol_;
  const double a = value;
  double b = 0.0;
  if (!normalization_field_.empty()) {
    if (fields.count(normalization_field_) == 0) return default_symbol_;
    const Geodatabase::Bound_row_value& divisor = row[normalization_field_];
    // A null divisor leaves b at 0, so the value is classified undivided rather than sent to the
    // default symbol.
    if (!divisor.is_null()) b = divisor;
  }
  return get_symbol_(a, b);
}

Geometry::Envelope_2D Class_breaks_renderer::get_symbol_envelope() const {
  Symbols symbols;
  get_symbols_(symbols);
  return merged_envelope_(symbols);
}

bool Class_breaks_renderer::uses_attributes(const std::map<std::string, Variant>&) const { return true; }

bool Class_breaks_renderer::uses_attribute(const std::string& name) const {
  return name_matches_(attribute_field_, name) || name_matches_(normalization_field_, name) ||
         Renderer::uses_attribute(name);
}

void Class_breaks_renderer::query_required_fields(std::vector<std::string>& fields) const {
  fields.push_back(attribute_field_);
  if (!normalization_field_.empty()) fields.push_back(normalization_field_);
  Renderer::query_required_fields(fields);
}

void Class_breaks_renderer::get_symbols_(Symbols& symbols) const {
  // The background fill symbol is not handed over, so it has no part in the symbol list or in the
  // envelope computed from it.
  append_symbols_(classes_, default_symbol_, symbols);
}

void Class_breaks_renderer::query_symbols_(Symbols& symbols) { get_symbols_(symbols); }

void Class_breaks_renderer::from_JSON(Common::JSON_parser& parser) {
  Renderer_JSON::begin_object(parser, kClass_breaks_renderer_where_from_JSON);
  // Only the classes are reset here; another member that the JSON omits or gives as null keeps its
  // present value.
  classes_.clear();
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const std::string name = parser.current_string();
    if (parser.next_token() == Common::JSON_parser::null_value) continue;
    if (name == "field") {
      Renderer_JSON::read_string(parser, attribute_field_);
    } else if (name == "minValue") {
      // Written directly, not through set_min_value, so the JSON can replace a minimum that is
      // already set.
      Renderer_JSON::read_number(parser, min_value_);
    } else if (name == "classificationMethod") {
      Renderer_JSON::read_string(parser, classification_method_);
    } else if (name == "normalizationType") {
      std::string token;
      Renderer_JSON::read_string(parser, token);
      // The token's index plus one is the enum value: "kaldoNormalizeByLog" is found at index 1
      // and becomes by_log, 2. Index 3 means no match and throws; members read up to then keep
      // their new values.
      int type = 0;
      while (type < 3 && token != k_normalization_tokens[type]) ++type;
      if (type == 3) Common::throw_exception(k_unknown_normalization, kClass_breaks_renderer_where_from_JSON);
      normalization_type_ = static_cast<Normalization_type>(type + 1);
    } else if (name == "normalizationField") {
      Renderer_JSON::read_string(parser, normalization_field_);
    } else if (name == "normalizationTotal") {
      Renderer_JSON::read_number(parser, normalization_total_);
    } else if (name == "defaultLabel") {
      Renderer_JSON::read_string(parser, default_label_);
    } else if (name == "defaultSymbol") {
      default_symbol_ = Renderer_JSON::read_symbol(parser);
    } else if (name == "backgroundFillSymbol") {
      background_fill_symbol_ = Renderer_JSON::read_symbol(parser);
    } else if (name == "classBreakInfos") {
      read_class_break_infos_(parser);
    } else if (!read_rotation_member_(name, parser)) {
      parser.skip_children();
    }
  }
}

void Class_breaks_renderer::read_class_break_infos_(Common::JSON_parser& parser) {
  // A value of another kind is skipped, which leaves the renderer without classes, as from_JSON
  // has already cleared them.
  if (parser.current_token() != Common::JSON_parser::start_array) {
    parser.skip_children();
    return;
  }
  std::vector<Class_break_info> infos;
  for (auto token = parser.next_token(); token != Common::JSON_parser::end_array; token = parser.next_token()) {
    // Input that breaks off has no closing bracket, so the end of the data must stop the loop too.
    // The classes read so far are still stored.
    if (token == Common::JSON_parser::end_of_data) break;
    if (token != Common::JSON_parser::start_object) {
      parser.skip_children();
      continue;
    }
    // Starts with NaN bounds and a null symbol, which remain for members that are absent or null.
    // An entry left without a maximum is dropped by set_class_break_infos.
    Class_break_info info;
    while (parser.next_token() == Common::JSON_parser::field_name) {
      const std::string name = parser.current_string();
      if (parser.next_token() == Common::JSON_parser::null_value) continue;
      if (name == "classMinValue") {
        Renderer_JSON::read_number(parser, info.class_min_value);
      } else if (name == "classMaxValue") {
        Renderer_JSON::read_number(parser, info.class_max_value);
      } else if (name == "label") {
        Renderer_JSON::read_string(parser, info.label);
      } else if (name == "description") {
        Renderer_JSON::read_string(parser, info.description);
      } else if (name == "symbol") {
        info.symbol = Renderer_JSON::read_symbol(parser);
      } else {
        parser.skip_children();
      }
    }
    infos.push_back(std::move(info));
  }
  set_class_break_infos(infos);
}

std::string Class_breaks_renderer::to_JSON() const {
  // Tested before anything is written, and it also guards the token lookup below, since the setter
  // accepts whatever value is cast to the enum.
  if (normalization_type_ < none || normalization_type_ > by_percent_of_total)
    Common::throw_exception(k_unknown_normalization, k_where_to_JSON);
  Common::JSON_writer writer;
  writer.start_object();
  writer.add_field_name("type");
  writer.add_string("classBreaks");
  Renderer_JSON::write_string(writer, "field", attribute_field_);
  Renderer_JSON::write_string(writer, "classificationMethod", classification_method_);
  if (normalization_type_ != none) {
    writer.add_field_name("normalizationType");
    // The table has no entry for none, hence the shift by one: by_field, 1, reads index 0.
    writer.add_string(k_normalization_tokens[normalization_type_ - 1]);
    if (normalization_type_ == by_field)
      Renderer_JSON::write_string(writer, "normalizationField", normalization_field_);
    if (normalization_type_ == by_percent_of_total)
      Renderer_JSON::write_number(writer, "normalizationTotal", normalization_total_);
  }
  Renderer_JSON::write_string(writer, "defaultLabel", default_label_);
  Renderer_JSON::write_symbol(writer, "defaultSymbol", default_symbol_);
  Renderer_JSON::write_symbol(writer, "backgroundFillSymbol", background_fill_symbol_);
  // The minimum goes out ahead of the classes because from_JSON handles members in the order it
  // meets them and derives the tolerance as soon as the classes are read.
  Renderer_JSON::write_number(writer, "minValue", min_value_);
  write_rotation_(writer);
  if (!classes_.empty()) {
    writer.add_field_name("classBreakInfos");
    writer.start_array();
    for (const auto& entry : classes_) {
      const Class_break_info& info = entry.second;
      writer.start_object();
      Renderer_JSON::write_number(writer, "classMinValue", info.class_min_value);
      Renderer_JSON::write_number(writer, "classMaxValue", info.class_max_value);
      Renderer_JSON::write_string(writer, "label", info.label);
      Renderer_JSON::write_string(writer, "description", info.description);
      Renderer_JSON::write_symbol(writer, "symbol", info.symbol);
      writer.end_object();
    }
    writer.end_array();
  }
  writer.end_object();
  return writer.get_JSON_string();
}

std::shared_ptr<Renderer> Class_breaks_renderer::clone() const {
  // Goes through the copy constructor, so the clone has its own default and background symbols but
  // shares those of the classes.
  return std::make_shared<Class_breaks_renderer>(*this);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
