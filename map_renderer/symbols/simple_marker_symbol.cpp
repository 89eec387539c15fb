/*
 * Holds the look of a point marker (shape, size, colour, outline) and turns it into JSON, a CIM
 * symbol and a glyph image. The look is named by a string that leaves out angle and offsets, so
 * markers that differ only in those share one glyph. A change of look has to end in set_dirty,
 * which drops the cached name and registration; the marker must then be registered again before
 * create_sequences can use the new glyph. The outline is a separate line object: set_outline
 * shares it, while copies and assignments clone it.
 */
#include "map_renderer/symbols/simple_marker_symbol.h"

#include <cmath>
#include <sstream>
#include <string_view>
#include <utility>

#include "cim_rasterizer/model/marker.h"
#include "cim_rasterizer/model/marker_layer.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_info.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/glyph_rasterizer.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_symbol_layers.h"
#include "map_renderer/symbols/symbol_sequence_builder.h"
#include "map_renderer/view/angle_deg.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// The JSON tokens of the styles, by value.
const char* const kSimple_marker_symbol_style_tokens[] = {"kaldoSMSCircle", "kaldoSMSCross", "kaldoSMSDiamond",
                                      "kaldoSMSSquare", "kaldoSMSX",     "kaldoSMSTriangle"};
// The table above sizes itself, so nothing ties this count to it. from_JSON searches up to the
// count and to_JSON uses it as its range check: table and count have to change together.
constexpr int kSimple_marker_symbol_style_count = 6;

const char* const kSimple_marker_symbol_where_from_JSON =
    "virtual void Kaldo_pelltide::Map_renderer::Simple_marker_symbol::from_JSON(Kaldo_pelltide::Common::JSON_parser&)";

const Cim_rasterizer::Color_RGBA kSimple_marker_symbol_white(255, 255, 255, 255);

// clone() returns a plain Symbol pointer, hence the cast back. No line in gives no line out;
// otherwise the marker gets its own line, and editing that leaves the source's outline alone.
std::shared_ptr<Simple_line_symbol> clone_line_(const std::shared_ptr<Simple_line_symbol>& line) {
  return line ? std::dynamic_pointer_cast<Simple_line_symbol>(line->clone()) : nullptr;
}

}  // namespace

const Sequence_name Simple_marker_symbol::maker_sequence_name = Sequence_name::lasting("marker");

std::shared_ptr<Simple_marker_symbol> Simple_marker_symbol::create() {
  return std::make_shared<Simple_marker_symbol>(Private_key());
}

std::shared_ptr<Simple_marker_symbol> Simple_marker_symbol::create(Simple_marker_symbol_style style, int size,
                                                                   const Cim_rasterizer::Color_RGBA& color) {
  return std::make_shared<Simple_marker_symbol>(style, size, color, Private_key());
}

Simple_marker_symbol::Simple_marker_symbol(Private_key)
    : Simple_marker_symbol(Simple_marker_symbol_style::circle, 8, Cim_rasterizer::Color_RGBA(255, 0, 0, 255),
                           Private_key()) {}

Simple_marker_symbol::Simple_marker_symbol(Simple_marker_symbol_style style, int size,
                                           const Cim_rasterizer::Color_RGBA& color, Private_key)
    : Marker_symbol(Symbol_type::simple_marker_symbol, color, size), style_(style) {}

// Written by hand because std::atomic cannot be copied. Members not listed start from their
// defaults, generation 0 and no held names, so the copy has to register for itself.
Simple_marker_symbol::Simple_marker_symbol(const Simple_marker_symbol& other)
    : Marker_symbol(other), style_(other.style_), outline_(clone_line_(other.outline_)) {}

Simple_marker_symbol::~Simple_marker_symbol() = default;

// From a symbol that is not a simple marker only the Marker_symbol part is taken; style and
// outline stay.
Simple_marker_symbol& Simple_marker_symbol::operator=(const Symbol& other) {
  if (const auto* marker = dynamic_cast<const Simple_marker_symbol*>(&other)) return operator=(*marker);
  Marker_symbol::operator=(other);
  return *this;
}

