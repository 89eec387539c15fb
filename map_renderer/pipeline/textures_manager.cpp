#include "map_renderer/pipeline/textures_manager.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "cim_rasterizer/model/marker.h"
#include "common/exception.h"
#include "common/scoped_read_write_lock.h"
#include "geometry/core/point_2d.h"
#include "hal/image/image_argb_32.h"
#include "map_renderer/pipeline/default_texture_font.h"
#include "map_renderer/pipeline/simple_fill_styles.h"
#include "map_renderer/symbols/symbol_data_provider.h"
#include "map_renderer/pipeline/symbol_draw_helper_cpp.h"
#include "map_renderer/pipeline/texture_glyph.h"
#include "map_renderer/pipeline/texture_mosaic.h"
#include "map_renderer/pipeline/vector_pipeline.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

using Write_guard = Common::Write_lock_guard;
using Read_guard = Common::Read_lock_guard;

constexpr int k_shared_atlas_width = 2048;
constexpr int k_shared_atlas_height = 1024;
// Beyond its halo margins, a side longer than this gets an atlas of its own.
constexpr int k_max_packed_side = 127;
constexpr int k_packing_margin = 4;
// Atlases of texts: a label is wide, so they take wider glyphs than the
// shared atlases; power-of-two sides, so that no device needs them scaled.
constexpr int k_text_atlas_width = 1024;
constexpr int k_text_atlas_height = 512;  // doubled with a halo half
constexpr int k_max_packed_text_width = 511;
// The null fill style's image: 2 × 2 transparent pixels.
constexpr int k_null_fill_side = 2;

constexpr auto k_repeat = Graphics_abstraction::Texture_wrap_mode::repeat;

// Generations of every manager; 0 is never handed out, so an unused memo
// entry matches no manager.
std::atomic<std::uint64_t> s_last_generation{0};

std::uint64_t next_generation() { return s_last_generation.fetch_add(1, std::memory_order_relaxed) + 1; }

// Each thread's last hits, a few so that a thread building graphics of
// several looks in turn keeps each; an entry is chosen by the address of the
// asked name, which is the symbol's own cached name for symbol glyphs.
struct Look_up_memo {
  struct Entry {
    std::uint64_t generation = 0;
    std::string name;
    Textures_manager::Glyph_ptr glyph;
  };
  static constexpr std::size_t k_entries = 8;
  Entry entries[k_entries];

  Entry& entry_for(const std::string& name) {
    return entries[(reinterpret_cast<std::uintptr_t>(&name) >> 4) % k_entries];
  }
};
thread_local Look_up_memo t_look_up_memo;

bool gets_own_mosaic(Textures_manager::Storage_hint hint) { return int(hint) >= int(Textures_manager::own_mosaic); }

// The width code of a line glyph's name, computed in floating point; a width
// beyond the int range (or NaN) is clamped so that it converts.
int line_width_code(float width) {
  const double code = (std::ceil(2.0 * double(width)) * 0.5) * 10.0;
  if (!(code > double(std::numeric_limits<int>::min()))) return std::isnan(code) ? 0 : std::numeric_limits<int>::min();
  if (code >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return int(code);
}

}  // namespace

const std::string Textures_manager::s_default_texture_font_name = "Sys_default";

std::shared_ptr<Textures_manager> Textures_manager::create() {
  return std::make_shared<Textures_manager>(Private_key());
}

class Textures_manager::Change_guard_ {
 public:
  explicit Change_guard_(Textures_manager& manager) : manager_(manager), guard_(manager.lock_) {}
  ~Change_guard_() { manager_.generation_.store(next_generation(), std::memory_order_release); }
  Change_guard_(const Change_guard_&) = delete;
  Change_guard_& operator=(const Change_guard_&) = delete;

 private:
  Textures_manager& manager_;
  Write_guard guard_;  // let go after the destructor's body
};

Textures_manager::Textures_manager(Private_key) : generation_(next_generation()) {}

bool Textures_manager::initialize() {
  Change_guard_ guard(*this);
  if (mosaics_.empty()) default_font_ = add_new_mosaic_()->font(s_default_texture_font_name);
  return true;
}

std::string Textures_manager::simple_line_symbol_glyph_name(Simple_line_symbol_style style, float width) {
  return "slss_" + std::to_string(int(style)) + "_" + std::to_string(line_width_code(width));
}

std::string Textures_manager::simple_fill_symbol_glyph_name(Simple_fill_symbol_style style) {
  return "sfss_" + std::to_string(int(style));
}

