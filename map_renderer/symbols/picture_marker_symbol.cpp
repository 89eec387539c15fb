/*
 * Draws a point symbol from a picture, with a size in points, offsets and an anchor. Pictures
 * arrive through from_JSON, set_image or assignment and meet in set_picture_, which takes
 * image_mutex_, drops a picture equal to the present one and otherwise sizes the symbol and marks
 * it dirty. From there build_internal_symbol serves the rasterizer, while register_symbol has the
 * builder store a glyph whose pixels come from get_symbol_data under the same mutex. Glyph name
 * and glyph pixels are derived from the same truncated sizes, so the rules in get_unique_name_ and
 * get_symbol_data have to change together.
 */
#include "map_renderer/symbols/picture_marker_symbol.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string_view>

#include "cim_rasterizer/model/symbol.h"
#include "cim_rasterizer/model/text_info.h"
#include "common/exception.h"
#include "common/json_parser.h"
#include "common/json_writer.h"
#include "common/mutex.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/sequence_name.h"
#include "map_renderer/symbols/simple_symbol_layers.h"
#include "map_renderer/symbols/symbol_sequence_builder.h"
#include "map_renderer/view/angle_deg.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Names the method in errors from begin_object and from the picture reader.
const char* const kPicture_marker_symbol_where_from_JSON =
    "virtual void Kaldo_pelltide::Map_renderer::Picture_marker_symbol::from_JSON(Kaldo_pelltide::Common::JSON_parser&)";

const Picture_data::Reader_messages kPicture_marker_symbol_reader_messages = {
    "Invalid JSON. pictureMaker failed to create image", "Invalid JSON. pictureMaker contentType unknown",
    kPicture_marker_symbol_where_from_JSON};

// The seed of the URL hash in the glyph key.
constexpr std::uint32_t k_url_seed = 0xc70f6907;

// Starting colour, opaque white; from_JSON also hands it to the colour reader.
const Cim_rasterizer::Color_RGBA kPicture_marker_symbol_white(255, 255, 255, 255);

}  // namespace

const Sequence_name Picture_marker_symbol::picture_sequence_name = Sequence_name::lasting("picture");

// The constructors are public for std::make_shared, but the key they ask for keeps creation in
// these functions.
std::shared_ptr<Picture_marker_symbol> Picture_marker_symbol::create() {
  return std::make_shared<Picture_marker_symbol>(Private_key());
}

std::shared_ptr<Picture_marker_symbol> Picture_marker_symbol::create(const std::shared_ptr<HAL::Image_ARGB_32>& image) {
  return std::make_shared<Picture_marker_symbol>(image, Private_key());
}

Picture_marker_symbol::Picture_marker_symbol(Private_key)
    : Marker_symbol(Symbol_type::picture_marker_symbol, kPicture_marker_symbol_white, 0) {}

// No lock is taken because the object is not yet visible to another thread. A null image leaves
// the size for a later picture to supply.
Picture_marker_symbol::Picture_marker_symbol(const std::shared_ptr<HAL::Image_ARGB_32>& image, Private_key)
    : Picture_marker_symbol(Private_key()) {
  picture_data_.image = image;
  set_size_from_image_(image);
}

// The bases are copied first, then the assignment carries over the fields of this class, so a
// field added later belongs in operator= as well.
Picture_marker_symbol::Picture_marker_symbol(const Picture_marker_symbol& other)
    : Marker_symbol(other), Symbol_image(other) {
  operator=(other);
}

Picture_marker_symbol::~Picture_marker_symbol() = default;

// Decides by the source's real type. A picture marker is copied whole; from another kind of symbol
// only the marker part is taken, and the picture, opacity and content type of this symbol stay.
Picture_marker_symbol& Picture_marker_symbol::operator=(const Symbol& other) {
  if (const auto* picture = dynamic_cast<const Picture_marker_symbol*>(&other)) return operator=(*picture);
  Marker_symbol::operator=(other);
  return *this;
}

