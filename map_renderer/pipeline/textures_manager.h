// Textures_manager: the store of every glyph and texture font of one map. It
// keeps them in texture mosaics: shared 2048 × 1024 atlases that also carry
// the built-in font, texture-font atlases, and single-glyph atlases for
// repeated patterns and wide images. It makes the images of simple line dash
// patterns and simple fill hatches itself, and of symbols through their data
// provider or the CPU symbol drawing. Glyphs are asked for on any thread
// (each thread remembers its last hits until the store next changes);
// prepare and the GPU release run on the GL thread. Owned by std::shared_ptr
// (made only by create).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "common/mutex.h"
#include "common/read_write_lock.h"
#include "map_renderer/pipeline/geometry_type.h"
#include "map_renderer/symbols/symbol_styles.h"

namespace Kaldo_pelltide {
namespace Cim_rasterizer {
class Marker;
}
namespace HAL {
class Device;
class Image_ARGB_32;
}  // namespace HAL
namespace Map_renderer {

class Symbol_data_provider;
class Texture_font;
class Texture_glyph;
class Texture_mosaic;

class Textures_manager : public std::enable_shared_from_this<Textures_manager> {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  using sptr = std::shared_ptr<Textures_manager>;
  using Glyph_ptr = std::shared_ptr<Texture_glyph>;
  using Image_ptr = std::shared_ptr<HAL::Image_ARGB_32>;
  using Font_ptr = std::shared_ptr<Texture_font>;

  // Where a glyph is stored: packed into a shared atlas when it is small
  // enough, or in a single-glyph atlas of its own with repeat wrapping. Any
  // value from packed below own_mosaic behaves as packed, any value from it up
  // as own_mosaic. text_atlas: packed among other texts, in atlases that hold
  // only texts and are dropped once their last text is released (a text too
  // large for them gets an atlas of its own).
  enum Storage_hint : int { text_atlas = -1, packed = 0, own_mosaic = 2 };

  // "Sys_default": the built-in texture font every shared atlas carries.
  static const std::string s_default_texture_font_name;

  // A manager with no atlas; initialize adds the first.
  static sptr create();
  explicit Textures_manager(Private_key);

  // Adds the first shared atlas and takes its "Sys_default" as the default
  // font, when there is no atlas yet; true.
  bool initialize();

  // The glyph of that name; when there is none, made from the provider's
  // image (with a halo copy when the provider supports halos) and stored.
  // Null when missing and the provider is null or yields no image, or when
  // the glyph fits no atlas. Every glyph getter throws
  // std::shared_ptr<Common::Exception> "Unique glyph name is empty" for an
  // empty name, and passes on the exceptions of Texture_mosaic::create.
  Glyph_ptr get_symbol_glyph(const std::string& name, Symbol_data_provider* provider, Storage_hint hint);
  // The same, made from a CIM marker drawn at scale (pixels per point) with
  // room for halos: points are packed as the hint says, lines get their halo
  // in the lower half of a doubled image, both lines and areas get an atlas
  // of their own. Null when no image results.
  Glyph_ptr get_symbol_glyph(const std::string& name, const std::shared_ptr<Cim_rasterizer::Marker>& marker,
                             float scale, Geometry_type type, Storage_hint hint);
  // The dash pattern of a simple line style at a width (a width of 0 or less
  // draws the null pattern, whatever the style), its halo in the lower half,
  // in an atlas of its own.
  Glyph_ptr get_line_glyph(Simple_line_symbol_style style, float width);
  // The pattern of a simple fill style, in an atlas of its own; null for a
  // style outside 0 to 7.
  Glyph_ptr get_fill_glyph(Simple_fill_symbol_style style);

  // "slss_<style>_<width code>", the width code being the width raised to
  // the next multiple of 0.5, times ten, truncated (1 gives 10, 1.2 gives 15).
  static std::string simple_line_symbol_glyph_name(Simple_line_symbol_style style, float width);
  // "sfss_<style>".
  static std::string simple_fill_symbol_glyph_name(Simple_fill_symbol_style style);

  // Removes the glyph from its mosaic: the first release removes it for
  // everybody, a later get makes it anew. Throws as the getters for an empty name.
  void release_symbol_glyph(const std::string& name);
  // Glyphs shared by name between symbols of one look: each user holds the
  // name once (before getting the glyph) and lets go of it when it draws
  // another; the last let-go releases the glyph. Letting go of a name not
  // held does nothing. Any thread.
  void hold_symbol_glyph(const std::string& name);
  void let_go_symbol_glyph(const std::string& name);
  // Takes the mosaic into the list (at the back) and makes itself its manager.
  void adopt_mosaic(const std::shared_ptr<Texture_mosaic>& mosaic);

