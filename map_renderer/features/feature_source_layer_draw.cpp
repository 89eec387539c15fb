// Feature_source_layer: the draw items of one render pass, made on a canvas
// loader thread from the rows of the source that can show in the pass's
// areas. The row-set mutex is held for the whole pass, so a pass sees one
// state of the selection and the hidden rows.
#include <cmath>
#include <limits>
#include <map>

#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geometry/model/envelope.h"
#include "geometry/operators/clip/operator_clip.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/features/feature_source_layer.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/pipeline/vector_pipeline.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/settings/renderer_settings.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// Parts inside the area grown by this much (map units) and the symbols'
// reach are drawn unclipped.
constexpr double k_feature_layer_no_clip_margin = 1.5;

// The prepared symbol, reused while consecutive rows share the symbol object.
struct Feature_layer_prepared_symbol_ {
  std::shared_ptr<Symbol> symbol;
  std::shared_ptr<Symbol> scaled;
  Geometry::Envelope_2D reach;  // inflate envelope × fringe scale
  bool fill_halo = false;
  // NaN equals nothing, not even itself, so no angle can match before the first push.
  float rotation = std::numeric_limits<float>::quiet_NaN();
  Symbol::Symbol_overrides list;

  // Rebuilds the symbol list for one angle from the scaled symbol, so scaled must be set first.
  // When scaled is no 2D symbol the list stays empty.
  void push(float angle) {
    list.clear();
    rotation = angle;
    if (Symbol_2D* symbol_2d = scaled->as_symbol_2d()) symbol_2d->push_symbols(list, angle);
  }
};

// Orders world-copy centres by y, then x.
struct Feature_layer_point_less_ {
  // Compares exactly, so pieces share a map key only when their centres have identical
  // coordinates. (10, 0) sorts before (-5, 1), because y decides first.
  bool operator()(const Geometry::Point_2D& a, const Geometry::Point_2D& b) const {
    return a.y != b.y ? a.y < b.y : a.x < b.x;
  }
};

// Finds where an anchor may lie for its symbol s to touch e, which is why each side grows by the
// opposite side of s. With e from 0 to 100 in x and s from -2 to 6, the result runs from -6 to
// 102: an anchor at -6 still reaches 0.
Geometry::Envelope_2D feature_layer_grown_(const Geometry::Envelope_2D& e, const Geometry::Envelope_2D& s) {
  return Geometry::Envelope_2D(e.xmin - s.xmax, e.ymin - s.ymax, e.xmax - s.xmin, e.ymax - s.ymin);
}

}  // namespace