// The cast leads to the overload that examines the type; without it the function would call
// itself.
Picture_marker_symbol& Picture_marker_symbol::operator=(const Symbol_2D& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Picture_marker_symbol& Picture_marker_symbol::operator=(const Marker_symbol& other) {
  return operator=(static_cast<const Symbol&>(other));
}

Picture_marker_symbol& Picture_marker_symbol::operator=(const Picture_marker_symbol& other) {
  if (this == &other) return *this;
  Marker_symbol::operator=(static_cast<const Marker_symbol&>(other));
  Symbol_image::operator=(other);
  opacity_ = other.opacity_;
  // Copied ahead of the picture because set_picture_ reads the flag: when set, it makes the
  // picture's arrival convert the offsets.
  offset_top_left_relative_ = other.offset_top_left_relative_;
  // The source's mutex is already released when this symbol's is taken, as picture_() returns a
  // copy.
  set_picture_(other.picture_(), false);
  content_type_ = other.content_type_;
  return *this;
}

// Gathers picture, width and height and applies them after the loop, so that the order of the
// members in the JSON does not matter to them. The other members are stored as they are read.
void Picture_marker_symbol::from_JSON(Common::JSON_parser& parser) {
  Symbol_JSON::begin_object(parser, kPicture_marker_symbol_where_from_JSON);
  Symbol_picture picture;
  float json_width = 0;
  float json_height = 0;
  while (parser.next_token() == Common::JSON_parser::field_name) {
    const std::string name = parser.current_string();
    const auto token = parser.next_token();
    // Leaves the field as it was, just as if the member were missing.
    if (token == Common::JSON_parser::null_value) continue;
    const bool text = token == Common::JSON_parser::string_value;
    const bool number = Symbol_JSON::is_number(token);
    // The branch is empty because the reader has done the work; a picture it found waits in the
    // local variable until the loop ends.
    if (Picture_data::read_member(name, parser, *this, picture, content_type_,
                                  kPicture_marker_symbol_reader_messages)) {
    } else if (name == "color") {
      set_color(Symbol_JSON::read_color(parser, kPicture_marker_symbol_white));
    } else if (name == "width" && number) {
      json_width = Cim_rasterizer::to_float_saturated(parser.current_double_value());
    } else if (name == "height" && number) {
      json_height = Cim_rasterizer::to_float_saturated(parser.current_double_value());
    } else if (name == "angle" && number) {
      set_angle(parser.current_double_value());
    } else if (name == "xoffset" && number) {
      set_xoffset(Cim_rasterizer::to_float_saturated(parser.current_double_value()));
    } else if (name == "yoffset" && number) {
      set_yoffset(Cim_rasterizer::to_float_saturated(parser.current_double_value()));
    } else if (name == "__offsetTopLeftRelative") {
      // Only the integer 1 sets the flag; a boolean, a text or another number clears it.
      offset_top_left_relative_ = token == Common::JSON_parser::int32_value && parser.current_int32_value() == 1;
      parser.skip_children();
    } else if (name == "angleAlignment" && text) {
      // A text other than "map" selects screen, while a value that is not a text falls through to
      // the last branch and leaves the alignment alone.
      set_alignment(parser.current_string_view() == "map" ? Marker_angle_alignment::map
                                                           : Marker_angle_alignment::screen);
    } else {
      parser.skip_children();
    }
  }
  // Comes after the loop because sizing may use the flag and both offsets, which can follow
  // "imageData" in the object. It comes before the explicit size below, which would otherwise be
  // overwritten by the picture's.
  if (picture.image) set_picture_(picture, true);
  // A width alone leaves the height unchanged. For a height alone the width is set first, while
  // height_ still holds the old value: at 40 by 20 points, a height of 30 gives 30 * 40 / 20 = 60.
  if (json_width > 0) {
    set_width(json_width);
    if (json_height > 0) set_height(json_height);
  } else if (json_height > 0) {
    // Only a height: the width follows, keeping the picture's proportions.
    if (height_ > 0) set_width(json_height * width_ / height_);
    set_height(json_height);
  }
}

std::string Picture_marker_symbol::to_JSON() const {
  static const char* const where = "virtual std::string Kaldo_pelltide::Map_renderer::Picture_marker_symbol::to_JSON() const";
  Common::JSON_writer writer;
  // Works on a copy of the picture, so the mutex is not held during the encoding.
  Picture_data::begin_symbol(writer, "kaldoPMS", source_name(), picture_(), content_type_, "Invalid JSON. image encoding unknown", where);
  Symbol_JSON::write_color(writer, color_);
  // NaN (and infinities, which have no number form) are left out.
  const std::pair<const char*, double> numbers[] = {
      {"width", width_}, {"height", height_}, {"angle", angle_}, {"xoffset", xoffset_}, {"yoffset", yoffset_}};
  for (const auto& number : numbers) {
    if (!std::isfinite(number.second)) continue;
    writer.add_field_name(number.first);
    writer.add_double(number.second, Symbol_JSON::k_display_precision);
  }
  writer.end_object();
  return writer.get_JSON_string();
}

std::shared_ptr<Symbol> Picture_marker_symbol::clone() const {
  return std::make_shared<Picture_marker_symbol>(*this);
}

// Two places need the value: build_internal_symbol passes opacity_ to the rasterizer, while
// to_JSON writes color_ with its alpha.
void Picture_marker_symbol::set_opacity(std::int32_t opacity) {
  if (opacity == opacity_) return;
  opacity_ = opacity;
  color_.alpha = static_cast<std::uint8_t>(opacity);
  set_dirty();
}

std::shared_ptr<HAL::Image_ARGB_32> Picture_marker_symbol::image() const { return picture_().image; }

// The copy shares ownership of the picture, which therefore outlives a replacement made by another
// thread.
Symbol_picture Picture_marker_symbol::picture_() const {
  Common::Mutex_lock guard(image_mutex_);
  return picture_data_;
}

// Carries no encoded bytes along, hence the null.
void Picture_marker_symbol::set_image(const std::shared_ptr<HAL::Image_ARGB_32>& image, bool force_size) {
  set_picture_(Symbol_picture{image, nullptr}, force_size);
}

void Picture_marker_symbol::set_picture_(const Symbol_picture& picture, bool force_size) {
  Common::Mutex_lock guard(image_mutex_);
  // Computed here, before the picture is shared with the glyph builders.
  const std::uint32_t checksum = picture.image ? picture.image->checksum() : 0;
  // An equal checksum is taken to mean the same picture. Nothing changes then: the stored bytes,
  // the size and the dirty mark stay, even with force_size, and the glyph need not be built again.
  // If either picture is null the comparison is skipped, so a null still clears the picture.
  if (picture_data_.image && picture.image && picture_data_.image->checksum() == checksum) return;
  picture_data_ = picture;
  // With the flag set the sizing step runs even for a symbol that has a size, because the offsets
  // can only be converted once a picture is there.
  if (force_size || width_ == 0 || height_ == 0 || offset_top_left_relative_) set_size_from_image_(picture.image);
  set_dirty();
}

// Expects image_mutex_ to be held, except during construction. Returns false and changes nothing
// for a null image.
bool Picture_marker_symbol::set_size_from_image_(const std::shared_ptr<HAL::Image_ARGB_32>& image) {
  if (!image) return false;
  if (offset_top_left_relative_) {
    adjust_for_top_left_relative_(image);
    return true;
  }
  width_ = pixels_to_device_points(float(image->width()));
  height_ = pixels_to_device_points(float(image->height()));
  return true;
}

// Completes the size, then turns the stored offsets into new ones that include half of it. Take a
// picture of 40 by 20 points, a width of 20, no height and offsets 3 and 4: the height becomes 20
// / 40 * 20 = 10, x is 0.5 * 20 - 3 = 7 and y is 4 - 0.5 * 10 = -1.
void Picture_marker_symbol::adjust_for_top_left_relative_(const std::shared_ptr<HAL::Image_ARGB_32>& image) {
  const float cw = pixels_to_device_points(float(image->width()));
  const float ch = pixels_to_device_points(float(image->height()));
  float w = width_;
  float h = height_;
  // Written as !(w > 0) so that NaN counts as missing, like zero. A single known side fixes the
  // other through the picture's proportions; with neither, the picture's own size is used.
  if (!(w > 0 && h > 0)) {
    if (!(w > 0)) {
      if (!(h > 0)) {
        w = cw;
        h = ch;
      } else {
        w = h / ch * cw;
      }
    } else {
      h = w / cw * ch;
    }
  }
  // Must follow the completion of w and h, and reads the old offsets before set_offset replaces
  // them.
  const float x = 0.5f * w - xoffset_;
  const float y = yoffset_ - 0.5f * h;
  // Cleared so that the conversion happens once; a second pass would shift the converted offsets
  // again.
  offset_top_left_relative_ = false;
  set_width(w);
  set_height(h);
  set_offset(x, y);
}

// Uses the URL if there is one, otherwise the picture's checksum, and reports false with an empty
// name if neither exists. A URL thus gives a name before its picture has arrived.
bool Picture_marker_symbol::get_unique_name_(std::string& name, int) const {
  std::uint32_t key = 0;
  if (!source_name().empty()) {
    key = Picture_data::murmur_hash2(source_name().data(), source_name().size(), k_url_seed);
  } else if (const auto picture = image(); picture && picture->has_data()) {
    key = picture->checksum();
  } else {
    name.clear();
    return false;
  }
  int w = Picture_data::truncated_pixels(width_);
  int h = Picture_data::truncated_pixels(height_);
  // A size that is not 0 but truncates to 0 pixels is too small to show. All such sizes share one
  // name for a given key, for example "pms_123_-1_-1", apart from a true 0, which get_symbol_data
  // replaces by the picture's size.
  if ((w == 0 && width_ != 0) || (h == 0 && height_ != 0)) w = h = -1;
  std::ostringstream out;
  out << "pms_" << key << '_' << w << '_' << h;
  name = out.str();
  return true;
}

// Holds the mutex throughout, as the picture is read in place. Without picture data it returns
// early and leaves the present internal symbol untouched.
void Picture_marker_symbol::build_internal_symbol() {
  Common::Mutex_lock guard(image_mutex_);
  const auto& picture = picture_data_.image;
  if (!picture || !picture->has_data()) return;
  set_internal_symbol_(create_symbol_pms(width_, height_, angle_, xoffset_, yoffset_, opacity_,
                                         Picture_data::image_type_of(content_type_), picture, xanchor_, yanchor_));
}

bool Picture_marker_symbol::register_symbol(const std::shared_ptr<Graphic_buffer>& buffer) {
  if (!buffer) return false;
  // The key of the current picture and size, found before the mutex is
  // taken (it reads the picture through it).
  std::string name;
  get_unique_name_(name, 0);
  Common::Mutex_lock guard(image_mutex_);
  // The builder reaches get_symbol_data through this symbol, within the lock taken above.
  return symbol_sequence_builder().register_picture_glyph(
      *buffer, picture_data_, name, unique_name_, dirty_, this, false,
      "Failed to get glyph for picture marker symbol",
      "virtual bool Kaldo_pelltide::Map_renderer::Picture_marker_symbol::register_symbol(const "
      "std::shared_ptr<Kaldo_pelltide::Map_renderer::Graphic_buffer>&)");
}

// The buffer is not touched; marking the symbol dirty prepares it to be registered anew.
bool Picture_marker_symbol::unregister_symbol(const std::shared_ptr<Graphic_buffer>&) {
  set_dirty();
  return true;
}

std::shared_ptr<Multi_sequence> Picture_marker_symbol::create_sequences(const std::shared_ptr<Graphic_buffer>& buffer,
                                                                        double world_width, double, float angle,
                                                                        const Geometry::Point_2D& origin,
                                                                        const std::shared_ptr<Graphic>& graphic) const {
  return symbol_sequence_builder().create_sequences(*this, buffer, world_width, angle, origin, graphic);
}

// Does nothing: create_sequences ignores the units per pixel, so there is nothing to redo when
// they change.
void Picture_marker_symbol::refresh_scale_dependent_sequences(const std::shared_ptr<Graphic_buffer>&,
                                                              std::shared_ptr<Multi_sequence>, double, double, float,
                                                              const Geometry::Point_2D&,
                                                              const std::shared_ptr<Graphic>&) const {}

// Returns the scaled picture on a transparent canvas with the margin on each side. The width and
// height outputs leave the margin out, while the glyph bounds and the anchor include it.
std::shared_ptr<HAL::Image_ARGB_32> Picture_marker_symbol::get_symbol_data(int& symbol_id, float& anchor_x,
                                                                           float& anchor_y, bool& made,
                                                                           Geometry::Point_2D& glyph_min,
                                                                           Geometry::Point_2D& glyph_max,
                                                                           float& width, float& height, int margin,
                                                                           int) {
  symbol_id = undefined_index;
  // The textures manager calls this inside register_symbol, which holds the
  // mutex: the picture is read directly.
  const auto& picture = picture_data_.image;
  if (!picture || !picture->has_data()) return nullptr;
  made = false;
  const int wi = Picture_data::truncated_pixels(width_);
  const int hi = Picture_data::truncated_pixels(height_);
  std::shared_ptr<HAL::Image_ARGB_32> source;
  // The same test as in get_unique_name_, where it gives the name with -1.
  if ((wi == 0 && width_ != 0) || (hi == 0 && height_ != 0)) {
    // Too small to show a pixel: only the halo border remains.
    source = HAL::Image_ARGB_32::create();
  } else {
    // Sizes too small for a pixel went into the branch above, so this replaces a size of 0 with
    // the picture's own.
    if (device_points_to_pixels(width_) == 0) width_ = pixels_to_device_points(float(picture->width()));
    if (device_points_to_pixels(height_) == 0) height_ = pixels_to_device_points(float(picture->height()));
    // Cloned because scale works in place and the picture may be in use elsewhere.
    source = picture->clone();
    if (!source) return nullptr;
    // Computed again, since the lines above may have changed the size after wi and hi were taken.
    const int w = Picture_data::truncated_pixels(width_);
    const int h = Picture_data::truncated_pixels(height_);
    if (source->width() != w || source->height() != h) source->scale(w, h);
  }
  // Keeps an empty source from making the canvas smaller than its margins.
  const int source_width = std::max(source->width(), 0);
  const int source_height = std::max(source->height(), 0);
  width = float(source_width);
  height = float(source_height);
  // With a source of 30 by 20 and a margin of 2 the canvas is 34 by 24, and the anchor is 17 +
  // xanchor_ and 12 + yanchor_.
  const int canvas_width = source_width + 2 * margin;
  const int canvas_height = source_height + 2 * margin;
  anchor_x = 0.5f * float(canvas_width) + xanchor_;
  anchor_y = 0.5f * float(canvas_height) + yanchor_;
  auto canvas = HAL::Image_ARGB_32::create(canvas_width, canvas_height);
  if (!canvas || !canvas->has_data()) return nullptr;
  // Clears the whole canvas first, as the picture does not cover the margin.
  canvas->fill(0, 0, 0, 0);
  if (source->has_data()) canvas->draw_other_image_into_image(*source, margin, margin, 0, 0);
  glyph_min = Geometry::Point_2D(0, 0);
  glyph_max = Geometry::Point_2D(canvas_width, canvas_height);
  return canvas;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
