/*
 * Holds the look of a plain line and turns it into JSON, into a stroke layer for the CIM
 * rasteriser and, through symbol_sequence_builder(), into a glyph and line sequences. A change of
 * style or an assignment from another simple line marks the symbol dirty. The style decides more
 * than the dash pattern: null fixes both pixel widths at 1 and, when set, ends scale dependence.
 * Constructors and assignments put the reference scale back to 1, whatever the source had.
 */
#include "map_renderer/symbols/simple_line_symbol.h"

#include <cmath>
#include <string_view>

#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_info.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_symbol_layers.h"
#include "map_renderer/symbols/symbol_sequence_builder.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// The JSON tokens of the styles, by value.
constexpr int kSimple_line_symbol_style_count = 6;
// The index of a token is the numeric value of its style: to_JSON indexes with the cast style and
// from_JSON casts the found index back. Null is 4 and solid is 5, so a new style needs its token
// at the matching place.
const char* const kSimple_line_symbol_style_tokens[kSimple_line_symbol_style_count] = {
    "kaldoSLSDash", "kaldoSLSDashDot", "kaldoSLSDashDotDot", "kaldoSLSDot", "kaldoSLSNull", "kaldoSLSSolid"};

const char* const kSimple_line_symbol_where_from_JSON =
    "virtual void Kaldo_pelltide::Map_renderer::Simple_line_symbol::from_JSON(Kaldo_pelltide::Common::JSON_parser&)";

}  // namespace

const Sequence_name Simple_line_symbol::line_sequence_name = Sequence_name::lasting("line");

// std::make_shared needs a public constructor. The key argument keeps that constructor out of
// reach of other code, because Private_key is private and its explicit constructor rules out
// passing empty braces.
std::shared_ptr<Simple_line_symbol> Simple_line_symbol::create() {
  return std::make_shared<Simple_line_symbol>(Private_key());
}

std::shared_ptr<Simple_line_symbol> Simple_line_symbol::create(const Cim_rasterizer::Color_RGBA& color, float width,
                                                               Simple_line_symbol_style style) {
  return std::make_shared<Simple_line_symbol>(color, width, style, Private_key());
}

Simple_line_symbol::Simple_line_symbol(const Cim_rasterizer::Color_RGBA& color, float width,
                                       Simple_line_symbol_style style, Private_key)
    : Line_symbol(Symbol_type::simple_line_symbol, color, width), style_(style) {
  reference_scale_ = 1.0;
  scale_dependent_ = true;
}

Simple_line_symbol::Simple_line_symbol(Private_key)
    : Line_symbol(Symbol_type::simple_line_symbol, Cim_rasterizer::Color_RGBA(255, 0, 0, 255), 1.0f) {
  reference_scale_ = 1.0;
  scale_dependent_ = true;
}

// The reference scale is overwritten after the base copy, so a copy starts at 1 even if the source
// was rescaled.
Simple_line_symbol::Simple_line_symbol(const Simple_line_symbol& other) : Line_symbol(other), style_(other.style_) {
  reference_scale_ = 1.0;
}

Simple_line_symbol::~Simple_line_symbol() = default;

// The overloads for the base classes end here. A simple line goes on to the overload for its own
// type; another kind of symbol passes on only what Line_symbol takes from it, and the style stays
// as it was.
Simple_line_symbol& Simple_line_symbol::operator=(const Symbol& other) {
  if (const auto* line = dynamic_cast<const Simple_line_symbol*>(&other)) return operator=(*line);
  Line_symbol::operator=(other);
  set_reference_scale(1.0);
  return *this;
}

