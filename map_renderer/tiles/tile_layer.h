// Tile_layer: the base of every tiled layer. A derived layer fills the tiling
// scheme once at initialisation (under scheme_mutex_) and loads the bytes of
// requested tiles in its process_message_; this base chooses the level of
// detail, requests the missing tiles of the view in rings from the centre,
// withdraws requests that left the view, asks for parent tiles after
// failures, turns a few loaded tiles per frame into textures and draws them
// as fading quads. Made by derived layers' create, held by std::shared_ptr.
// Threads: prepare on the Pulse thread, draw on the GL thread, completions on
// dispatch workers or host threads, setters on host threads.
// Lock order: the dispatch queue's lock, then the tile mutex, then the scheme
// mutex or the map's release-list lock (never the reverse).
#pragma once

#include <atomic>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/mutex.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "map_renderer/layers/drawable_layer_2d.h"
#include "map_renderer/layers/image_modifiers.h"
#include "map_renderer/tiles/tile.h"
#include "map_renderer/tiles/tile_key.h"

class SkBitmap;

namespace Kaldo_pelltide {
namespace HAL {
class Tex_quad_shader_program;
}
namespace Map_renderer {

class Tile_layer : public Drawable_layer_2D, public Image_modifiers {
 public:
  // One level of detail; all values fixed at initialisation.
  struct Slod {
    std::int32_t level = 0;           // as the source names it
    double scale = 0;                 // scale denominator
    double resolution_x = 0;          // map units per pixel across
    double resolution_y = 0;          // map units per pixel down
    double inverse_resolution = 0;    // 1 / resolution
    double tile_width_units = 0;      // tile_width x resolution_x
    double tile_height_units = 0;     // tile_height x resolution_y
  };

  // The tiling scheme. Filled once by the derived layer's initialisation
  // under scheme_mutex_; read-only afterwards. Tile (row r, column c) of a
  // level covers x from origin.x + c x tile_width_units and y down from
  // origin.y - r x tile_height_units.
  struct Scache_info {
    std::int32_t tile_width = -1;   // pixels
    std::int32_t tile_height = -1;  // pixels
    std::int32_t dpi = 0;           // at which the tiles were rendered
    std::int32_t packet_size = 0;   // tiles per bundle side (cache layer only)
    double inverse_tile_width = 0;
    double inverse_tile_height = 0;
    // Upper-left corner of tile (0, 0) of every level; NaN until set.
    Geometry::Point_2D origin{std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::quiet_NaN()};
    // Requests and spans are clipped to it.
    Geometry::Envelope_2D full_extent;
    // Index 0 the coarsest; the index is the level number used everywhere.
    std::vector<Slod> levels;
    std::string tile_format_extension;  // cache layer only
  };

  // The span of one frame: an immutable snapshot kept by the frame and by
  // the requests made for it.
  class Tile_render_properties : public Drawable::Render_properties {
   public:
    // Whether the key is of this level and inside the span, or substitutes
    // (through its children, at any depth) for a tile that is.
    bool is_tile_key_valid(const Tile_key& key) const;

    Geometry::Envelope_2D extent;  // the map extent the span was made for
    std::int32_t column_min = 0, column_max = -1;  // inclusive; empty when min > max
    std::int32_t row_min = 0, row_max = -1;
    std::int32_t level = 0;
    // First and last column of the central world, and the columns one world
    // spans when folded (wrap-around only; 1 otherwise).
    std::int32_t world_first_column = 1, world_last_column = 1;
    std::int32_t world_column_count = 1;
    bool incomplete = true;
    // The view is far coarser than level 0: nothing requested or drawn.
    bool coarse = false;
    bool wrap_around = false;
    // Width of one world in map units when the properties were made (-1:
    // the map does not wrap).
    double world_width = -1;
  };

  // A request for one tile, posted to the map's dispatch thread. A derived
  // layer's process_message_ fills image and status (loaded or failed) and
  // hands the message to Tile_layer::process_message_.
  class Tile_request_message : public Layer_2D::Message {
   public:
    enum Status : std::int32_t { created = 0, requested = 1, loaded = 2, failed = 3 };

    static std::shared_ptr<Tile_request_message> create(const std::shared_ptr<Layer_2D>& layer, const Tile_key& key);
    Tile_request_message(const std::shared_ptr<Layer_2D>& layer, const Tile_key& key);

    // status lives in Layer_2D::Message.
    Tile_key key;
    std::shared_ptr<SkBitmap> image;
    // The span the request was made for: set for parent-tile requests and
    // whenever alternate requests are enabled.
    std::shared_ptr<Tile_render_properties> render_properties;
  };

