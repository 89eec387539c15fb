// Canvas_layer: the base of the layers drawn on the CPU (type canvas: feature
// layers, the canvas graphics layer). A canvas layer does not draw itself: on
// a loader thread it posts draw items for the areas of one render pass into an
// item queue, from which a consumer thread draws them. Runs of consecutive
// canvas layers share one Canvas_drawable. Any thread (see each operation).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "common/message_queue.h"
#include "common/mutex.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/core/point_2d.h"
#include "map_renderer/layers/drawable.h"
#include "map_renderer/layers/layer_2d.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/view/time_extent.h"

namespace Kaldo_pelltide {
namespace Geometry {
class Geometry;
class Spatial_reference;
}  // namespace Geometry
namespace Map_renderer {

class Display_properties;

class Canvas_layer : public Layer_2D {
 public:
  // Bit 1: the layer starts a new canvas drawable; bit 2: no following canvas
  // layer joins the layer's drawable.
  enum Drawable_break : int { none = 0, start_new = 1, end_after = 2 };

  // What a draw item carries: a geometry part with the symbols to draw it with.
  struct Item_data {
    // The map point drawn at the pass's device anchor (the pass's centre
    // point moved into the world copy of the item's piece); NaN, NaN on reset.
    Geometry::Point_2D origin;
    // The drawing is clipped to it; an empty one clips nothing.
    Geometry::Envelope_2D clip_envelope;
    // The part to draw, in map units; null marks the end of items.
    std::shared_ptr<Geometry::Geometry> geometry;
    // CIM symbols with their overrides, drawn in list order.
    Symbol::Symbol_overrides symbols;
    // The selection highlight surrounds the symbol's fill.
    bool fill_halo = false;
    // Drawn with the selection highlight.
    bool selected = false;
  };

  // One draw item. Items are recycled through their queue's cache; an item
  // without geometry ends a layer's items.
  class Item : public Common::Message_queue::Message, public Item_data {
   public:
    class Queue;

    Item();
    ~Item() override;

    // Back to the reset values of Item_data; drops the geometry and the symbols.
    void reset();
  };

  // What one render pass draws: its resolution, scale and bitmap, the areas to
  // draw (with their pieces in the central world copy), the time extent and
  // the pass state. Made on the pulse thread and then read by loaders and
  // workers: only the state changes after publication (under mutex_; readers
  // may poll it without the mutex).
  class Render_properties : public Drawable::Render_properties {
   public:
    class Image_sandwich;
    enum class State : int { new_pass = 0, drawing = 1, canceled = 2, done = 3 };
    // Redraw areas covering this share of the view become the whole view
    // (partial redraws and merged waiting passes alike).
    static constexpr double k_full_redraw_share = 0.75;
    // Areas within this many pixels of the view's edge count as leaving it:
    // kept areas of a merge must be wider and higher, and a partial redraw
    // keeps the passes meeting the view shrunk by it.
    static constexpr double k_keep_margin_pixels = 128;
    // An area of the pass in the central world copy and the origin items of
    // that area are drawn relative to.
    using Piece = std::pair<Geometry::Envelope_2D, Geometry::Point_2D>;

    Render_properties();
    ~Render_properties() override;

    // Stores the wrap width (≤ 0 or NaN: no wrap-around), the full envelope,
    // the centre point and the areas, and rebuilds the pieces: each area
    // moved by whole world widths so that its xmin lies in the central world,
    // plus its copy one world to the left when it then crosses the world's
    // right edge; every piece's origin is the centre point moved likewise.
    void set_envelope_information_(std::vector<Geometry::Envelope_2D> envelopes,
                                   const Geometry::Envelope_2D& full_envelope,
                                   const Geometry::Point_2D& centre_point, double wrap_width);
    // Cancels a new pass, or a drawing one when drawing_side is false (the
    // drawing side always passes false); whether it was canceled now.
    bool set_canceled(bool drawing_side);
    // new → drawing; false (nothing changes) when canceled or done.
    bool begin_drawing_();
    // drawing → done.
    void set_done_();
    State state() const { return static_cast<State>(state_.load()); }
    // A quick read for producers and consumers between items.
    bool is_canceled() const { return state() == State::canceled; }

