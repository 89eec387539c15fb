/*
 * Keeps the state symbols share and builds their CIM drawing form on demand. A change goes through
 * set_dirty, which drops the internal symbol; the next reader finds none, calls the virtual
 * build_internal_symbol, and that stores its result through set_internal_symbol_. The mutex covers
 * only the pointer, so building and destroying happen outside it. Symbol_2D adds identity numbers
 * and hands the built symbol to the drawing code, while the Symbol_JSON helpers read and write the
 * members that symbol classes have in common.
 */
#include "map_renderer/symbols/symbol.h"

#include <cmath>

#include "cim_rasterizer/model/overrides.h"
#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/properties/property.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "map_renderer/settings/renderer_settings.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// The override kind that Symbol_draw_helper::draw takes, under the empty
// name, as the rotation of the whole symbol.
constexpr int k_symbol_angle_override = 2;

// Throws a shared pointer, so a handler has to catch std::shared_ptr of exactly this exception
// class; one for a shared pointer to a base class does not match.
[[noreturn]] void throw_not_implemented_(const char* where) {
  throw std::make_shared<Common::Not_implemented_exception>("Not implemented.", where);
}

}  // namespace

std::atomic<std::int32_t> Symbol::s_symbol_index{0};

Symbol::Symbol(const Symbol& other)
    : color_(other.color_),
      type_(other.type_),
      index_(other.index_),
      reference_scale_(other.reference_scale_),
      scale_dependent_(other.scale_dependent_),
      dirty_(other.dirty_),
      unique_name_(other.unique_name_) {
  // The pointer is copied in the body and not in the initializer list because the source's mutex
  // must be held while reading it.
  Common::Mutex_lock guard(other.internal_symbol_mutex_);
  internal_symbol_ = other.internal_symbol_;
}

Symbol::~Symbol() = default;

Symbol& Symbol::operator=(const Symbol& other) {
  if (this == &other) return *this;
  color_ = other.color_;
  type_ = other.type_;
  reference_scale_ = other.reference_scale_;
  scale_dependent_ = other.scale_dependent_;
  dirty_ = other.dirty_;
  return *this;
}

void Symbol::from_JSON(const std::string& json) {
  Common::JSON_parser parser(json);
  from_JSON(parser);
}

void Symbol::from_JSON(Common::JSON_parser&) {
  throw_not_implemented_("virtual void Kaldo_pelltide::Map_renderer::Symbol::from_JSON(Kaldo_pelltide::Common::JSON_parser&)");
}

std::string Symbol::to_JSON() const {
  throw_not_implemented_("virtual std::string Kaldo_pelltide::Map_renderer::Symbol::to_JSON() const");
}

Geometry::Envelope_2D Symbol::get_inflate_envelope() { return get_internal_symbol()->get_inflate_envelope(); }

void Symbol::set_dirty() {
  dirty_ = true;
  // Cleared before the reference goes, so that nothing reached from the old
  // symbol's destruction sees it still held.
  std::shared_ptr<Cim_rasterizer::Symbol> old;
  // Declared after old and therefore destroyed first: the mutex is free again by the time the old
  // symbol is released. Dropping the pointer is what causes a rebuild; built_internal_symbol_ does
  // not look at dirty_.
  Common::Mutex_lock guard(internal_symbol_mutex_);
  old.swap(internal_symbol_);
}

bool Symbol::get_unique_name_(std::string&, int) const {
  throw_not_implemented_(
      "virtual bool Kaldo_pelltide::Map_renderer::Symbol::get_unique_name_(std::string&, int) const");
}

void Symbol::build_internal_symbol() {
  throw_not_implemented_("virtual void Kaldo_pelltide::Map_renderer::Symbol::build_internal_symbol()");
}

void Symbol::set_color(const Cim_rasterizer::Color_RGBA& color) {
  if (color.to_uint32() == color_.to_uint32()) return;
  // Stored before set_dirty, since a reader rebuilding right after the drop would otherwise use
  // the old colour and keep the result.
  color_ = color;
  set_dirty();
}

