// Image_drawable: a drawable showing map images made on the CPU (the
// composed images of canvas layers, host images of service image layers)
// as 256-pixel square chunks, each uploaded as a texture on the GL thread
// and drawn as a textured quad. A container holds one resolution; after a
// change of resolution the old container stays beneath the new one until
// that is complete and faded in. Chunks are replaced one by one, so partial
// redraws touch only theirs.
//
// Images come in from workers and host threads, containers are made on the
// pulse thread, textures are made and drawn on the GL thread. Every member
// is guarded by the drawable mutex; chunk textures given up off the GL
// thread go to the bound map's release list, whose lock is taken inside the
// drawable mutex (never the other way).
#pragma once

#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "common/mutex.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "map_renderer/animation/fader.h"
#include "map_renderer/layers/drawable.h"
#include "map_renderer/layers/image_modifiers.h"
#include "hal/state/graphics_abstraction.h"

class SkBitmap;

namespace Kaldo_pelltide {
namespace HAL {
class Tex_quad_shader_program;
class Texture;
}  // namespace HAL
namespace Map_renderer {

// Two resolutions are the same when they differ by less than 2^-52 of the first.
bool same_resolution(double a, double b);

class Image_drawable : public Drawable, public Image_modifiers {
 public:
  // Side of a chunk in pixels: redraw areas and chunks share this grid.
  static constexpr int k_chunk_size = 256;

  // A chunk's key: ceil(centre / (256 × resolution)) per axis, so it depends
  // only on the map position. Ordered by row, then column.
  struct Chunk_index {
    std::int32_t column = 0;
    std::int32_t row = 0;
    bool operator<(const Chunk_index& other) const {
      return row != other.row ? row < other.row : column < other.column;
    }
  };

  // An envelope snapped outward to the chunk grid, with its pixel bounds.
  struct Quantized_envelope {
    Geometry::Envelope_2D envelope;
    std::int64_t pixel_xmin = 0;
    std::int64_t pixel_ymin = 0;
    std::int64_t pixel_xmax = 0;
    std::int64_t pixel_ymax = 0;
  };

  // The chunks of one resolution.
  class Image_container {
   public:
    struct Chunk {
      // 256 pixels square at the container resolution.
      Geometry::Envelope_2D envelope;
      // 256 × 256, 32-bit; dropped once uploaded.
      std::shared_ptr<SkBitmap> bitmap;
      // Null until uploaded (GL thread).
      std::shared_ptr<HAL::Texture> texture;
      // Its value is the chunk's opacity.
      Fader fader;
      // The pending-slice count of the merge that made it; 0 for a complete image.
      std::int32_t pending = 0;

      // True with a texture; makes it from the bitmap (dropping that) when
      // there is none; false with neither. GL thread.
      bool texturize(const std::shared_ptr<HAL::Device>& device);
    };
    using Chunk_map = std::map<Chunk_index, std::shared_ptr<Chunk>>;

    // Takes over the chunks of old whose centres lie in the envelope.
    static std::shared_ptr<Image_container> create(const Geometry::Envelope_2D& envelope, double resolution,
                                                   float fade_start, const std::shared_ptr<Image_container>& old);
    Image_container(const Geometry::Envelope_2D& envelope, double resolution, float fade_start);

    // Moves the chunks of old whose centres lie in this envelope (bounds
    // included) here, unless their key is taken (they are then dropped).
    void push_chunks_(Image_container& old);
    // With a map: removes every chunk whose centre lies outside keep (all
    // for an empty keep), its texture to the map's release list, and cuts
    // the envelope to keep. Nothing without a map.
    void dispose_chunks(Layer_host* map, const Geometry::Envelope_2D& keep);
    // Cuts the bitmap (its lower-left corner at origin) into chunks, each
    // opaque at once. False when none exists
    // afterwards; an allocation failure stops there.
    bool create_chunks(const SkBitmap& bitmap, const Geometry::Point_2D& origin);
    // Replaces the chunks of the bitmap's tiles (those at least half inside
    // it) whose centres lie in one of the envelopes, unless the chunk there
    // was made from a more complete image (a lower pending count) or there
    // is no map to release its texture to; new chunks fade in.
    bool merge_chunks(Layer_host* map, const SkBitmap& bitmap, const Geometry::Point_2D& origin,
                      const std::vector<Geometry::Envelope_2D>& envelopes, std::int32_t pending);
    // Steps the faders and draws the chunks meeting the view (GL thread);
    // whether a chunk is still fading in.
    bool draw(const std::shared_ptr<HAL::Device>& device, HAL::Tex_quad_shader_program& program,
              const Display_properties& display, Graphics_abstraction::Texture_sampling_mode sampling);
    // Every chunk's fader is at 1.
    bool faded_in() const;

