#include "map_renderer/symbols/text_symbol.h"

#include <cmath>
#include <limits>
#include <string_view>

#include "cim_rasterizer/model/symbol.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/symbols/glyph_rasterizer.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_symbol_layers.h"
#include "map_renderer/symbols/symbol_sequence_builder.h"
#include "map_renderer/symbols/texture_font_symbol.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Horizontal = Cim_rasterizer::Text_info::Horizontal_alignment;
using Vertical = Cim_rasterizer::Text_info::Vertical_alignment;
using Parser = Common::JSON_parser;

// The JSON tokens of the alignments, by value.
const char* const k_vertical_tokens[] = {"bottom", "middle", "top", "baseline"};
const char* const k_horizontal_tokens[] = {"left", "center", "right", "justify"};
constexpr int k_alignment_count = 4;

const char* const kText_symbol_where_from_JSON =
    "virtual void Kaldo_pelltide::Map_renderer::Text_symbol::from_JSON(Kaldo_pelltide::Common::JSON_parser&)";
const char* const k_where_to_JSON = "virtual std::string Kaldo_pelltide::Map_renderer::Text_symbol::to_JSON() const";

const Cim_rasterizer::Color_RGBA kText_symbol_white(255, 255, 255, 255);

bool same_font(const Cim_rasterizer::Font_info& a, const Cim_rasterizer::Font_info& b) {
  return a.family == b.family && a.size == b.size && a.style_flags == b.style_flags;
}

bool same_text_info(const Cim_rasterizer::Text_info& a, const Cim_rasterizer::Text_info& b) {
  return a.horizontal_alignment == b.horizontal_alignment && a.vertical_alignment == b.vertical_alignment &&
         a.outline_width == b.outline_width && a.text_color == b.text_color && a.outline_color == b.outline_color &&
         a.background_color == b.background_color && a.right_to_left == b.right_to_left;
}

bool text_rendered_with_texture_fonts() { return symbol_sequence_builder().text_rendered_with_texture_fonts(); }

// The "font" object: family, size, style, weight and decoration.
void read_font(Parser& parser, Text_symbol& symbol) {
  while (parser.next_token() == Parser::field_name) {
    const std::string_view name = parser.current_string_view();
    const auto token = parser.next_token();
    if (token == Parser::null_value) continue;
    const bool text = token == Parser::string_value;
    if (name == "family" && text) {
      symbol.set_font_name(parser.current_string());
    } else if (name == "size" && Symbol_JSON::is_number(token)) {
      symbol.set_text_size(Cim_rasterizer::to_float_saturated(parser.current_double_value()));
    } else if (name == "style" && text) {
      symbol.set_italic(parser.current_string_view() == "italic");
    } else if (name == "weight" && text) {
      const std::string_view weight = parser.current_string_view();
      symbol.set_bold(weight == "bold" || weight == "bolder");
    } else if (name == "decoration" && text) {
      const std::string_view decoration = parser.current_string_view();
      if (decoration == "line-through") symbol.set_strike_thru_text(true);
      if (decoration == "underline") symbol.set_underline_text(true);
    } else {
      parser.skip_children();
    }
  }
}

// The value whose token the string at the parser's position is; throws the
// message for any other value.
int read_alignment(Parser& parser, Parser::JSON_token token, const char* const* tokens, const char* message) {
  const std::string_view text = token == Parser::string_value ? parser.current_string_view() : std::string_view();
  for (int value = 0; value < k_alignment_count; ++value) {
    if (token == Parser::string_value && text == tokens[value]) return value;
  }
  throw std::make_shared<Common::Exception>(message, 0, kText_symbol_where_from_JSON);
}

const char* alignment_token(int value, const char* const* tokens, const char* message) {
  if (value < 0 || value >= k_alignment_count) throw std::make_shared<Common::Exception>(message, 0, k_where_to_JSON);
  return tokens[value];
}

void write_color_member(Common::JSON_writer& writer, const char* name, const Cim_rasterizer::Color_RGBA& color) {
  writer.add_field_name(name);
  writer.start_array();
  for (const int channel : {color.red, color.green, color.blue, color.alpha}) writer.add_int32(channel);
  writer.end_array();
}

}  // namespace

const Sequence_name Text_symbol::text_sequence_name = Sequence_name::lasting("text");
std::atomic<std::int32_t> Text_symbol::s_next_glyph_id(0);

std::shared_ptr<Text_symbol> Text_symbol::create() {
  if (text_rendered_with_texture_fonts()) return Texture_font_symbol::create();
  return std::make_shared<Text_symbol>(Private_key());
}

