// Graphics_canvas_layer: its graphics turned into canvas draw items (on a
// loader thread) and picked under a device-space path (on the caller's
// thread). Both walks hold the store's read lock from start to end.
#include "map_renderer/canvas/graphics_canvas_layer.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "common/exception.h"
#include "geometry/operators/clip/operator_clip.h"
#include "map_renderer/canvas/temporal_renderer_engine.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/renderers/renderer.h"
#include "map_renderer/renderers/temporal_renderer.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/pick_helper.h"
#include "map_renderer/view/display_properties.h"
#include "platform/raster/sk_path.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Parts lying within the display area grown by this much (map units) and the
// fringe are drawn unclipped.
constexpr double k_no_clip_margin = 1.5;

// What the last symbol of a walk gave, reused while consecutive graphics
// share the symbol object.
struct Symbol_cache {
  // The effective symbol as chosen for the graphic, before picture scaling; compared by pointer,
  // so two equal but separate symbol objects count as different.
  std::shared_ptr<Symbol> symbol;
  Geometry::Envelope_2D extent;  // its inflate envelope in map units
  // What scale_picture_marker_ made of symbol; the overrides in list are pushed from this one.
  std::shared_ptr<Symbol> scaled;
  bool fill_halo = false;
  // The angle list was built for. NaN compares unequal to every float, so the starting value can
  // never pass for a match.
  float angle = std::numeric_limits<float>::quiet_NaN();
  // Copied into each item posted, because it is rebuilt in place when the symbol or the angle
  // changes.
  Symbol::Symbol_overrides list;
};

// Rebuilds list from scratch for one angle. A symbol that is not a Symbol_2D leaves it empty;
// symbol itself must not be null.
void push_symbols(const std::shared_ptr<Symbol>& symbol, float angle, Symbol::Symbol_overrides& list) {
  list.clear();
  if (Symbol_2D* symbol_2d = symbol->as_symbol_2d()) symbol_2d->push_symbols(list, angle);
}

}  // namespace

bool Graphics_canvas_layer::test_time_extent_(const std::shared_ptr<Graphic>& graphic,
                                              const Time_extent& extent) const {
  // A default-constructed extent stands for the unbounded one, so neither case looks at the
  // graphic's attributes.
  if (!time_filtering() || extent == Time_extent()) return true;
  return graphic->intersects_time_extent(extent, start_time_field_, end_time_field_, time_offset_.load());
}

void Graphics_canvas_layer::load_items_for_display_(Item::Queue& queue,
                                                    const std::shared_ptr<Render_properties>& render_properties) {
  // The end item follows every path out, a throwing symbol's too.
  Item::Queue::Signal end(queue);
  // Copied under the lock and used after it is released: the shared pointer keeps the renderer
  // alive even if set_renderer swaps it meanwhile. The guard ends with the block because the walk
  // takes the read lock itself.
  std::shared_ptr<Renderer> renderer;
  bool holds_graphics;
  {
    Read_guard guard(lock_);
    renderer = renderer_;
    holds_graphics = !graphics_store_.empty();
  }
  if (time_filtering() && holds_graphics && renderer && renderer->renderer_type() == Renderer_type::temporal) {
    // The temporal renderer's engine arranges the graphics of such a layer
    // into tracks and latest observations; it needs the map.
    Map_binding_locker binding(shared_from_this());
    // Without a map a temporal layer queues no graphics at all, rather than falling back to the
    // plain walk.
    if (!binding.locked()) return;
    // The cast relies on the renderer type tested above. A temporal renderer without an engine
    // falls through to the plain walk.
    if (const auto& engine = std::static_pointer_cast<Temporal_renderer>(renderer)->engine()) {
      engine->load_items_for_display_with_tracks_latest_graphics_gcl_(queue, render_properties);
      return;
    }
  }
  // Passing the store by reference reads nothing from it; its contents are touched only once the
  // callee holds the read lock.
  load_items_for_display_private_(queue, render_properties, graphics_store_);
}

std::shared_ptr<const Graphics_canvas_layer::Walk_list> Graphics_canvas_layer::walk_list_() const {
  Common::Mutex_lock guard(walk_mutex_);
  // The generation moves on when a writer releases the lock, so an equal number means no write has
  // ended since the list was made. A second walk waiting on the mutex finds the finished list here
  // and shares it.
  if (walk_list_cache_ && walk_generation_ == lock_.generation()) return walk_list_cache_;
  auto list = std::make_shared<Walk_list>();
  list->reserve(graphics_store_.size());
  for (const auto& entry : graphics_store_) {
    const std::shared_ptr<Geometry::Geometry>& geometry = entry.second->geometry();
    if (is_null_or_empty(geometry)) continue;
    Geometry::Envelope_2D bounds;
    geometry->query_envelope(bounds);
    // Points at the shared pointer inside the multimap node. Node addresses survive other
    // insertions and removals, but a removed or replaced graphic would leave it dangling, so the
    // list may be followed only under the read lock and for a matching generation.
    list->push_back(Walk_entry{bounds.ymin, bounds.ymax, &entry.second});
  }
  walk_list_cache_ = std::move(list);
  // Still the generation the list was built from: the caller's read lock keeps writers out.
  walk_generation_ = lock_.generation();
  return walk_list_cache_;
}