Textures_manager::Glyph_ptr Textures_manager::find_glyph_(const std::string& name) const {
  if (name.empty()) {
    Common::throw_exception("Unique glyph name is empty",
                            "Kaldo_pelltide::Map_renderer::Texture_glyph::sptr "
                            "Kaldo_pelltide::Map_renderer::Textures_manager::find_glyph_(const string&) const");
  }
  if (adopted_) {
    for (const auto& mosaic : mosaics_) {
      if (auto glyph = mosaic->glyph(name)) return glyph;
    }
    return nullptr;
  }
  // The shared and texture-font atlases come first, then only atlases of one
  // glyph each, which the index finds without asking every one of them.
  for (std::size_t i = 0; i < front_count_; ++i) {
    if (auto glyph = mosaics_[i]->glyph(name)) return glyph;
  }
  const auto own = own_glyph_atlases_.find(name);
  if (own == own_glyph_atlases_.end()) return nullptr;
  const auto mosaic = own->second.lock();
  return mosaic ? mosaic->glyph(name) : nullptr;
}

Textures_manager::Font_ptr Textures_manager::find_texture_font_(const std::string& name) const {
  if (name.empty()) {
    Common::throw_exception("Texture font name is empty",
                            "Kaldo_pelltide::Map_renderer::Texture_font::sptr "
                            "Kaldo_pelltide::Map_renderer::Textures_manager::find_texture_font_(const string&) const");
  }
  for (const auto& mosaic : mosaics_) {
    if (auto font = mosaic->font(name)) return font;
  }
  return nullptr;
}

Textures_manager::Glyph_ptr Textures_manager::look_up_(const std::string& name) const {
  // A remembered hit stands for the locked look-up: no change has been
  // made since it was found, so find_glyph_ would find it again. A change
  // still in progress on another thread is as if it came after this look-up.
  auto& entry = t_look_up_memo.entry_for(name);
  if (entry.generation == generation_.load(std::memory_order_acquire) && entry.name == name) return entry.glyph;
  Read_guard guard(lock_);
  auto glyph = find_glyph_(name);
  if (glyph) {
    // Read under the lock: no change can come between it and the find.
    entry.generation = generation_.load(std::memory_order_relaxed);
    entry.name = name;
    entry.glyph = glyph;
  }
  return glyph;
}

Textures_manager::Glyph_ptr Textures_manager::store_new_(const Glyph_ptr& glyph, const Image_ptr& image,
                                                         const Image_ptr& halo, Storage_hint hint) {
  Change_guard_ guard(*this);
  if (auto stored = find_glyph_(glyph->name)) return stored;
  return store_glyph_(glyph, image, halo, hint);
}

Textures_manager::Glyph_ptr Textures_manager::store_glyph_(const Glyph_ptr& glyph, const Image_ptr& image,
                                                           const Image_ptr& halo, Storage_hint hint) {
  const int margins = 2 * Vector_pipeline::selection_size_in_pixels() + k_packing_margin;
  const bool too_high = image->height() - margins > k_max_packed_side;
  if (hint == text_atlas && !too_high && image->width() - margins <= k_max_packed_text_width &&
      store_text_glyph_(glyph, image, halo)) {
    return glyph;
  }
  if (hint == text_atlas || gets_own_mosaic(hint) || image->width() - margins > k_max_packed_side || too_high) {
    store_own_glyph_(glyph, image, halo);
    return glyph;
  }
  for (const auto& mosaic : mosaics_) {
    if (mosaic == open_text_atlases_[0] || mosaic == open_text_atlases_[1]) continue;  // texts only
    if (mosaic->accepting() && mosaic->try_add_glyph(glyph, image, halo)) return glyph;
  }
  // A glyph that does not fit a fresh shared atlas either gives null; the
  // new atlas stays for the glyphs after it.
  return add_new_mosaic_()->try_add_glyph(glyph, image, halo) ? glyph : nullptr;
}

void Textures_manager::store_own_glyph_(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo) {
  auto mosaic = Texture_mosaic::create(glyph, image, halo, k_repeat);
  mosaic->set_manager(weak_from_this());
  mosaics_.push_back(mosaic);
  own_glyph_atlases_[glyph->name] = mosaic;
}

bool Textures_manager::store_text_glyph_(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo) {
  auto& open = open_text_atlases_[halo ? 1 : 0];
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!open) {
      open = Texture_mosaic::create(k_text_atlas_width, halo ? 2 * k_text_atlas_height : k_text_atlas_height,
                                    halo != nullptr);
      open->set_manager(weak_from_this());
      mosaics_.push_back(open);
    }
    if (open->try_add_glyph(glyph, image, halo)) {
      own_glyph_atlases_[glyph->name] = open;
      return true;
    }
    // Full: it stays for its texts and goes with the last of them.
    open.reset();
  }
  return false;
}

std::shared_ptr<Texture_mosaic> Textures_manager::add_new_mosaic_() {
  auto mosaic = Texture_mosaic::create(k_shared_atlas_width, k_shared_atlas_height, true, c_default_texfont_json,
                                       Texture_mosaic::extract_texfont_image(c_default_texfont_json));
  mosaic->set_manager(weak_from_this());
  mosaics_.push_front(mosaic);
  ++front_count_;
  return mosaic;
}

