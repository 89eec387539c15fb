/*
 * Makes renderers by kind or from JSON and works out the rotation angle they share. Both factories
 * go through one table of kinds, completed by makers registered at run time. The rotation
 * expression is parsed into field names whenever it is set or copied, and the evaluators and field
 * queries then read only those names. The JSON helpers at the end keep the parser in step for the
 * readers of the derived classes.
 */
#include "map_renderer/renderers/renderer.h"

#include <atomic>
#include <cmath>

#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "common/string_utils.h"
#include "geodatabase/storage/binding.h"
#include "map_renderer/graphic_model/graphic.h"
#include "map_renderer/renderers/class_breaks_renderer.h"
#include "map_renderer/renderers/simple_renderer.h"
#include "map_renderer/renderers/temporal_renderer.h"
#include "map_renderer/renderers/unique_value_renderer.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Maker = Renderer::Maker;

// Gives each class's create the common Maker signature; a create that returns a pointer to its own
// class has another function type and could not be stored in the table directly.
template <typename T>
std::shared_ptr<Renderer> make_() {
  return T::create();
}

// The kinds with their JSON token (none for the temporal kind) and their
// class's maker. A kind whose class is not part of the engine yet has no
// maker and is treated like an invalid kind.
struct Kind {
  Renderer_type type;
  const char* token;
  Maker maker;
};

const Kind k_kinds[] = {
    {Renderer_type::simple, "simple", &make_<Simple_renderer>},
    {Renderer_type::unique_value, "uniqueValue", &make_<Unique_value_renderer>},
    {Renderer_type::class_breaks, "classBreaks", &make_<Class_breaks_renderer>},
    {Renderer_type::dictionary, "dictionary", nullptr},
    {Renderer_type::temporal, nullptr, &make_<Temporal_renderer>},
};

// The makers registered by libraries above this one, by kind value; zero
// (constant) initialised, so registering from another library's start-up is
// safe whatever the order of initialisation.
std::atomic<Maker> registered_makers_[8];

// The kind's own maker, else the registered one (null: not made here).
Maker maker_of_(const Kind& kind) {
  // A built-in maker wins, so the registered slot is read only for kinds whose table row has none.
  // The slot index is the kind's value, for example 4 for dictionary.
  if (kind.maker != nullptr) return kind.maker;
  const auto index = static_cast<std::size_t>(kind.type);
  return index < 8 ? registered_makers_[index].load() : nullptr;
}

// The made kind a token names; null for any other text.
const Kind* kind_of_token_(const std::string& token) {
  for (const Kind& kind : k_kinds) {
    // The null test on the token must come before the comparison, since comparing a std::string
    // with a null pointer is undefined. The maker test makes "dictionary" unknown until its maker
    // has been registered.
    if (maker_of_(kind) != nullptr && kind.token != nullptr && token == kind.token) return &kind;
  }
  return nullptr;
}

const char* const k_where_create =
    "static std::shared_ptr<Kaldo_pelltide::Map_renderer::Renderer> "
    "Kaldo_pelltide::Map_renderer::Renderer::create(Kaldo_pelltide::Map_renderer::Renderer_type)";
const char* const k_where_type_from_string =
    "static Kaldo_pelltide::Map_renderer::Renderer_type "
    "Kaldo_pelltide::Map_renderer::Renderer::type_from_string(const std::string&)";
const char* const k_where_parse = "void Kaldo_pelltide::Map_renderer::Renderer::parse_rotate_expression_()";

}  // namespace

Renderer::~Renderer() = default;

// The field names are not copied but parsed again from the text, so an expression that fails to
// parse makes the copy throw as well. Empty text needs no parse because the new object's list
// starts empty.
Renderer::Renderer(const Renderer& other)
    : renderer_type_(other.renderer_type_),
      rotation_type_(other.rotation_type_),
      rotation_expression_(other.rotation_expression_) {
  if (!rotation_expression_.empty()) parse_rotate_expression_();
}

Renderer& Renderer::operator=(const Renderer& other) {
  if (this == &other) return *this;
  rotation_type_ = other.rotation_type_;
  rotation_expression_ = other.rotation_expression_;
  // Runs for empty text too, unlike in the copy constructor: this object may still hold field
  // names from its earlier expression, and the parse clears them.
  parse_rotate_expression_();
  return *this;
}

void Renderer::from_JSON(const std::string& json) {
  Common::JSON_parser parser(json);
  from_JSON(parser);
}

std::shared_ptr<Symbol> Renderer::query_symbol(const std::shared_ptr<Graphic>& graphic) { return get_symbol(graphic); }

bool Renderer::uses_attributes(const std::map<std::string, Variant>& attributes) const {
  for (const auto& attribute : attributes) {
    // Goes through the virtual uses_attribute, so fields that a derived class adds by overriding
    // it count here too.
    if (uses_attribute(attribute.first)) return true;
  }
  return false;
}