void Graphics_canvas_layer::load_items_for_display_private_(Item::Queue& queue,
                                                            const std::shared_ptr<Render_properties>& request,
                                                            const Graphics& graphics) {
  // Held for the walk: the map's vector pipeline is used through it.
  Map_binding_locker binding(shared_from_this());
  Read_guard guard(lock_);
  // The store's own walk goes through its list; other arrangements as they are.
  const std::shared_ptr<const Walk_list> list = &graphics == &graphics_store_ ? walk_list_() : nullptr;
  std::shared_ptr<Vector_pipeline> pipeline;
  std::shared_ptr<Symbol_resource_bind> resource_bind;
  // For an unbound layer both pointers stay null; the walk still queues items but binds no symbol
  // resources.
  if (binding.locked()) {
    pipeline = binding.map()->vector_pipeline();
    resource_bind = std::static_pointer_cast<Graphics_canvas_layer>(shared_from_this());
  }

  const double ppi = effective_pixels_per_inch_();
  const double pf = points_conversion_factor();
  // Map units per point: pixels per point, times the reference scale ratio, times map units per
  // pixel. With 96 ppi, a factor of 72, a ratio of 1 and a resolution of 10 this is 96 / 72 * 10,
  // about 13.3.
  const double units_per_point = ppi / pf * reference_ratio_(request->scale()) * request->resolution();
  // In points, hence added to the fringe before it is scaled to map units. Without a selection it
  // is one pixel (72 / 96 = 0.75 points); any selected graphic widens it for the whole walk.
  const double margin = selected_ids_.empty() ? pf / ppi : 2.0 * selection_size();
  Geometry::Envelope_2D fringe = fringe_envelope_;
  fringe.inflate(margin, margin);
  fringe.scale(units_per_point);

  // Read once, so a concurrent set_selectable cannot change the treatment of graphics halfway
  // through the walk.
  const bool selectable = selectable_.load();
  const std::shared_ptr<Geometry::Operator_clip> clip = Geometry::Operator_clip::local();
  Symbol_cache cache;
  std::vector<std::shared_ptr<Geometry::Geometry>> parts;

  for (const Render_properties::Piece& piece : request->pieces()) {
    if (request->is_canceled()) break;
    const Geometry::Envelope_2D& area = piece.first;
    // The positions whose symbols can reach the area, and the zone inside
    // which parts need no clipping.
    const Geometry::Envelope_2D reach(area.xmin - fringe.xmax, area.ymin - fringe.ymax, area.xmax - fringe.xmin,
                                      area.ymax - fringe.ymin);
    // The fringe is mirrored in reach: a symbol extending 5 to the right of its position enters
    // the area from up to 5 left of it. An area of x 0..100 with a fringe of x -2..5 gives a reach
    // of -5..102; the area grown by 1.5 is -1.5..101.5, so the merged zone is -5..102.
    Geometry::Envelope_2D no_clip = area;
    no_clip.inflate(k_no_clip_margin, k_no_clip_margin);
    no_clip.merge(reach);

    // The items of one graphic that may reach the band, if any.
    auto visit = [&](const std::shared_ptr<Graphic>& graphic) {
      if (!graphic->visible()) return;
      if (!test_time_extent_(graphic, request->time_extent())) return;
      const std::shared_ptr<Geometry::Geometry>& geometry = graphic->geometry();

      float angle = graphic->orientation_angle();
      bool selected = false;
      std::shared_ptr<Symbol> symbol;
      // A selection symbol replaces both the graphic's own symbol and the renderer's, and the item
      // is then not flagged as selected. Without one the usual symbol is kept and the flag marks
      // the item.
      if (selectable && selected_ids_.count(graphic->id()) != 0) {
        if (selection_symbol_) {
          symbol = selection_symbol_;
        } else {
          selected = true;
        }
      }
      if (!symbol) {
        symbol = graphic->query_symbol();
        if (!symbol && renderer_) {
          symbol = renderer_->query_symbol(graphic);
          // Added only when the renderer supplies the symbol: an orientation of 30 and a rotation
          // of 45 draw at 75, while a graphic with its own symbol stays at 30.
          angle += renderer_->evaluate_rotation_expression(graphic);
        }
        if (!symbol) return;
      }

      // Only the overrides depend on the angle, so a new angle alone keeps the extent, halo and
      // scaled symbol. Symbols alternating A, B, A rebuild everything three times, as just the
      // last one is remembered.
      if (symbol == cache.symbol) {
        if (angle != cache.angle) {
          push_symbols(cache.scaled, angle, cache.list);
          cache.angle = angle;
        }
      } else {
        cache.symbol = symbol;
        cache.extent = symbol->get_inflate_envelope();
        cache.extent.scale(units_per_point);
        cache.fill_halo = highlights_fill_(*symbol);
        if (pipeline) pipeline->bind_symbol_resources(symbol, resource_bind);
        cache.scaled = scale_picture_marker_(symbol);
        push_symbols(cache.scaled, angle, cache.list);
        cache.angle = angle;
      }

      parts.clear();
      // False means nothing of the graphic concerns this area. Otherwise each part becomes an item
      // of its own.
      if (!normalize_geometry(parts, geometry, request->wrap_width(), area, cache.extent)) return;
      for (std::shared_ptr<Geometry::Geometry>& part : parts) {
        if (part->get_geometry_type() != Geometry::Geometry::point) {
          Geometry::Envelope_2D bounds;
          part->query_envelope(bounds);
          if (!no_clip.contains(bounds)) {
            // Clipped to reach, not to the area, so that symbols centred just outside still draw
            // their share inside. The result replaces the entry in parts; the graphic keeps its
            // geometry.
            part = clip->execute(part, reach, request->spatial_reference(), nullptr);
            if (is_null_or_empty(part)) continue;
          }
        }
        // Items come from the queue's cache, so every field used here is assigned anew, the false
        // flags included.
        std::shared_ptr<Item> item = queue.cache().get_next_available_item();
        item->origin = piece.second;
        item->clip_envelope = area;
        item->geometry = part;
        item->symbols = cache.list;
        item->fill_halo = cache.fill_halo;
        item->selected = selected;
        queue.post_message(item);
      }
    };

    if (list) {
      for (const Walk_entry& entry : *list) {
        // Leaves only this loop; the check at the top of the area loop then ends the walk.
        if (request->is_canceled()) break;
        // The y range is widened by the symbol reach before the test: a geometry at y 10..20 with
        // a fringe of y -3..4 is tested as 7..24.
        if (queue.banded() && !queue.meets_band(entry.ymin + fringe.ymin, entry.ymax + fringe.ymax)) continue;
        visit(*entry.graphic);
      }
      continue;
    }
    for (const auto& entry : graphics) {
      if (request->is_canceled()) break;
      // The walk list has already dropped such geometries, but another arrangement has not, and
      // visit does not check for them.
      const std::shared_ptr<Geometry::Geometry>& geometry = entry.second->geometry();
      if (is_null_or_empty(geometry)) continue;
      if (queue.banded()) {
        Geometry::Envelope_2D bounds;
        geometry->query_envelope(bounds);
        if (!queue.meets_band(bounds.ymin + fringe.ymin, bounds.ymax + fringe.ymax)) continue;
      }
      visit(entry.second);
    }
  }
}

