/*
 * Draws glyphs and texture font images into one CPU atlas and mirrors that atlas in a GPU texture.
 * A glyph gets in by the shelf packer, from a font document, or as the sole content of a closed
 * atlas, and each way ends in on_glyph_added_, which turns a y-down pixel rectangle into the
 * fields used for drawing. Packed glyphs also queue their rectangles until prepare, which uploads
 * just those, or the whole image when there is no texture yet.
 */
#include "map_renderer/pipeline/texture_mosaic.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/exception.h"
#include "common/json_parser.h"
#include "hal/image/image_argb_32.h"
#include "hal/resources/texture.h"
#include "map_renderer/pipeline/texture_font.h"
#include "map_renderer/pipeline/texture_font_reader.h"
#include "map_renderer/pipeline/texture_glyph.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Gaps of the shelf packer: rows start 4 pixels in, glyphs stand 8 apart and
// a row is 8 pixels taller than its tallest glyph.
constexpr int k_row_indent = 4;
constexpr int k_glyph_gap = 8;
constexpr int k_right_margin = 3;
constexpr int k_bottom_margin = 4;
// A placed glyph's rectangle reaches this far into the gap around it.
constexpr float k_glyph_border = 2.0f;

// Rounds the base-2 logarithm up: 300 gives 8.23, then 9, then 512. The divisor is ln 2 rounded
// slightly upwards, so the quotient of an exact power falls just below its integer and ceil keeps
// it: 256 stays 256.
int power_of_two_above(int side) { return int(std::pow(2.0, std::ceil(std::log(double(side)) / 0.69314718056))); }

}  // namespace

std::atomic<bool> Texture_mosaic::s_non_power_of_two_textures_are_supported{false};

Texture_mosaic::Texture_mosaic(Private_key, int width, int height, bool halo_half)
    : image_(HAL::Image_ARGB_32::create(width, height)), halo_half_(halo_half) {
  image_->fill(255, 255, 255, 0);
}

Texture_mosaic::sptr Texture_mosaic::create(int width, int height, bool halo_half) {
  return std::make_shared<Texture_mosaic>(Private_key(), width, height, halo_half);
}

Texture_mosaic::sptr Texture_mosaic::create(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo,
                                            Graphics_abstraction::Texture_wrap_mode wrap_mode) {
  // The halo is drawn from height / 2, so twice the larger height keeps both images whole and
  // apart: an image of 20 rows with a halo of 24 makes 48 rows, the halo starting at row 24. The
  // halo_half flag can stay false because it matters only to the packer, which init_from_glyph_
  // closes.
  const int height = halo ? 2 * std::max(image->height(), halo->height()) : image->height();
  auto mosaic = std::make_shared<Texture_mosaic>(Private_key(), image->width(), height, false);
  mosaic->init_from_glyph_(glyph, image, halo, wrap_mode);
  return mosaic;
}

Texture_mosaic::sptr Texture_mosaic::create(const Glyph_ptr& glyph, const Image_ptr& image,
                                            Graphics_abstraction::Texture_wrap_mode wrap_mode) {
  return create(glyph, image, nullptr, wrap_mode);
}

Texture_mosaic::sptr Texture_mosaic::create(int width, int height, bool halo_half, const std::string& json,
                                            const Image_ptr& font_image) {
  auto mosaic = create(width, height, halo_half);
  // Filling happens here and not in the constructor because add_font and on_glyph_added_ call
  // weak_from_this, which gives an empty pointer until a shared_ptr owns the mosaic.
  mosaic->init_from_texture_font_(font_image, json);
  return mosaic;
}

Texture_mosaic::sptr Texture_mosaic::create(const std::string& json, const Image_ptr& font_image) {
  // Without a font image both sides are 0, the rounding is skipped and init_from_texture_font_
  // throws. A 300 × 200 font image gets a 512 × 256 atlas while the flag is false; the image is
  // drawn unscaled and the spare space is left to the packer.
  int width = font_image ? font_image->width() : 0, height = font_image ? font_image->height() : 0;
  if (!s_non_power_of_two_textures_are_supported && width > 0 && height > 0) {
    width = power_of_two_above(width);
    height = power_of_two_above(height);
  }
  return create(width, height, false, json, font_image);
}

