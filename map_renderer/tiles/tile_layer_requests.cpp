// Tile_layer: frame preparation (Pulse thread) and the tile requests' road:
// posting in rings from the centre, withdrawal, completion on workers or host
// threads, and parent-tile requests after failures.
#include <cmath>
#include <cstring>

#include "common/message_queue.h"
#include "common/mutex.h"
#include "common/queued_thread.h"
#include "hal/renderers/tex_quad_shader_program.h"
#include "hal/resources/texture.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/tiles/tile_layer.h"
#include "map_renderer/view/display_properties.h"
#include "platform/raster/sk_bitmap.h"

namespace Kaldo_pelltide {
namespace Map_renderer {
namespace {

// A view this much coarser than level 0 shows no tiles.
constexpr double coarse_view_factor = 4.0;

bool intersects(const Geometry::Envelope_2D& a, const Geometry::Envelope_2D& b) { return a.is_intersecting(b); }

// Whether a queued message is a tile request of this layer whose key left
// the span.
bool is_withdrawn(const std::shared_ptr<Common::Message_queue::Message>& message, const Layer_2D* layer,
                  const Tile_layer::Tile_render_properties* properties) {
  // Messages of other types and of other layers can share the queue and must stay in it. Null
  // properties withdraw all requests of this layer, which is what clear_tiles_ needs.
  const auto* request = dynamic_cast<const Tile_layer::Tile_request_message*>(message.get());
  if (request == nullptr) return false;
  const auto owner = request->layer();
  if (owner.get() != layer) return false;
  return properties == nullptr || !properties->is_tile_key_valid(request->key);
}

// Whether keys hold key itself or a key that substitutes for it.
bool holds_or_contains(const std::vector<Tile_key>& keys, const Tile_key& key) {
  for (const auto& k : keys) {
    if (k.same_tile(key) || k.sub_key_exists(key)) return true;
  }
  return false;
}

}  // namespace

// --- Frames -----------------------------------------------------------------

bool Tile_layer::prepare(std::shared_ptr<Render_properties>& render_properties, Common::Queued_thread* dispatch_thread,
                         const std::shared_ptr<Display_properties>& display) {
  Map_binding_locker binding(shared_from_this());
  if (!binding.locked()) return false;
  if (!initialized() || !display || dispatch_thread == nullptr) return false;
  const bool changed = take_changed_();
  bool result = changed;
  if (!visible() || !is_in_scale_range(display->scale())) return result;
  set_world_(display->wrap_around(), display->world_width());

  // Comes before clearing and withdrawal, so a parent request posted now is taken back in this
  // same pass if the tiles are cleared or its key has left the span.
  send_alternate_tile_requests_(dispatch_thread);
  // force carries the pass through to fresh render properties, but unlike update it asks for no
  // tiles.
  const bool force = display->unchanged_view_pass() || display->changed() || changed || fades_pending_;
  const bool cleared = clear_tiles_(dispatch_thread);

  const bool view_changed =
      changed || display->changed() || (time_filtering() && display->time_extent_changed());
  const bool moving = display->animation_count() > 0 || display->interacting();
  bool update = false;
  if (view_changed) {
    // With deferral on, a moving view only notes that an update is due. The first pass that finds
    // the view at rest picks the note up, so tiles merely passed on the way are not requested.
    if (request_deferral_ && moving) {
      deferred_update_ = true;
    } else {
      update = true;
    }
  } else {
    update = refresh_pending_ || (deferred_update_ && !moving);
  }
  if (update) {
    deferred_update_ = false;
    refresh_pending_ = false;
    result = true;
  } else {
    bool process_list_empty = false;
    {
      Common::Mutex_lock lock(tile_mutex_);
      process_list_empty = process_list_.empty();
    }
    // An idle pass ends here and leaves render_properties untouched. Tiles waiting in the process
    // list keep it going, since draw needs properties to turn them into textures; they make the
    // result true through clean_process_list_ below.
    if (!force && !cleared && process_list_empty) return false;
    result = force || cleared;
  }

  // Build the span.
  const auto& levels = scheme_.levels;
  // With level 0 at 100 units per pixel, a view showing more than 400 units per pixel is coarse.
  const bool coarse =
      !levels.empty() && display->units_per_pixel() > coarse_view_factor * levels.front().resolution_x;
  const int level = lod_compute(*display);
  Geometry::Point_2D lower_left;
  Geometry::Point_2D upper_right;
  display->query_north_aligned_visible_bounds(lower_left, upper_right);
  Geometry::Envelope_2D extent(lower_left.x, lower_left.y, upper_right.x, upper_right.y);
  if (level >= 0 && level < static_cast<int>(levels.size())) {
    const Slod& s = levels[static_cast<std::size_t>(level)];
    const double tw = scheme_.tile_width * s.resolution_x;
    const double th = scheme_.tile_height * s.resolution_y;
    // The margin around the view is a whole number of tiles. A factor of exactly 1 gives one tile
    // on each side. Otherwise half the extra size is rounded up: a view 1000 units wide with tiles
    // of 256 and a factor of 2 needs 500 / 256 = 1.95, so two tiles on each side.
    const float f = buffer_expansion_factor_;
    double mx = tw;
    double my = th;
    if (f != 1.0f) {
      const double nx = std::ceil((extent.xmax - extent.xmin) * 0.5 * (f - 1) / tw);
      const double ny = std::ceil((extent.ymax - extent.ymin) * 0.5 * (f - 1) / th);
      // A factor below 1 makes the count zero or negative; the margin is then zero and the extent
      // never shrinks below the view.
      mx = (nx > 0 ? nx : 0) * tw;
      my = (ny > 0 ? ny : 0) * th;
    }
    extent.set_coords(extent.xmin - mx, extent.ymin - my, extent.xmax + mx, extent.ymax + my);
  }
  const Geometry::Envelope_2D full = copy_full_extent_();
  if (!full.is_empty()) {
    extent.ymin = std::max(extent.ymin, full.ymin);
    extent.ymax = std::min(extent.ymax, full.ymax);
    // With wrap-around the view may run past the left and right edges into the next world, so only
    // the vertical range is cut.
    if (!display->wrap_around()) {
      extent.xmin = std::max(extent.xmin, full.xmin);
      extent.xmax = std::min(extent.xmax, full.xmax);
    }
  }
  std::shared_ptr<Tile_render_properties> properties;
  if (!create_render_properties_(properties, extent, level, coarse)) return false;
  // Withdrawn before new requests are posted, so tiles that left the view no longer hold places in
  // the queue ahead of those now wanted.
  cancel_tile_requests_(dispatch_thread, *properties);
  if (update) request_missing_tiles_(dispatch_thread, properties);
  // The call stands on the left so that it runs even when result is already true; the other way
  // round, || would skip the cleaning.
  result = clean_process_list_(*properties) || result;
  render_properties = properties;
  return result;
}

// --- Withdrawal and clearing ------------------------------------------------

bool Tile_layer::clear_tiles_(Common::Queued_thread* thread) {
  std::vector<Tile_key> keys;
  {
    // The queue's lock before the tile mutex, as when withdrawing.
    Common::Message_queue::Queue_iterator queue(*thread);
    Common::Mutex_lock lock(tile_mutex_);
    // Tested with both locks held. Lists and queue have to change together, and process_message_
    // needs the tile mutex, so no tile can complete between the two.
    if (!clear_requested_) return false;
    clear_requested_ = false;
    keys.reserve(fetch_list_.size());
    for (const auto& entry : fetch_list_) keys.push_back(entry.first);
    fetch_list_.clear();
    process_list_.clear();
    // The textures are handed to the map before the list is cleared, since clearing could drop
    // their last references here, off the GL thread.
    release_tile_textures_(texture_list_);
    texture_list_.clear();
    while (!queue.at_end()) {
      // Removing a message already puts the iterator on the one after it, so next is called only
      // when nothing was removed.
      if (is_withdrawn(queue.current(), this, nullptr)) {
        queue.remove_message();
      } else {
        queue.next();
      }
    }
  }
  // Told with neither lock held: a derived layer may call its host here.
  on_cancel_requests_(keys, true);
  set_changed_();
  // Set before prepare decides on an update, so the cleared tiles are asked for again in this same
  // pass, unless a moving view defers it.
  refresh_pending_ = true;
  return true;
}

// Withdraws requests at two places: the fetch list and the queue. A request a worker has already
// picked up is no longer in the queue, but with its fetch entry gone process_message_ ignores the
// result. clean_fetch_list_ takes the tile mutex while the queue's lock is held, which keeps the
// order used in clear_tiles_.
void Tile_layer::cancel_tile_requests_(Common::Queued_thread* thread, const Tile_render_properties& properties) {
  std::vector<Tile_key> keys;
  {
    Common::Message_queue::Queue_iterator queue(*thread);
    clean_fetch_list_(keys, properties);
    while (!queue.at_end()) {
      if (is_withdrawn(queue.current(), this, &properties)) {
        queue.remove_message();
      } else {
        queue.next();
      }
    }
  }
  if (!keys.empty()) on_cancel_requests_(keys, false);
}

// Failed tiles are dropped here too once they leave the span, so they get another chance when they
// come back into view.
void Tile_layer::clean_fetch_list_(std::vector<Tile_key>& keys, const Tile_render_properties& properties) {
  Common::Mutex_lock lock(tile_mutex_);
  for (auto it = fetch_list_.begin(); it != fetch_list_.end();) {
    // The tile's own key is tested, not the map's: children merged in later by
    // queue_alternate_tile_requests_ are added to the tile's key alone.
    if (properties.is_tile_key_valid(it->second->key)) {
      ++it;
    } else {
      keys.push_back(it->second->key);
      it = fetch_list_.erase(it);
    }
  }
}

// Returns whether tiles are still waiting for a texture, which prepare takes as a reason for
// another frame.
bool Tile_layer::clean_process_list_(const Tile_render_properties& properties) {
  Common::Mutex_lock lock(tile_mutex_);
  for (auto it = process_list_.begin(); it != process_list_.end();) {
    if (properties.is_tile_key_valid(it->second->key)) {
      ++it;
    } else {
      it = process_list_.erase(it);
    }
  }
  return !process_list_.empty();
}

// --- Requests ---------------------------------------------------------------

void Tile_layer::request_missing_tiles_(Common::Queued_thread* thread,
                                        const std::shared_ptr<Tile_render_properties>& properties) {
  const Tile_render_properties& p = *properties;
  if (p.coarse) return;
  std::vector<Message_ptr> posts;
  {
    Common::Mutex_lock lock(tile_mutex_);
    // Rounds down for negative sums as well, where plain division would round towards zero: -3
    // gives -2, not -1.
    const auto floor_half = [](std::int64_t sum) {
      return static_cast<std::int32_t>(sum >= 0 ? sum / 2 : -((-sum + 1) / 2));
    };
    const std::int32_t i0 = floor_half(std::int64_t(p.column_min) + p.column_max);
    // An even number of columns has two centre columns, an odd number has one. Columns 3 to 6 give
    // i0 = 4 and j0 = 5; rows 2 to 4 give t0 = b0 = 3.
    const std::int32_t j0 = (p.column_max - p.column_min) % 2 != 0 ? i0 + 1 : i0;
    const std::int32_t t0 = floor_half(std::int64_t(p.row_min) + p.row_max);
    const std::int32_t b0 = (p.row_max - p.row_min) % 2 != 0 ? t0 + 1 : t0;
    // Each k visits one ring, a step further out. With columns 3 to 6 and rows 2 to 4, ring 0 is
    // row 3, columns 4 and 5. Ring 1 is row 2, then columns 3 and 6 of row 3, then row 4: 2 + 10 =
    // 12 cells, the whole span. Ring 2 lies outside on all four sides and ends the loop.
    for (std::int32_t k = 0;; ++k) {
      const std::int32_t i = i0 - k;
      const std::int32_t j = j0 + k;
      const std::int32_t t = t0 - k;
      const std::int32_t b = b0 + k;
      // All four sides must be outside: in a long, narrow span the rings pass the near edges well
      // before they reach the far ones.
      if (i < p.column_min && t < p.row_min && j > p.column_max && b > p.row_max) break;
      for (std::int32_t c = i; c <= j; ++c) send_tile_request_(posts, properties, t, c);
      // The corners belong to the top and bottom rows, so the sides leave them out and no cell is
      // visited twice.
      for (std::int32_t r = t + 1; r <= b - 1; ++r) {
        send_tile_request_(posts, properties, r, i);
        if (j != i) send_tile_request_(posts, properties, r, j);
      }
      if (b != t) {
        for (std::int32_t c = i; c <= j; ++c) send_tile_request_(posts, properties, b, c);
      }
    }
  }
  // Posted in visiting order once the tile mutex is free: the queue's lock
  // is only ever taken before the tile mutex.
  for (const auto& message : posts) thread->post_message(message);
}

// Drops the parts of a ring that stick out of the span, so the ring loop need not clamp its
// bounds.
void Tile_layer::send_tile_request_(std::vector<Message_ptr>& posts,
                                    const std::shared_ptr<Tile_render_properties>& properties, std::int32_t row,
                                    std::int32_t column) {
  const Tile_render_properties& p = *properties;
  if (row < p.row_min || row > p.row_max || column < p.column_min || column > p.column_max) return;
  send_tile_request_(posts, properties, Tile_key(p.level, row, column, get_wrap_column_(column, p)));
}

// Asks for a tile only if it is in none of the three lists; a failed tile still sits in the fetch
// list and so is not repeated. The caller must hold the tile mutex, which is why the message is
// collected in posts and not posted here.
void Tile_layer::send_tile_request_(std::vector<Message_ptr>& posts,
                                    const std::shared_ptr<Tile_render_properties>& properties, const Tile_key& key) {
  if (find_fetch_tile_(key, properties->wrap_around) || process_list_.count(key) != 0 ||
      texture_list_.count(key) != 0) {
    return;
  }
  Geometry::Envelope_2D envelope;
  query_tile_extent_(&envelope, key.level, key.row, key.column, key.wrap_column, *properties);
  auto tile = Tile::create(envelope, key);
  if (!tile) return;
  tile->state = Tile::requested;
  if (!intersects(properties->extent, tile->envelope)) return;
  // Entered before the message is posted: process_message_ ignores a result that has no fetch
  // entry.
  fetch_list_[key] = tile;
  auto message = Tile_request_message::create(shared_from_this(), key);
  // Needed only if the tile fails: queue_alternate_tile_requests_ works out the parent from these
  // properties and gives up without them.
  if (alternate_requests_enabled_) message->render_properties = properties;
  message->status = Tile_request_message::requested;
  posts.push_back(std::move(message));
}

// With wrap-around, the same tile can be wanted at different columns in neighbouring worlds. Keys
// with columns 1 and 5 that share wrap column 1 match here, so one request serves as the answer
// for either. The caller holds the tile mutex.
std::shared_ptr<Tile> Tile_layer::find_fetch_tile_(const Tile_key& key, bool wrap_around) {
  const auto found = fetch_list_.find(key);
  if (found != fetch_list_.end()) return found->second;
  if (!wrap_around) return nullptr;
  for (const auto& entry : fetch_list_) {
    const Tile_key& k = entry.first;
    if (k.level == key.level && k.row == key.row && k.wrap_column == key.wrap_column) return entry.second;
  }
  return nullptr;
}

// Posts the parent requests that failures have queued since the last pass. As with ordinary
// requests, the fetch entries are made under the tile mutex and the posting follows after it is
// released.
void Tile_layer::send_alternate_tile_requests_(Common::Queued_thread* thread) {
  std::vector<Message_ptr> posts;
  {
    Common::Mutex_lock lock(tile_mutex_);
    for (const auto& entry : alternate_requests_) {
      const Message_ptr& message = entry.second;
      if (!message->render_properties) continue;
      Geometry::Envelope_2D envelope;
      // The message's key is used, not the map's, because children of later failures were merged
      // into the message only.
      const Tile_key& key = message->key;
      query_tile_extent_(&envelope, key.level, key.row, key.column, key.wrap_column, *message->render_properties);
      auto tile = Tile::create(envelope, key);
      if (!tile) continue;
      tile->state = Tile::requested;
      fetch_list_[key] = tile;
      message->status = Tile_request_message::requested;
      posts.push_back(message);
    }
    alternate_requests_.clear();
  }
  for (const auto& message : posts) thread->post_message(message);
}

// --- Completion -------------------------------------------------------------

void Tile_layer::process_message_(const std::shared_ptr<Layer_2D::Message>& message) {
  const auto request = std::dynamic_pointer_cast<Tile_request_message>(message);
  if (!request) return;
  Map_binding_locker binding(shared_from_this());
  if (!binding.locked()) return;
  Common::Mutex_lock lock(tile_mutex_);
  const auto tile = find_fetch_tile_(request->key, wrap_around_());
  if (!tile) return;  // withdrawn or cleared meanwhile
  if (request->status == Tile_request_message::loaded && request->image) {
    tile->image = request->image;
    clip_image_(*tile);
    tile->state = Tile::loaded;
    tile->fader.start();
    // Filed under the tile's own key, which can differ in column from the request's when
    // find_fetch_tile_ matched across worlds.
    process_list_[tile->key] = tile;
    fetch_list_.erase(tile->key);
  } else if (request->status == Tile_request_message::failed) {
    // Kept in the fetch list, so it is not asked for again while in view.
    tile->state = Tile::failed;
    if (alternate_requests_enabled_) queue_alternate_tile_requests_(*request);
  } else {
    // Reached for instance when a request reports loaded but carries no image. The entry stays in
    // the fetch list as after a failure, but no parent is asked for.
    tile->state = Tile::failed;
  }
}

// Handles tiles that stick out over the edge of the scheme's full extent: only the rows and
// columns inside it are copied to a new bitmap. On each early return the image stays as it was
// delivered.
void Tile_layer::clip_image_(Tile& tile) {
  Geometry::Envelope_2D clip;
  {
    Common::Mutex_lock lock(scheme_mutex_);
    clip = scheme_.full_extent;
  }
  if (clip.is_empty() || !tile.image) return;
  const bool wrap = wrap_around_() && supports_wrap_around();
  // Around the world there is no left or right edge, so only the top and bottom are cut and the
  // full width is kept.
  if (wrap) {
    clip.ymin = std::max(clip.ymin, tile.envelope.ymin);
    clip.ymax = std::min(clip.ymax, tile.envelope.ymax);
    if (clip.ymin > clip.ymax) clip.set_empty();
  } else {
    clip.intersect(tile.envelope);
  }
  if (clip.is_empty() || clip.equals(tile.envelope)) return;
  const SkBitmap& source = *tile.image;
  if (source.config() != SkBitmap::kARGB_8888_Config || source.isNull()) return;
  const int w = source.width();
  const int h = source.height();
  const double p = scheme_.levels[static_cast<std::size_t>(tile.key.level)].inverse_resolution;
  double left = (clip.xmin - tile.envelope.xmin) * p;
  // Image rows count down from the top while map y counts up, hence the subtraction from h. For a
  // 256-pixel tile from y = 0 to 256 at one pixel per unit, a limit at y = 200 gives top = 256 -
  // 200 = 56.
  const double top = h - (clip.ymax - tile.envelope.ymin) * p;
  double right = (clip.xmax - tile.envelope.xmin) * p;
  const double bottom = h - (clip.ymin - tile.envelope.ymin) * p;
  if (wrap) {
    left = 0;
    right = w;
  }
  // Whole pixels whose centres lie inside the rectangle are kept.
  const auto column = [&](double x) { return static_cast<int>(std::min<double>(w, std::max(0.0, std::round(x)))); };
  const auto row = [&](double y) { return static_cast<int>(std::min<double>(h, std::max(0.0, std::round(y)))); };
  const int x0 = column(left), x1 = column(right), y0 = row(top), y1 = row(bottom);
  // Written to a new bitmap, so the pixels of the image the request still refers to are not
  // changed.
  auto clipped = std::make_shared<SkBitmap>();
  clipped->setConfig(SkBitmap::kARGB_8888_Config, w, h);
  if (!clipped->allocPixels()) return;  // unclipped then
  for (int y = y0; y < y1; ++y) {
    // Copied row by row, because the two bitmaps need not have the same row length in memory; a
    // pixel takes 4 bytes.
    std::memcpy(clipped->getAddr32(x0, y), source.getAddr32(x0, y), std::size_t(x1 - x0) * 4);
  }
  tile.image = std::move(clipped);
}

// Finds the tiles one level up that overlap the failed one and queues a request for each, with the
// failed key among its children. If that parent fails as well, the children travel on: after
// failures at levels 7 and 6, the level 5 request carries both keys. The caller holds the tile
// mutex.
void Tile_layer::queue_alternate_tile_requests_(const Tile_request_message& failed) {
  const Tile_key& key = failed.key;
  // Level 0 has no parent, so the climb ends there.
  if (key.level <= 0 || !failed.render_properties) return;
  Geometry::Envelope_2D extent;
  query_tile_extent_(&extent, key.level, key.row, key.column, key.wrap_column, *failed.render_properties);
  std::shared_ptr<Tile_render_properties> parent;
  if (!create_render_properties_(parent, extent, key.level - 1, failed.render_properties->coarse)) return;
  std::vector<Cell> cells;
  find_intersecting_tiles_(cells, extent, *parent);
  for (const Cell& cell : cells) {
    Tile_key parent_key(key.level - 1, cell.y, cell.x, get_wrap_column_(cell.x, *parent));
    parent_key.children = key.children;
    if (key.sub_key_exists(parent_key)) continue;
    if (!holds_or_contains(parent_key.children, key)) parent_key.children.push_back(key);

    // Children finer than the found entry's level that it lacks.
    const auto merge_children = [&](Tile_key& into) {
      for (const auto& child : parent_key.children) {
        if (child.level > into.level && !holds_or_contains(into.children, child)) into.children.push_back(child);
      }
    };
    // Several failed tiles can share a parent. The first one creates the request, and the later
    // ones only add themselves as children.
    const auto queued = alternate_requests_.find(parent_key);
    if (queued != alternate_requests_.end()) {
      merge_children(queued->second->key);
      continue;
    }
    std::shared_ptr<Tile> existing = find_fetch_tile_(parent_key, parent->wrap_around);
    if (!existing) {
      const auto in_process = process_list_.find(parent_key);
      if (in_process != process_list_.end()) {
        existing = in_process->second;
      } else {
        const auto in_texture = texture_list_.find(parent_key);
        if (in_texture != texture_list_.end()) existing = in_texture->second;
      }
    }
    if (existing) {
      // The parent is already on its way or loaded. Once the failed key is among its children,
      // get_render_list_ counts that cell as covered by it.
      merge_children(existing->key);
      continue;
    }
    auto message = Tile_request_message::create(shared_from_this(), parent_key);
    message->render_properties = parent;
    // Only stored for now: the tile mutex is held here, and posting needs the queue's lock, which
    // has to be taken first. The next prepare sends it.
    alternate_requests_[parent_key] = std::move(message);
  }
}

// Passes each texture to the map for release instead of just dropping it, as prepare reaches this
// off the GL thread. Without a bound map the reference is simply dropped.
void Tile_layer::release_tile_textures_(Tile_map& tiles) {
  Layer_host* map = bound_map();
  for (auto& entry : tiles) {
    auto& texture = entry.second->texture;
    if (texture && map != nullptr) map->queue_for_release(texture);
    texture.reset();
  }
}

void Tile_layer::on_unbind_from_map_() {
  Common::Mutex_lock lock(tile_mutex_);
  release_tile_textures_(texture_list_);
  texture_list_.clear();
  // The program takes the same road as the textures; a later draw creates a new one.
  if (program_) {
    if (Layer_host* map = bound_map()) map->queue_for_release(program_);
  }
  program_.reset();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