// The cast to Symbol picks the overload above. Without it the call would resolve to this same
// function and recurse without end.
Simple_line_symbol& Simple_line_symbol::operator=(const Symbol_2D& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Simple_line_symbol& Simple_line_symbol::operator=(const Line_symbol& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Simple_line_symbol& Simple_line_symbol::operator=(const Simple_line_symbol& other) {
  if (this == &other) return *this;
  Line_symbol::operator=(static_cast<const Line_symbol&>(other));
  style_ = other.style_;
  set_reference_scale(1.0);
  // style_ was written directly, past set_style, so the dirty mark has to be set here.
  set_dirty();
  return *this;
}

// Members are applied as they are read, and settings whose names do not occur keep their present
// value. With a width of 2 followed by an unknown style, the exception leaves the width at 2.
void Simple_line_symbol::from_JSON(Common::JSON_parser& parser) {
  Symbol_JSON::begin_object(parser, kSimple_line_symbol_where_from_JSON);
  while (parser.next_token() == Common::JSON_parser::field_name) {
    // The name's view stays valid until the value's text is asked for.
    const std::string_view name = parser.current_string_view();
    // A null value leaves the current setting alone. It is a single token, so the loop's next call
    // already reaches the following name.
    if (parser.next_token() == Common::JSON_parser::null_value) continue;
    if (name == "style") {
      set_style(static_cast<Simple_line_symbol_style>(
          Symbol_JSON::read_style(parser, kSimple_line_symbol_style_tokens, kSimple_line_symbol_style_count,
                                  "Invalid JSON. simpleLineSymbol type unknown", kSimple_line_symbol_where_from_JSON)));
    } else if (name == "width" && Symbol_JSON::is_number(parser.current_token())) {
      set_width_points(Cim_rasterizer::to_float_saturated(parser.current_double_value()));
    } else if (name == "color") {
      set_color(Symbol_JSON::read_color(parser, Cim_rasterizer::Color_RGBA(0, 0, 0, 255)));
    } else {
      // Steps over a nested object or array whole; otherwise its inner names would be read as
      // members of this line. A width that is not a number also ends up here.
      parser.skip_children();
    }
  }
}

std::string Simple_line_symbol::to_JSON() const {
  Common::JSON_writer writer;
  Symbol_JSON::begin_symbol(writer, "kaldoSLS", kSimple_line_symbol_style_tokens, kSimple_line_symbol_style_count,
                            static_cast<int>(style_),
                            "virtual std::string Kaldo_pelltide::Map_renderer::Simple_line_symbol::to_JSON() const");
  Symbol_JSON::write_color(writer, color_);
  // NaN and infinite widths have no number form: left out.
  if (std::isfinite(width_)) {
    writer.add_field_name("width");
    writer.add_double(width_, Symbol_JSON::k_display_precision);
  }
  writer.end_object();
  return writer.get_JSON_string();
}

std::shared_ptr<Symbol> Simple_line_symbol::clone() const { return std::make_shared<Simple_line_symbol>(*this); }

void Simple_line_symbol::build_internal_symbol() {
  auto symbol = std::make_shared<Cim_rasterizer::Symbol>();
  add_stroke_layer(symbol, color_, width_, style_, Cim_rasterizer::Cap_type::round);
  set_internal_symbol_(std::move(symbol));
}

// Setting the present style again returns early and causes no dirty mark. Null switches scale
// dependence off, which matches the constant widths reported below.
void Simple_line_symbol::set_style(Simple_line_symbol_style style) {
  if (style == style_) return;
  style_ = style;
  set_scale_dependent(style != Simple_line_symbol_style::null);
  set_dirty();
}

float Simple_line_symbol::width_pixels() const {
  return style_ == Simple_line_symbol_style::null ? 1.0f : Line_symbol::width_pixels();
}

// A null-style outline therefore puts 1 into a marker's glyph name whatever its width, while a
// marker without an outline puts 0 there.
int Simple_line_symbol::width_sub_pixels() const {
  return style_ == Simple_line_symbol_style::null ? 1 : Line_symbol::width_sub_pixels();
}

bool Simple_line_symbol::get_unique_name_(std::string& name, int) const {
  name = symbol_sequence_builder().unique_name(*this);
  return true;
}

bool Simple_line_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  return symbol_sequence_builder().register_symbol(*this, buffer);
}

// Succeeds for a null buffer too, and releases nothing.
bool Simple_line_symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>&) { return true; }

std::shared_ptr<Multi_sequence> Simple_line_symbol::create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                                     double world_width, double units_per_pixel,
                                                                     float, const Geometry::Point_2D&,
                                                                     const std::shared_ptr<Graphic>& graphic) const {
  return symbol_sequence_builder().create_sequences(*this, buffer, world_width, units_per_pixel, graphic);
}

void Simple_line_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                           std::shared_ptr<Multi_sequence> current,
                                                           double world_width, double units_per_pixel, float,
                                                           const Geometry::Point_2D&,
                                                           const std::shared_ptr<Graphic>& graphic) const {
  // Nothing is returned, so the new vertices reach the caller only through the sequences that
  // current points to.
  symbol_sequence_builder().refresh_scale_dependent_sequences(*this, buffer, current, world_width, units_per_pixel,
                                                              graphic);
}

std::shared_ptr<Sequence> Simple_line_symbol::create_line_sequence(const std::shared_ptr<Graphic_buffer>& buffer,
                                                                   double world_width, double units_per_pixel,
                                                                   const std::shared_ptr<Graphic>& graphic,
                                                                   short sub_order, bool force_connectors) const {
  return symbol_sequence_builder().create_line_sequence(*this, buffer, world_width, units_per_pixel, graphic,
                                                        sub_order, force_connectors);
}

// The caller's colour goes to the builder beside the symbol, so color_ stays unchanged and the
// symbol need not be marked dirty.
std::shared_ptr<Line_sequence> Simple_line_symbol::create_line_sequence(
    const std::shared_ptr<Graphic_buffer>& buffer, double world_width, double units_per_pixel,
    const std::shared_ptr<Graphic>& graphic, const Cim_rasterizer::Color_RGBA& color, short sub_order,
    bool force_connectors) const {
  return symbol_sequence_builder().create_line_sequence(*this, buffer, world_width, units_per_pixel, graphic, color,
                                                        sub_order, force_connectors);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