    // Map rotation of the display, degrees; 0 by default.
    double rotation() const { return rotation_; }
    void set_rotation(double degrees) { rotation_ = degrees; }
    // Map units per pixel of the pass bitmap; NaN by default.
    double resolution() const { return resolution_; }
    void set_resolution(double units_per_pixel) { resolution_ = units_per_pixel; }
    // Map scale of the pass; NaN by default.
    double scale() const { return scale_; }
    void set_scale(double scale) { scale_ = scale; }
    // Width of one world copy in map units, 0 without wrap-around; NaN until
    // set_envelope_information_.
    double wrap_width() const { return wrap_width_; }
    // Pixel position of the centre point inside the bitmap; NaN by default.
    const Geometry::Point_2D& device_anchor() const { return device_anchor_; }
    void set_device_anchor(const Geometry::Point_2D& anchor) { device_anchor_ = anchor; }
    // The map point shown at the device anchor; 0, 0 by default.
    const Geometry::Point_2D& centre_point() const { return centre_point_; }
    // The envelope the pass bitmap covers exactly; empty by default.
    const Geometry::Envelope_2D& full_envelope() const { return full_envelope_; }
    // Bitmap size in pixels; 0 by default.
    int width() const { return width_; }
    int height() const { return height_; }
    void set_size(int width, int height) {
      width_ = width;
      height_ = height;
    }
    const std::shared_ptr<Geometry::Spatial_reference>& spatial_reference() const { return spatial_reference_; }
    void set_spatial_reference(const std::shared_ptr<Geometry::Spatial_reference>& reference) {
      spatial_reference_ = reference;
    }
    const std::vector<Piece>& pieces() const { return pieces_; }
    // The areas to draw in this pass, in map units.
    const std::vector<Geometry::Envelope_2D>& envelopes() const { return envelopes_; }
    // Unbounded by default.
    const Time_extent& time_extent() const { return time_extent_; }
    void set_time_extent(const Time_extent& extent) { time_extent_ = extent; }
    // Finished images are merged into the image shown instead of replacing it.
    bool merge_mode() const { return merge_mode_; }
    void set_merge_mode(bool on) { merge_mode_ = on; }
    // The per-layer images of the pass; null for a pass drawn on demand.
    // Replaced only by merge_, on the pulse thread, while the pass is new
    // (no worker reads it yet).
    const std::shared_ptr<Image_sandwich>& sandwich() const { return sandwich_; }
    void set_sandwich(const std::shared_ptr<Image_sandwich>& sandwich) { sandwich_ = sandwich; }

    // Takes a newer pass's areas, bitmap and sandwich into this waiting one
    // (pulse thread): only while this pass is new and both sandwiches have as
    // many slices; false (nothing changes) otherwise. Kept areas are those
    // parts of this pass's areas inside the newer full envelope wider and
    // higher than 128 pixels; when they and the newer areas cover 75% of the
    // newer full envelope, that envelope alone is drawn. Resolution, scale,
    // rotation, time extent and layers stay this pass's. Takes this pass's
    // mutex, then the sandwiches' (the only order).
    bool merge_(Render_properties& newer);

   private:
    // Set on the pulse thread before the pass is published.
    double rotation_ = 0;
    double resolution_ = std::numeric_limits<double>::quiet_NaN();
    double scale_ = std::numeric_limits<double>::quiet_NaN();
    double wrap_width_ = std::numeric_limits<double>::quiet_NaN();
    Geometry::Point_2D device_anchor_{std::numeric_limits<double>::quiet_NaN(),
                                      std::numeric_limits<double>::quiet_NaN()};
    Geometry::Point_2D centre_point_{0, 0};
    Geometry::Envelope_2D full_envelope_;
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<Geometry::Spatial_reference> spatial_reference_;
    std::vector<Piece> pieces_;
    std::vector<Geometry::Envelope_2D> envelopes_;
    Time_extent time_extent_;
    std::shared_ptr<Image_sandwich> sandwich_;
    bool merge_mode_ = false;

    // Guards the transitions of state_; state_ is also read without it.
    mutable Common::Mutex mutex_;
    std::atomic<int> state_{static_cast<int>(State::new_pass)};
  };

  ~Canvas_layer() override;

  // Requests a redraw of an area: when the envelope is not empty, the layer is
  // bound and visible and the map scale lies in its scale range, merges it
  // into the pending redraw area (under the update mutex). Ignored otherwise.
  // Any thread; a derived layer may call it under its own locks, the update
  // mutex is taken last. Throws std::bad_weak_ptr when no shared pointer owns
  // the layer.
  void update(const Geometry::Envelope_2D& envelope);
  // Takes the pending redraw area and leaves it empty (the drawable's pulse).
  Geometry::Envelope_2D take_update_envelope_();