bool Renderer::name_matches_(const std::string& field, const std::string& name) {
  // The comparison is bounded by the length of name, not of field: "ROT" matches the field
  // "Rotation", while "Rotation2" does not.
  return Common::String_utils::compare(field.c_str(), name.c_str(), static_cast<unsigned>(name.size()), true) == 0;
}

// Starting from the zero box keeps the anchor point inside the result and gives that box for an
// empty list. The pointers are dereferenced unchecked, so the list must hold no null;
// append_symbols_ leaves nulls out.
Geometry::Envelope_2D Renderer::merged_envelope_(const Symbols& symbols) {
  Geometry::Envelope_2D envelope(0, 0, 0, 0);
  for (const auto& symbol : symbols) envelope.merge(symbol->get_inflate_envelope());
  return envelope;
}

bool Renderer::uses_attribute(const std::string& name) const {
  for (const std::string& field : rotation_fields_) {
    if (name_matches_(field, name)) return true;
  }
  return false;
}

// Adds to what the list already holds and removes no duplicates: a field used twice in the
// expression is appended twice.
void Renderer::query_required_fields(std::vector<std::string>& fields) const {
  fields.insert(fields.end(), rotation_fields_.begin(), rotation_fields_.end());
}

void Renderer::on_bind_to_layer(const std::shared_ptr<Layer>&) {}
void Renderer::on_unbind_from_layer(const std::shared_ptr<Layer>&) {}

std::shared_ptr<Renderer> Renderer::create(Renderer_type type) {
  for (const Kind& kind : k_kinds) {
    if (kind.type == type && maker_of_(kind) != nullptr) return maker_of_(kind)();
  }
  Common::throw_exception("Invalid renderer type.", k_where_create);
}

void Renderer::register_maker(Renderer_type type, Maker maker) {
  for (const Kind& kind : k_kinds) {
    // Matching against the table also bounds the index: only values 1 to 5 have a row, so the
    // store stays within the 8 slots. A new kind with a value of 8 or more would need a larger
    // array.
    if (kind.type == type && kind.maker == nullptr) registered_makers_[static_cast<std::size_t>(type)].store(maker);
  }
}

Renderer_type Renderer::type_from_string(const std::string& token) {
  const Kind* kind = kind_of_token_(token);
  if (kind == nullptr) Common::throw_exception("Unrecognized renderer type.", k_where_type_from_string);
  return kind->type;
}

std::shared_ptr<Renderer> Renderer::create(Common::JSON_parser& parser) {
  if (parser.current_token() == Common::JSON_parser::end_of_data) parser.next_token();
  if (parser.current_token() != Common::JSON_parser::start_object) return nullptr;
  // Remembers the object's start, because the search for "type" consumes tokens that the chosen
  // class must read again. The loop below has no return, so each successful push meets its pop.
  if (!parser.push_position()) return nullptr;
  const Kind* kind = nullptr;
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const bool is_type = parser.current_string() == "type";
    const auto value = parser.next_token();
    if (value == Common::JSON_parser::null_value) continue;
    if (!is_type) {
      // Passes over nested values whole; otherwise the "type" inside a "symbol" object could be
      // taken for the renderer's own.
      parser.skip_children();
      continue;
    }
    // The first "type" that is not null ends the search, whatever it holds: a number or an unknown
    // token leaves kind null.
    if (value == Common::JSON_parser::string_value) kind = kind_of_token_(parser.current_string());
    break;
  }
  // Back to the object's start: the chosen class reads the whole object.
  parser.pop_position();
  if (kind == nullptr) return nullptr;
  std::shared_ptr<Renderer> renderer = maker_of_(*kind)();
  renderer->from_JSON(parser);
  return renderer;
}

std::shared_ptr<Renderer> Renderer::create(const std::string& json) {
  Common::JSON_parser parser(json);
  return create(parser);
}

void Renderer::set_rotation_type(const std::string& token) {
  rotation_type_ = token == "arithmetic" ? arithmetic : geographic;
}

void Renderer::set_rotation_expression(std::string expression) {
  rotation_expression_ = std::move(expression);
  parse_rotate_expression_();
}

void Renderer::parse_rotate_expression_() {
  // Cleared before anything can throw, so names from an earlier expression never survive a failed
  // parse.
  rotation_fields_.clear();
  const std::string& text = rotation_expression_;
  std::size_t p = 0;
  while (p < text.size()) {
    // "[A] + [B]" yields A and B; the text between brackets is passed over, as is a stray ']'. In
    // "[A[B]" the first ']' closes the first '[', giving the name "A[B", which the check below
    // rejects. "[]" yields an empty name.
    const std::size_t open = text.find('[', p);
    if (open == std::string::npos) break;
    const std::size_t close = text.find(']', open + 1);
    if (close == std::string::npos)
      Common::throw_exception(
          "There is no closing bracket to match the opening bracket of the renderer rotation expression.",
          k_where_parse);
    std::string name = text.substr(open + 1, close - open - 1);
    if (name.find('[') != std::string::npos)
      Common::throw_exception("the renderer rotation expression is missing a closing bracket.", k_where_parse);
    rotation_fields_.push_back(std::move(name));
    p = close + 1;
  }
}