  // Adds an atlas made from the texture font document and its image, at the
  // front; returns its first font in name order, null when it holds none.
  // Passes on the exceptions of Texture_mosaic::create.
  Font_ptr create_texture_font(const std::string& json, const Image_ptr& image);
  // The texture font of that name, front atlas first; a miss gives the
  // default font with use_default, else null. Both throw
  // std::shared_ptr<Common::Exception> "Texture font name is empty" for an empty name.
  Font_ptr get_texture_font(const std::string& name, bool use_default);
  bool has_texture_font(const std::string& name);
  // The first shared atlas's "Sys_default"; null before initialize.
  const Font_ptr& default_font() const { return default_font_; }

  // GL thread: uploads the pending changes of every atlas that holds glyphs,
  // then drops the atlases without glyphs; true.
  bool prepare(const std::shared_ptr<HAL::Device>& device);
  bool init_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device);
  // GL thread: drops the GPU texture of every atlas; the next prepare
  // uploads them whole.
  void release_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device);
  void realloc_graphics_hardware_resources(const std::shared_ptr<HAL::Device>& device);

  // A copy of the atlas list, front first.
  std::vector<std::shared_ptr<Texture_mosaic>> mosaics() const;

  // The state of the store: a new value with every change that may alter
  // what a glyph look-up finds, never the value of another state of this or
  // any other manager. A glyph found while the value was v is there as long
  // as the value is v.
  std::uint64_t generation() const { return generation_.load(std::memory_order_acquire); }

 private:
  // The caller holds lock_. Front first; both throw for an empty name.
  Glyph_ptr find_glyph_(const std::string& name) const;
  Font_ptr find_texture_font_(const std::string& name) const;
  // The first step of get-or-make: the look-up under the read lock, or a
  // hit the calling thread found before and no change has touched since.
  Glyph_ptr look_up_(const std::string& name) const;
  // The write lock over a change that may alter what a look-up finds (a
  // glyph stored or released, an atlas added): a new generation is taken
  // before the lock is let go, also when the change throws.
  class Change_guard_;
  // The last steps: under the write lock, the glyph another thread stored
  // meanwhile, else this one stored.
  Glyph_ptr store_new_(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo, Storage_hint hint);
  // Write lock held.
  Glyph_ptr store_glyph_(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo, Storage_hint hint);
  // Write lock held: a new shared atlas with its own built-in font, at the front.
  std::shared_ptr<Texture_mosaic> add_new_mosaic_();
  // Write lock held: the glyph packed into the open text atlas of its kind
  // (with or without a halo half), or into a new one; false when it fits no
  // fresh text atlas either.
  bool store_text_glyph_(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo);
  // Write lock held: the glyph in a closed atlas of its own, at the back.
  void store_own_glyph_(const Glyph_ptr& glyph, const Image_ptr& image, const Image_ptr& halo);
  // Doubles the pattern image: the pattern (transparent for the null style)
  // above, its halo below. False when either step fails.
  static bool enhance_line_texture_with_halo_(Simple_line_symbol_style style, Image_ptr& image);

  mutable Common::Read_write_lock lock_;
  // Guarded by lock_, as is every mosaic in it: shared and texture-font
  // atlases at the front, single-glyph atlases at the back.
  std::deque<std::shared_ptr<Texture_mosaic>> mosaics_;
  // Guarded by lock_: how many atlases at the front of mosaics_ are shared or
  // texture-font atlases; behind them, until an atlas is adopted, stand only
  // atlases of one glyph each and text atlases, every glyph of them under its
  // name here (an entry may outlive its glyph: the atlas is asked again).
  std::size_t front_count_ = 0;
  std::unordered_map<std::string, std::weak_ptr<Texture_mosaic>> own_glyph_atlases_;
  // Guarded by lock_: the text atlases still taking texts, without and with
  // a halo half; kept in mosaics_ while open even when they hold no glyph.
  std::shared_ptr<Texture_mosaic> open_text_atlases_[2];
  bool adopted_ = false;
  Font_ptr default_font_;  // set once by initialize
  // Written under the write lock by note_change_, read anywhere. Values come
  // from one process-wide count and are never reused, by this manager or any
  // other, so a thread's remembered hit is valid exactly while the
  // generation it was found under is current.
  std::atomic<std::uint64_t> generation_;
  // Taken before lock_ when both are: a count reaches 0 and its glyph goes
  // in one step, so a user holding the name meanwhile finds or remakes it.
  Common::Mutex uses_mutex_;
  std::unordered_map<std::string, int> glyph_uses_ PELLTIDE_GUARDED_BY(uses_mutex_);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