  // A tile cell: x the column, y the row.
  struct Cell {
    std::int32_t x = 0;
    std::int32_t y = 0;
  };

  // Textures made per frame unless set otherwise (local caches use 2).
  static constexpr std::int32_t default_max_textures_per_frame = 3;

  ~Tile_layer() override;

  // --- Virtual operations, in slot order ----------------------------------

  void set_brightness(float value) override;
  void set_contrast(float value) override;
  void set_gamma(float value) override;
  // Group-visible, visible and with a positive effective opacity.
  bool render_properties_required() const override;
  bool check_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) override;
  // Pulse thread: chooses the level, builds the span, withdraws and posts
  // requests; whether the map must draw a new frame.
  bool prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
               const std::shared_ptr<Display_properties>& display) override;
  // GL thread: makes at most the per-frame number of textures and draws the
  // render list (and the tiles kept beneath it) as fading quads.
  void draw(const std::shared_ptr<HAL::Device>& device, const std::shared_ptr<Render_properties>& render_properties,
            const std::shared_ptr<Display_properties>& display) override;
  // Empties the fetch, process and texture lists and drops the program.
  void release_graphics_hardware_resources() override;
  // The scheme's full extent (copied under the scheme mutex by readers).
  const Geometry::Envelope_2D* full_extent() const override;
  // The level to draw for the view; -1 when the scheme has no levels.
  virtual int lod_compute(const Display_properties& display) const;
  void lock_drawable_to_map_binding_() override;
  void unlock_drawable_to_map_binding_() override;
  // Makes and initialises the textured-quad program once.
  void init_graphics_hardware_resources_(const std::shared_ptr<HAL::Device>& device) override;

 protected:
  // Told which requests were withdrawn (cleared: every tile was dropped).
  // Pulse thread, with the tile mutex possibly held. Does nothing here.
  virtual void on_cancel_requests_(const std::vector<Tile_key>& keys, bool cleared);

 public:
  // Whether the map must keep producing frames: the view is not covered yet
  // or tiles are still fading in.
  bool processing_() override;

  // --- For the host --------------------------------------------------------

  // The next prepare drops every tile.
  void clear_tiles();
  void set_buffer_expansion_factor(float factor) { buffer_expansion_factor_ = factor; }
  // Failed requests ask for their parent tile (service layers).
  void set_alternate_requests_enabled(bool enabled) { alternate_requests_enabled_ = enabled; }
  // 0 or less: no limit.
  void set_max_textures_per_frame(std::int32_t count);

  float brightness() const { return brightness_; }
  float contrast() const { return contrast_; }
  float gamma() const { return gamma_; }
  // The scheme; read without a lock once the layer is initialised.
  const Scache_info& tiling_scheme() const { return scheme_; }
  // The levels of detail, coarsest first (the map reads the finest).
  const std::vector<Slod>& levels_of_detail() const { return scheme_.levels; }

 protected:
  explicit Tile_layer(const std::shared_ptr<Spatial_reference_status_callback>& callback);

  // Drops textures and program to the map's release list; the fetch and
  // process lists stay.
  void on_unbind_from_map_() override;
  // The completion of a request: files the tile as loaded (clipping its
  // image to the full extent) or failed (queueing the parent request when
  // alternate requests are enabled). Late completions of withdrawn tiles
  // change nothing. Derived layers fill the message, then call this.
  void process_message_(const std::shared_ptr<Layer_2D::Message>& message) override;

  // --- Scheme arithmetic ---------------------------------------------------

  // False, out untouched, when level is not a level of the scheme.
  bool create_render_properties_(std::shared_ptr<Tile_render_properties>& out, const Geometry::Envelope_2D& extent,
                                 int level, bool coarse) const;
  void query_tile_span_within_(std::int32_t& column_min, std::int32_t& row_min, std::int32_t& column_max,
                               std::int32_t& row_max, const Geometry::Envelope_2D& extent, int level,
                               const Tile_render_properties& properties) const;
  // Nothing for a null envelope.
  void query_tile_extent_(Geometry::Envelope_2D* envelope, int level, std::int32_t row, std::int32_t column,
                          std::int32_t wrap_column, const Tile_render_properties& properties) const;
  // First and last column of the central world; nothing when either is null.
  void get_world_span_(std::int32_t* first, std::int32_t* last, int level) const;
  // The column folded into the world (the column itself without wrap-around).
  std::int32_t get_wrap_column_(std::int32_t column, const Tile_render_properties& properties) const;
  // Appends the cells of the properties' level the extent's corners fall in.
  void find_intersecting_tiles_(std::vector<Cell>& cells, const Geometry::Envelope_2D& extent,
                                const Tile_render_properties& properties) const;

