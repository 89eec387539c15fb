/*
 * Keeps a picture together with its size in points and feeds it to two ways of drawing. For the
 * rasterizer, build_internal_symbol turns picture and outline into symbol layers. For the GPU,
 * register_symbol names a glyph with get_unique_name_, and the textures manager then asks
 * get_symbol_data for the pixels while image_mutex_ is held. After construction the picture
 * changes only in set_picture_, which takes that mutex, may size the symbol and marks it dirty, so
 * that the next registration stores a new glyph. Sequence building is passed on to the shared
 * builder.
 */
#include "map_renderer/symbols/picture_fill_symbol.h"

#include <cmath>
#include <functional>
#include <sstream>

#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_info.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "common/mutex.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_line_symbol.h"
#include "map_renderer/symbols/simple_symbol_layers.h"
#include "map_renderer/symbols/symbol_sequence_builder.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Names the method in errors raised while reading: it goes to begin_object, to the picture
// reader's messages and into the outline exception.
const char* const kPicture_fill_symbol_where_from_JSON =
    "virtual void Kaldo_pelltide::Map_renderer::Picture_fill_symbol::from_JSON(Kaldo_pelltide::Common::JSON_parser&)";

const Picture_data::Reader_messages k_reader_messages = {"Invalid JSON. picturefillSymbol failed to create image", "Invalid JSON. picturefillSymbol contentType unknown", kPicture_fill_symbol_where_from_JSON};

// Starting colour. Its alpha of 255 agrees with the default of opacity_, and set_opacity writes
// both afterwards.
const Cim_rasterizer::Color_RGBA k_white(255, 255, 255, 255);

// Stores a differing value and leaves the dirty mark alone. That fits the angle, offsets and
// scales: neither get_unique_name_ nor get_symbol_data reads them, so a registered glyph stays
// valid when they change. A value that shapes the glyph, as width_ does, needs a setter that calls
// set_dirty.
template <typename T>
void set_if_changed(T& field, const T& value) {
  // Asks only for operator== of T. A NaN is unequal to itself, so it is simply stored again.
  if (!(field == value)) field = value;
}

}  // namespace

const Sequence_name Picture_fill_symbol::fill_sequence_name = Sequence_name::lasting("fill");
const Sequence_name Picture_fill_symbol::outline_sequence_name = Sequence_name::lasting("outline");

// The key type is private, so outside code cannot name it to construct a symbol directly, while
// std::make_shared can still reach the public constructor.
std::shared_ptr<Picture_fill_symbol> Picture_fill_symbol::create() {
  return std::make_shared<Picture_fill_symbol>(Private_key());
}

std::shared_ptr<Picture_fill_symbol> Picture_fill_symbol::create(const std::shared_ptr<HAL::Image_ARGB_32>& image) {
  return std::make_shared<Picture_fill_symbol>(image, Private_key());
}

Picture_fill_symbol::Picture_fill_symbol(Private_key) : Fill_symbol(Symbol_type::picture_fill_symbol, k_white) {}

// Writes the picture without the mutex, since no other thread can know the object during
// construction. With a null image the size stays 0 by 0, and the first picture set later supplies
// it.
Picture_fill_symbol::Picture_fill_symbol(const std::shared_ptr<HAL::Image_ARGB_32>& image, Private_key)
    : Picture_fill_symbol(Private_key()) {
  picture_data_.image = image;
  set_size_from_image_(image);
}

// Copies the bases, leaves this class's own fields at their defaults and lets the assignment fill
// them. A new field therefore has to be added to operator=, or clone() loses it.
Picture_fill_symbol::Picture_fill_symbol(const Picture_fill_symbol& other)
    : Fill_symbol(other), Symbol_data_provider(other), Symbol_image(other) {
  operator=(other);
}

Picture_fill_symbol::~Picture_fill_symbol() = default;

Picture_fill_symbol& Picture_fill_symbol::operator=(const Symbol& other) {
  return assign_as_<Picture_fill_symbol>(other);
}