std::size_t Graphics_canvas_layer::pick(std::deque<int>& ids, const SkPath& path, std::int32_t max_count) {
  static const char* const where =
      "std::size_t Kaldo_pelltide::Map_renderer::Graphics_canvas_layer::pick(std::deque<int>&, const SkPath&, "
      "std::int32_t)";
  if (!initialized()) Common::throw_exception("Layer has not been initialized!", where);
  Map_binding_locker binding(shared_from_this());
  if (!binding.locked()) Common::throw_exception("Layer is not bound to a map!", where);
  const std::shared_ptr<Display_properties> display = binding.map()->copy_display_properties();
  // The count includes entries the caller brought along: two identifiers already in ids give 2
  // here.
  if (!visible() || !is_in_scale_range(display->scale())) return ids.size();
  // Changes only the copied display properties, not the map's. The transform is rebuilt so that it
  // matches the switched-off wrapping.
  if (!supports_wrap_around() && display->wrap_around()) {
    display->set_wrap_around(false);
    display->update_transform(display->center(), display->anchor(), display->scale(), display->rotation(), true);
  }

  Read_guard guard(lock_);
  Pick_helper helper(path, fringe_envelope_, display, reference_ratio_(display->scale()), antialias());
  // Reverse draw order, so the topmost graphic is tested first and a limit keeps the uppermost
  // hits.
  for (auto entry = graphics_store_.rbegin(); entry != graphics_store_.rend(); ++entry) {
    const std::shared_ptr<Graphic>& graphic = entry->second;
    if (!graphic->visible() || !test_time_extent_(graphic, display->time_extent())) continue;
    if (is_null_or_empty(graphic->geometry())) continue;
    std::shared_ptr<Symbol> symbol = graphic->query_symbol();
    if (!symbol && renderer_) symbol = renderer_->query_symbol(graphic);
    if (!symbol) continue;
    const float angle = renderer_ ? renderer_->evaluate_rotation_expression(graphic) : 0.0f;
    if (helper.test(graphic->geometry(), scale_picture_marker_(symbol), angle)) ids.push_back(graphic->id());
    // Entries present before the call count towards the limit: with three in ids and a max_count
    // of 5, two more hits end the search.
    if (max_count > 0 && ids.size() >= static_cast<std::size_t>(max_count)) break;
  }
  return ids.size();
}

bool Graphics_canvas_layer::pick(const std::shared_ptr<HAL::Device>&, float x, float y, float width, float height,
                                 int max_count, std::vector<int>& ids, bool) {
  const std::vector<int> found = pick(x, y, width, height, max_count);
  ids.insert(ids.end(), found.begin(), found.end());
  // Tells whether this call found something, regardless of what ids held before.
  return !found.empty();
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
