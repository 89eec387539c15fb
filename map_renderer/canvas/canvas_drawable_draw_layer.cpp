// Canvas_drawable::draw_layer_: one layer of one pass drawn on a dispatch
// worker while a loader makes its items, stored in the pass's sandwich and
// published through the image drawable (partially every half second with
// progressive update). A failure cancels the pass and finishes the slice
// empty, so that the pass is never left half-published.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "common/exception.h"
#include "map_renderer/animation/timer.h"
#include "map_renderer/canvas/canvas_drawable.h"
#include "map_renderer/canvas/image_sandwich.h"
#include "map_renderer/symbols/canvas_draw_helper.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Progressive layers publish their partial drawing this often, in seconds.
constexpr double k_draw_layer_partial_seconds = 0.5;
// A band is drawn this many rows higher above and below than the rows it
// gives: Cairo's coverage of the first row of a clip can differ from that
// of the same row drawn unclipped.
constexpr int k_draw_layer_band_overlap_rows = 4;
// Its producer is told of one pixel more each way, for rounding between map
// and device.
constexpr int k_draw_layer_band_margin_pixels = k_draw_layer_band_overlap_rows + 1;

// Makes rows top … bottom - 1 of the bitmap transparent, as far as it has them.
void clear_rows(SkBitmap& bitmap, int top, int bottom) {
  top = std::max(top, 0);
  bottom = std::min(bottom, bitmap.height());
  if (bottom > top) std::memset(bitmap.getAddr(0, top), 0, bitmap.rowBytes() * std::size_t(bottom - top));
}

}  // namespace

// Publishes a progressive layer's partial drawing between items.
class Canvas_drawable::Publisher : public Canvas_renderer::Item_observer {
 public:
  Publisher(Canvas_drawable& drawable, Canvas_layer::Render_properties& pass, std::size_t slice,
            const std::shared_ptr<SkBitmap>& bitmap)
      : drawable_(drawable), pass_(pass), slice_(slice), bitmap_(bitmap) {}

  void item_drawn() override {
    if (timer_.elapsed() <= k_draw_layer_partial_seconds || pass_.is_canceled()) return;
    Canvas_layer::Render_properties::Image_sandwich& sandwich = *pass_.sandwich();
    const bool skip = sandwich.skip_next_partial(slice_);
    const int pending = sandwich.set_image_slice(bitmap_, slice_, true);
    if (!skip && !pass_.is_canceled()) {
      std::shared_ptr<SkBitmap> flat = sandwich.get_flattened_image();
      if (flat && !pass_.is_canceled()) {
        drawable_.merge_image_(*flat, pass_.full_envelope(), pass_.resolution(), pass_.envelopes(), pending);
      }
    }
    timer_.reset();
  }

 private:
  Canvas_drawable& drawable_;
  Canvas_layer::Render_properties& pass_;
  const std::size_t slice_;
  const std::shared_ptr<SkBitmap>& bitmap_;
  Timer timer_;
};

void Canvas_drawable::band_rows_(const Canvas_layer::Render_properties& pass, std::size_t count, std::size_t index,
                                 int& top, int& bottom) {
  // The chunk rows that the pass's areas touch: every chunk the image can
  // give is drawn whole.
  const double r = pass.resolution(), ymax = pass.full_envelope().ymax;
  double first = pass.height(), last = 0;
  for (const Geometry::Envelope_2D& e : pass.envelopes()) {
    if (e.is_empty()) continue;
    first = std::min(first, (ymax - e.ymax) / r);
    last = std::max(last, (ymax - e.ymin) / r);
  }
  const int chunk = Image_drawable::k_chunk_size;
  const int from = std::max(0, static_cast<int>(std::floor(first / chunk)) * chunk);
  const int to = std::min(pass.height(), static_cast<int>(std::ceil(last / chunk)) * chunk);
  if (!(std::isfinite(first) && std::isfinite(last)) || to <= from) {
    top = bottom = 0;
    return;
  }
  const std::size_t rows = static_cast<std::size_t>(to - from);
  top = from + static_cast<int>(rows * index / count);
  bottom = from + static_cast<int>(rows * (index + 1) / count);
}

void Canvas_drawable::put_band_(Bands& bands, const Canvas_layer::Render_properties& pass, std::size_t band,
                                const std::shared_ptr<SkBitmap>& bitmap) {
  std::shared_ptr<SkBitmap> image;
  {
    Common::Mutex_lock guard(bands.image_mutex);
    if (!bands.image) bands.image = bitmap;
    image = bands.image;
  }
  // The bands' rows do not meet: the bands write the image side by side.
  if (image != bitmap) {
    int top = 0, bottom = 0;
    band_rows_(pass, bands.count(), band, top, bottom);
    if (bottom > top) {
      std::memcpy(image->getAddr(0, top), bitmap->getAddr(0, top), bitmap->rowBytes() * std::size_t(bottom - top));
    }
    return;
  }
  int from = 0, to = 0;
  band_rows_(pass, 1, 0, from, to);
  if (to <= from) {
    clear_rows(*image, 0, image->height());
    return;
  }
  clear_rows(*image, 0, from);
  clear_rows(*image, to, image->height());
}

