/*
 * Feeds the graphics of one container to the label engine as label features and tells the engine
 * when graphics change. A query is fixed by set_query, which must come first; get_next_feature
 * then walks its identifiers, and get_feature_ turns one graphic into a record of clipped parts,
 * symbol width and label text. Geometry and attributes are read as copies, since other threads may
 * change the graphics during the walk. The callback class goes the other way: it wraps changed
 * identifiers as feature ids and queues them in the engine.
 */
#include "map_renderer/graphics/graphics_container_label_data_source.h"

#include <algorithm>
#include <exception>

#include "common/exception.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "geometry/model/polygon.h"
#include "geometry/model/polyline.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "labeling/expressions/label_expression.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/settings/renderer_settings.h"
#include "map_renderer/symbols/symbol.h"
#include "map_renderer/values/variant.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

namespace {

// The paths of a multipath of two or more, each as a geometry of its own
// kind; the multipath itself otherwise.
std::vector<std::shared_ptr<Geometry::Geometry>> split_paths(const std::shared_ptr<Geometry::Geometry>& geometry) {
  // The cast relies on the caller passing only polylines and polygons, which get_feature_ checks
  // by geometry type.
  const auto& multi_path = static_cast<const Geometry::Multi_path&>(*geometry);
  const int paths = multi_path.get_path_count();
  if (paths < 2) return {geometry};
  std::vector<std::shared_ptr<Geometry::Geometry>> split;
  split.reserve(paths);
  for (int path = 0; path < paths; ++path) {
    std::shared_ptr<Geometry::Multi_path> part;
    // Dimension 2 means a polygon, so each ring becomes a polygon of its own; a polyline of 3
    // paths becomes 3 polylines.
    if (geometry->get_dimension() == 2) {
      part = std::make_shared<Geometry::Polygon>();
    } else {
      part = std::make_shared<Geometry::Polyline>();
    }
    // The fourth argument counts segments, not points: a path of 5 points is copied with 4.
    part->add_segments_from_path(multi_path, path, 0, multi_path.get_path_size(path) - 1, true);
    split.push_back(std::move(part));
  }
  return split;
}

}  // namespace

Graphics_container_label_data_source::Graphics_container_label_data_source(
    const std::shared_ptr<Graphics_container>& container)
    : container_(container) {
  // With no envelope counted, add_point_ accepts nothing before the first query.
  extent_.extent.count = 0;
}

void Graphics_container_label_data_source::set_query(const Labeling::Label_class& label_class,
                                                     const Labeling::Extent_properties& extent,
                                                     const std::vector<Labeling::Feature_data::Id>& ids,
                                                     const std::shared_ptr<Labeling::Feature_recognizer>& recognizer) {
  // Only the address is kept, so the label class must outlive the calls to get_next_feature that
  // follow.
  label_class_ = &label_class;
  recognizer_ = recognizer;
  extent_ = extent;
  where_clause_ = label_class.get_where_clause();
  // The position and the old identifiers are reset before the container is looked up, so a
  // container that is gone leaves an empty query rather than the previous one.
  cursor_ = -1;
  graphic_ids_.clear();

  const std::shared_ptr<Graphics_container> container = container_.lock();
  if (!container) return;
  if (ids.empty()) {
    graphic_ids_ = container->get_graphics_ids();
  } else {
    graphic_ids_.reserve(ids.size());
    // get_feature_ widens the container's int identifiers to 64 bits to form feature ids, so
    // narrowing one of those gives the graphic's identifier back.
    for (const Labeling::Feature_data::Id& id : ids) graphic_ids_.push_back(static_cast<int>(id.feature));
  }

  // The margin holds signed offsets that are added to the envelope's sides, so widening to the
  // left or downwards takes a negative xmin or ymin. add_multi_path_ hands the same margin to the
  // normalisation.
  margin_.set_coords(0, 0, 0, 0);
  Geometry::Envelope_2D* const envelopes[] = {&extent_.extent.first, &extent_.extent.second};
  // The count is capped at 2 because the array holds just two envelopes. They belong to the member
  // copy, so the caller's extent stays as it was.
  for (unsigned i = 0; i < std::min(extent_.extent.count, 2u); ++i) {
    Geometry::Envelope_2D& envelope = *envelopes[i];
    if (envelope.is_empty()) continue;
    envelope.xmin += margin_.xmin;
    envelope.ymin += margin_.ymin;
    envelope.xmax += margin_.xmax;
    envelope.ymax += margin_.ymax;
    envelope.normalize();
  }
}

