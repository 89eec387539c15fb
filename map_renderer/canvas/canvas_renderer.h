// Canvas_renderer: the base that gives canvas drawables their threads. A
// process-wide pool of "Loader <i>" threads (at most one per processor, made
// as needed, the pool made with the first renderer and ended with the last)
// runs the item loads of canvas layers; draw messages run on the map's
// dispatch workers. draw_image draws one canvas layer at once into a bitmap.
// Any thread; see each operation.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <vector>

#include "common/mutex.h"
#include "common/queued_thread.h"
#include "map_renderer/canvas/canvas_layer.h"

class SkBitmap;

namespace Kaldo_pelltide {
namespace Map_renderer {

class Canvas_draw_helper;
class Display_properties;

class Canvas_renderer : public std::enable_shared_from_this<Canvas_renderer> {
 public:
  // One layer's image of a pass cut into bands of rows, each drawn by its own
  // worker into its own bitmap, from its own loader or, for a layer whose
  // loads cannot run side by side, from the one loader whose items the band
  // that starts first hands out. The bitmap of the first band to finish
  // becomes the layer's image, into which every other band copies its rows
  // when done; the last band to finish goes on with it.
  struct Bands {
    // What a band draws of an item it is handed.
    using Entry = Canvas_layer::Item_data;
    // The entries handed to one band; ended once the loader's last item is
    // out. While its band draws, the band handing out waits for room when
    // this many entries are waiting (a band that has not started yet cannot
    // be waited for).
    struct Feed {
      static constexpr std::size_t k_waiting_entries = 8192;
      Common::Mutex mutex;
      std::condition_variable_any more;
      std::condition_variable_any room;
      std::vector<Entry> entries PELLTIDE_GUARDED_BY(mutex);
      bool ended PELLTIDE_GUARDED_BY(mutex) = false;
      // Its band takes entries (set when it starts, cleared when it fails).
      bool drawing PELLTIDE_GUARDED_BY(mutex) = false;
    };

    Bands(std::size_t count, bool one_loader)
        : feeds(one_loader ? count : 0), remaining(static_cast<int>(count)), count_(count) {}
    std::size_t count() const { return count_; }
    bool one_loader() const { return !feeds.empty(); }

    Common::Mutex image_mutex;
    // Set by the first band to finish.
    std::shared_ptr<SkBitmap> image PELLTIDE_GUARDED_BY(image_mutex);
    // Set by a band that drew an item, before it counts itself done.
    std::atomic<bool> drawn{false};
    // One per band when they share one loader, none otherwise.
    std::vector<Feed> feeds;
    // Taken by the band that runs the one loader.
    std::atomic<bool> loading{false};
    std::atomic<int> remaining;

   private:
    const std::size_t count_;
  };

  // Draws one layer of one pass, or one band of it (a dispatch worker runs it).
  class Draw_message : public Common::Queued_thread::Queued_thread_message {
   public:
    Draw_message(std::shared_ptr<Canvas_layer::Render_properties> pass, std::shared_ptr<Canvas_renderer> renderer,
                 std::shared_ptr<Canvas_layer> layer, std::size_t slice_index, std::shared_ptr<Bands> bands = nullptr,
                 std::size_t band_index = 0);
    ~Draw_message() override;
    // The renderer's draw_layer_; every exception is caught and dropped.
    void on_process_() override;

    const std::shared_ptr<Canvas_layer::Render_properties> pass;
    const std::shared_ptr<Canvas_renderer> renderer;
    const std::shared_ptr<Canvas_layer> layer;
    const std::size_t slice_index;
    // Null when one worker draws the whole layer.
    const std::shared_ptr<Bands> bands;
    const std::size_t band_index;
  };