// Arithmetic angles are first turned into clockwise-from-north ones: 0 (east) becomes 90, and 200
// becomes -110, then 250. Whole turns are removed next: 540 loses two and becomes -180, then 180,
// while -450 gains one and becomes -90, then 270. NaN fails each comparison and passes through.
float Renderer::normalized_angle_(float value) const {
  if (rotation_type_ == arithmetic) value = 90.0f - value;
  double a = value;
  if (a > 180.0)
    a -= std::floor((a + 180.0) / 360.0) * 360.0;
  else if (a <= -180.0)
    a += std::floor((a - 180.0) / -360.0) * 360.0;
  if (a < 0.0) a += 360.0;
  return static_cast<float>(a);
}

float Renderer::evaluate_rotation_expression(const std::shared_ptr<Graphic>& graphic) const {
  // The emptiness test must precede front(), which is undefined on an empty vector. Only the first
  // field's value counts, and the rest of the expression is not calculated: "[A] * 2" with A at 30
  // still gives 30 when geographic.
  if (graphic == nullptr || rotation_fields_.empty()) return 0.0f;
  const Variant& value = graphic->get_attribute(rotation_fields_.front());
  if (value.value_type() == type_empty) return 0.0f;
  return normalized_angle_(static_cast<float>(value.value_as_number<double>()));
}

float Renderer::evaluate_rotation_expression(const Geodatabase::Cursor& row) const {
  if (rotation_fields_.empty()) return 0.0f;
  const Geodatabase::Bound_row_value& value = row[rotation_fields_.front()];
  // Returns before the conversion, so a null is 0 under either rotation type, whereas a stored 0
  // becomes 90 under arithmetic.
  if (value.is_null()) return 0.0f;
  return normalized_angle_(static_cast<float>(value));
}

// True means the member has been dealt with, even when its value was not a string: read_string has
// then skipped it, the old setting stays, and the caller must not skip again.
bool Renderer::read_rotation_member_(const std::string& name, Common::JSON_parser& parser) {
  std::string text;
  if (name == "rotationType") {
    if (Renderer_JSON::read_string(parser, text)) set_rotation_type(text);
    return true;
  }
  if (name == "rotationExpression") {
    if (Renderer_JSON::read_string(parser, text)) set_rotation_expression(std::move(text));
    return true;
  }
  return false;
}

void Renderer::write_rotation_(Common::JSON_writer& writer) const {
  // Without an expression there are no rotation fields and the angle is 0, so the rotation type
  // alone would have no effect and is left out too.
  if (rotation_expression_.empty()) return;
  writer.add_field_name("rotationType");
  writer.add_string(rotation_type_ == arithmetic ? "arithmetic" : "geographic");
  writer.add_field_name("rotationExpression");
  writer.add_string(rotation_expression_);
}

namespace Renderer_JSON {

void begin_object(Common::JSON_parser& parser, const char* where) { Symbol_JSON::begin_object(parser, where); }

// On false the output keeps its earlier content, so callers can pass a member directly and ignore
// the result.
bool read_string(Common::JSON_parser& parser, std::string& value) {
  if (parser.current_token() != Common::JSON_parser::string_value) {
    parser.skip_children();
    return false;
  }
  value = parser.current_string();
  return true;
}

bool read_number(Common::JSON_parser& parser, double& value) {
  if (!Symbol_JSON::is_number(parser.current_token())) {
    parser.skip_children();
    return false;
  }
  value = parser.current_double_value();
  return true;
}

std::shared_ptr<Symbol> read_symbol(Common::JSON_parser& parser) {
  std::shared_ptr<Symbol> symbol = Symbol_2D::create(parser);
  // The factory leaves a value it makes nothing of where it stands.
  parser.skip_children();
  return symbol;
}

void skip_members(Common::JSON_parser& parser) {
  // Expects the parser at the end of a member's value, or at the object's start; the first token
  // that is not a field name ends the loop.
  while (parser.next_token() == Common::JSON_parser::field_name) {
    parser.next_token();
    parser.skip_children();
  }
}

void write_string(Common::JSON_writer& writer, const char* name, const std::string& value) {
  if (value.empty()) return;
  writer.add_field_name(name);
  writer.add_string(value);
}

void write_number(Common::JSON_writer& writer, const char* name, double value) {
  // Infinite numbers have no JSON form either: the writer would put null.
  if (!std::isfinite(value)) return;
  writer.add_field_name(name);
  writer.add_double(value, k_precision);
}

void write_symbol(Common::JSON_writer& writer, const char* name, const std::shared_ptr<Symbol>& symbol) {
  if (symbol == nullptr) return;
  const std::string json = symbol->to_JSON();
  // Tested before the name is written, because a field name without a value would make the JSON
  // malformed.
  if (json.empty()) return;
  writer.add_field_name(name);
  writer.add_JSON(json, true);
}

}  // namespace Renderer_JSON

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