  // The map's wrap-around as the last prepare saw it (set by prepare; tests
  // of the arithmetic set it directly).
  void set_world_(bool wrap_around, double world_width);

  // Guards the scheme while it is filled and whenever the full extent is copied.
  mutable Common::Mutex scheme_mutex_;
  // Read without it once filled: not annotated.
  Scache_info scheme_;
  // Hold back requests while the view moves; the cache layer sets it false
  // in its constructor.
  bool request_deferral_ = true;

 private:
  using Tile_map = std::map<Tile_key, std::shared_ptr<Tile>>;
  using Message_ptr = std::shared_ptr<Tile_request_message>;

  Geometry::Envelope_2D copy_full_extent_() const;
  double world_width_() const { return world_width_value_.load(); }
  bool wrap_around_() const { return wrap_around_value_.load(); }

  // Requests (Pulse thread).
  void send_alternate_tile_requests_(Common::Queued_thread* thread);
  bool clear_tiles_(Common::Queued_thread* thread);
  void cancel_tile_requests_(Common::Queued_thread* thread, const Tile_render_properties& properties);
  void clean_fetch_list_(std::vector<Tile_key>& keys, const Tile_render_properties& properties);
  bool clean_process_list_(const Tile_render_properties& properties);
  void request_missing_tiles_(Common::Queued_thread* thread, const std::shared_ptr<Tile_render_properties>& properties);
  // Requires tile_mutex_. Appends the message to post (posted after the
  // tile mutex is let go, so the queue's lock is never taken inside it).
  void send_tile_request_(std::vector<Message_ptr>& posts, const std::shared_ptr<Tile_render_properties>& properties,
                          std::int32_t row, std::int32_t column) PELLTIDE_REQUIRES(tile_mutex_);
  void send_tile_request_(std::vector<Message_ptr>& posts, const std::shared_ptr<Tile_render_properties>& properties,
                          const Tile_key& key) PELLTIDE_REQUIRES(tile_mutex_);
  // Requires tile_mutex_.
  std::shared_ptr<Tile> find_fetch_tile_(const Tile_key& key, bool wrap_around) PELLTIDE_REQUIRES(tile_mutex_);
  void queue_alternate_tile_requests_(const Tile_request_message& failed) PELLTIDE_REQUIRES(tile_mutex_);
  void clip_image_(Tile& tile);
  void release_tile_textures_(Tile_map& tiles);

  // Drawing (GL thread).
  bool init_program_(const std::shared_ptr<HAL::Device>& device);
  void generate_new_textures_(const std::shared_ptr<HAL::Device>& device, const Tile_render_properties& properties);
  bool get_render_list_(std::vector<std::shared_ptr<Tile>>& render_list,
                        std::multimap<std::int32_t, std::shared_ptr<Tile>>& fallback_tiles,
                        const Tile_render_properties& properties);
  void draw_tile_(const std::shared_ptr<HAL::Device>& device, const Tile& tile, const Geometry::Point_2D& origin);

  // Guards the four tile maps, the tiles' state and keys, clear_requested_
  // and max_textures_per_frame_.
  Common::Mutex tile_mutex_;
  std::map<Tile_key, Message_ptr> alternate_requests_ PELLTIDE_GUARDED_BY(tile_mutex_);
  Tile_map fetch_list_ PELLTIDE_GUARDED_BY(tile_mutex_);
  Tile_map process_list_ PELLTIDE_GUARDED_BY(tile_mutex_);
  Tile_map texture_list_ PELLTIDE_GUARDED_BY(tile_mutex_);
  bool clear_requested_ PELLTIDE_GUARDED_BY(tile_mutex_) = false;
  std::int32_t max_textures_per_frame_ PELLTIDE_GUARDED_BY(tile_mutex_) = default_max_textures_per_frame;

  // Pulse thread only.
  bool deferred_update_ = false;
  bool refresh_pending_ = false;

  // Set before first use.
  std::atomic<bool> alternate_requests_enabled_{false};
  std::atomic<float> buffer_expansion_factor_{1.0f};
  std::atomic<bool> wrap_around_value_{false};
  std::atomic<double> world_width_value_{-1};

  // Written by the drawing thread, read by the Pulse thread.
  std::atomic<bool> coverage_complete_{true};
  std::atomic<bool> fades_pending_{false};

  // Host threads write, the drawing thread reads.
  std::atomic<float> brightness_{0};
  std::atomic<float> contrast_{0};
  std::atomic<float> gamma_{0};

  // GL thread; also dropped by unbinding and release (under tile_mutex_).
  std::shared_ptr<HAL::Tex_quad_shader_program> program_;
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