// The cast selects the Symbol overload, where the source type is sorted out. Without it the call
// would resolve to this same function and recurse without end.
Picture_fill_symbol& Picture_fill_symbol::operator=(const Symbol_2D& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Picture_fill_symbol& Picture_fill_symbol::operator=(const Fill_symbol& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Picture_fill_symbol& Picture_fill_symbol::operator=(const Picture_fill_symbol& other) {
  if (this == &other) return *this;
  // The qualified call runs the base version directly; a virtual call would come back to this
  // class.
  Fill_symbol::operator=(static_cast<const Fill_symbol&>(other));
  Symbol_image::operator=(other);
  opacity_ = other.opacity_;
  // picture_() locks the source's mutex and releases it before set_picture_ locks this symbol's,
  // so the two are not held together here. If the target's size is 0, this step takes a size from
  // the picture; the source's width and height must be copied after it to have the last word.
  set_picture_(other.picture_(), false);
  content_type_ = other.content_type_;
  width_ = other.width_;
  height_ = other.height_;
  angle_ = other.angle_;
  xoffset_ = other.xoffset_;
  yoffset_ = other.yoffset_;
  xscale_ = other.xscale_;
  yscale_ = other.yscale_;
  set_dirty();
  return *this;
}

// Applies most members as they arrive but holds back width and height, because a picture read
// later in the object would overwrite them with its own size.
void Picture_fill_symbol::from_JSON(Common::JSON_parser& parser) {
  Symbol_JSON::begin_object(parser, kPicture_fill_symbol_where_from_JSON);
  float json_width = 0;
  float json_height = 0;
  Symbol_picture picture;
  while (parser.next_token() == Common::JSON_parser::field_name) {
    // Copied before next_token moves the parser from the name to the value.
    const std::string name = parser.current_string();
    const auto token = parser.next_token();
    // A null member counts as absent: the field keeps its present value.
    if (token == Common::JSON_parser::null_value) continue;
    const bool number = Symbol_JSON::is_number(token);
    const auto as_float = [&] { return Cim_rasterizer::to_float_saturated(parser.current_double_value()); };
    // True means the reader has dealt with the member, which need not have brought a picture;
    // hence the test for an image below.
    if (Picture_data::read_member(name, parser, *this, picture, content_type_, k_reader_messages)) {
      if (picture.image) set_picture_(picture, true);
      // Emptied so that the next member handled by the reader does not set the same picture a
      // second time.
      picture = Symbol_picture();
    } else if (name == "outline") {
      // Only a line symbol can draw an outline.
      auto outline = std::dynamic_pointer_cast<Line_symbol>(Symbol_2D::create(parser));
      if (!outline)
        throw std::make_shared<Common::Exception>("Invalid JSON. picturefillSymbol failed to create outline symbol",
                                                  0, kPicture_fill_symbol_where_from_JSON);
      set_outline(std::move(outline));
    } else if (name == "width" && number) {
      json_width = as_float();
    } else if (name == "height" && number) {
      json_height = as_float();
    } else if (name == "angle" && number) {
      set_angle(parser.current_double_value());
    } else if (name == "xoffset" && number) {
      set_xoffset(as_float());
    } else if (name == "yoffset" && number) {
      set_yoffset(as_float());
    } else if (name == "xscale" && number) {
      set_xscale(as_float());
    } else if (name == "yscale" && number) {
      set_yscale(as_float());
    } else {
      // Also reached by a known name whose value has the wrong type, such as a text for "width".
      // Nested objects are stepped over, so that their fields are not taken for fields of the
      // symbol.
      parser.skip_children();
    }
  }
  // By now a picture from the JSON has set its own size. A width alone leaves the height as it is.
  // A height alone scales the width, which must be worked out before height_ is replaced: at 40 by
  // 20 points, a height of 10 gives a width of 40 * 10 / 20 = 20. Zero and negative values count
  // as not given.
  if (json_width > 0) {
    set_width(json_width);
    if (json_height > 0) set_height(json_height);
  } else if (json_height > 0) {
    // Only a height: the width follows, keeping the picture's proportions.
    if (height_ > 0) set_width(width_ * json_height / height_);
    set_height(json_height);
  }
}

std::string Picture_fill_symbol::to_JSON() const {
  static const char* const where = "virtual std::string Kaldo_pelltide::Map_renderer::Picture_fill_symbol::to_JSON() const";
  Common::JSON_writer writer;
  // picture_() returns a copy taken under the mutex, so the encoding runs without holding it.
  Picture_data::begin_symbol(writer, "kaldoPFS", source_name(), picture_(), content_type_, "Invalid JSON. image encoding invalid", where);
  if (outline_) {
    const std::string outline = outline_->to_JSON();
    // An outline that yields no JSON is left out, since a field name without a value would break
    // the object.
    if (!outline.empty()) {
      writer.add_field_name("outline");
      writer.add_JSON(outline, false);
    }
  }
  // NaN (and infinities, which have no number form) are left out.
  const std::pair<const char*, double> numbers[] = {{"width", width_},     {"height", height_},   {"angle", angle_},
                                                    {"xoffset", xoffset_}, {"yoffset", yoffset_}, {"xscale", xscale_},
                                                    {"yscale", yscale_}};
  for (const auto& number : numbers) {
    if (!std::isfinite(number.second)) continue;
    writer.add_field_name(number.first);
    writer.add_double(number.second, Symbol_JSON::k_display_precision);
  }
  writer.end_object();
  return writer.get_JSON_string();
}

std::shared_ptr<Symbol> Picture_fill_symbol::clone() const { return std::make_shared<Picture_fill_symbol>(*this); }

// Builds a new symbol each time: the picture layer first, then the outline's layers in their own
// order. Angle, offsets and scales are not passed on here.
void Picture_fill_symbol::build_internal_symbol() {
  auto symbol = std::make_shared<Cim_rasterizer::Symbol>();
  {
    // Held only while picture_data_ is read; the outline below is asked for its symbol after the
    // release.
    Common::Mutex_lock guard(image_mutex_);
    const auto marker = create_picture_marker(width_, height_, 0, 0, 0, opacity_,
                                              Picture_data::image_type_of(content_type_), picture_data_.image, 0, 0,
                                              true);
    add_picture_fill_layer(symbol, marker, 0);
  }
  if (outline_) {
    const auto outline = outline_->get_internal_symbol();
    for (unsigned i = 0; i < outline->get_layer_count(); ++i) symbol->add_layer(outline->get_layer(i));
  }
  set_internal_symbol_(std::move(symbol));
}

// The value is kept twice: opacity_ goes into the rasterizer's layer, the alpha travels with the
// colour.
void Picture_fill_symbol::set_opacity(std::int32_t opacity) {
  if (opacity == opacity_) return;
  opacity_ = opacity;
  color_.alpha = static_cast<std::uint8_t>(opacity);
  set_dirty();
}

// Negative widths are ignored without an error. Zero is accepted and means "take it from the
// picture": set_picture_ and get_symbol_data both replace it.
void Picture_fill_symbol::set_width(float width) {
  if (width == width_ || width < 0) return;
  width_ = width;
  set_dirty();
}

void Picture_fill_symbol::set_height(float height) {
  if (height == height_ || height < 0) return;
  height_ = height;
  set_dirty();
}

// Narrowed before the comparison, because the field is a float: 0.1 as a double differs from the
// stored 0.1f and would look like a change on each call.
void Picture_fill_symbol::set_angle(const double& angle) { set_if_changed(angle_, static_cast<float>(angle)); }

void Picture_fill_symbol::set_offset(const float& x, const float& y) {
  set_if_changed(xoffset_, x);
  set_if_changed(yoffset_, y);
}

void Picture_fill_symbol::set_xoffset(const float& x) { set_if_changed(xoffset_, x); }
void Picture_fill_symbol::set_yoffset(const float& y) { set_if_changed(yoffset_, y); }
void Picture_fill_symbol::set_xscale(const float& x) { set_if_changed(xscale_, x); }
void Picture_fill_symbol::set_yscale(const float& y) { set_if_changed(yscale_, y); }

std::shared_ptr<HAL::Image_ARGB_32> Picture_fill_symbol::image() const { return picture_().image; }

// Returns a copy, whose shared pointer keeps the picture alive even if another thread replaces it
// right after the mutex is released. Code that already holds the mutex reads picture_data_
// directly.
Symbol_picture Picture_fill_symbol::picture_() const {
  Common::Mutex_lock guard(image_mutex_);
  return picture_data_;
}

// The null stands for the encoded bytes, which a picture given this way does not have.
void Picture_fill_symbol::set_image(const std::shared_ptr<HAL::Image_ARGB_32>& image, bool force_size) {
  set_picture_(Symbol_picture{image, nullptr}, force_size);
}

void Picture_fill_symbol::set_picture_(const Symbol_picture& picture, bool force_size) {
  Common::Mutex_lock guard(image_mutex_);
  // Computed here, before the picture is shared with the glyph builders.
  if (picture.image) picture.image->checksum();
  picture_data_ = picture;
  // A null picture is stored as well, but leaves the size as it was.
  if (force_size || width_ == 0 || height_ == 0) set_size_from_image_(picture.image);
  set_dirty();
}

bool Picture_fill_symbol::set_size_from_image_(const std::shared_ptr<HAL::Image_ARGB_32>& image) {
  if (!image) return false;
  width_ = pixels_to_device_points(float(image->width()));
  height_ = pixels_to_device_points(float(image->height()));
  return true;
}

// The URL takes precedence over the pixels, so symbols with the same URL and size share a name
// even before the picture arrives. With key 123 and 64 by 32 pixels the name is "pfs_123_64_32".
// The standard does not fix the result of std::hash across implementations or runs, so the name is
// meant for use within one process.
bool Picture_fill_symbol::get_unique_name_(std::string& name, int) const {
  std::uint32_t key = 0;
  if (!source_name().empty()) {
    key = static_cast<std::uint32_t>(std::hash<std::string>()(source_name()));
  } else if (const auto picture = image(); picture && picture->has_data()) {
    key = picture->checksum();
  } else {
    name.clear();
    return false;
  }
  std::ostringstream out;
  out << "pfs_" << key << '_' << Picture_data::truncated_pixels(width_) << '_'
      << Picture_data::truncated_pixels(height_);
  name = out.str();
  return true;
}

bool Picture_fill_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  if (!buffer) return false;
  // The key of the current picture and size, found before the mutex is
  // taken (it reads the picture through it).
  std::string name;
  get_unique_name_(name, 0);
  Common::Mutex_lock guard(image_mutex_);
  // Passes this symbol as the data provider, through which get_symbol_data is called back with the
  // mutex still held.
  return symbol_sequence_builder().register_picture_glyph(
      *buffer, picture_data_, name, unique_name_, dirty_, this, true,
      "Failed to create glyph for picture fill symbol",
      "virtual bool Kaldo_pelltide::Map_renderer::Picture_fill_symbol::register_symbol(const "
      "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic_buffer>&)");
}

// Touches nothing in the buffer; the dirty mark makes a later register_symbol store the glyph
// again.
bool Picture_fill_symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>&) {
  set_dirty();
  return true;
}