void Feature_source_layer::load_items_for_display_(Item::Queue& queue,
                                                   const std::shared_ptr<Render_properties>& pass) {
  // Constructed before the first return, so its scope ends on every way out of the method.
  Item::Queue::Signal end(queue);
  const std::shared_ptr<Renderer> renderer = this->renderer();
  if (!renderer || !feature_source_) return;
  // Geometry is not projected here; a source in another spatial reference yields no items.
  if (!are_spatial_references_equivalent(pass->spatial_reference(), feature_source_->spatial_reference)) return;

  // An unbound layer still makes items. The pipeline then stays null and the symbol resources are
  // not bound.
  Map_binding_locker binding(shared_from_this());
  std::shared_ptr<Vector_pipeline> pipeline;
  std::shared_ptr<Symbol_resource_bind> resource_bind;
  if (binding.locked()) {
    pipeline = binding.map()->vector_pipeline();
    resource_bind = std::static_pointer_cast<Feature_source_layer>(shared_from_this());
  }

  std::vector<std::string> fields;
  query_display_fields(fields);
  // The subfields limit what the query reads, and the row loop needs the geometry besides the
  // display fields.
  fields.push_back(feature_source_->geometry_field);
  std::string subfields;
  for (const std::string& field : fields) {
    // A label attribute the table lacks must not fail the drawing.
    if (field_names_.count(field) == 0) continue;
    if (!subfields.empty()) subfields += ", ";
    subfields += Feature_cache::quote_identifier(field);
  }

  // Taken before the connection mutex. Code that needs both must keep this order, or two threads
  // could wait for each other.
  Common::Mutex_lock sets(row_sets_mutex_);
  // The connection is the application's too: held while the pass reads.
  std::lock_guard<std::recursive_mutex> connection(*feature_source_->connection_mutex);
  const double f = get_fringe_scale_();
  // Without a selection the margin is one pixel expressed in points: a conversion factor of 72 at
  // 96 pixels per inch gives 0.75. With a selection it is twice the selection size. It is added
  // before the scaling by f, so it is scaled along with the symbols.
  const double margin =
      selected_rows_.empty() ? points_conversion_factor() / effective_pixels_per_inch_() : 2.0 * selection_size();
  Geometry::Envelope_2D reach = renderer->get_symbol_envelope();
  reach.inflate(margin, margin);
  reach.scale(f);
  queue.set_item_reach(reach);

  // Pieces with the same world-copy centre share one query, which takes all their grown areas as
  // search envelopes.
  std::map<Geometry::Point_2D, std::vector<Geometry::Envelope>, Feature_layer_point_less_> groups;
  for (const Render_properties::Piece& piece : pass->pieces()) {
    const Geometry::Envelope_2D grown = feature_layer_grown_(piece.first, reach);
    groups[piece.second].emplace_back(grown.xmin, grown.ymin, grown.xmax, grown.ymax);
  }
  // Also guarantees that the front piece read below exists.
  if (groups.empty()) return;
  Geometry::Envelope_2D source_extent;
  feature_source_->extent.query_envelope(source_extent);
  // A single piece covering at least half of the source's extent is read without a spatial filter.
  // For an extent of area 1000, a piece of 400 is filtered (500 > 400) and one of 600 is not.
  const bool spatial_filter =
      pass->pieces().size() > 1 || source_extent.get_area() / 2 > pass->pieces().front().first.get_area();
  if (pass->is_canceled()) return;

  const Geometry::Envelope_2D& full = pass->full_envelope();
  const double centre_x = pass->centre_point().x;
  const std::shared_ptr<Geometry::Operator_clip> clip = Geometry::Operator_clip::local();
  Feature_layer_prepared_symbol_ prepared;
  std::vector<std::shared_ptr<Geometry::Geometry>> parts;

  for (auto& group : groups) {
    const Geometry::Point_2D& centre = group.first;
    // The pass's full envelope moved in x to this world copy: with the pass centred at 170 and the
    // copy at -190, 160 to 180 becomes -200 to -180. An empty envelope has no coordinates to move.
    Geometry::Envelope_2D c = full;
    if (!c.is_empty()) {
      c.xmin += centre.x - centre_x;
      c.xmax += centre.x - centre_x;
    }
    // k is the window that geometry is cut to, and t is the wider one that decides whether to cut
    // at all. With c from 0 to 100 and a reach of 3 on each side, k runs from -3 to 103 and t from
    // -4.5 to 104.5, so a line ending at 104 stays whole while one ending at 105 is cut at 103.
    const Geometry::Envelope_2D k = feature_layer_grown_(c, reach);
    Geometry::Envelope_2D t = c;
    t.inflate(k_feature_layer_no_clip_margin, k_feature_layer_no_clip_margin);
    t = feature_layer_grown_(t, reach);

    Geodatabase::Query_filter filter;
    filter.set_subfields(subfields);
    if (spatial_filter) filter.set_search_envelopes(group.second);
    Geodatabase::Cursor cursor = feature_source_->query(filter);
    while (!pass->is_canceled() && cursor.next()) {
      const long long id = cursor.get_id();
      if (hidden_rows_.count(id) != 0) continue;
      Geodatabase::Bound_row_value& value = cursor[feature_source_->geometry_field];
      if (value.is_null()) continue;
      const std::shared_ptr<Geometry::Geometry> geometry = value;
      if (is_null_or_empty(geometry)) continue;
      const bool selected = selected_rows_.count(id) != 0;
      const std::shared_ptr<Symbol>& symbol = renderer->get_symbol(cursor, field_names_);
      if (!symbol) continue;
      const float rotation = renderer->evaluate_rotation_expression(cursor);
      // Compares the symbol object, not its content. The prepared state outlives the group, so a
      // symbol can carry over from one world copy to the next.
      if (symbol != prepared.symbol) {
        prepared.symbol = symbol;
        prepared.reach = symbol->get_inflate_envelope();
        prepared.reach.scale(f);
        prepared.fill_halo = highlights_fill_(*symbol);
        if (pipeline) pipeline->bind_symbol_resources(symbol, resource_bind);
        prepared.scaled = scale_picture_marker_(symbol);
        prepared.push(rotation);
      } else if (!(rotation == prepared.rotation)) {
        // Only the angle changed, so the scaled symbol is kept. The negated equality also sends a
        // NaN angle here.
        prepared.push(rotation);
      }

      parts.clear();
      // Uses this symbol's own reach rather than the renderer-wide one.
      if (!normalize_geometry(parts, geometry, pass->wrap_width(), c, prepared.reach)) continue;
      for (std::shared_ptr<Geometry::Geometry>& part : parts) {
        if (part->get_geometry_type() != Geometry::Geometry::point) {
          Geometry::Envelope_2D bounds;
          part->query_envelope(bounds);
          if (!t.contains(bounds)) {
            part = clip->execute(part, k, pass->spatial_reference(), nullptr);
            // Bounds can overlap the window while the geometry itself misses it, which leaves
            // nothing after the cut.
            if (is_null_or_empty(part)) continue;
          }
        }
        // One item is posted per remaining part, so a row can give several items, within one world
        // copy or across copies.
        std::shared_ptr<Item> item = queue.cache().get_next_available_item();
        item->origin = centre;
        item->clip_envelope = c;
        item->geometry = part;
        item->symbols = prepared.list;
        item->fill_halo = prepared.fill_halo;
        item->selected = selected;
        queue.post_message(item);
      }
    }
  }
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