  // The full extent when it has an area (xmax > xmin and ymax > ymin), else null.
  const Geometry::Envelope_2D* full_extent() const override;
  // Clears the scaled picture markers and stores the value.
  void set_render_pixels_per_inch(float pixels_per_inch) override;

  // Whether the layer has anything to load; true here.
  virtual bool is_drawable_() const;
  // How the drawable may cut a pass of the layer into bands of rows drawn
  // side by side: not at all (one worker draws it), each band with a load of
  // its own (loads of the layer can run at once), or the items of one load
  // handed out to the bands. Own loads here.
  enum class Banding { none, own_loads, one_load };
  virtual Banding banding_() const { return Banding::own_loads; }
  // Called on every pulse before anything else, so that a derived layer can
  // post data requests to the map's dispatch thread; does nothing here.
  virtual void request_data_(Common::Queued_thread& thread, const std::shared_ptr<Display_properties>& display);
  // Posts the layer's items for the pass's pieces into the queue and ends
  // them with the end-of-items marker on every path (hold an Item::Queue::Signal
  // first). Runs on a loader thread while a consumer takes the items; should
  // stop early once the pass is canceled.
  virtual void load_items_for_display_(Item::Queue& queue,
                                       const std::shared_ptr<Render_properties>& render_properties) = 0;

  // The map scale at which symbols are drawn at their own size; 0 (none) by
  // default.
  double reference_scale() const { return reference_scale_.load(); }
  void set_reference_scale(double scale) { reference_scale_.store(scale); }
  // True when the effective render pixels per inch (the layer's when above
  // 0, else the process-wide value) is below 240.
  bool antialias() const;
  // Width of the selection outline in points: the bound map's, else 7.
  float selection_size() const;

  int drawable_break() const { return drawable_break_.load(); }
  // Stores the flags; when they changed and the layer is bound, the map
  // regroups its canvas layers into drawables on the next pulse.
  void set_drawable_break(int flags);
  // Redraw while the map moves and merge partial redraws into the image
  // shown; true by default. Switching it off also switches off progressive
  // updates. A change regroups the map's drawables.
  bool continuous_render() const { return continuous_render_.load(); }
  void set_continuous_render(bool continuous);
  // Publish the partial drawing every half second while the layer draws;
  // false by default. Switching it on switches continuous rendering on.
  bool progressive_update() const { return progressive_update_.load(); }
  void set_progressive_update(bool progressive);
  // An update held back by the drawable until the map stops moving or the
  // resolution settles. Read and written by the pulse thread only.
  bool redraw_pending() const { return redraw_pending_; }
  void set_redraw_pending(bool pending) { redraw_pending_ = pending; }
  // Whether the layer draws by the display's time extent; false here.
  virtual bool time_aware_() const;

  // Whether a selected item drawn with the symbol has its highlight round
  // the symbol's fill: a fill without a visible outline, or a CIM symbol
  // whose highlight is of the fill (type 1).
  static bool highlights_fill_(const Symbol& symbol);
  // Whether a, or a copy of it shifted by whole world widths towards the
  // central world, meets b (no copies when world_width is not above 0).
  static bool envelope_intersects_(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b,
                                   double world_width);

 protected:
  explicit Canvas_layer(const std::shared_ptr<Spatial_reference_status_callback>& callback);

  // A copy of the bound map's display properties; null while unbound.
  // Throws std::bad_weak_ptr when no shared pointer owns the layer.
  std::shared_ptr<Display_properties> get_display_properties_() const;
  // Map units per symbol unit (point) at the current display: units per
  // pixel × ratio × effective pixels per inch ÷ points conversion factor,
  // ratio = reference scale ÷ display scale within 0.01 … 15 (1 when either
  // is not above 0); 0 while unbound.
  double get_fringe_scale_() const;
  // Whether the envelope meets the visible bounds grown by a symbol's extent
  // around its anchor (points), in any world copy when the layer and the
  // display wrap around; false while unbound.
  bool envelope_intersects_display_(const Geometry::Envelope_2D& envelope,
                                    const Geometry::Envelope_2D& symbol_envelope) const;
  // A picture marker with an image, scaled by the layer's render pixels per
  // inch over the process-wide value (size, anchors and offsets), made once
  // per source symbol until the render resolution changes; every other
  // symbol, or any symbol when the layer has no own resolution, unchanged.
  std::shared_ptr<Symbol> scale_picture_marker_(const std::shared_ptr<Symbol>& symbol);
  // Set by the derived layer (on initialization).
  void set_full_extent_(const Geometry::Envelope_2D& extent);
  // The layer's render pixels per inch when above 0, else the process-wide value.
  double effective_pixels_per_inch_() const;
  // The reference scale ÷ the map scale, within 0.01 … 15; 1 when either is
  // not above 0. Symbol sizes are multiplied by it.
  double reference_ratio_(double map_scale) const;

