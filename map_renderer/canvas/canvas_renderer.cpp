/*
 * Draws canvas layers with two threads at work: a loader fills a queue with items, and the drawing
 * thread takes them out and paints them into a bitmap. The loader pool is static state under
 * ms_pool_mutex, counted up by each constructor and down by each destructor. draw_image shows the
 * whole path: it describes the pass, posts an Item_load_message, sets up a drawer and runs
 * draw_items_ until an item without geometry ends the stream. Once a load is posted, the queue has
 * to be emptied, by draw_items_ or, after an exception, by drain_.
 */
#include "map_renderer/canvas/canvas_renderer.h"

#include <cmath>
#include <exception>
#include <string>
#include <thread>
#include <utility>

#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/canvas_draw_helper.h"
#include "map_renderer/view/display_properties.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Set only inside a renderer's destructor, so that static destruction at
// process exit never deletes the pool, whose threads may be gone by then.
// Guarded by ms_pool_mutex.
bool g_canvas_renderer_pool_deletion_permitted = false;

}  // namespace

Common::Mutex Canvas_renderer::ms_pool_mutex;
std::unique_ptr<Common::Queued_thread::Pool, Canvas_renderer::Pool_deleter> Canvas_renderer::ms_thread_pool;
// Moves only in the constructor and destructor. A pool can outlast a count of 0 when a loader
// thread dropped the last renderer.
int Canvas_renderer::ms_pool_use_count = 0;

// With the flag off the pointer is let go and the pool stays allocated, so only a reset made
// inside the destructor ends it.
void Canvas_renderer::Pool_deleter::operator()(Common::Queued_thread::Pool* pool) const {
  if (g_canvas_renderer_pool_deletion_permitted) delete pool;
}

// --- Messages -------------------------------------------------------------------

Canvas_renderer::Draw_message::Draw_message(std::shared_ptr<Canvas_layer::Render_properties> pass_,
                                            std::shared_ptr<Canvas_renderer> renderer_,
                                            std::shared_ptr<Canvas_layer> layer_, std::size_t slice_index_,
                                            std::shared_ptr<Bands> bands_, std::size_t band_index_)
    : pass(std::move(pass_)),
      renderer(std::move(renderer_)),
      layer(std::move(layer_)),
      slice_index(slice_index_),
      bands(std::move(bands_)),
      band_index(band_index_) {}

Canvas_renderer::Draw_message::~Draw_message() = default;

void Canvas_renderer::Draw_message::on_process_() {
  // The drawable cancels a failed pass itself; nothing leaves the message.
  try {
    if (renderer) renderer->draw_layer_(*this);
  } catch (...) {
  }
}

Canvas_renderer::Item_load_message::Item_load_message(std::shared_ptr<Canvas_layer::Render_properties> pass_,
                                                      std::shared_ptr<Canvas_layer> layer_,
                                                      std::shared_ptr<Canvas_layer::Item::Queue> queue_)
    : pass(std::move(pass_)), layer(std::move(layer_)), queue(std::move(queue_)) {}

Canvas_renderer::Item_load_message::~Item_load_message() = default;

void Canvas_renderer::Item_load_message::on_process_() {
  // The layer's Signal has posted the end marker on the way out.
  try {
    // Without a layer or queue nothing is loaded and no end marker comes, so nobody may wait on
    // such a queue.
    if (layer && queue) layer->load_items_for_display_(*queue, pass);
  } catch (...) {
  }
}

// --- The loader pool --------------------------------------------------------------

Canvas_renderer::Canvas_renderer() {
  Common::Mutex_lock guard(ms_pool_mutex);
  // Tests the pointer and not the count, because a pool may have survived its last renderer. It
  // comes before the increment: if making the pool throws, no destructor runs for this object, and
  // the count must not have moved.
  if (!ms_thread_pool) ms_thread_pool.reset(new Common::Queued_thread::Pool());
  ++ms_pool_use_count;
}

Canvas_renderer::~Canvas_renderer() {
  Common::Mutex_lock guard(ms_pool_mutex);
  g_canvas_renderer_pool_deletion_permitted = true;
  // A loader dropping the last renderer would wait for itself: the pool then
  // stays for the next renderer.
  if (--ms_pool_use_count == 0 && !(ms_thread_pool && ms_thread_pool->has_calling_thread())) {
    // The condition counts down for each renderer and looks at the thread only at 0. With two
    // renderers, the first destructor goes from 2 to 1 and leaves the pool, the second reaches 0
    // and ends it here.
    ms_thread_pool.reset();
  }
  g_canvas_renderer_pool_deletion_permitted = false;
}

