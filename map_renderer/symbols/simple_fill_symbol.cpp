/*
 * Keeps the look of a hatched or solid area fill (a style here, the colour and outline in the base
 * class) and turns it into JSON, a layered internal symbol or GPU sequences. Changes of look
 * arrive through from_JSON, set_style or assignment, and a style change or an assignment marks the
 * symbol dirty so that derived forms are rebuilt. The GPU methods hold no logic of their own: they
 * hand the symbol to the sequence builder, which has to register it before it can texture a fill.
 * The outline is a symbol in its own right, so JSON, layers and concurrency are each worked out by
 * asking it.
 */
#include "map_renderer/symbols/simple_fill_symbol.h"

#include "cim_rasterizer/model/symbol.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_symbol_layers.h"
#include "map_renderer/symbols/symbol_sequence_builder.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// The JSON tokens of the styles, by value.
constexpr int kSimple_fill_symbol_style_count = 8;
// The style's integer value is the index: to_JSON passes it in and from_JSON casts the index found
// back, so style value 6 and "kaldoSFSSolid" stand for each other. Reordering the entries or the
// enumerators alone would change the meaning of stored JSON; too few entries would leave null
// pointers at the end.
const char* const kSimple_fill_symbol_style_tokens[kSimple_fill_symbol_style_count] = {
    "kaldoSFSBackwardDiagonal", "kaldoSFSCross", "kaldoSFSDiagonalCross", "kaldoSFSForwardDiagonal",
    "kaldoSFSHorizontal",       "kaldoSFSNull",  "kaldoSFSSolid",         "kaldoSFSVertical"};

const char* const kSimple_fill_symbol_where_from_JSON =
    "virtual void Kaldo_pelltide::Map_renderer::Simple_fill_symbol::from_JSON(Kaldo_pelltide::Common::JSON_parser&)";

}  // namespace

// Safe to initialise in any order among source files, because lasting creates its mutex and store
// on the first call.
const Sequence_name Simple_fill_symbol::fill_sequence_name = Sequence_name::lasting("fill");
const Sequence_name Simple_fill_symbol::outline_sequence_name = Sequence_name::lasting("outline");

std::shared_ptr<Simple_fill_symbol> Simple_fill_symbol::create() {
  // make_shared needs a public constructor; the key type is private, so outside code still cannot
  // name it to call one.
  return std::make_shared<Simple_fill_symbol>(Private_key());
}

Simple_fill_symbol::Simple_fill_symbol(Private_key)
    : Fill_symbol(Symbol_type::simple_fill_symbol, Cim_rasterizer::Color_RGBA(0, 0, 0, 0)) {}

Simple_fill_symbol::Simple_fill_symbol(const Cim_rasterizer::Color_RGBA& color, Simple_fill_symbol_style style,
                                       Private_key)
    : Fill_symbol(Symbol_type::simple_fill_symbol, color), style_(style) {}

Simple_fill_symbol::Simple_fill_symbol(const Simple_fill_symbol& other) : Fill_symbol(other), style_(other.style_) {}

Simple_fill_symbol::~Simple_fill_symbol() = default;

Simple_fill_symbol& Simple_fill_symbol::operator=(const Symbol& other) {
  return assign_as_<Simple_fill_symbol>(other);
}