Simple_marker_symbol& Simple_marker_symbol::operator=(const Symbol_2D& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Simple_marker_symbol& Simple_marker_symbol::operator=(const Marker_symbol& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Simple_marker_symbol& Simple_marker_symbol::operator=(const Simple_marker_symbol& other) {
  if (this == &other) return *this;
  Marker_symbol::operator=(static_cast<const Marker_symbol&>(other));
  style_ = other.style_;
  // Has to come last: set_outline ends in set_dirty, which forgets the cached glyph name once
  // style and outline are both new.
  set_outline(clone_line_(other.outline_));
  return *this;
}

void Simple_marker_symbol::from_JSON(Common::JSON_parser& parser) {
  Symbol_JSON::begin_object(parser, kSimple_marker_symbol_where_from_JSON);
  while (parser.next_token() == Common::JSON_parser::field_name) {
    // The name's view stays valid until the value's text is asked for.
    const std::string_view name = parser.current_string_view();
    const auto token = parser.next_token();
    // Null keeps the present setting, so a null outline does not remove an outline already there.
    if (token == Common::JSON_parser::null_value) continue;
    const bool number = Symbol_JSON::is_number(token);
    if (name == "style") {
      // A style that is not a string becomes an empty text, matches no token and ends in the same
      // exception as an unknown one.
      const std::string_view text =
          token == Common::JSON_parser::string_value ? parser.current_string_view() : std::string_view();
      // The index of the match is the style's value: "kaldoSMSSquare" stops at 3, and a text
      // without a match runs to 6, the count.
      int value = 0;
      while (value < kSimple_marker_symbol_style_count && text != kSimple_marker_symbol_style_tokens[value]) ++value;
      if (value == kSimple_marker_symbol_style_count)
        throw std::make_shared<Common::Exception>("Invalid JSON. simpleMarkerSymbol type unknown", 0,
                                                  kSimple_marker_symbol_where_from_JSON);
      // Through the setter: a symbol read again must not keep the old look.
      set_style(static_cast<Simple_marker_symbol_style>(value));
    } else if (name == "size" && number) {
      const float size = Cim_rasterizer::to_float_saturated(parser.current_double_value());
      set_width(size);
      set_height(size);
    } else if (name == "color") {
      set_color(Symbol_JSON::read_color(parser, kSimple_marker_symbol_white));
    } else if (name == "angle" && number) {
      set_angle(parser.current_double_value());
    } else if (name == "xoffset" && number) {
      set_xoffset(Cim_rasterizer::to_float_saturated(parser.current_double_value()));
    } else if (name == "yoffset" && number) {
      set_yoffset(Cim_rasterizer::to_float_saturated(parser.current_double_value()));
    } else if (name == "outline") {
      auto line = std::dynamic_pointer_cast<Simple_line_symbol>(Symbol_2D::create(Symbol_type::simple_line_symbol));
      if (!line)
        throw std::make_shared<Common::Exception>("Invalid JSON. simpleMarkerSymbol failed to create outline symbol",
                                                  0, kSimple_marker_symbol_where_from_JSON);
      // The marker shares this line, so the members read next land in its outline. The line's
      // from_JSON consumes the nested object up to its end, and the loop goes on with the marker's
      // next name.
      set_outline(line);
      line->from_JSON(parser);
    } else if (name == "angleAlignment" && token == Common::JSON_parser::string_value) {
      // Each string other than "map" selects the screen alignment, unknown words included.
      set_alignment(parser.current_string() == "map" ? Marker_angle_alignment::map : Marker_angle_alignment::screen);
    } else {
      // Also takes known names whose value has the wrong type, such as a size given as text.
      parser.skip_children();
    }
  }
}

std::string Simple_marker_symbol::to_JSON() const {
  const auto style = static_cast<std::int32_t>(style_);
  // Checked before the value indexes the token table, since set_style stores its argument without
  // a range check.
  if (style < 0 || style >= kSimple_marker_symbol_style_count)
    throw std::make_shared<Common::Exception>(
        "Invalid JSON. style unknown", 0,
        "virtual std::string Kaldo_pelltide::Map_renderer::Simple_marker_symbol::to_JSON() const");
  Common::JSON_writer writer;
  writer.start_object();
  writer.add_field_name("type");
  writer.add_string("kaldoSMS");
  writer.add_field_name("style");
  writer.add_string(kSimple_marker_symbol_style_tokens[style]);
  Symbol_JSON::write_color(writer, color_);
  // NaN (and infinities, which have no number form) are left out.
  const std::pair<const char*, double> numbers[] = {
      {"size", width_}, {"angle", angle_}, {"xoffset", xoffset_}, {"yoffset", yoffset_}};
  // Each number is judged alone: with a NaN angle, a finite size and finite offsets are still
  // written.
  for (const auto& number : numbers) {
    if (!std::isfinite(number.second)) continue;
    writer.add_field_name(number.first);
    writer.add_double(number.second, Symbol_JSON::k_display_precision);
  }
  if (outline_) {
    const std::string outline = outline_->to_JSON();
    if (!outline.empty()) {
      writer.add_field_name("outline");
      writer.add_JSON(outline, false);
    }
  }
  writer.end_object();
  return writer.get_JSON_string();
}

std::shared_ptr<Symbol> Simple_marker_symbol::clone() const { return std::make_shared<Simple_marker_symbol>(*this); }

void Simple_marker_symbol::set_dirty() {
  Marker_symbol::set_dirty();
  unique_name_.clear();
  // The relaxed store orders no other memory, so a 0 seen by another thread does not tell it that
  // the name is already cleared.
  registered_generation_.store(0, std::memory_order_relaxed);
}

void Simple_marker_symbol::set_style(Simple_marker_symbol_style style) {
  if (style == style_) return;
  style_ = style;
  set_dirty();
}

// An unchanged pointer is not filtered out: the same line may have been edited since, and setting
// it again makes the marker drop its old glyph name.
void Simple_marker_symbol::set_outline(const std::shared_ptr<Simple_line_symbol>& outline) {
  outline_ = outline;
  set_dirty();
}

bool Simple_marker_symbol::get_unique_name_(std::string& name, int) const {
  // The negated test also catches NaN, which a plain test for a width of at most 0 would let
  // through.
  if (!(width_ > 0)) {
    name = "sms_zero";
    return true;
  }
  std::ostringstream out;
  // The default marker, a circle of 8 without outline, starts as sms_0_8_4_0_: style 0, size 8,
  // null line style 4, outline width 0.
  out << "sms_" << static_cast<int>(style_) << '_' << static_cast<double>(width_) << '_';
  if (outline_)
    out << static_cast<int>(outline_->style()) << '_' << outline_->width_sub_pixels() << '_';
  else
    out << static_cast<int>(Simple_line_symbol_style::null) << "_0_";
  // std::hex stays set on the stream, so the decimal fields have to be written before it.
  out << std::hex << color_.to_uint32() << '_' << (outline_ ? outline_->color().to_uint32() : 0u);
  name = out.str();
  return true;
}

// Angle and offsets are arguments because the callers differ: the internal symbol takes the
// marker's own, the glyph image takes zeros. A missing outline becomes a null line style of width
// 0.
std::shared_ptr<Cim_rasterizer::Symbol> Simple_marker_symbol::build_(double angle, double x_offset,
                                                                     double y_offset) const {
  if (outline_)
    return create_symbol_sms(style_, width_, color_, outline_->style(), outline_->width_points(), outline_->color(),
                             angle, x_offset, y_offset);
  return create_symbol_sms(style_, width_, color_, Simple_line_symbol_style::null, 0, Cim_rasterizer::Color_RGBA(),
                           angle, x_offset, y_offset);
}

void Simple_marker_symbol::build_internal_symbol() { set_internal_symbol_(build_(angle_, xoffset_, yoffset_)); }

Geometry::Envelope_2D Simple_marker_symbol::get_inflate_envelope() {
  // The generic reach of a marker layer grows the (already moved) envelope
  // by the offsets again; pickers and redraw areas want the drawn box.
  const auto symbol = get_internal_symbol();
  Geometry::Envelope_2D box;
  // Layers of another kind or without a marker add nothing. A null symbol fails the loop
  // condition, the box stays empty and the base class answers instead.
  for (unsigned i = 0; symbol && i < symbol->get_layer_count(); ++i) {
    const auto layer = std::dynamic_pointer_cast<Cim_rasterizer::Marker_layer>(symbol->get_layer(i));
    if (layer && layer->get_marker()) box.merge(layer->get_marker()->get_envelope());
  }
  return box.is_empty() ? Symbol::get_inflate_envelope() : box;
}

bool Simple_marker_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  return symbol_sequence_builder().register_symbol(*this, buffer);
}

// Only reports whether there is a buffer; the glyph and the name held for it stay.
bool Simple_marker_symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  return buffer != nullptr;
}

