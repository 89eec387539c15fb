// Canvas_drawable::draw_layer_: one layer of one pass drawn on a dispatch
// worker while a loader makes its items, stored in the pass's sandwich and
// published through the image drawable (partially every half second with
// progressive update). A failure cancels the pass and finishes the slice
// empty, so that the pass is never left half-published.
#include <exception>
#include <memory>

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

void Canvas_drawable::draw_layer_(const Draw_message& message) {
  static const char where[] =
      "virtual void Kaldo_pelltide::Map_renderer::Canvas_drawable::draw_layer_(const "
      "Kaldo_pelltide::Map_renderer::Canvas_renderer::Draw_message&)";
  if (!message.pass) return;
  Canvas_layer::Render_properties& pass = *message.pass;
  if (!pass.begin_drawing_()) return;
  if (!message.layer) Common::throw_exception("Canvas layer is null.", where);
  if (pass.width() < 1 || pass.height() < 1) Common::throw_exception("Invalid bitmap dimensions.", where);
  std::shared_ptr<SkBitmap> bitmap = new_bitmap_(pass.width(), pass.height());
  if (!bitmap) Common::throw_exception("Unable to allocate bitmap pixels.", where);
  Canvas_layer& layer = *message.layer;
  const std::size_t slice = message.slice_index;
  Canvas_layer::Render_properties::Image_sandwich& sandwich = *pass.sandwich();

  auto queue = std::make_shared<Canvas_layer::Item::Queue>();
  auto load = std::make_shared<Item_load_message>(message.pass, message.layer, queue);
  Common::Queued_thread* loader = get_loader_thread_();
  if (loader == nullptr) {
    // No renderer is left to own a loader pool: the pass cannot be drawn.
    pass.set_canceled(false);
    return;
  }
  loader->post_message(load);

  try {
    Canvas_draw_helper drawer(layer.antialias());
    setup_drawer_(drawer, layer, pass, bitmap);
    Publisher publisher(*this, pass, slice, bitmap);
    const bool drawn = draw_items_(drawer, *queue, pass, layer.progressive_update() ? &publisher : nullptr);
    if (pass.is_canceled()) return;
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
    drain_(*queue, *load);
    throw;
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