Texture_mosaic::Image_ptr Texture_mosaic::extract_texfont_image(const std::string& json) {
  return Texture_font_reader::extract_image(json);
}

void Texture_mosaic::init_from_texture_font_(const Image_ptr& font_image, const std::string& json) {
  // An image without pixels (undecodable, or an atlas above the image cap)
  // has no size to compare.
  if (!font_image || !font_image->has_data() || !image_->has_data() || font_image->width() > mosaic_width() ||
      font_image->height() > mosaic_height()) {
    Common::throw_exception(
        "Mosaic image is smaller than resource image",
        "void Kaldo_pelltide::Map_renderer::Texture_mosaic::init_from_texture_font_(const "
        "std::shared_ptr<Kaldo_pelltide::HAL::Image_ARGB_32>&, const string&)");
  }
  // The order is top, left, bottom, right. No pending rectangle is queued, since no texture exists
  // yet and the first prepare uploads the whole atlas.
  image_->draw_other_image_into_image(*font_image, 0, 0, font_image->height(), font_image->width());
  using Token = Common::JSON_iterator::JSON_token;
  Common::JSON_parser parser(json);
  if (parser.next_token() == Token::start_object) {
    // Only a "font" object at the top level is read. Other objects and arrays are skipped whole,
    // so that a field name nested inside them is not taken for one of this level.
    for (Token token = parser.next_token(); token == Token::field_name; token = parser.next_token()) {
      const bool font = parser.current_string() == "font";
      const Token value = parser.next_token();
      if (font && value == Token::start_object) read_font_(parser);
      else if (value == Token::start_object || value == Token::start_array) parser.skip_children();
    }
  }
  // Opens an empty row right under the font image, so the first packed glyph lands at x 0 there
  // instead of starting a fresh row at the indent. In an atlas of 1024 rows a font image of 1019
  // leaves it open and one of 1020 closes it.
  cursor_x_ = 0;
  cursor_y_ = row_bottom_ = font_image->height();
  accepting_ = font_image->height() < mosaic_height() - 4;
}

std::shared_ptr<Texture_font> Texture_mosaic::read_font_(Common::JSON_parser& parser) {
  const Texture_font_reader reader(mosaic_width(), mosaic_height());
  auto font = reader.read_font(
      parser, [this](Common::JSON_parser& p, const std::shared_ptr<Texture_font>& f) { read_character_(p, f); });
  add_font(font);
  return font;
}

// Unlike try_add_glyph this adds no border around the rectangles and queues no upload.
void Texture_mosaic::read_character_(Common::JSON_parser& parser, const std::shared_ptr<Texture_font>& font) {
  const Texture_font_reader reader(mosaic_width(), mosaic_height());
  // The font image lies at the atlas origin: rectangles stand as written.
  // Duplicates keep the first entry in either map; every glyph is placed.
  for (auto& [code, glyph] : reader.read_characters(parser, *font)) {
    font->characters.emplace(code, glyph);
    glyph_map_.emplace(glyph->name, glyph);
    on_glyph_added_(*glyph);
  }
}

int Texture_mosaic::mosaic_width() const { return image_->width(); }
int Texture_mosaic::mosaic_height() const { return image_->height(); }

