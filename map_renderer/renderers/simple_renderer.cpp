/*
 * Holds one symbol and hands it out for every graphic and row, and reads and writes itself as JSON
 * together with two texts and the base's rotation members. Copies and clones get a symbol of their
 * own, while the getters and set_symbol share the pointer.
 */
#include "map_renderer/renderers/simple_renderer.h"

#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "map_renderer/symbols/symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

const char* const kSimple_renderer_where_from_JSON =
    "virtual void Kaldo_pelltide::Map_renderer::Simple_renderer::from_JSON(Kaldo_pelltide::Common::JSON_parser&)";

std::shared_ptr<Symbol> default_symbol_() { return Symbol_2D::create(Symbol_type::simple_marker_symbol); }

}  // namespace

// The constructors are public so that make_shared can call them, but they need a Private_key,
// which outside code cannot name; new renderers therefore start here or in clone.
std::shared_ptr<Simple_renderer> Simple_renderer::create() { return std::make_shared<Simple_renderer>(Private_key()); }

Simple_renderer::Simple_renderer(Private_key) : Renderer(Renderer_type::simple), symbol_(default_symbol_()) {}

Simple_renderer::Simple_renderer(const std::shared_ptr<Symbol>& symbol, Private_key)
    : Renderer(Renderer_type::simple), symbol_(symbol ? symbol->clone() : default_symbol_()) {}

Simple_renderer::Simple_renderer(const Simple_renderer& other)
    : Renderer(other),
      description_(other.description_),
      label_(other.label_),
      symbol_(other.symbol_ ? other.symbol_->clone() : nullptr) {}

Simple_renderer& Simple_renderer::operator=(const Simple_renderer& other) {
  if (this == &other) return *this;
  // Comes first because parsing the rotation expression can throw; the texts and the symbol are
  // then still unchanged.
  Renderer::operator=(other);
  description_ = other.description_;
  label_ = other.label_;
  // If the other renderer has no symbol, neither branch runs and the present symbol stays.
  if (symbol_ && other.symbol_ && symbol_->type() == other.symbol_->type())
    *symbol_ = *other.symbol_;
  else if (other.symbol_)
    symbol_ = other.symbol_->clone();
  return *this;
}

Simple_renderer::~Simple_renderer() = default;

void Simple_renderer::from_JSON(Common::JSON_parser& parser) {
  Renderer_JSON::begin_object(parser, kSimple_renderer_where_from_JSON);
  while (parser.next_token() == Common::JSON_parser::field_name) {
    // Copied, since the parser moves on to the value before the name is compared.
    const std::string name = parser.current_string();
    // A null value leaves the member as it was; it does not reset it.
    if (parser.next_token() == Common::JSON_parser::null_value) continue;
    if (name == "symbol") {
      std::shared_ptr<Symbol> symbol = Renderer_JSON::read_symbol(parser);
      if (symbol == nullptr)
        Common::throw_exception("Invalid JSON. simpleRenderer failed to create symbol",
                                kSimple_renderer_where_from_JSON);
      // Replaced only after the null check, so a failed read keeps the previous symbol.
      symbol_ = std::move(symbol);
    } else if (name == "label") {
      Renderer_JSON::read_string(parser, label_);
    } else if (name == "description") {
      Renderer_JSON::read_string(parser, description_);
    } else if (!read_rotation_member_(name, parser)) {
      // Reached only for names that the rotation reader did not consume. "type" ends up here as
      // well: the kind is fixed by the class and is not checked.
      parser.skip_children();
    }
  }
}

std::string Simple_renderer::to_JSON() const {
  Common::JSON_writer writer;
  writer.start_object();
  writer.add_field_name("type");
  writer.add_string("simple");
  Renderer_JSON::write_symbol(writer, "symbol", symbol_);
  Renderer_JSON::write_string(writer, "label", label_);
  Renderer_JSON::write_string(writer, "description", description_);
  write_rotation_(writer);
  writer.end_object();
  return writer.get_JSON_string();
}

std::shared_ptr<Renderer> Simple_renderer::clone() const { return std::make_shared<Simple_renderer>(*this); }

std::shared_ptr<Symbol> Simple_renderer::get_symbol(const std::shared_ptr<Graphic>&) const { return symbol_; }

const std::shared_ptr<Symbol>& Simple_renderer::get_symbol(const Geodatabase::Cursor&, const Field_set&) const {
  return symbol_;
}

Geometry::Envelope_2D Simple_renderer::get_symbol_envelope() const {
  // Returns the symbol's own envelope, not merged with the zero box as merged_envelope_ does.
  return symbol_ ? symbol_->get_inflate_envelope() : Geometry::Envelope_2D();
}

void Simple_renderer::get_symbols_(Symbols& symbols) const {
  if (symbol_) symbols.push_back(symbol_);
}

void Simple_renderer::query_symbols_(Symbols& symbols) {
  if (symbol_) symbols.push_back(symbol_);
}

// Unlike the constructor, which clones, this keeps the caller's object, so later changes to it
// show in what get_symbol returns.
void Simple_renderer::set_symbol(const std::shared_ptr<Symbol>& symbol) {
  if (symbol) symbol_ = symbol;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