bool Graphics_container_label_data_source::get_next_feature(Labeling::Feature_data& record) {
  const std::shared_ptr<Graphics_container> container = container_.lock();
  if (!container || label_class_ == nullptr) return false;
  for (;;) {
    // A graphic given up halfway may already have left points or lines in the record, so it is
    // emptied before each attempt.
    record.clear();
    // The step comes before the read, so a graphic that throws is not tried again. With 3
    // identifiers the cursor runs 0, 1, 2; at 3 the query ends, and pinning it there makes later
    // calls return false too.
    ++cursor_;
    if (cursor_ >= static_cast<long>(graphic_ids_.size())) {
      cursor_ = static_cast<long>(graphic_ids_.size());
      return false;
    }
    const int id = graphic_ids_[static_cast<std::size_t>(cursor_)];
    // A graphic that fails to read (removed meanwhile, an expression that
    // throws) gets no label; the others still do.
    try {
      if (get_feature_(*container, id, record)) return true;
    } catch (const std::shared_ptr<Common::Exception>&) {
    } catch (const std::exception&) {
    }
  }
}

// Cheap refusals come first and the label text last, so the expression is not evaluated for a
// graphic that has no part in the extent or no symbol. On false the record may be partly filled;
// get_next_feature clears it.
bool Graphics_container_label_data_source::get_feature_(Graphics_container& container, int id,
                                                        Labeling::Feature_data& record) {
  if (!container.has_graphic(id)) return false;
  const Labeling::Feature_data::Id feature_id(source_id, static_cast<std::int64_t>(id));
  if (recognizer_ && recognizer_->is_feature_known(feature_id)) return false;

  // A copy: another thread may move the graphic, changing its geometry in place.
  const std::shared_ptr<Geometry::Geometry> geometry = container.copy_geometry(id);
  if (!geometry || geometry->get_dimension() > 2) return false;

  bool added = false;
  if (geometry->get_dimension() == 0) {
    if (geometry->get_geometry_type() == Geometry::Geometry::multi_point) {
      const auto& points = static_cast<const Geometry::Multi_point&>(*geometry);
      for (int i = 0; i < points.get_point_count(); ++i) {
        const Geometry::Point_2D p = points.get_xy(i);
        // The call stands left of the || so that it runs for every point; the other way round, the
        // first accepted point would stop the rest from being added.
        added = add_point_(p.x, p.y, record) || added;
      }
    } else if (geometry->get_geometry_type() == Geometry::Geometry::point && !geometry->is_empty()) {
      const Geometry::Point_2D p = static_cast<const Geometry::Point&>(*geometry).get_xy();
      added = add_point_(p.x, p.y, record);
    }
  } else if (geometry->get_geometry_type() == Geometry::Geometry::polyline ||
             geometry->get_geometry_type() == Geometry::Geometry::polygon) {
    const bool rings = geometry->get_dimension() == 2;
    // add_multi_path_ puts all vertices of a part into one list, so paths are separated first;
    // otherwise two distinct lines would be joined into one.
    for (const std::shared_ptr<Geometry::Geometry>& part : split_paths(geometry))
      added = add_multi_path_(part, rings, record) || added;
  }
  if (!added) return false;

  const std::shared_ptr<Symbol> symbol = container.query_symbol(id);
  if (!symbol) return false;
  const double width = symbol_width_pixels_(container, symbol);

  const Labeling::Label_expression& expression = label_class_->get_label_expression();
  // A copy made under the layer's lock: get_attribute's reference would dangle
  // once another thread changes or removes the graphic.
  const Graphics_container::Attributes held = container.get_attributes(id);
  Labeling::Attribute_map attributes;
  // Each name the expression uses gets an entry, with a default Variant for an attribute the
  // graphic lacks.
  for (const std::string& name : expression.attributes_used()) {
    const auto found = held.find(name);
    attributes.emplace(name, found != held.end() ? found->second : Variant());
  }
  const std::string text = expression.eval(attributes).value_as_string();

  record.set_id(feature_id);
  record.set_width_pixel(width);
  record.set_text(text);
  return true;
}