std::shared_ptr<Text_symbol> Text_symbol::create(const std::string& text, const Font_info& font,
                                                 const Text_info& text_info) {
  if (text_rendered_with_texture_fonts()) return Texture_font_symbol::create(text, font, text_info);
  return std::make_shared<Text_symbol>(Private_key(), text, font, text_info);
}

Text_symbol::Text_symbol(Private_key) : Text_symbol(Private_key(), std::string(), Font_info(), Text_info()) {}

Text_symbol::Text_symbol(Private_key, const std::string& text, const Font_info& font, const Text_info& text_info)
    : Marker_symbol(Symbol_type::text_symbol, text_info.text_color, 15),
      text_(text),
      font_(font),
      text_info_(text_info),
      glyph_number_(s_next_glyph_id.fetch_add(1)),
      cached_scale_(std::numeric_limits<double>::quiet_NaN()) {
  Symbol::set_dirty();
}

Text_symbol::Text_symbol(const Text_symbol& other)
    : Marker_symbol(other),
      text_(other.text_),
      font_(other.font_),
      text_info_(other.text_info_),
      glyph_number_(s_next_glyph_id.fetch_add(1)),
      cached_scale_(other.cached_scale_),
      cached_text_box_(other.cached_text_box_) {
  Symbol::set_dirty();
}

Text_symbol::~Text_symbol() { release_glyph_(); }

Text_symbol& Text_symbol::operator=(const Symbol& other) { return assign_as_<Text_symbol>(other); }

Text_symbol& Text_symbol::operator=(const Symbol_2D& other) { return operator=(static_cast<const Symbol&>(other)); }