int Canvas_renderer::pool_use_count() {
  Common::Mutex_lock guard(ms_pool_mutex);
  return ms_pool_use_count;
}

int Canvas_renderer::loader_count() {
  Common::Mutex_lock guard(ms_pool_mutex);
  return ms_thread_pool ? ms_thread_pool->thread_count() : 0;
}

// Below the processor count it asks without waiting and adds a thread when none is idle; at the
// limit it waits. On 4 processors an empty pool gives n = 0, gets "Loader 0" and is asked again.
// The result is null only when there is no pool.
Common::Queued_thread* Canvas_renderer::get_loader_thread_() {
  Common::Mutex_lock guard(ms_pool_mutex);
  if (!ms_thread_pool) return nullptr;
  for (;;) {
    const int n = ms_thread_pool->thread_count();
    Common::Queued_thread* thread = ms_thread_pool->get_thread(n >= Common::Thread::get_processor_count());
    if (thread != nullptr) return thread;
    ms_thread_pool->add_thread(new Common::Queued_thread("Loader " + std::to_string(n)));
  }
}

void Canvas_renderer::draw_layer_(const Draw_message&) {}

// --- Drawing items ----------------------------------------------------------------

std::shared_ptr<SkBitmap> Canvas_renderer::new_bitmap_(int width, int height, bool cleared) {
  auto bitmap = std::make_shared<SkBitmap>();
  bitmap->setConfig(SkBitmap::kARGB_8888_Config, width, height);
  // Cleared, the bitmap starts transparent.
  if (!bitmap->allocPixels(cleared)) return nullptr;
  return bitmap;
}

void Canvas_renderer::setup_drawer_(Canvas_draw_helper& drawer, const Canvas_layer& layer,
                                    const Canvas_layer::Render_properties& pass,
                                    const std::shared_ptr<SkBitmap>& bitmap) {
  const float own = layer.render_pixels_per_inch();
  const double p = own > 0 ? own : pixels_per_inch();
  const double f = p / points_conversion_factor();
  // The y scale is negative because map y grows upwards and bitmap rows grow downwards.
  drawer.set_device_scale(f, -f);
  // f is pixels per point and the resolution map units per pixel, so the product is map units per
  // point. With a density of 144, a conversion factor of 72 and a resolution of 5, f is 2 and the
  // value 10.
  drawer.set_geom_units_per_point(f * pass.resolution());
  drawer.set_ref_scale_ratio(1);
  drawer.set_device_anchor(pass.device_anchor().x, pass.device_anchor().y);
  drawer.set_highlight_size(layer.selection_size());
  drawer.set_highlight_colour(layer.selection_color());
  drawer.set_bitmap(bitmap);
}

// NaN equals nothing, so without pieces the first move_to is sure to set an anchor.
Canvas_renderer::Item_place::Item_place(Canvas_draw_helper& drawer, const Canvas_layer::Render_properties& pass)
    : origin(std::nan(""), std::nan("")) {
  if (pass.pieces().empty()) return;
  origin = pass.pieces().front().second;
  drawer.set_world_anchor(origin);
  clip = pass.pieces().front().first;
  if (clip.xmax > clip.xmin && clip.ymax > clip.ymin) drawer.push_clip_path(clip, pass.wrap_width());
}

void Canvas_renderer::Item_place::move_to(Canvas_draw_helper& drawer, const Geometry::Point_2D& item_origin,
                                          const Geometry::Envelope_2D& item_clip, double wrap) {
  if (!(item_origin.x == origin.x && item_origin.y == origin.y)) {
    origin = item_origin;
    drawer.set_world_anchor(origin);
  }
  if (!item_clip.equals(clip)) {
    // The old clip comes off before the new one goes on, so that clips replace each other and do
    // not nest. An empty item clip pushes nothing.
    if (!clip.is_empty()) drawer.pop_clip_path();
    clip = item_clip;
    if (!clip.is_empty()) drawer.push_clip_path(clip, wrap);
  }
}

