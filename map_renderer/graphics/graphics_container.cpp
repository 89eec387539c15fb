/*
 * Keeps the listeners of a graphics container, tells them about added, updated and removed
 * graphics, and turns screen positions into pick paths. The three notification methods meet in
 * announce_, which walks the listeners under the same mutex that guards adding and removing them.
 * The pick overloads all lead to the one that takes a path and fills a deque.
 */
#include "map_renderer/graphics/graphics_container.h"

#include <algorithm>

#include "common/mutex.h"
#include "geometry/core/envelope_2d.h"
#include "geometry/model/geometry.h"
#include "map_renderer/symbols/symbol.h"
#include "platform/raster/sk_path.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::atomic<int> Graphics_container::ms_graphic_id{1};

Graphics_container::~Graphics_container() = default;

// Relaxed order is enough for reading the number itself, but it orders no other memory: a caller
// must not conclude that a graphic's data is visible too.
int Graphics_container::highest_graphic_id_in_use() const { return ms_graphic_id.load(std::memory_order_relaxed); }

// The symbol must not be null, since it is dereferenced unchecked.
Geometry::Envelope_2D Graphics_container::get_symbol_inflate_envelope(const std::shared_ptr<Symbol>& symbol) {
  return symbol->get_inflate_envelope();
}

// The caller gets a clone and can change it without touching the container's geometry. An id
// without a geometry gives null.
std::shared_ptr<Geometry::Geometry> Graphics_container::copy_geometry(int id) const {
  const std::shared_ptr<Geometry::Geometry> geometry = get_geometry(id);
  return geometry ? std::shared_ptr<Geometry::Geometry>(geometry->clone()) : nullptr;
}

void Graphics_container::add_content_changed_callback(const std::shared_ptr<Content_changed_callback>& callback) {
  Common::Mutex_lock guard(callbacks_mutex_);
  content_changed_callbacks_.insert(callback);
}

void Graphics_container::remove_content_changed_callback(const std::shared_ptr<Content_changed_callback>& callback) {
  Common::Mutex_lock guard(callbacks_mutex_);
  content_changed_callbacks_.erase(callback);
}

bool Graphics_container::has_content_changed_callbacks_() const {
  Common::Mutex_lock guard(callbacks_mutex_);
  return !content_changed_callbacks_.empty();
}

void Graphics_container::graphic_updated_(int id) {
  // Without listeners no list is made.
  if (!has_content_changed_callbacks_()) return;
  announce_(Announcement::updated, std::vector<int>{id});
}

void Graphics_container::graphics_added_(const std::vector<int>& ids) { announce_(Announcement::added, ids); }

void Graphics_container::graphics_removed_(const std::vector<int>& ids) { announce_(Announcement::removed, ids); }

void Graphics_container::announce_(Announcement what, const std::vector<int>& ids) {
  // Held during the calls, so the listeners cannot change under the loop, and a removal from
  // another thread waits until the announcement is over.
  Common::Mutex_lock guard(callbacks_mutex_);
  for (const auto& callback : content_changed_callbacks_) {
    if (!callback) continue;
    switch (what) {
      case Announcement::added:
        callback->on_graphics_added(ids);
        break;
      case Announcement::updated:
        callback->on_graphics_updated(ids);
        break;
      case Announcement::removed:
        callback->on_graphics_removed(ids);
        break;
    }
  }
}

std::size_t Graphics_container::pick(std::deque<int>& ids, float x, float y, float width, float height,
                                     int max_count) {
  // A side below one pixel still spans one, from the given start.
  const float left = x - 0.5f * width;
  // For y = 10, a height of 4 spans 8 to 12, while a height of 0 spans 10 to 11.
  const float top = y - 0.5f * height;
  SkPath oval;
  oval.addOval(SkRect{left, top, left + std::max(width, 1.0f), top + std::max(height, 1.0f)},
               SkPath::kCCW_Direction);
  return pick(ids, oval, max_count);
}

// Collects into a deque and copies it, so the order of the ids is kept.
std::vector<int> Graphics_container::pick(float x, float y, float width, float height, int max_count) {
  std::deque<int> ids;
  pick(ids, x, y, width, height, max_count);
  return std::vector<int>(ids.begin(), ids.end());
}

std::vector<int> Graphics_container::pick(const SkPath& path, int max_count) {
  std::deque<int> ids;
  pick(ids, path, max_count);
  return std::vector<int>(ids.begin(), ids.end());
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