Text_symbol& Text_symbol::operator=(const Marker_symbol& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Text_symbol& Text_symbol::operator=(const Text_symbol& other) {
  if (this == &other) return *this;
  Marker_symbol::operator=(static_cast<const Marker_symbol&>(other));
  text_ = other.text_;
  font_ = other.font_;
  text_info_ = other.text_info_;
  drop_text_box_();
  set_dirty();
  return *this;
}

std::shared_ptr<Symbol> Text_symbol::clone() const { return std::make_shared<Text_symbol>(*this); }

void Text_symbol::from_JSON(Common::JSON_parser& parser) {
  Symbol_JSON::begin_object(parser, kText_symbol_where_from_JSON);
  while (parser.next_token() == Parser::field_name) {
    // The name's view stays valid until the value's text is asked for.
    const std::string_view name = parser.current_string_view();
    const auto token = parser.next_token();
    if (token == Parser::null_value) continue;
    const bool number = Symbol_JSON::is_number(token);
    if (name == "color") {
      set_text_color(Symbol_JSON::read_color(parser, kText_symbol_white));
    } else if (name == "backgroundColor") {
      set_background_color(Symbol_JSON::read_color(parser, text_info_.background_color));
    } else if (name == "borderLineColor") {
      set_text_outline_color(Symbol_JSON::read_color(parser, text_info_.outline_color));
    } else if (name == "borderLineSize" && number) {
      set_text_outline_width(Cim_rasterizer::to_float_saturated(parser.current_double_value()));
    } else if (name == "verticalAlignment") {
      set_vertical_alignment(static_cast<Vertical>(read_alignment(
          parser, token, k_vertical_tokens, "Invalid JSON. textSymbol verticalAlignment unknown")));
    } else if (name == "horizontalAlignment") {
      set_horizontal_alignment(static_cast<Horizontal>(read_alignment(
          parser, token, k_horizontal_tokens, "Invalid JSON. textSymbol horizontalAlignment unknown")));
    } else if (name == "rightToLeft") {
      if (token == Parser::true_value) set_right_to_left(true);
      if (token == Parser::false_value) set_right_to_left(false);
    } else if (name == "angle" && number) {
      set_angle(parser.current_double_value());
    } else if (name == "xoffset" && number) {
      set_xoffset(Cim_rasterizer::to_float_saturated(parser.current_double_value()));
    } else if (name == "yoffset" && number) {
      set_yoffset(Cim_rasterizer::to_float_saturated(parser.current_double_value()));
    } else if (name == "font" && token == Parser::start_object) {
      read_font(parser, *this);
    } else if (name == "text" && token == Parser::string_value) {
      set_text(parser.current_string());
    } else if (name == "angleAlignment" && token == Parser::string_value) {
      set_alignment(parser.current_string_view() == "map" ? Marker_angle_alignment::map
                                                          : Marker_angle_alignment::screen);
    } else {
      // "type", "kerning" and every other member, children and all.
      parser.skip_children();
    }
  }
}

std::string Text_symbol::to_JSON() const {
  const char* vertical = alignment_token(static_cast<int>(text_info_.vertical_alignment), k_vertical_tokens,
                                         "Invalid JSON. verticalAlignment unknown");
  const char* horizontal = alignment_token(static_cast<int>(text_info_.horizontal_alignment), k_horizontal_tokens,
                                           "Invalid JSON. horizontalAlignment unknown");
  Common::JSON_writer writer;
  writer.start_object();
  writer.add_field_name("type");
  writer.add_string("kaldoTS");
  write_color_member(writer, "color", text_info_.text_color);
  write_color_member(writer, "backgroundColor", text_info_.background_color);
  writer.add_field_name("borderLineSize");
  writer.add_double(text_info_.outline_width);
  write_color_member(writer, "borderLineColor", text_info_.outline_color);
  writer.add_field_name("verticalAlignment");
  writer.add_string(vertical);
  writer.add_field_name("horizontalAlignment");
  writer.add_string(horizontal);
  writer.add_field_name("rightToLeft");
  writer.add_bool(text_info_.right_to_left);
  const std::pair<const char*, double> numbers[] = {{"angle", angle_}, {"xoffset", xoffset_}, {"yoffset", yoffset_}};
  for (const auto& number : numbers) {
    if (std::isnan(number.second)) continue;
    writer.add_field_name(number.first);
    writer.add_double(number.second, Symbol_JSON::k_display_precision);
  }
  writer.add_field_name("font");
  writer.start_object();
  if (!font_.family.empty()) {
    writer.add_field_name("family");
    writer.add_string(font_.family);
  }
  if (!std::isnan(font_.size)) {
    writer.add_field_name("size");
    writer.add_double(font_.size);
  }
  const unsigned flags = font_.style_flags;
  writer.add_field_name("style");
  writer.add_string((flags & Font_info::k_italic) != 0 ? "italic" : "normal");
  writer.add_field_name("weight");
  writer.add_string((flags & Font_info::k_bold) != 0 ? "bold" : "normal");
  writer.add_field_name("decoration");
  writer.add_string((flags & Font_info::k_underline) != 0       ? "underline"
                    : (flags & Font_info::k_strikethrough) != 0 ? "line-through"
                                                                : "none");
  writer.end_object();
  if (!text_.empty()) {
    writer.add_field_name("text");
    writer.add_string(text_);
  }
  writer.end_object();
  return writer.get_JSON_string();
}

void Text_symbol::drop_text_box_() { cached_scale_ = std::numeric_limits<double>::quiet_NaN(); }

void Text_symbol::set_text(const std::string& text) {
  if (text == text_) return;
  text_ = text;
  drop_text_box_();
  set_dirty();
}

void Text_symbol::set_font_info(const Font_info& font) {
  if (same_font(font, font_)) return;
  font_ = font;
  drop_text_box_();
  set_dirty();
}

void Text_symbol::set_text_info(const Text_info& text_info) {
  if (same_text_info(text_info, text_info_)) return;
  text_info_ = text_info;
  color_ = text_info.text_color;
  drop_text_box_();
  set_dirty();
}

void Text_symbol::set_font_name(const std::string& family) {
  Font_info font = font_;
  font.family = family;
  set_font_info(font);
}

void Text_symbol::set_text_size(float size) {
  Font_info font = font_;
  font.size = size;
  set_font_info(font);
}

void Text_symbol::set_style_flag_(unsigned flag, bool on) {
  Font_info font = font_;
  font.style_flags = on ? (font.style_flags | flag) : (font.style_flags & ~flag);
  set_font_info(font);
}

void Text_symbol::set_bold(bool on) { set_style_flag_(Font_info::k_bold, on); }
void Text_symbol::set_italic(bool on) { set_style_flag_(Font_info::k_italic, on); }
void Text_symbol::set_underline_text(bool on) { set_style_flag_(Font_info::k_underline, on); }
void Text_symbol::set_strike_thru_text(bool on) { set_style_flag_(Font_info::k_strikethrough, on); }
void Text_symbol::set_antialiased(bool on) { set_style_flag_(Font_info::k_antialiased, on); }

void Text_symbol::set_horizontal_alignment(Text_info::Horizontal_alignment alignment) {
  Text_info info = text_info_;
  info.horizontal_alignment = alignment;
  set_text_info(info);
}

void Text_symbol::set_vertical_alignment(Text_info::Vertical_alignment alignment) {
  Text_info info = text_info_;
  info.vertical_alignment = alignment;
  set_text_info(info);
}

void Text_symbol::set_text_outline_width(float width) {
  Text_info info = text_info_;
  info.outline_width = width;
  set_text_info(info);
}

void Text_symbol::set_right_to_left(bool on) {
  Text_info info = text_info_;
  info.right_to_left = on;
  set_text_info(info);
}

void Text_symbol::set_text_color(const Color_RGBA& color) {
  if (color == text_info_.text_color) return;
  text_info_.text_color = color;
  color_ = color;
  set_dirty();
}

void Text_symbol::set_text_outline_color(const Color_RGBA& color) {
  if (color == text_info_.outline_color) return;
  text_info_.outline_color = color;
  set_dirty();
}

void Text_symbol::set_background_color(const Color_RGBA& color) {
  if (color == text_info_.background_color) return;
  text_info_.background_color = color;
  set_dirty();
}

void Text_symbol::set_width(float) {}
void Text_symbol::set_height(float) {}

Geometry::Envelope_2D Text_symbol::get_text_box(double scale) const {
  if (cached_scale_ == scale) return cached_text_box_;
  cached_text_box_ = measure_text(text_, scale);
  cached_scale_ = scale;
  return cached_text_box_;
}

Geometry::Envelope_2D Text_symbol::measure_text(const std::string& text, double scale) const {
  return symbol_sequence_builder().measure_text(*this, text, scale);
}

Geometry::Envelope_2D Text_symbol::get_inflate_envelope() {
  Geometry::Envelope_2D box = get_text_box(1.0);
  if (box.is_empty()) return box;
  return Geometry::Envelope_2D(box.xmin + xoffset_, box.ymin + yoffset_, box.xmax + xoffset_, box.ymax + yoffset_);
}

double Text_symbol::margin_width() const { return double(symbol_sequence_builder().selection_size_in_pixels() + 1); }

bool Text_symbol::get_unique_name_(std::string& name, int) const {
  name = "ts_" + std::to_string(glyph_number_);
  return true;
}

void Text_symbol::build_internal_symbol() {
  auto symbol = std::make_shared<Cim_rasterizer::Symbol>();
  add_text_layer(symbol, text_, font_, text_info_, angle_, xoffset_, yoffset_);
  set_internal_symbol_(std::move(symbol));
}

void Text_symbol::release_glyph_() {
  if (!glyph_) return;
  symbol_sequence_builder().release_glyph(*glyph_);
  glyph_.reset();
}

bool Text_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  return symbol_sequence_builder().register_symbol(*this, buffer);
}