std::shared_ptr<Cim_rasterizer::Symbol> Symbol::get_internal_symbol() {
  if (std::shared_ptr<Cim_rasterizer::Symbol> built = built_internal_symbol_()) return built;
  auto empty = std::make_shared<Cim_rasterizer::Symbol>();
  Common::Mutex_lock guard(internal_symbol_mutex_);
  // A reader at once may have stored one meanwhile.
  if (!internal_symbol_) internal_symbol_ = std::move(empty);
  return internal_symbol_;
}

bool Symbol::has_internal_symbol() const {
  Common::Mutex_lock guard(internal_symbol_mutex_);
  return internal_symbol_ != nullptr;
}

void Symbol::set_internal_symbol_(std::shared_ptr<Cim_rasterizer::Symbol> symbol) {
  Common::Mutex_lock guard(internal_symbol_mutex_);
  // The swap leaves the previous symbol in the parameter, which outlives the guard.
  internal_symbol_.swap(symbol);
}

std::shared_ptr<Cim_rasterizer::Symbol> Symbol::built_internal_symbol_() {
  {
    Common::Mutex_lock guard(internal_symbol_mutex_);
    if (internal_symbol_) return internal_symbol_;
  }
  // Built outside the guard: a builder takes other symbols' guards (a fill's
  // outline) and its own locks (a picture's).
  build_internal_symbol();
  // Read back and not taken from the build: another reader may have stored a later one, or a
  // set_dirty may have dropped it again, in which case this returns null.
  Common::Mutex_lock guard(internal_symbol_mutex_);
  return internal_symbol_;
}

const std::string& Symbol::unique_name_cached_() const {
  // The result of the call is ignored; a name left empty is asked for again next time.
  if (unique_name_.empty()) get_unique_name_(unique_name_, 0);
  return unique_name_;
}

float Symbol::pixels_to_device_points(float pixels) {
  // With 96 pixels per inch and a factor of 72, 20 pixels give 72 * 20 / 96 = 15 points, and
  // points_to_pixels turns 15 back into 20.
  return points_conversion_factor() * pixels / pixels_per_inch();
}

Symbol::Points_to_pixels Symbol::points_to_pixels() {
  return Points_to_pixels{pixels_per_inch(), points_conversion_factor()};
}

float Symbol::device_points_to_pixels(float points) { return points_to_pixels()(points); }

double Symbol_2D::normalized_angle_(double a) {
  // Folds to between -180 and 180 first; the last step lifts negative results by a full turn. 450
  // loses one turn and gives 90; 270 becomes -90 and then 270 again; -450 becomes -90 and then
  // 270.
  if (a > 180)
    a = a - std::floor((180 + a) / 360) * 360;
  else if (a <= -180)
    a = a + std::floor((a - 180) / -360) * 360;
  if (!(a >= 0)) a = a + 360;
  return a;
}

Symbol_2D::Symbol_2D(Symbol_type type, const Cim_rasterizer::Color_RGBA& color) {
  color_ = color;
  type_ = type;
  // fetch_add returns the value before the increment, so each construction by type takes a number
  // of its own, even across threads.
  index_ = s_symbol_index.fetch_add(1);
}

// Starts from the default Symbol() so that the internal symbol and glyph name begin empty. The
// members are copied by hand, so one added to Symbol has to be added here too.
Symbol_2D::Symbol_2D(const Symbol_2D& other) : Symbol() {
  color_ = other.color_;
  type_ = other.type_;
  index_ = other.index_;
  reference_scale_ = other.reference_scale_;
  scale_dependent_ = other.scale_dependent_;
  dirty_ = other.dirty_;
}

Symbol_2D::~Symbol_2D() = default;

Symbol_2D& Symbol_2D::operator=(const Symbol& other) {
  Symbol::operator=(other);
  return *this;
}

Symbol_2D& Symbol_2D::operator=(const Symbol_2D& other) {
  Symbol::operator=(other);
  return *this;
}

