// Canvas_drawable: the drawable of a run of consecutive canvas layers. On
// every pulse it decides what to redraw (the changed areas and the strips
// that entered the view on the 256-pixel chunk grid, or everything), merges
// the work into a waiting pass or cancels passes that left the view, and
// posts one draw message per layer to the map's dispatch thread. Workers
// draw the layers (their items made on loader threads) into the pass's
// image sandwich, whose flattened image the image drawable shows.
//
// prepare_, cancel_drawing_, purge_queue_ and merge_render_properties_ run
// on the pulse thread, draw_layer_ on dispatch workers, draw on the GL
// thread. Lock order: the drawable mutex, then a pass mutex, then a
// sandwich mutex; the image drawable mutex and the layers' update mutexes
// are taken alone.
#pragma once

#include <atomic>
#include <limits>
#include <list>
#include <memory>
#include <utility>
#include <vector>

#include "common/mutex.h"
#include "geometry/core/envelope_2d.h"
#include "map_renderer/canvas/canvas_layer.h"
#include "map_renderer/canvas/canvas_renderer.h"
#include "map_renderer/canvas/image_drawable.h"

namespace Kaldo_pelltide {
namespace Common {
class Message_queue;
}
namespace Map_renderer {

class Canvas_drawable : public Image_drawable, public Canvas_renderer {
  struct Private_key {
    explicit Private_key() = default;
  };

 public:
  // Made shared: draw messages hold it through its weak self reference.
  static std::shared_ptr<Canvas_drawable> create();
  explicit Canvas_drawable(Private_key);
  // Releases one binding reference of each layer, then the layers and passes.
  ~Canvas_drawable() override;

  // True when any layer verifies against the map's spatial reference.
  bool check_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& map_spatial_reference) override;
  // One pulse (prepare_); whether something shown changed or a chunk still
  // fades in.
  bool prepare(std::shared_ptr<Drawable::Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
               const std::shared_ptr<Display_properties>& display) override;
  // The image at full opacity: layer opacities are in the sandwich.
  void draw(const std::shared_ptr<HAL::Device>& device,
            const std::shared_ptr<Drawable::Render_properties>& render_properties,
            const std::shared_ptr<Display_properties>& display) override;
  // Whether a listed pass is new or drawing.
  bool processing_() override;

  // The layers, bottom first; index i is slice i of every pass. Filled by
  // the map's layer manager under the map lock, before the first pulse.
  std::vector<std::shared_ptr<Canvas_layer>>& canvas_layers() { return canvas_layers_; }
  float render_pixels_per_inch() const { return render_pixels_per_inch_; }
  void set_render_pixels_per_inch(float pixels_per_inch) { render_pixels_per_inch_ = pixels_per_inch; }

  // The strips of the new view n that the old view o does not cover: the
  // whole of n when n does not meet o shrunk by 64 pixels, else the parts
  // below, above, left and right of o that are wider and higher than 64
  // pixels (strips that come out inside-out are dropped).
  static std::vector<Geometry::Envelope_2D> chop_enevelope_(const Geometry::Envelope_2D& new_envelope,
                                                            const Geometry::Envelope_2D& old_envelope,
                                                            double resolution);

  // The listed passes (tests, reports).
  std::vector<std::shared_ptr<Canvas_layer::Render_properties>> render_queue() const;

 protected:
  void set_drawable_dirty_() override;
  void on_remove_from_map_() override;
  void draw_layer_(const Draw_message& message) override;

  void prepare_(Common::Queued_thread& dispatch_thread, const std::shared_ptr<Display_properties>& display);
  // Cancels the passes none of whose areas meets keep (every pass not done
  // for an empty keep), then drops the canceled and done ones.
  void cancel_drawing_(const Geometry::Envelope_2D& keep);
  // Drops the canceled and done passes from the list.
  void remove_finished_passes_() PELLTIDE_REQUIRES(render_queue_mutex_);
  // Removes this drawable's draw messages of canceled passes from the queue.
  void purge_queue_(Common::Message_queue& queue);
  // Whether a pass not canceled draws at this resolution.
  bool drawing_at_scale_(double resolution);
  // Offers the pass to each listed one (true at the first that takes it);
  // lists it when none does (false).
  bool merge_render_properties_(const std::shared_ptr<Canvas_layer::Render_properties>& pass);
  // The full envelope of the last listed pass not canceled, else the
  // envelope of the current image, else empty.
  Geometry::Envelope_2D get_processed_envelope_();

 private:
  class Publisher;

  // How many bands a layer's part of the pass is cut into: 1 for a
  // progressive layer or one that draws whole, else one per two processors
  // (a loader and a worker each), at most 8, each band at least 64 of the
  // rows that the pass's areas touch.
  static std::size_t band_count_(const Canvas_layer& layer, const Canvas_layer::Render_properties& pass);
  // Band index of count: an equal share of the chunk rows that the pass's
  // areas touch (none without areas).
  static void band_rows_(const Canvas_layer::Render_properties& pass, std::size_t count, std::size_t index, int& top,
                         int& bottom);
  // Ends every feed of the bands: the loading band's last act, also when it fails.
  static void end_feeds_(Bands& bands);
  // A band that failed takes no more entries.
  static void stop_feed_(Bands::Feed& feed);
  // Moves the drawer to the entry's origin and clip and draws its symbols.
  static void draw_entry_(Canvas_draw_helper& drawer, Item_place& place, const Bands::Entry& entry,
                          const Canvas_layer::Render_properties& pass);
  // The band that runs the one load: takes the queue's items to the end
  // marker, draws those that reach its own band (own) and hands the others
  // to the bands they reach (band_ys: each band's map y range), then ends
  // the feeds; whether it drew an item. Leaves the drawer without bitmap.
  static bool hand_out_items_(Canvas_draw_helper& drawer, Canvas_layer::Item::Queue& queue,
                              const Canvas_layer::Render_properties& pass, Bands& bands, std::size_t own,
                              const std::vector<std::pair<double, double>>& band_ys);
  // Another band: draws what it is handed until its feed ends; whether it
  // drew an item. Leaves the drawer without bitmap.
  static bool draw_fed_items_(Canvas_draw_helper& drawer, const Canvas_layer::Render_properties& pass,
                              Bands::Feed& feed);
  // A band's bitmap, drawn: the first band to finish makes it the layer's
  // image and clears the rows no band gives, every other band copies its
  // rows into that image.
  static void put_band_(Bands& bands, const Canvas_layer::Render_properties& pass, std::size_t band,
                        const std::shared_ptr<SkBitmap>& bitmap);

  // Guards render_queue_.
  mutable Common::Mutex render_queue_mutex_;
  std::list<std::shared_ptr<Canvas_layer::Render_properties>> render_queue_ PELLTIDE_GUARDED_BY(render_queue_mutex_);
  // Set by the layer manager before the first pulse; then read only.
  std::vector<std::shared_ptr<Canvas_layer>> canvas_layers_;
  // Pulse thread only.
  double last_resolution_ = std::numeric_limits<double>::quiet_NaN();
  float render_pixels_per_inch_ = std::numeric_limits<float>::quiet_NaN();
  std::atomic<bool> dirty_{false};
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