 private:
  // Guards update_envelope_.
  Common::Mutex update_mutex_;
  Geometry::Envelope_2D update_envelope_ PELLTIDE_GUARDED_BY(update_mutex_);
  // Guards marker_cache_ (keys compared by pointer value).
  Common::Mutex marker_cache_mutex_;
  std::map<std::shared_ptr<Symbol>, std::shared_ptr<Symbol>> marker_cache_ PELLTIDE_GUARDED_BY(marker_cache_mutex_);
  std::atomic<double> reference_scale_{0};
  // Set by the derived layer before it is shared with other threads.
  Geometry::Envelope_2D full_extent_;
  // Written by the host, read by the map's layer manager and the pulse thread.
  std::atomic<int> drawable_break_{none};
  std::atomic<bool> continuous_render_{true};
  std::atomic<bool> progressive_update_{false};
  // Pulse thread only.
  bool redraw_pending_ = false;

  // Makes the bound map rebuild its drawables; nothing while unbound.
  void rebuild_drawables_();
};

// The queue one layer's items of one render pass travel through: a cache of
// 20 reusable items and the message queue from producer (a loader) to
// consumer. Made as a shared object per layer and pass and shared by both.
class Canvas_layer::Item::Queue {
 public:
  // The bounded pool of the queue's items: at most 20 are in flight.
  class Cache {
   public:
    static constexpr int k_item_count = 20;

    // Makes the 20 items in their reset state.
    Cache();
    ~Cache();
    Cache(const Cache&) = delete;
    Cache& operator=(const Cache&) = delete;

    // A free item; blocks while all 20 are in flight. Never null.
    std::shared_ptr<Item> get_next_available_item();
    // Returns an item (reset, its geometry and symbols released) and wakes
    // a waiting producer.
    void add_item(const std::shared_ptr<Item>& item);

   private:
    // Guards items_ and waiting_; item_available_ waits on it.
    Common::Mutex mutex_;
    // Signalled when an item returns while a producer waits.
    std::condition_variable_any item_available_;
    std::vector<std::shared_ptr<Item>> items_ PELLTIDE_GUARDED_BY(mutex_);
    int waiting_ PELLTIDE_GUARDED_BY(mutex_) = 0;
  };

  // Scoped: its destructor posts the end-of-items marker (a free item posted
  // untouched), on every exit path of the producer.
  class Signal {
   public:
    explicit Signal(Queue& queue) : queue_(queue) {}
    ~Signal();
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

   private:
    Queue& queue_;
  };

  Queue();
  ~Queue();
  Queue(const Queue&) = delete;
  Queue& operator=(const Queue&) = delete;

  Cache& cache() { return cache_; }
  Common::Message_queue& message_queue() { return message_queue_; }
  // Hands an item to the consumer.
  void post_message(const std::shared_ptr<Item>& item) { message_queue_.post_message(item); }
  // The next posted item; null when not waiting and none is posted.
  std::shared_ptr<Item> get_item(bool wait);

  // The map y range of the pass rows its consumer draws (every row by
  // default). The consumer clips to them: a producer may leave out what
  // cannot reach them. Set before the producer starts.
  void set_band(double ymin, double ymax) {
    band_ymin_ = ymin;
    band_ymax_ = ymax;
  }
  bool banded() const { return band_ymin_ > -std::numeric_limits<double>::infinity() ||
                               band_ymax_ < std::numeric_limits<double>::infinity(); }
  double band_ymin() const { return band_ymin_; }
  double band_ymax() const { return band_ymax_; }
  // Whether something spanning map y ymin … ymax can reach the band.
  bool meets_band(double ymin, double ymax) const { return ymax >= band_ymin_ && ymin <= band_ymax_; }

  // How far around its geometry any item's symbols can ink, in map units
  // about 0, 0; empty (unknown) by default. A producer that knows it sets it
  // before its first item; the consumer reads it after taking one.
  void set_item_reach(const Geometry::Envelope_2D& reach) { item_reach_ = reach; }
  const Geometry::Envelope_2D& item_reach() const { return item_reach_; }

 private:
  Cache cache_;
  Common::Message_queue message_queue_;
  Geometry::Envelope_2D item_reach_;
  double band_ymin_ = -std::numeric_limits<double>::infinity();
  double band_ymax_ = std::numeric_limits<double>::infinity();
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