Textures_manager::Glyph_ptr Textures_manager::get_symbol_glyph(const std::string& name,
                                                               Symbol_data_provider* provider, Storage_hint hint) {
  if (auto glyph = look_up_(name)) return glyph;
  if (!provider) return nullptr;
  const int sel = Vector_pipeline::selection_size_in_pixels();
  int symbol_id = -1;
  bool made = false;
  float anchor_x = 0, anchor_y = 0, width = 0, height = 0;
  Geometry::Point_2D glyph_min, glyph_max;
  Image_ptr image = provider->get_symbol_data(symbol_id, anchor_x, anchor_y, made, glyph_min, glyph_max, width,
                                              height, sel, 0);
  if (!image || !image->has_data()) return nullptr;
  Image_ptr halo;
  if (provider->symbol_supports_halo()) {
    halo = image->clone();
    halo->convert_to_halo(float(sel));
  }
  auto glyph = Texture_glyph::create(name, glyph_min, glyph_max, Geometry::Point_2D(anchor_x, anchor_y), int(width),
                                     int(height));
  return store_new_(glyph, image, halo, hint);
}

Textures_manager::Glyph_ptr Textures_manager::get_symbol_glyph(const std::string& name,
                                                               const std::shared_ptr<Cim_rasterizer::Marker>& marker,
                                                               float scale, Geometry_type type, Storage_hint hint) {
  if (auto glyph = look_up_(name)) return glyph;
  if (!marker) return nullptr;
  Geometry::Envelope_2D envelope = marker->get_envelope();
  envelope.scale(scale);
  const float envelope_width = envelope.is_empty() ? 0.0f : float(envelope.xmax - envelope.xmin);
  const float envelope_height = envelope.is_empty() ? 0.0f : float(envelope.ymax - envelope.ymin);
  const int halo_room = 2 * Vector_pipeline::selection_size() + 2;
  const int extra_width = type == Geometry_type::point ? halo_room : 0;
  const int extra_height = type == Geometry_type::point || type == Geometry_type::line ? halo_room : 0;
  Geometry::Point_2D anchor, glyph_min, glyph_max;
  Image_ptr image = Symbol_draw_helper_cpp().create_symbol_image(marker, envelope_width, envelope_height, anchor,
                                                                 glyph_min, glyph_max, extra_width, extra_height);
  if (!image) return nullptr;
  // A line or area texture is one period repeated edge to edge: its glyph is
  // the whole image. The marker image's one-pixel border would shorten every
  // period by two pixels and cut its edges off.
  if (type != Geometry_type::point) {
    glyph_min = Geometry::Point_2D(0, 0);
    glyph_max = Geometry::Point_2D(image->width(), image->height());
  }
  auto glyph = Texture_glyph::create(name, glyph_min, glyph_max, anchor, image->width(), image->height());
  if (type == Geometry_type::line && !enhance_line_texture_with_halo_(Simple_line_symbol_style::solid, image)) {
    return nullptr;
  }
  return store_new_(glyph, image, nullptr, type == Geometry_type::point ? hint : own_mosaic);
}

Textures_manager::Glyph_ptr Textures_manager::get_line_glyph(Simple_line_symbol_style style, float width) {
  const std::string name = simple_line_symbol_glyph_name(style, width);
  if (auto glyph = look_up_(name)) return glyph;
  // The name keeps the asked style and width.
  if (!(width > 0)) {
    style = Simple_line_symbol_style::null;
    width = 0;
  }
  Geometry::Point_2D anchor, glyph_min, glyph_max;
  Image_ptr image = Symbol_draw_helper_cpp().create_line_image(width, style, anchor, glyph_min, glyph_max);
  if (!image) return nullptr;
  auto glyph = Texture_glyph::create(name, glyph_min, glyph_max, anchor, image->width(), image->height());
  // Stored even when the halo step failed: the pattern still draws.
  enhance_line_texture_with_halo_(style, image);
  return store_new_(glyph, image, nullptr, own_mosaic);
}

Textures_manager::Glyph_ptr Textures_manager::get_fill_glyph(Simple_fill_symbol_style style) {
  const std::string name = simple_fill_symbol_glyph_name(style);
  if (auto glyph = look_up_(name)) return glyph;
  const int index = int(style);
  if (index < 0 || index >= c_simple_fill_style_count) return nullptr;
  Image_ptr image = style == Simple_fill_symbol_style::null
                        ? HAL::Image_ARGB_32::create(k_null_fill_side, k_null_fill_side)
                        : HAL::Image_ARGB_32::create(std::string(c_simple_fill_styles[index]));
  if (!image || !image->has_data()) return nullptr;
  auto glyph = Texture_glyph::create(name, image->width(), image->height());
  std::vector<std::uint8_t> bytes(std::size_t(image->byte_count()));
  image->copy_pixel_data(bytes.data(), bytes.size());
  glyph->plain = std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0xFF; });
  return store_new_(glyph, image, nullptr, own_mosaic);
}