bool Text_symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>&) {
  if (glyph_) {
    release_glyph_();
    set_dirty();
  }
  return true;
}

std::shared_ptr<Multi_sequence> Text_symbol::create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                              double world_width, double, float angle,
                                                              const Geometry::Point_2D& origin,
                                                              const std::shared_ptr<Graphic>& graphic) const {
  return symbol_sequence_builder().create_sequences(*this, buffer, world_width, angle, origin, graphic);
}

void Text_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&,
                                                    std::shared_ptr<Multi_sequence>, double, double, float,
                                                    const Geometry::Point_2D&, const std::shared_ptr<Graphic>&) const {}

std::shared_ptr<HAL::Image_ARGB_32> Text_symbol::get_symbol_data(int& symbol_id, float& anchor_x, float& anchor_y,
                                                                 bool& made, Geometry::Point_2D& glyph_min,
                                                                 Geometry::Point_2D& glyph_max, float& width,
                                                                 float& height, int margin, int) {
  float image_width = 0, image_height = 0;
  Geometry::Point_2D anchor, image_min, image_max;
  auto image = symbol_sequence_builder().create_glyph_rasterizer()->create_text_image(
      image_width, image_height, font_, text_info_, text_, device_points_to_pixels(font_.size), anchor, image_min,
      image_max, margin + 1, margin + 1);
  if (!image || !image->has_data()) return nullptr;
  glyph_min = Geometry::Point_2D(0, 0);
  glyph_max = Geometry::Point_2D(image->width(), image->height());
  width = image_width;
  height = image_height;
  width_ = image_width;
  height_ = image_height;
  anchor_x = float(anchor.x);
  anchor_y = float(anchor.y);
  made = true;
  symbol_id = undefined_index;
  dirty_ = false;
  return image;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