std::shared_ptr<Multi_sequence> Picture_fill_symbol::create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                                      double world_width, double units_per_pixel,
                                                                      float, const Geometry::Point_2D&,
                                                                      const std::shared_ptr<Graphic>& graphic) const {
  return symbol_sequence_builder().create_sequences(*this, buffer, world_width, units_per_pixel, graphic);
}

void Picture_fill_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                            std::shared_ptr<Multi_sequence> current,
                                                            double world_width, double units_per_pixel, float,
                                                            const Geometry::Point_2D&,
                                                            const std::shared_ptr<Graphic>& graphic) const {
  symbol_sequence_builder().refresh_scale_dependent_sequences(*this, buffer, current, world_width, units_per_pixel,
                                                              graphic);
}

std::shared_ptr<Sequence> Picture_fill_symbol::create_area_sequence(const std::shared_ptr<Graphic_buffer>& buffer,
                                                                    double world_width, double units_per_pixel,
                                                                    const std::shared_ptr<Graphic>& graphic,
                                                                    short sub_order) const {
  return symbol_sequence_builder().create_area_sequence(*this, buffer, world_width, units_per_pixel, graphic,
                                                        sub_order);
}

// On failure returns null with only symbol_id written; the other outputs are set once the scaled
// copy exists.
std::shared_ptr<HAL::Image_ARGB_32> Picture_fill_symbol::get_symbol_data(int& symbol_id, float& anchor_x,
                                                                         float& anchor_y, bool& made,
                                                                         Geometry::Point_2D& glyph_min,
                                                                         Geometry::Point_2D& glyph_max, float& width,
                                                                         float& height, int, int) {
  symbol_id = undefined_index;
  // The textures manager calls this inside register_symbol, which holds the
  // mutex: the picture is read directly.
  const auto& picture = picture_data_.image;
  if (!picture || !picture->has_data()) return nullptr;
  // A size still at 0 becomes the picture's own here, and the symbol keeps it from then on.
  if (width_ == 0) width_ = pixels_to_device_points(float(picture->width()));
  if (height_ == 0) height_ = pixels_to_device_points(float(picture->height()));
  // The picture may be shared with other symbols, and scale changes an image in place, so only a
  // clone is resized.
  auto copy = picture->clone();
  if (!copy || !copy->has_data()) return nullptr;
  const int w = Picture_data::truncated_pixels(width_);
  const int h = Picture_data::truncated_pixels(height_);
  if (copy->width() != w || copy->height() != h) copy->scale(w, h);
  anchor_x = 0;
  anchor_y = 0;
  made = false;
  glyph_min = Geometry::Point_2D(0, 0);
  // The bounds and sizes come from the copy after scaling, so they describe the pixels returned.
  glyph_max = Geometry::Point_2D(copy->width(), copy->height());
  width = float(copy->width());
  height = float(copy->height());
  return copy;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