std::shared_ptr<Multi_sequence> Simple_marker_symbol::create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                                       double world_width, double, float angle,
                                                                       const Geometry::Point_2D& origin,
                                                                       const std::shared_ptr<Graphic>& graphic) const {
  return symbol_sequence_builder().create_sequences(*this, buffer, world_width, angle, origin, graphic);
}

void Simple_marker_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&,
                                                             std::shared_ptr<Multi_sequence>, double, double, float,
                                                             const Geometry::Point_2D&,
                                                             const std::shared_ptr<Graphic>&) const {}

std::shared_ptr<HAL::Image_ARGB_32> Simple_marker_symbol::get_symbol_data(int& symbol_id, float& anchor_x,
                                                                          float& anchor_y, bool& made,
                                                                          Geometry::Point_2D& glyph_min,
                                                                          Geometry::Point_2D& glyph_max, float& width,
                                                                          float& height, int margin, int) {
  symbol_id = undefined_index;
  // Unturned and unmoved: the sequence applies angle and offsets.
  const auto symbol = build_(0, 0, 0);
  // Only the first layer is drawn, so the image depends on create_symbol_sms putting the marker
  // there.
  const auto layer =
      symbol->get_layer_count() > 0 ? std::dynamic_pointer_cast<Cim_rasterizer::Marker_layer>(symbol->get_layer(0)) : nullptr;
  // Returning here leaves the sizes, anchor and glyph corners as the caller passed them; only
  // symbol_id has been set.
  if (!layer || !layer->get_marker()) return nullptr;
  const auto& marker = layer->get_marker();
  const Geometry::Envelope_2D bounds = marker->get_envelope();
  width = bounds.is_empty() ? 0.0f : device_points_to_pixels(float(bounds.xmax - bounds.xmin));
  height = bounds.is_empty() ? 0.0f : device_points_to_pixels(float(bounds.ymax - bounds.ymin));
  // A margin of 3 gives 2 * 3 + 2 = 8, passed on for both directions.
  const int room = 2 * margin + 2;
  Geometry::Point_2D anchor;
  auto image = symbol_sequence_builder().create_glyph_rasterizer()->create_symbol_image(
      marker, width, height, anchor, glyph_min, glyph_max, room, room);
  anchor_x = float(anchor.x);
  anchor_y = float(anchor.y);
  made = false;
  return image;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