// The cast selects the Symbol overload; without it this operator would call itself without end.
Simple_fill_symbol& Simple_fill_symbol::operator=(const Symbol_2D& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Simple_fill_symbol& Simple_fill_symbol::operator=(const Fill_symbol& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Simple_fill_symbol& Simple_fill_symbol::operator=(const Simple_fill_symbol& other) {
  // Self-assignment returns before set_dirty, so it causes no rebuild.
  if (this == &other) return *this;
  // The qualified call runs the base version itself; a virtual call would come back to this
  // class's override.
  Fill_symbol::operator=(static_cast<const Fill_symbol&>(other));
  style_ = other.style_;
  // The drawing form built from the old look must not outlive it.
  set_dirty();
  return *this;
}

void Simple_fill_symbol::from_JSON(Common::JSON_parser& parser) {
  Symbol_JSON::begin_object(parser, kSimple_fill_symbol_where_from_JSON);
  // Members take effect as they are read, so a bad outline after a valid style throws with the new
  // style already set. A null value is passed over and leaves the current setting, which means
  // "outline": null does not remove an outline.
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const std::string name = parser.current_string();
    if (parser.next_token() == Common::JSON_parser::null_value) continue;
    if (name == "style") {
      set_style(static_cast<Simple_fill_symbol_style>(Symbol_JSON::read_style(
          parser, kSimple_fill_symbol_style_tokens, kSimple_fill_symbol_style_count, "Invalid JSON. simapleFillSymbol type unknown", kSimple_fill_symbol_where_from_JSON)));
    } else if (name == "color") {
      // Runs only when the member is present; JSON without a colour leaves the symbol's colour as
      // it was.
      set_color(Symbol_JSON::read_color(parser, Cim_rasterizer::Color_RGBA(0, 0, 0, 255)));
    } else if (name == "outline") {
      // Only a line symbol can draw an outline.
      auto outline = std::dynamic_pointer_cast<Line_symbol>(Symbol_2D::create(parser));
      // The cast gives null both for no symbol and for one of another kind, such as a fill. What
      // is thrown is a shared pointer, so a handler must catch that pointer type and not
      // Exception.
      if (!outline)
        throw std::make_shared<Common::Exception>("Invalid JSON. simapleFillSymbol failed to create outline symbol",
                                                  0, kSimple_fill_symbol_where_from_JSON);
      set_outline(std::move(outline));
    } else {
      // Passes over a nested object or array whole, so that its inner field names are not taken
      // for members of this symbol.
      parser.skip_children();
    }
  }
}

std::string Simple_fill_symbol::to_JSON() const {
  Common::JSON_writer writer;
  Symbol_JSON::begin_symbol(writer, "kaldoSFS", kSimple_fill_symbol_style_tokens, kSimple_fill_symbol_style_count, static_cast<int>(style_),
                            "virtual std::string Kaldo_pelltide::Map_renderer::Simple_fill_symbol::to_JSON() const");
  Symbol_JSON::write_color(writer, color_);
  if (outline_) {
    const std::string outline = outline_->to_JSON();
    // The field name is written only once there is a value for it, since a name without a value
    // would break the JSON.
    if (!outline.empty()) {
      writer.add_field_name("outline");
      writer.add_JSON(outline, false);
    }
  }
  writer.end_object();
  return writer.get_JSON_string();
}

std::shared_ptr<Symbol> Simple_fill_symbol::clone() const { return std::make_shared<Simple_fill_symbol>(*this); }

void Simple_fill_symbol::build_internal_symbol() {
  auto symbol = std::make_shared<Cim_rasterizer::Symbol>();
  add_fill_layer(symbol, color_, style_);
  if (outline_) {
    const auto outline = outline_->get_internal_symbol();
    // Appending in index order keeps the outline's own layer order: an outline with layers A and B
    // gives the fill, A, B.
    for (unsigned i = 0; i < outline->get_layer_count(); ++i) symbol->add_layer(outline->get_layer(i));
  }
  set_internal_symbol_(std::move(symbol));
}

void Simple_fill_symbol::set_style(Simple_fill_symbol_style style) {
  // Setting the same style again leaves a clean symbol clean and avoids a needless rebuild.
  if (style == style_) return;
  style_ = style;
  set_dirty();
}

bool Simple_fill_symbol::get_unique_name_(std::string& name, int) const {
  name = symbol_sequence_builder().unique_name(*this);
  return true;
}

bool Simple_fill_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  return symbol_sequence_builder().register_symbol(*this, buffer);
}

// Succeeds for a null buffer too, and does not mark the symbol dirty.
bool Simple_fill_symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>&) { return true; }

// The fill sets no limit itself; the null test comes first because the outline is optional.
bool Simple_fill_symbol::builds_concurrently() const {
  const auto& line = outline();
  return !line || line->builds_concurrently();
}

std::shared_ptr<Multi_sequence> Simple_fill_symbol::create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                                     double world_width, double units_per_pixel,
                                                                     float, const Geometry::Point_2D&,
                                                                     const std::shared_ptr<Graphic>& graphic) const {
  return symbol_sequence_builder().create_sequences(*this, buffer, world_width, units_per_pixel, graphic);
}

// A changed fill colour or style does not show through this call; it needs create_sequences again.
void Simple_fill_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                           std::shared_ptr<Multi_sequence> current,
                                                           double world_width, double units_per_pixel, float,
                                                           const Geometry::Point_2D&,
                                                           const std::shared_ptr<Graphic>& graphic) const {
  symbol_sequence_builder().refresh_scale_dependent_sequences(*this, buffer, current, world_width, units_per_pixel,
                                                              graphic);
}

std::shared_ptr<Sequence> Simple_fill_symbol::create_area_sequence(const std::shared_ptr<Graphic_buffer>& buffer,
                                                                   double world_width, double units_per_pixel,
                                                                   const std::shared_ptr<Graphic>& graphic,
                                                                   short sub_order) const {
  return symbol_sequence_builder().create_area_sequence(*this, buffer, world_width, units_per_pixel, graphic,
                                                        sub_order);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