    // The key of a chunk of that envelope; false when it has none (its
    // column or row is beyond 32 bits, or not finite).
    bool index_of(const Geometry::Envelope_2D& envelope, Chunk_index& index) const;
    const Chunk_map& chunks() const { return chunks_; }
    const Geometry::Envelope_2D& envelope() const { return envelope_; }
    double resolution() const { return resolution_; }
    float fade_start() const { return fade_start_; }
    std::int32_t pending_slices() const { return pending_slices_; }

   private:
    // Fills a new chunk from the bitmap's tile at (x0, y0); null when its
    // bitmap cannot be had.
    std::shared_ptr<Chunk> cut_(const SkBitmap& bitmap, const Geometry::Point_2D& origin, int x0, int y0) const;

    Chunk_map chunks_;
    Geometry::Envelope_2D envelope_;
    double resolution_;
    float fade_start_;
    std::int32_t pending_slices_ = INT32_MAX;
  };

  virtual ~Image_drawable();

  // Snaps e outward to the 256-pixel grid of resolution r.
  static Quantized_envelope quantize_envelope(const Geometry::Envelope_2D& e, double r);

  // Shows the bitmap (its lower-left corner at the envelope's, r map units
  // per pixel) in a new container instead of everything shown; false
  // when no chunk could be made.
  bool set_image(const SkBitmap& bitmap, const Geometry::Envelope_2D& envelope, double resolution);
  // Removes everything shown.
  void clear_image();

  bool check_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) override = 0;
  bool prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
               const std::shared_ptr<Display_properties>& display) override = 0;
  void draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Render_properties>& render_properties,
            const std::shared_ptr<Display_properties>& display) override = 0;
  // Drops the current container (with its textures) and the program (GL thread).
  void release_graphics_hardware_resources() override;
  // Makes the program once; the stored modifiers are not applied to it.
  void init_graphics_hardware_resources_(const std::shared_ptr<HAL::Device>& device) override;
  void lock_drawable_to_map_binding_() override;
  void unlock_drawable_to_map_binding_() override;
  // Throws Common::Exception "Drawable is bound to another map." when bound
  // to another map; adds one binding reference.
  void bind_drawable_to_map_(Layer_host* map) override;
  void unbind_drawable_from_map_() override;
  void set_brightness(float value) override;
  void set_contrast(float value) override;
  void set_gamma(float value) override;
  // The values the setters stored (0 before any).
  float brightness() const;
  float contrast() const;
  float gamma() const;

  // Whether the last draw left a chunk fading in.
  bool animating() const;
  // Copies of the containers' state for readers (tests, the drawable).
  std::shared_ptr<const Image_container> current_container() const;
  std::shared_ptr<const Image_container> previous_container() const;

 protected:
  Image_drawable();

  // Raises the owner's dirty flag.
  virtual void set_drawable_dirty_() = 0;
  // The last binding reference went; nothing here.
  virtual void on_remove_from_map_();

  // Merges the bitmap's chunks into the current container when it has this
  // resolution (the drawable's dirty flag then rises); false otherwise.
  bool merge_image_(const SkBitmap& bitmap, const Geometry::Envelope_2D& envelope, double resolution,
                    const std::vector<Geometry::Envelope_2D>& envelopes, std::int32_t pending);
  // A new current container for the envelope and resolution, taking over the
  // chunks inside it; after a change of resolution the old one (when it has
  // chunks) stays beneath and the new chunks show at once.
  void initialize_image_container_(const Geometry::Envelope_2D& envelope, double resolution);
  // Draws the containers at the opacity (through the map's offscreen buffer
  // below 1); GL thread.
  void draw_(const std::shared_ptr<HAL::Device>& device, std::shared_ptr<Display_properties> display, float opacity);
  // The current container's envelope; empty without one.
  Geometry::Envelope_2D current_envelope_() const;
  // Whether the current container exists with this resolution.
  bool current_has_resolution_(double resolution) const;

 private:
  // Guards every member below.
  mutable Common::Mutex mutex_;

  void dispose_all_() PELLTIDE_REQUIRES(mutex_);
  void release_binding_();

  bool animating_ PELLTIDE_GUARDED_BY(mutex_) = false;
  float brightness_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  float contrast_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  float gamma_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  Layer_host* map_ PELLTIDE_GUARDED_BY(mutex_) = nullptr;
  std::int32_t binding_count_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  std::shared_ptr<Image_container> current_container_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<Image_container> previous_container_ PELLTIDE_GUARDED_BY(mutex_);
  std::shared_ptr<HAL::Tex_quad_shader_program> quad_program_ PELLTIDE_GUARDED_BY(mutex_);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
