// Feature_source_layer: the selection, the hidden rows and picking. Set
// changes run under the row-set mutex (which a drawing pass holds for its
// whole run) and redraw the drawn area of the rows that changed state;
// picks draw each candidate row with its symbol into a pick helper's test
// frame and take no row-set lock.
#include <cmath>

#include "common/exception.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geometry/model/envelope.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/features/feature_source_layer.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/symbols/pick_helper.h"
#include "map_renderer/view/display_properties.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

std::string Feature_source_layer::ids_where_clause_(const std::string& object_id_field,
                                                    const std::vector<long long>& ids) {
  if (ids.empty() || ids.size() > k_max_where_ids) return std::string();
  // The ids are numbers formatted here, the field a quoted identifier: no
  // text from outside reaches the statement.
  std::string clause = Feature_cache::quote_identifier(object_id_field) + " IN (";
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (i != 0) clause += ',';
    clause += '\'';
    clause += std::to_string(ids[i]);
    clause += '\'';
  }
  return clause + ")";
}

std::string Feature_source_layer::geometry_and_renderer_subfields_(const Renderer& renderer) const {
  std::string subfields = Feature_cache::quote_identifier(feature_source_->geometry_field);
  std::vector<std::string> fields;
  renderer.query_required_fields(fields);
  for (const std::string& field : fields) {
    if (field == feature_source_->geometry_field || field == feature_source_->object_id_field) continue;
    subfields += ", " + Feature_cache::quote_identifier(field);
  }
  return subfields;
}

Geometry::Envelope_2D Feature_source_layer::get_bounds_(std::vector<long long>* found,
                                                        const std::vector<long long>& ids,
                                                        bool add_selection_margin) {
  Geometry::Envelope_2D total;
  const std::shared_ptr<Renderer> renderer = this->renderer();
  if (ids.empty() || !renderer || !feature_source_) return total;
  const double f = get_fringe_scale_();
  std::lock_guard<std::recursive_mutex> connection(*feature_source_->connection_mutex);
  Geodatabase::Query_filter filter;
  filter.set_subfields(geometry_and_renderer_subfields_(*renderer));
  // Batches of ids keep every statement short, however many rows change.
  for (std::size_t first = 0; first < ids.size(); first += k_max_where_ids) {
    const std::vector<long long> batch(ids.begin() + first,
                                       ids.begin() + std::min(ids.size(), first + k_max_where_ids));
    filter.set_where_clause(feature_source_->get_row_id_where_clause(batch));
    Geodatabase::Cursor cursor = feature_source_->query(filter);
    while (cursor.next()) {
      Geodatabase::Bound_row_value& value = cursor[feature_source_->geometry_field];
      if (value.is_null()) continue;
      const std::shared_ptr<Geometry::Geometry> geometry = value;
      if (is_null_or_empty(geometry)) continue;
      if (found != nullptr) found->push_back(cursor.get_id());
      Geometry::Envelope_2D e;
      geometry->query_envelope(e);
      if (const std::shared_ptr<Symbol>& symbol = renderer->get_symbol(cursor, field_names_)) {
        Geometry::Envelope_2D s = symbol->get_inflate_envelope();
        s.scale(f);
        e = Geometry::Envelope_2D(e.xmin + s.xmin, e.ymin + s.ymin, e.xmax + s.xmax, e.ymax + s.ymax);
      }
      total.merge(e);
    }
  }
  if (add_selection_margin && !total.is_empty()) {
    Map_binding_locker binding(shared_from_this());
    if (binding.locked()) {
      const double margin = binding.map()->selection_size() * f;
      total.inflate(margin, margin);
    }
  }
  return total;
}

// --- Selection ---------------------------------------------------------------------

void Feature_source_layer::select_row(long long id, bool selected) {
  Common::Mutex_lock guard(row_sets_mutex_);
  if ((selected_rows_.count(id) != 0) == selected) return;
  std::vector<long long> found;
  const Geometry::Envelope_2D bounds = get_bounds_(&found, {id}, true);
  if (found.empty()) return;
  if (selected) {
    selected_rows_.insert(id);
  } else {
    selected_rows_.erase(id);
  }
  update(bounds);
}

void Feature_source_layer::select_rows(const std::vector<long long>& ids, bool keep_previous) {
  Common::Mutex_lock guard(row_sets_mutex_);
  std::vector<long long> already, fresh;
  for (long long id : ids) (selected_rows_.count(id) != 0 ? already : fresh).push_back(id);
  Geometry::Envelope_2D area;
  if (!keep_previous && !selected_rows_.empty()) {
    const std::unordered_set<long long> keep(already.begin(), already.end());
    std::vector<long long> removed;
    for (long long id : selected_rows_) {
      if (keep.count(id) == 0) removed.push_back(id);
    }
    selected_rows_ = keep;
    area.merge(get_bounds_(nullptr, removed, true));
  }
  std::vector<long long> found;
  area.merge(get_bounds_(&found, fresh, true));
  selected_rows_.insert(found.begin(), found.end());
  update(area);
}

void Feature_source_layer::unselect_rows(const std::vector<long long>& ids) {
  if (ids.empty()) return;
  Common::Mutex_lock guard(row_sets_mutex_);
  std::vector<long long> erased;
  for (long long id : ids) {
    if (selected_rows_.erase(id) != 0) erased.push_back(id);
  }
  update(get_bounds_(nullptr, erased, true));
}

void Feature_source_layer::unselect_all_rows() {
  Common::Mutex_lock guard(row_sets_mutex_);
  const std::vector<long long> erased(selected_rows_.begin(), selected_rows_.end());
  selected_rows_.clear();
  update(get_bounds_(nullptr, erased, true));
}