bool Textures_manager::enhance_line_texture_with_halo_(Simple_line_symbol_style style, Image_ptr& image) {
  auto doubled = HAL::Image_ARGB_32::create(image->width(), 2 * image->height());
  if (!doubled->has_data()) return false;
  // A new image is transparent: the null style leaves its upper half so.
  if (style != Simple_line_symbol_style::null) doubled->copy_other_image_data_into_image(*image, 0);
  const int pattern_bytes = image->byte_count();
  if (!image->convert_to_halo(float(Vector_pipeline::selection_size_in_pixels()))) return false;
  doubled->copy_other_image_data_into_image(*image, pattern_bytes);
  image = doubled;
  return true;
}

void Textures_manager::release_symbol_glyph(const std::string& name) {
  Change_guard_ guard(*this);
  auto glyph = find_glyph_(name);
  if (!glyph) return;
  auto mosaic = glyph->mosaic.lock();
  if (!mosaic) return;
  mosaic->remove_glyph(name);
  const auto own = own_glyph_atlases_.find(name);
  if (own != own_glyph_atlases_.end() && own->second.lock() == mosaic) own_glyph_atlases_.erase(own);
}

void Textures_manager::hold_symbol_glyph(const std::string& name) {
  Common::Mutex_lock lock(uses_mutex_);
  ++glyph_uses_[name];
}

void Textures_manager::let_go_symbol_glyph(const std::string& name) {
  Common::Mutex_lock lock(uses_mutex_);
  const auto found = glyph_uses_.find(name);
  if (found == glyph_uses_.end()) return;
  if (--found->second > 0) return;
  glyph_uses_.erase(found);
  release_symbol_glyph(name);
}

void Textures_manager::adopt_mosaic(const std::shared_ptr<Texture_mosaic>& mosaic) {
  Change_guard_ guard(*this);
  mosaic->set_manager(weak_from_this());
  mosaics_.push_back(mosaic);
  // Its glyphs may share names with others: look-ups ask every atlas in order from now on.
  adopted_ = true;
}

Textures_manager::Font_ptr Textures_manager::create_texture_font(const std::string& json, const Image_ptr& image) {
  auto mosaic = Texture_mosaic::create(json, image);
  if (!mosaic) return nullptr;
  {
    Change_guard_ guard(*this);
    mosaic->set_manager(weak_from_this());
    mosaics_.push_front(mosaic);
    ++front_count_;
  }
  const auto fonts = mosaic->fonts();
  return fonts.empty() ? nullptr : fonts.front();
}

Textures_manager::Font_ptr Textures_manager::get_texture_font(const std::string& name, bool use_default) {
  Read_guard guard(lock_);
  auto font = find_texture_font_(name);
  return font || !use_default ? font : default_font_;
}

bool Textures_manager::has_texture_font(const std::string& name) { return get_texture_font(name, false) != nullptr; }

bool Textures_manager::prepare(const std::shared_ptr<HAL::Device>& device) {
  // No new generation: uploads and dropping atlases that hold no glyph
  // change nothing a look-up finds, so the threads' hits outlive frames.
  Write_guard guard(lock_);
  for (const auto& mosaic : mosaics_) {
    if (mosaic->has_glyphs()) mosaic->prepare(device);
  }
  // An atlas dropped here frees its texture when its last holder lets go.
  std::size_t index = 0;
  for (auto it = mosaics_.begin(); it != mosaics_.end();) {
    if ((*it)->has_glyphs() || *it == open_text_atlases_[0] || *it == open_text_atlases_[1]) {
      ++it;
      ++index;
      continue;
    }
    if (index < front_count_) --front_count_;  // the front atlases precede the rest
    it = mosaics_.erase(it);
  }
  return true;
}

bool Textures_manager::init_graphics_hardware_resources(const std::shared_ptr<HAL::Device>&) { return true; }

void Textures_manager::release_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device) {
  // Workers may add glyphs while the map is paused: the list is read under the lock.
  Read_guard guard(lock_);
  for (const auto& mosaic : mosaics_) mosaic->release_graphics_hardware_resources(device);
}

void Textures_manager::realloc_graphics_hardware_resources(const std::shared_ptr<HAL::Device>&) {}

std::vector<std::shared_ptr<Texture_mosaic>> Textures_manager::mosaics() const {
  Read_guard guard(lock_);
  return std::vector<std::shared_ptr<Texture_mosaic>>(mosaics_.begin(), mosaics_.end());
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