void Canvas_drawable::draw_layer_(const Draw_message& message) {
  static const char where[] =
      "virtual void Kaldo_pelltide::Map_renderer::Canvas_drawable::draw_layer_(const "
      "Kaldo_pelltide::Map_renderer::Canvas_renderer::Draw_message&)";
  if (!message.pass) return;
  Canvas_layer::Render_properties& pass = *message.pass;
  if (!pass.begin_drawing_()) return;
  if (!message.layer) Common::throw_exception("Canvas layer is null.", where);
  if (pass.width() < 1 || pass.height() < 1) Common::throw_exception("Invalid bitmap dimensions.", where);
  Bands* const bands = message.bands.get();
  const std::size_t band = message.band_index;
  // A band's bitmap has the full size, for the same transform, but only the
  // rows it draws are cleared: it gives no others.
  int band_top = 0, band_bottom = 0;
  if (bands != nullptr) band_rows_(pass, bands->count(), band, band_top, band_bottom);
  std::shared_ptr<SkBitmap> bitmap = new_bitmap_(pass.width(), pass.height(), bands == nullptr);
  if (!bitmap) Common::throw_exception("Unable to allocate bitmap pixels.", where);
  if (bands != nullptr) {
    clear_rows(*bitmap, band_top - k_draw_layer_band_overlap_rows, band_bottom + k_draw_layer_band_overlap_rows);
  }
  Canvas_layer& layer = *message.layer;
  const std::size_t slice = message.slice_index;
  Canvas_layer::Render_properties::Image_sandwich& sandwich = *pass.sandwich();

  // The map y each band draws, counted from the top of the full envelope.
  std::vector<std::pair<double, double>> band_ys;
  if (bands != nullptr) {
    const double r = pass.resolution(), ymax = pass.full_envelope().ymax;
    for (std::size_t i = 0; i < bands->count(); ++i) {
      int top = 0, bottom = 0;
      band_rows_(pass, bands->count(), i, top, bottom);
      band_ys.emplace_back(ymax - (bottom + k_draw_layer_band_margin_pixels) * r,
                           ymax - (top - k_draw_layer_band_margin_pixels) * r);
    }
  }
  // A band of one load's items that another band hands out has no load.
  const bool feeds = bands != nullptr && bands->one_loader();
  const bool loads = !feeds || !bands->loading.exchange(true);
  auto queue = std::make_shared<Canvas_layer::Item::Queue>();
  std::shared_ptr<Item_load_message> load;

  try {
    if (loads) {
      if (bands != nullptr && !feeds) queue->set_band(band_ys[band].first, band_ys[band].second);
      auto made = std::make_shared<Item_load_message>(message.pass, message.layer, queue);
      Common::Queued_thread* loader = get_loader_thread_();
      if (loader == nullptr) {
        // No renderer is left to own a loader pool: the pass cannot be drawn.
        pass.set_canceled(false);
        if (feeds) end_feeds_(*bands);
        return;
      }
      loader->post_message(made);
      load = std::move(made);
    }
    Canvas_draw_helper drawer(layer.antialias());
    setup_drawer_(drawer, layer, pass, bitmap);
    bool drawn = false;
    if (bands != nullptr) {
      drawer.clip_rows(band_top - k_draw_layer_band_overlap_rows, band_bottom + k_draw_layer_band_overlap_rows);
    }
    if (!feeds) {
      Publisher publisher(*this, pass, slice, bitmap);
      // A band's rows alone are no partial image of the layer.
      const bool progressive = bands == nullptr && layer.progressive_update();
      drawn = draw_items_(drawer, *queue, pass, progressive ? &publisher : nullptr);
    } else if (loads) {
      drawn = hand_out_items_(drawer, *queue, pass, *bands, band, band_ys);
    } else {
      drawn = draw_fed_items_(drawer, pass, bands->feeds[band]);
    }
    if (pass.is_canceled()) return;
    if (bands != nullptr) {
      if (drawn) bands->drawn.store(true, std::memory_order_relaxed);
      put_band_(*bands, pass, band, bitmap);
      // The last band goes on with the rows of all; the others are done.
      if (bands->remaining.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
      drawn = bands->drawn.load(std::memory_order_relaxed);
      Common::Mutex_lock guard(bands->image_mutex);
      bitmap = bands->image;
    }
    const int pending = sandwich.set_image_slice(drawn ? bitmap : nullptr, slice, false);
    const bool last = pending < 1;
    if (last || (drawn && layer.progressive_update())) {
      std::shared_ptr<SkBitmap> flat = sandwich.get_flattened_image();
      if (flat) {
        if (pass.merge_mode()) {
          merge_image_(*flat, pass.full_envelope(), pass.resolution(), pass.envelopes(), pending);
        } else {
          set_image(*flat, pass.full_envelope(), pass.resolution());
        }
      } else if (last) {
        // Nothing drawn anywhere: the transparent bitmap clears the areas.
        merge_image_(*bitmap, pass.full_envelope(), pass.resolution(), pass.envelopes(), pending);
      }
    }
    if (last) pass.set_done_();
  } catch (...) {
    pass.set_canceled(false);
    try {
      sandwich.set_image_slice(nullptr, slice, false);
    } catch (...) {
    }
    if (load) drain_(*queue, *load);
    // The other bands wait for no more items; the band handing out waits for
    // no room in a failed band's feed.
    if (feeds && loads) end_feeds_(*bands);
    if (feeds && !loads) stop_feed_(bands->feeds[band]);
    throw;
  }
}

void Canvas_drawable::end_feeds_(Bands& bands) {
  for (Bands::Feed& feed : bands.feeds) {
    {
      Common::Mutex_lock guard(feed.mutex);
      feed.ended = true;
    }
    feed.more.notify_all();
  }
}

void Canvas_drawable::stop_feed_(Bands::Feed& feed) {
  {
    Common::Mutex_lock guard(feed.mutex);
    feed.drawing = false;
  }
  feed.room.notify_all();
}

void Canvas_drawable::draw_entry_(Canvas_draw_helper& drawer, Item_place& place, const Bands::Entry& entry,
                                  const Canvas_layer::Render_properties& pass) {
  place.move_to(drawer, entry.origin, entry.clip_envelope, pass.wrap_width());
  drawer.set_highlighted(entry.selected);
  drawer.set_fill_halo(entry.fill_halo);
  for (const auto& symbol : entry.symbols) {
    if (pass.is_canceled()) break;
    drawer.draw(symbol.first, entry.geometry, symbol.second);
  }
}

bool Canvas_drawable::hand_out_items_(Canvas_draw_helper& drawer, Canvas_layer::Item::Queue& queue,
                                      const Canvas_layer::Render_properties& pass, Bands& bands, std::size_t own,
                                      const std::vector<std::pair<double, double>>& band_ys) {
  Item_place place(drawer, pass);
  bool drawn = false;
  for (;;) {
    std::shared_ptr<Canvas_layer::Item> item = queue.get_item(true);
    if (!item) continue;
    // Moved out so that the loader can refill the item meanwhile.
    Bands::Entry entry(std::move(static_cast<Canvas_layer::Item_data&>(*item)));
    queue.cache().add_item(item);
    if (!entry.geometry) break;
    if (pass.is_canceled()) continue;
    // The bands the item's ink can reach; every band when its reach is unknown.
    double ymin = -std::numeric_limits<double>::infinity(), ymax = std::numeric_limits<double>::infinity();
    const Geometry::Envelope_2D& reach = queue.item_reach();
    if (!reach.is_empty()) {
      Geometry::Envelope_2D bounds;
      entry.geometry->query_envelope(bounds);
      ymin = bounds.ymin + reach.ymin;
      ymax = bounds.ymax + reach.ymax;
    }
    bool own_band = false;
    for (std::size_t i = 0; i < bands.count(); ++i) {
      if (!(ymax >= band_ys[i].first && ymin <= band_ys[i].second)) continue;
      if (i == own) {
        own_band = true;
        continue;
      }
      Bands::Feed& feed = bands.feeds[i];
      bool first = false;
      {
        Common::Mutex_unique_lock lock(feed.mutex);
        feed.room.wait(lock, [&feed]() PELLTIDE_REQUIRES(feed.mutex) {
          return !feed.drawing || feed.entries.size() < Bands::Feed::k_waiting_entries;
        });
        first = feed.entries.empty();
        feed.entries.push_back(entry);
      }
      if (first) feed.more.notify_one();
    }
    if (own_band) {
      draw_entry_(drawer, place, entry, pass);
      drawn = true;
    }
  }
  end_feeds_(bands);
  drawer.restore_canvas();
  drawer.set_bitmap(nullptr);
  return drawn;
}

bool Canvas_drawable::draw_fed_items_(Canvas_draw_helper& drawer, const Canvas_layer::Render_properties& pass,
                                      Bands::Feed& feed) {
  Item_place place(drawer, pass);
  bool drawn = false;
  std::vector<Bands::Entry> batch;
  for (bool ended = false; !ended;) {
    batch.clear();
    {
      Common::Mutex_unique_lock lock(feed.mutex);
      feed.drawing = true;
      feed.more.wait(lock, [&feed]() PELLTIDE_REQUIRES(feed.mutex) { return feed.ended || !feed.entries.empty(); });
      batch.swap(feed.entries);
      ended = feed.ended && batch.empty();
    }
    feed.room.notify_one();
    for (const Bands::Entry& entry : batch) {
      if (pass.is_canceled()) break;
      draw_entry_(drawer, place, entry, pass);
      drawn = true;
    }
  }
  drawer.restore_canvas();
  drawer.set_bitmap(nullptr);
  return drawn;
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