void Feature_source_layer::set_row_hidden(long long id, bool hidden) {
  Common::Mutex_lock guard(row_sets_mutex_);
  if ((hidden_rows_.count(id) != 0) == hidden) return;
  std::vector<long long> found;
  const Geometry::Envelope_2D bounds = get_bounds_(&found, {id}, true);
  if (found.empty()) return;
  if (hidden) {
    hidden_rows_.insert(id);
  } else {
    hidden_rows_.erase(id);
  }
  update(bounds);
}

void Feature_source_layer::unhide_all_rows() {
  Common::Mutex_lock guard(row_sets_mutex_);
  const std::vector<long long> shown(hidden_rows_.begin(), hidden_rows_.end());
  hidden_rows_.clear();
  update(get_bounds_(nullptr, shown, true));
}

std::vector<long long> Feature_source_layer::selected_rows() const {
  Common::Mutex_lock guard(row_sets_mutex_);
  return std::vector<long long>(selected_rows_.begin(), selected_rows_.end());
}

std::vector<long long> Feature_source_layer::hidden_rows() const {
  Common::Mutex_lock guard(row_sets_mutex_);
  return std::vector<long long>(hidden_rows_.begin(), hidden_rows_.end());
}

// --- Picking -----------------------------------------------------------------------

std::size_t Feature_source_layer::pick(std::deque<long long>& ids, const SkPath& area, std::int32_t max_count) {
  static const char where[] =
      "std::size_t Kaldo_pelltide::Map_renderer::Feature_source_layer::pick(std::deque<long long int>&, const "
      "SkPath&, std::int32_t)";
  if (!initialized()) Common::throw_exception("Layer has not been initialized!", where);
  Map_binding_locker binding(shared_from_this());
  if (!binding.locked()) Common::throw_exception("Layer is not bound to a map!", where);
  const std::shared_ptr<Display_properties> display = binding.map()->copy_display_properties();
  if (!visible() || !is_in_scale_range(display->scale())) return ids.size();
  const std::shared_ptr<Renderer> renderer = this->renderer();
  if (!renderer) return ids.size();
  Pick_helper helper(area, renderer->get_symbol_envelope(), display, 1, antialias());
  pick_(ids, helper, renderer, max_count);
  return ids.size();
}

void Feature_source_layer::pick_(std::deque<long long>& ids, Pick_helper& helper,
                                 const std::shared_ptr<Renderer>& renderer, std::int32_t max_count) {
  Geodatabase::Query_filter filter;
  filter.set_subfields(geometry_and_renderer_subfields_(*renderer));
  filter.set_will_bind_spatial(true);
  std::lock_guard<std::recursive_mutex> connection(*feature_source_->connection_mutex);
  Geodatabase::Cursor cursor = feature_source_->query(filter);

  const double w = helper.world_width;
  const Geometry::Envelope_2D& pick = helper.pick_envelope;
  const Geometry::Envelope_2D& s = helper.symbol_envelope();
  int k0 = 0, k1 = 0;
  if (w > 0) {
    k0 = static_cast<int>(std::floor((pick.xmin + w / 2) / w));
    k1 = static_cast<int>(std::floor((pick.xmax + w / 2) / w));
  }
  std::shared_ptr<Symbol> last_symbol, last_scaled;
  for (int k = k0; k <= k1; ++k) {
    cursor.reset();
    cursor.clear_bindings();
    const double dx = -k * w;
    cursor.bind_search_envelope(Geometry::Envelope(pick.xmin + dx - s.xmax, pick.ymin - s.ymax,
                                                   pick.xmax + dx - s.xmin, pick.ymax - s.ymin));
    while (cursor.next()) {
      Geodatabase::Bound_row_value& value = cursor[feature_source_->geometry_field];
      if (value.is_null()) continue;
      const std::shared_ptr<Geometry::Geometry> geometry = value;
      if (is_null_or_empty(geometry)) continue;
      const std::shared_ptr<Symbol>& symbol = renderer->get_symbol(cursor, field_names_);
      if (!symbol) continue;
      const float rotation = renderer->evaluate_rotation_expression(cursor);
      // Consecutive rows mostly share their symbol: scaled once per run.
      if (symbol != last_symbol) {
        last_symbol = symbol;
        last_scaled = scale_picture_marker_(symbol);
      }
      std::shared_ptr<Symbol> scaled = last_scaled;
      if (helper.test_frame(geometry, scaled, rotation, k)) ids.push_back(cursor.get_id());
      if (max_count > 0 && ids.size() >= static_cast<std::size_t>(max_count)) return;
    }
  }
}

std::size_t Feature_source_layer::pick(std::deque<long long>& ids, float x, float y, float width, float height,
                                       std::int32_t max_count) {
  const float left = x - width / 2, top = y - height / 2;
  SkPath oval;
  oval.addOval(SkRect::MakeLTRB(left, top, left + std::max(width, 1.0f), top + std::max(height, 1.0f)),
               SkPath::kCCW_Direction);
  return pick(ids, oval, max_count);
}

std::vector<long long> Feature_source_layer::pick(float x, float y, float width, float height,
                                                  std::int32_t max_count) {
  std::deque<long long> ids;
  pick(ids, x, y, width, height, max_count);
  return std::vector<long long>(ids.begin(), ids.end());
}

std::vector<long long> Feature_source_layer::pick(const SkPath& area, std::int32_t max_count) {
  std::deque<long long> ids;
  pick(ids, area, max_count);
  return std::vector<long long>(ids.begin(), ids.end());
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