// In an empty atlas 2048 wide, a 20 × 10 box goes to (4, 0), the next row would start at 18 and
// the cursor moves to 32. A 20 × 30 box then goes to (32, 0) and pushes the next row down to 38. A
// refusal changes no state, so a smaller box may still fit later.
bool Texture_mosaic::allocate_glyph_coords_(int w, int h, int& left, int& top) {
  const int atlas_width = mosaic_width();
  const float usable = halo_half_ ? float(mosaic_height()) / 2.0f : float(mosaic_height());
  // A glyph wider than a fresh row or reaching below the usable height would
  // be drawn and uploaded outside the atlas (or its halo copy outside the
  // halo half): refuse it, as a full atlas refuses.
  if (k_row_indent + w > atlas_width) return false;
  const bool no_row = cursor_x_ == -1 && cursor_y_ == -1;
  if (no_row || cursor_x_ + w + k_right_margin >= atlas_width) {
    // With a halo half in 1024 rows the usable height is 512: a new row starting at 470 takes a
    // box 38 high (470 + 38 + 4 = 512) and refuses one of 39.
    if (float(row_bottom_ + h + k_bottom_margin) > usable) return false;
    cursor_x_ = k_row_indent;
    cursor_y_ = row_bottom_;
    row_bottom_ += h + k_glyph_gap;
  } else {
    if (float(cursor_y_ + h + k_bottom_margin) > usable) return false;
    // The open row is the lowest one, so it can still grow for a taller glyph without running into
    // anything below it.
    if (cursor_y_ + h + k_glyph_gap - 1 >= row_bottom_) row_bottom_ = cursor_y_ + h + k_glyph_gap;
  }
  left = cursor_x_;
  top = cursor_y_;
  cursor_x_ += w + k_glyph_gap;
  return true;
}

// The box is sized from the image alone; the halo goes to the same column, half the atlas lower,
// which is why the packer keeps images out of the lower half.
bool Texture_mosaic::try_add_glyph(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo) {
  if (!accepting_ || (halo && !halo_half_)) return false;
  const int w = image->width(), h = image->height();
  int left = 0, top = 0;
  if (!allocate_glyph_coords_(w, h, left, top)) return false;
  const int atlas_height = mosaic_height();
  image_->draw_other_image_into_image(*image, top, left, top + h, left + w);
  // Rows are counted from the bottom because the texture is flipped on upload: 30 rows placed at
  // top 0 of 1024 give 1024 and 994. The entry shares the image, so its pixels must stay unchanged
  // until the next prepare, or the texture would differ from the CPU atlas.
  pending_updates_.push_back({image, atlas_height - top, left, atlas_height - (top + h), left + w});
  if (halo) {
    const int half = atlas_height / 2;
    const int halo_top = top + half;
    image_->draw_other_image_into_image(*halo, halo_top, left, halo_top + halo->height(), left + halo->width());
    pending_updates_.push_back(
        {halo, atlas_height - halo_top, left, atlas_height - (halo_top + halo->height()), left + halo->width()});
  }
  // The rectangle reaches 2 pixels into the gap so that linear sampling at
  // the quad's edge reads the transparent border.
  glyph->atlas_left = glyph->quad_left + float(left) - k_glyph_border;
  glyph->atlas_top = glyph->quad_top + float(top) - k_glyph_border;
  glyph->atlas_right = glyph->quad_right + float(left) + k_glyph_border;
  glyph->atlas_bottom = glyph->quad_bottom + float(top) + k_glyph_border;
  // The anchor moves with the image but not with the border: a 20 × 20 image anchored at (10, 10)
  // and placed at (32, 40) gets the rectangle x 30 to 54, y 38 to 62 and the anchor (42, 50).
  glyph->anchor_x += float(left);
  glyph->anchor_y += float(top);
  // A name already present keeps its first glyph, though the new one is still placed.
  // Textures_manager looks the name up under its write lock before storing, so it doesn't get here
  // with a name it can find.
  auto inserted = glyph_map_.emplace(glyph->name, glyph);
  (void)inserted;
  on_glyph_added_(*glyph);
  return true;
}