  // Makes a layer fill an item queue (a loader thread runs it).
  class Item_load_message : public Common::Queued_thread::Queued_thread_message {
   public:
    Item_load_message(std::shared_ptr<Canvas_layer::Render_properties> pass, std::shared_ptr<Canvas_layer> layer,
                      std::shared_ptr<Canvas_layer::Item::Queue> queue);
    ~Item_load_message() override;
    // The layer's load_items_for_display_; every exception is caught and dropped.
    void on_process_() override;

    const std::shared_ptr<Canvas_layer::Render_properties> pass;
    const std::shared_ptr<Canvas_layer> layer;
    const std::shared_ptr<Canvas_layer::Item::Queue> queue;
  };

  // Joins the loader pool (making it when there is none).
  Canvas_renderer();
  // Leaves the pool; the last renderer ends it (its threads are joined).
  virtual ~Canvas_renderer();
  Canvas_renderer(const Canvas_renderer&) = delete;
  Canvas_renderer& operator=(const Canvas_renderer&) = delete;

  // Draws the layer now into a bitmap of the display's window (the layer's
  // items made on a loader); none when the layer is not drawable, visible or
  // opaque at all, when nothing was drawn, or on any failure.
  static std::shared_ptr<SkBitmap> draw_image(const std::shared_ptr<Canvas_layer>& layer,
                                              const Display_properties& display);

  // Living renderers and loader threads of the current pool (tests, reports).
  static int pool_use_count();
  static int loader_count();

 protected:
  // The layer's part of the pass; nothing here.
  virtual void draw_layer_(const Draw_message& message);

  // An idle loader, made when none is idle and fewer than the processors
  // exist; otherwise waits for one (holding the pool mutex). The caller
  // posts one Item_load_message to it.
  static Common::Queued_thread* get_loader_thread_();

  // Sets up the drawer for a layer of a pass: densities, anchors, the
  // selection highlight and the bitmap.
  static void setup_drawer_(Canvas_draw_helper& drawer, const Canvas_layer& layer,
                            const Canvas_layer::Render_properties& pass, const std::shared_ptr<SkBitmap>& bitmap);
  // What draw_items_ calls between items: progressive publishing.
  class Item_observer {
   public:
    virtual void item_drawn() = 0;

   protected:
    ~Item_observer() = default;
  };
  // The origin and clip the drawer stands at while items are drawn: at the
  // pass's first piece to begin with, then at each item's own.
  struct Item_place {
    Geometry::Point_2D origin;
    Geometry::Envelope_2D clip;
    Item_place(Canvas_draw_helper& drawer, const Canvas_layer::Render_properties& pass);
    void move_to(Canvas_draw_helper& drawer, const Geometry::Point_2D& item_origin,
                 const Geometry::Envelope_2D& item_clip, double wrap);
  };
  // Draws the queue's items until the end marker (origins, clips, symbols,
  // highlights), skipping them once the pass is canceled; whether an item
  // was drawn. Leaves the drawer's canvas at its first save level and
  // without bitmap.
  static bool draw_items_(Canvas_draw_helper& drawer, Canvas_layer::Item::Queue& queue,
                          const Canvas_layer::Render_properties& pass, Item_observer* observer);
  // After a failure: takes (and returns) items without waiting until the load
  // message finished, so that the loader never stays blocked on a full cache.
  static void drain_(Canvas_layer::Item::Queue& queue, const Item_load_message& load);
  // A 32-bit bitmap, cleared unless cleared is false; null when its pixels
  // cannot be had.
  static std::shared_ptr<SkBitmap> new_bitmap_(int width, int height, bool cleared = true);

 private:
  struct Pool_deleter {
    void operator()(Common::Queued_thread::Pool* pool) const;
  };

  static Common::Mutex ms_pool_mutex;
  static std::unique_ptr<Common::Queued_thread::Pool, Pool_deleter> ms_thread_pool PELLTIDE_GUARDED_BY(ms_pool_mutex);
  static int ms_pool_use_count PELLTIDE_GUARDED_BY(ms_pool_mutex);
};

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