// Keeps taking items after a cancel, because stopping early could leave the loader waiting for
// items to come back. The result tells that an item was reached, not that a pixel changed: one
// without symbols counts too.
bool Canvas_renderer::draw_items_(Canvas_draw_helper& drawer, Canvas_layer::Item::Queue& queue,
                                  const Canvas_layer::Render_properties& pass, Item_observer* observer) {
  const double wrap = pass.wrap_width();
  Item_place place(drawer, pass);
  bool drawn = false;
  Symbol::Symbol_overrides symbols;
  for (;;) {
    std::shared_ptr<Canvas_layer::Item> item = queue.get_item(true);
    if (!item) continue;
    place.move_to(drawer, item->origin, item->clip_envelope, wrap);
    // Copied out so that the loader can refill the item while this draws.
    std::shared_ptr<Geometry::Geometry> geometry = std::move(item->geometry);
    // The item gets the collection emptied in the round before. Its fields are all read before
    // add_item, since from then on the loader may write to it.
    symbols.swap(item->symbols);
    drawer.set_highlighted(item->selected);
    drawer.set_fill_halo(item->fill_halo);
    queue.cache().add_item(item);
    if (!geometry) break;
    if (pass.is_canceled()) {
      symbols.clear();
      continue;
    }
    for (const auto& symbol : symbols) {
      // A cancel also takes hold between the symbols of one item. That item still counts as drawn,
      // so the caller has to ask the pass as well.
      if (pass.is_canceled()) break;
      drawer.draw(symbol.first, geometry, symbol.second);
    }
    symbols.clear();
    if (observer != nullptr) observer->item_drawn();
    drawn = true;
  }
  drawer.restore_canvas();
  drawer.set_bitmap(nullptr);
  return drawn;
}

void Canvas_renderer::drain_(Canvas_layer::Item::Queue& queue, const Item_load_message& load) {
  // Polls, because the end marker may have been taken before the failure, and a waiting get would
  // then not return.
  while (!load.is_finished()) {
    if (std::shared_ptr<Canvas_layer::Item> item = queue.get_item(false)) {
      queue.cache().add_item(item);
    } else {
      std::this_thread::yield();
    }
  }
  while (std::shared_ptr<Canvas_layer::Item> item = queue.get_item(false)) queue.cache().add_item(item);
}

std::shared_ptr<SkBitmap> Canvas_renderer::draw_image(const std::shared_ptr<Canvas_layer>& layer,
                                                      const Display_properties& display) {
  // The opacity test is a negated comparison, so NaN is turned away along with 0. A layer at 0.5
  // in a group at 0 gives 0 and no image.
  if (!layer || !layer->initialized() || !layer->is_drawable_() || !layer->visible() || !layer->group_visible() ||
      !(layer->opacity() * layer->group_opacity() > 0)) {
    return nullptr;
  }
  const float own = layer->render_pixels_per_inch();
  const double ratio = own > 0 ? own / pixels_per_inch() : 1;
  auto pass = std::make_shared<Canvas_layer::Render_properties>();
  pass->set_resolution(display.units_per_pixel() / ratio);
  pass->set_scale(display.scale() * ratio);
  pass->set_rotation(display.rotation());
  pass->set_time_extent(display.time_extent());
  pass->set_spatial_reference(layer->spatial_reference());
  pass->set_size(display.window_width(), display.window_height());
  pass->set_device_anchor(display.anchor());
  Geometry::Point_2D lower_left;
  Geometry::Point_2D upper_right;
  display.query_north_aligned_visible_bounds(lower_left, upper_right);
  const Geometry::Envelope_2D view(lower_left.x, lower_left.y, upper_right.x, upper_right.y);
  const double wrap = display.wrap_around() && layer->supports_wrap_around() ? display.world_width() : 0;
  pass->set_envelope_information_({view}, view, display.center(), wrap);

  // Made before the load is posted, so that a failed allocation can leave at once with no loader
  // to wait for.
  std::shared_ptr<SkBitmap> bitmap = new_bitmap_(pass->width(), pass->height());
  if (!bitmap) return nullptr;
  auto queue = std::make_shared<Canvas_layer::Item::Queue>();
  // The message shares the pass, layer and queue, so they live as long as the loader needs them,
  // whichever way this method ends.
  auto load = std::make_shared<Item_load_message>(pass, layer, queue);
  Common::Queued_thread* loader = get_loader_thread_();
  if (loader == nullptr) return nullptr;
  loader->post_message(load);
  try {
    Canvas_draw_helper drawer(layer->antialias());
    setup_drawer_(drawer, *layer, *pass, bitmap);
    const bool drawn = draw_items_(drawer, *queue, *pass, nullptr);
    // A cancel can leave a half-drawn bitmap, which is dropped here.
    if (pass->is_canceled() || !drawn) return nullptr;
    return bitmap;
  } catch (...) {
    pass->set_canceled(false);
    drain_(*queue, *load);
    return nullptr;
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