// Must run once per glyph, since it flips y in place and a second run would flip it back. With the
// rectangle x 30 to 54, y 38 to 62 and the anchor (42, 50) in 1024 rows, the quad spans -12 to 12
// both ways, atlas_bottom is 962, atlas_top 986, anchor_y 974 and the width 24, border included.
void Texture_mosaic::on_glyph_added_(Texture_glyph& glyph) {
  const float W = float(mosaic_width()), H = float(mosaic_height());
  // atlas_* hold the rectangle in atlas pixels, y down, at this point.
  const float min_x = glyph.atlas_left, min_y = glyph.atlas_top;
  const float max_x = glyph.atlas_right, max_y = glyph.atlas_bottom;
  // All inputs are copied first because the assignments below overwrite the same fields.
  const float ax = glyph.anchor_x, ay = glyph.anchor_y;
  glyph.tex_u0 = min_x / W;
  glyph.tex_u1 = max_x / W;
  glyph.tex_v0 = (H - max_y) / H;
  glyph.tex_v1 = (H - min_y) / H;
  glyph.quad_left = min_x - ax;
  glyph.quad_right = max_x - ax;
  glyph.quad_bottom = ay - max_y;
  glyph.quad_top = ay - min_y;
  glyph.atlas_bottom = H - max_y;
  glyph.atlas_top = H - min_y;
  glyph.anchor_y = H - ay;
  glyph.width = glyph.image_width = max_x - min_x;
  glyph.height = max_y - min_y;
  if (glyph.advance_x == -1.0f) glyph.advance_x = glyph.width;
  if (glyph.advance_y == -1.0f) glyph.advance_y = glyph.height;
  glyph.mosaic = weak_from_this();
}

void Texture_mosaic::init_from_glyph_(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo,
                                      Graphics_abstraction::Texture_wrap_mode wrap_mode) {
  if (image->width() != mosaic_width() || image->height() > mosaic_height()) {
    Common::throw_exception(
        "Mosaic image is smaller than resource image",
        "void Kaldo_pelltide::Map_renderer::Texture_mosaic::init_from_glyph_(const "
        "std::shared_ptr<Kaldo_pelltide::Map_renderer::Texture_glyph>&, const "
        "std::shared_ptr<Kaldo_pelltide::HAL::Image_ARGB_32>&, const "
        "std::shared_ptr<Kaldo_pelltide::HAL::Image_ARGB_32>&, Kaldo_pelltide::Graphics_abstraction::Texture_wrap_mode)");
  }
  const int width = mosaic_width(), height = mosaic_height();
  image_->draw_other_image_into_image(*image, 0, 0, image->height(), width);
  if (halo) image_->draw_other_image_into_image(*halo, height / 2, 0, height / 2 + halo->height(), halo->width());
  // The atlas is closed because its wrap mode may repeat the whole texture, and a second glyph
  // would show up in that repetition.
  accepting_ = false;
  wrap_mode_ = wrap_mode;
  glyph_map_.emplace(glyph->name, glyph);
  on_glyph_added_(*glyph);
  // Scaling comes after on_glyph_added_ and stretches the image instead of padding it, so a
  // repeated pattern still fills the texture edge to edge. A 300 × 20 atlas becomes 512 × 32,
  // while the glyph's atlas rectangle and sizes stay in the pixels from before scaling.
  if (!s_non_power_of_two_textures_are_supported) {
    const int pot_width = power_of_two_above(width), pot_height = power_of_two_above(height);
    // The glyph's texture coordinates are proportions: they survive the scaling.
    if (pot_width != width || pot_height != height) image_->scale(pot_width, pot_height);
  }
}

void Texture_mosaic::remove_glyph(const std::string& name) {
  // Only the name goes: the pixels stay in the atlas, so a caller still holding the glyph can go
  // on drawing it.
  glyph_map_.erase(name);
  for (auto& entry : font_map_) entry.second->remove_character(name);
}

void Texture_mosaic::remove_glyph(const Glyph_ptr& glyph) { remove_glyph(glyph->name); }

Texture_mosaic::Glyph_ptr Texture_mosaic::glyph(const std::string& name) const {
  auto found = glyph_map_.find(name);
  return found == glyph_map_.end() ? nullptr : found->second;
}

bool Texture_mosaic::has_glyph(const std::string& name) const { return glyph_map_.count(name) != 0; }