void Symbol_2D::push_symbols(Symbol_overrides& out, float angle) {
  // Not get_internal_symbol, which would put an empty symbol into the list for a class that builds
  // none.
  std::shared_ptr<Cim_rasterizer::Symbol> symbol = built_internal_symbol_();
  if (!symbol) return;
  if (angle == 0) {
    out.emplace_back(std::move(symbol), nullptr);
    return;
  }
  auto overrides = std::make_shared<Cim_rasterizer::Overrides>();
  Cim_rasterizer::Overrides::Override rotation;
  rotation.property_code = k_symbol_angle_override;
  // An angle of -90 is passed on as 270. A full turn of 360 still adds an override, with the value
  // 0.
  rotation.value = std::make_unique<Cim_rasterizer::Property_val<double>>(normalized_angle_(angle));
  overrides->get_overrides().push_back(std::move(rotation));
  out.emplace_back(std::move(symbol), std::move(overrides));
}

namespace Symbol_JSON {

void begin_object(Common::JSON_parser& parser, const char* where) {
  if (parser.current_token() == Common::JSON_parser::end_of_data) parser.next_token();
  if (parser.current_token() != Common::JSON_parser::start_object)
    throw std::make_shared<Common::Exception>("Invalid JSON. Current token is not a start object", 0, where);
}

bool is_number(std::int32_t token) {
  return token == Common::JSON_parser::double_value || token == Common::JSON_parser::int32_value ||
         token == Common::JSON_parser::int64_value;
}

Cim_rasterizer::Color_RGBA read_color(Common::JSON_parser& parser, const Cim_rasterizer::Color_RGBA& fallback) {
  Cim_rasterizer::Color_RGBA color = fallback;
  if (parser.current_token() != Common::JSON_parser::start_array) {
    parser.skip_children();
    return color;
  }
  if (parser.next_token() == Common::JSON_parser::int32_value) {
    // An array that ends before its alpha (as [255, 0, 0]) means opaque.
    std::uint8_t channels[4] = {0, 0, 0, 255};
    // The first integer is already current, so the parser moves on only from the second channel.
    // For [255, 0, 0] the fourth pass meets the array's end and alpha stays 255; a channel of 300
    // is stored as 44.
    for (int i = 0; i < 4; ++i) {
      if (i > 0) parser.next_token();
      if (parser.current_token() == Common::JSON_parser::end_array) break;
      channels[i] = static_cast<std::uint8_t>(parser.current_int32_value());
    }
    color = Cim_rasterizer::Color_RGBA(channels[0], channels[1], channels[2], channels[3]);
  }
  // Whatever stands after the channels (or instead of them) is passed over,
  // so that the object's next member is read as a member.
  while (parser.current_token() != Common::JSON_parser::end_array) {
    // Text that breaks off inside the array would otherwise keep this loop running forever.
    if (parser.current_token() == Common::JSON_parser::end_of_data) break;
    // Nested values are skipped whole, or the end of an inner array would be taken for the end of
    // this one.
    if (parser.current_token() == Common::JSON_parser::start_object ||
        parser.current_token() == Common::JSON_parser::start_array)
      parser.skip_children();
    parser.next_token();
  }
  return color;
}

void write_color(Common::JSON_writer& writer, const Cim_rasterizer::Color_RGBA& color) {
  writer.add_field_name("color");
  writer.start_array();
  for (const std::uint8_t channel : {color.red, color.green, color.blue, color.alpha}) writer.add_int32(channel);
  writer.end_array();
}

int read_style(Common::JSON_parser& parser, const char* const* tokens, int count, const char* message,
               const char* where) {
  const std::string token =
      parser.current_token() == Common::JSON_parser::string_value ? parser.current_string() : std::string();
  // The position in tokens is the style value, so the table must follow the numbering of the style
  // it stands for.
  for (int value = 0; value < count; ++value) {
    if (token == tokens[value]) return value;
  }
  throw std::make_shared<Common::Exception>(message, 0, where);
}

void begin_symbol(Common::JSON_writer& writer, const char* type, const char* const* tokens, int count, int style,
                  const char* where) {
  // Tested before anything is written, so a throw leaves the writer as it was. On success the
  // object stays open for the caller to add members and close it.
  if (style < 0 || style >= count) throw std::make_shared<Common::Exception>("Invalid JSON. style unknown", 0, where);
  writer.start_object();
  writer.add_field_name("type");
  writer.add_string(type);
  writer.add_field_name("style");
  writer.add_string(tokens[style]);
}

}  // namespace Symbol_JSON

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