// The point is tested as it stands first and folded only when that fails. A world width of zero, a
// negative one or NaN means no folding, and the point is refused.
bool Graphics_container_label_data_source::add_point_(double x, double y, Labeling::Feature_data& record) const {
  const auto inside = [this](const Geometry::Point_2D& p) {
    return (extent_.extent.count >= 1 && extent_.extent.first.contains(p)) ||
           (extent_.extent.count == 2 && extent_.extent.second.contains(p));
  };
  Geometry::Point_2D p(x, y);
  if (!inside(p)) {
    if (!(extent_.world_width > 0)) return false;
    p.x = fold_into_central_world(p.x, extent_.world_width);
    if (!inside(p)) return false;
  }
  record.add_point(p);
  return true;
}

bool Graphics_container_label_data_source::add_multi_path_(const std::shared_ptr<Geometry::Geometry>& multi_path,
                                                           bool rings, Labeling::Feature_data& record) const {
  std::vector<std::shared_ptr<Geometry::Geometry>> parts;
  normalize_geometry(parts, multi_path, extent_.world_width, extent_.extent.first, margin_);
  bool added = false;
  std::vector<Geometry::Point_2D> vertices;
  for (const std::shared_ptr<Geometry::Geometry>& part : parts) {
    if (!part || part->is_empty()) continue;
    const auto& path = static_cast<const Geometry::Multi_path&>(*part);
    // Only vertices are passed on, and they would not describe a curve.
    if (path.has_non_linear_segments()) continue;
    vertices.resize(static_cast<std::size_t>(path.get_point_count()));
    // The buffer was sized to the point count just before; the range 0 to -1 asks for all points.
    path.query_coordinates(vertices.data(), static_cast<int>(vertices.size()), 0, -1);
    if (rings) {
      record.add_ring(vertices);
    } else {
      record.add_line(vertices);
    }
    added = true;
  }
  return added;
}

// The result is kept with the symbol's pointer, so a run of graphics sharing one symbol is
// measured once. The caller has already refused null, which would otherwise match the empty
// initial state.
double Graphics_container_label_data_source::symbol_width_pixels_(Graphics_container& container,
                                                                  const std::shared_ptr<Symbol>& symbol) {
  if (symbol != measured_symbol_) {
    const Geometry::Envelope_2D box = container.get_symbol_inflate_envelope(symbol);
    const double points = std::max(box.xmax - box.xmin, box.ymax - box.ymin);
    // Converts points to pixels: at 96 pixels per inch and a factor of 72, a box of 12 by 24 gives
    // 24 * 96 / 72 = 32.
    measured_width_ = points * pixels_per_inch() / points_conversion_factor();
    // Stored last, so a measurement that throws leaves the earlier symbol and width paired.
    measured_symbol_ = symbol;
  }
  return measured_width_;
}

Graphics_container_label_data_source_callback::Graphics_container_label_data_source_callback(
    const std::shared_ptr<Labeling::Label_engine>& engine, int data_source_id)
    : engine_(engine), data_source_id_(data_source_id) {}

void Graphics_container_label_data_source_callback::on_graphics_added(const std::vector<int>& ids) {
  schedule_update_(ids);
}

void Graphics_container_label_data_source_callback::on_graphics_updated(const std::vector<int>& ids) {
  schedule_update_(ids);
}

// A removed graphic takes the same route as a changed one: when the engine asks for it again,
// get_feature_ finds it missing and yields no feature.
void Graphics_container_label_data_source_callback::on_graphics_removed(const std::vector<int>& ids) {
  schedule_update_(ids);
}

void Graphics_container_label_data_source_callback::schedule_update_(const std::vector<int>& ids) const {
  // The engine is held for the length of the call; once it is gone, changes are dropped silently.
  const std::shared_ptr<Labeling::Label_engine> engine = engine_.lock();
  if (!engine) return;
  std::vector<Labeling::Feature_data::Id> feature_ids;
  feature_ids.reserve(ids.size());
  for (const int id : ids) feature_ids.emplace_back(data_source_id_, static_cast<std::int64_t>(id));
  engine->schedule_update_features(feature_ids, data_source_id_);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