std::size_t Texture_mosaic::Glyph_name_hash_::operator()(const std::string& name) const noexcept {
  constexpr std::uint64_t k_multiplier = 0x9E3779B97F4A7C15ull;
  const char* bytes = name.data();
  std::size_t left = name.size();
  // Starting from the length separates names whose last words are equal once padded with zeros.
  std::uint64_t h = std::uint64_t(left) * k_multiplier;
  auto mix = [&](std::uint64_t word) {
    h = (h ^ word) * k_multiplier;
    h ^= h >> 29;
  };
  for (; left >= 8; bytes += 8, left -= 8) {
    std::uint64_t word;
    // memcpy reads the word without needing the bytes to be aligned. The result depends on byte
    // order, which is harmless as the hash serves only this in-memory map.
    std::memcpy(&word, bytes, sizeof word);
    mix(word);
  }
  if (left > 0) {
    std::uint64_t word = 0;
    // The last 1 to 7 bytes form one word: a name of 11 bytes gives one full word and a tail of 3.
    // Without the unsigned cast a byte above 127 could be sign-extended over the others.
    for (std::size_t i = 0; i < left; ++i) word |= std::uint64_t(static_cast<unsigned char>(bytes[i])) << (8 * i);
    mix(word);
  }
  // Folds the high half into the low one, so its bits still count where size_t has 32 bits or the
  // map uses only low bits.
  return std::size_t(h ^ (h >> 32));
}

std::vector<Texture_mosaic::Glyph_ptr> Texture_mosaic::glyphs() const {
  // Sorts pointers to the entries so that no name is copied; they stay valid because the map does
  // not change meanwhile.
  std::vector<const Glyph_map_::value_type*> entries;
  entries.reserve(glyph_map_.size());
  for (const auto& entry : glyph_map_) entries.push_back(&entry);
  std::sort(entries.begin(), entries.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
  std::vector<Glyph_ptr> all;
  all.reserve(entries.size());
  for (const auto* entry : entries) all.push_back(entry->second);
  return all;
}

std::shared_ptr<Texture_font> Texture_mosaic::font(const std::string& name) const {
  auto found = font_map_.find(name);
  return found == font_map_.end() ? nullptr : found->second;
}

bool Texture_mosaic::has_font(const std::string& name) const { return font_map_.count(name) != 0; }

std::vector<std::shared_ptr<Texture_font>> Texture_mosaic::fonts() const {
  std::vector<std::shared_ptr<Texture_font>> all;
  all.reserve(font_map_.size());
  for (const auto& entry : font_map_) all.push_back(entry.second);
  return all;
}

void Texture_mosaic::add_font(const std::shared_ptr<Texture_font>& font) {
  // The link back is weak because the mosaic owns its fonts, and two owning pointers would keep
  // both alive for ever.
  font->mosaic = weak_from_this();
  font_map_.emplace(font->name, font);
}

void Texture_mosaic::prepare(const std::shared_ptr<HAL::Device>& device) { apply_pending_updates_(device); }

// Queued rectangles are left alone: the next prepare uploads the whole image, which already
// contains them, and then clears the queue.
void Texture_mosaic::release_graphics_hardware_resources(const std::shared_ptr<HAL::Device>&) { texture_.reset(); }

void Texture_mosaic::apply_pending_updates_(const std::shared_ptr<HAL::Device>& device) {
  if (texture_) {
    if (!pending_updates_.empty()) {
      texture_->set_wrap_mode(wrap_mode_);
      texture_->bind(device, 0);
      for (const auto& update : pending_updates_) {
        // Left and flipped_bottom give the rectangle's lower-left corner, in the same bottom-up
        // rows as the glyphs' texture coordinates.
        texture_->load_sub_texture(device, update.image->get_sk_bitmap(), update.left, update.flipped_bottom,
                                   update.image->width(), update.image->height());
      }
    }
  } else {
    HAL::Texture_desc desc;
    desc.texture_type = 1;
    desc.pixel_format = Graphics_abstraction::Pixel_format::b8g8r8a8;
    desc.usage = 3;
    desc.wrap_mode = wrap_mode_;
    desc.mipmap_mode = Graphics_abstraction::Texture_mipmap_mode::none;
    desc.sampling_mode = Graphics_abstraction::Texture_sampling_mode::linear;
    desc.flip_on_upload = true;
    desc.render_target = false;
    desc.width = mosaic_width();
    desc.height = mosaic_height();
    desc.count = 1;
    // The whole atlas goes up: the pending rectangles are in it.
    texture_ = HAL::Texture::create(device, image_->get_sk_bitmap(), desc);
  }
  // Both branches end here, as a rectangle left in the queue would be uploaded again and would
  // keep its image alive.
  pending_updates_.clear();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
