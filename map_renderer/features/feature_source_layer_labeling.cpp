// Feature_source_layer: labelling through the map's label engine (one data
// source over the feature source and the source's label classes while
// labelling is enabled and the layer is shown and bound), the label data
// source reading rows for the engine, and its change listener.
#include "map_renderer/features/feature_source_layer_labeling.h"

#include <algorithm>
#include <cmath>

#include "common/date_time.h"
#include "common/exception.h"
#include "geodatabase/catalog/domain_schema.h"
#include "geodatabase/schema/coded_value_domain.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"
#include "geometry/model/envelope.h"
#include "geometry/model/multi_path.h"
#include "geometry/model/multi_point.h"
#include "geometry/model/point.h"
#include "labeling/classes/label_class.h"
#include "labeling/engine/label_engine.h"
#include "labeling/expressions/label_expression.h"
#include "map_renderer/features/feature_source.h"
#include "map_renderer/graphics/graphics_labeling_registration.h"
#include "map_renderer/layers/layer_host.h"
#include "map_renderer/settings/map_utilities.h"
#include "map_renderer/settings/renderer_settings.h"

namespace Kaldo_pelltide {
namespace Map_renderer {

using Label_source_ = Feature_source_layer::Feature_source_layer_label_data_source;

// --- The layer's registration ---------------------------------------------------------

std::shared_ptr<Labeling::Label_engine> Feature_source_layer::bound_label_engine_() const {
  return feature_source_ ? Graphics_labeling_registration::bound_engine(*this) : nullptr;
}

// Takes the map binding before the configuration mutex, the same order as scale_range_changed_. An
// unbound layer, or one with no source, passes a null engine and false as the last argument.
void Feature_source_layer::enable_labeling(bool enable) {
  Map_binding_locker binding(shared_from_this());
  const std::shared_ptr<Labeling::Label_engine> engine =
      binding.locked() && feature_source_ ? binding.map()->label_engine() : nullptr;
  Common::Mutex_lock configuring(configuration_mutex());
  configure_labeling_(engine, enable, engine && visible());
}

// The argument is ignored: registration reads the label classes from the feature source itself.
void Feature_source_layer::add_label_class(const std::shared_ptr<Labeling::Label_class>&) {}

// Has no effect, for the same reason: the classes belong to the feature source.
void Feature_source_layer::clear_label_classes() {}

std::set<std::string> Feature_source_layer::labeling_attributes() const {
  if (!feature_source_) return {};
  return labeling_attributes_(feature_source_->label_classes);
}

// Returns a message for the first missing field, or an empty string when every attribute is
// present. It needs a feature source, as it does not test for one.
std::string Feature_source_layer::missing_label_field_() const {
  // The label source reads a field by its exact name (the renderer's are
  // looked up ignoring case).
  for (const std::shared_ptr<Labeling::Label_class>& label_class : feature_source_->label_classes) {
    for (const std::string& name : label_class->get_label_expression().attributes_used()) {
      if (field_names_.count(name) == 0) return "Field \"" + name + "\" does not exist.";
    }
  }
  return std::string();
}

// The source is scheduled first because its id is needed by the listener and by every label class.
// The ids collected in the two vectors are what the unregistering method takes to undo this.
void Feature_source_layer::register_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>& engine,
                                                               std::vector<int>& label_class_ids,
                                                               std::vector<int>& data_source_ids) {
  const auto source = std::make_shared<Feature_source_layer_label_data_source>(feature_source_);
  const int source_id = engine->schedule_add_data_source(source);
  data_source_ids.push_back(source_id);
  // Kept as a member as well as in the source's list, so that unregistering can find this very
  // listener again.
  label_callback_ = std::make_shared<Feature_source_layer_label_data_source_callback>(engine, source_id);
  feature_source_->data_changed_callbacks.push_back(label_callback_);
  const double maximum = effective_maximum_scale();
  const double minimum = effective_minimum_scale();
  for (const std::shared_ptr<Labeling::Label_class>& label_class : feature_source_->label_classes) {
    // The range is narrowed before the class is scheduled, so the engine receives it already
    // limited to the layer's effective scales.
    label_class->constrain_scale_range(maximum, minimum);
    label_class_ids.push_back(engine->schedule_add_label_class(label_class, source_id));
  }
}

// Undoes the registration: the listener leaves the source's list first, then the base class is
// given the ids for the engine.
void Feature_source_layer::unregister_label_classes_and_sources_(const std::shared_ptr<Labeling::Label_engine>& engine,
                                                                 const std::vector<int>& label_class_ids,
                                                                 const std::vector<int>& data_source_ids) {
  if (feature_source_ && label_callback_) {
    auto& callbacks = feature_source_->data_changed_callbacks;
    // Matches by pointer, so listeners added to the same source by others stay in place.
    callbacks.erase(std::remove(callbacks.begin(), callbacks.end(),
                                std::shared_ptr<Data_changed_callback>(label_callback_)),
                    callbacks.end());
  }
  label_callback_.reset();
  Labelable::unregister_label_classes_and_sources_(engine, label_class_ids, data_source_ids);
}

// Passes a changed range on to the engine. It does nothing while labelling is off or the layer is
// unbound; a later registration reads the effective scales for itself.
void Feature_source_layer::scale_range_changed_() {
  if (!labeling_enabled()) return;
  Map_binding_locker binding(shared_from_this());
  if (!binding.locked()) return;
  if (const auto engine = binding.map()->label_engine()) {
    Common::Mutex_lock configuring(configuration_mutex());
    set_label_source_scale_range(engine, minimum_scale(), maximum_scale());
  }
}

void Feature_source_layer::set_minimum_scale(double scale) {
  // Read before the base class stores the new value; afterwards the comparison could not detect a
  // change. Setting the same scale again does not reach the engine.
  const double previous = minimum_scale();
  Layer::set_minimum_scale(scale);
  if (previous != scale) scale_range_changed_();
}

void Feature_source_layer::set_maximum_scale(double scale) {
  const double previous = maximum_scale();
  Layer::set_maximum_scale(scale);
  if (previous != scale) scale_range_changed_();
}

// --- The label data source ----------------------------------------------------------

Label_source_::Feature_source_layer_label_data_source(const std::shared_ptr<Feature_cache::Feature_source>& source)
    : source_(source), connection_mutex_(source->connection_mutex) {
  // These names decide later which fields may enter the subfields and which attributes get a
  // value.
  for (const Geodatabase::Field_definition& field : source->table->describe().get_fields()) {
    field_names_.insert(field.get_name());
  }
}

Label_source_::~Feature_source_layer_label_data_source() {
  // The cursor must end under the connection mutex. Left to the implicit member destruction, it
  // would end after this guard had released it. The layer's source may be gone by now, hence the
  // shared mutex pointer of its own.
  std::lock_guard<std::recursive_mutex> connection(*connection_mutex_);
  cursor_.reset();
}

// Only prepares the query; rows are first read in get_next_feature. The label class is kept as a
// plain pointer, so it must stay alive until the reading is done.
void Label_source_::set_query(const Labeling::Label_class& label_class, const Labeling::Extent_properties& extent,
                              const std::vector<Labeling::Feature_data::Id>& ids,
                              const std::shared_ptr<Labeling::Feature_recognizer>& recognizer) {
  {
    // Guards only the end of the previous cursor; the rest of the method touches members that
    // belong to this object.
    std::lock_guard<std::recursive_mutex> connection(*connection_mutex_);
    cursor_.reset();
  }
  requested_ids_.clear();
  label_class_ = &label_class;
  recognizer_ = recognizer;
  extent_ = extent;
  where_clause_.clear();
  subfields_.clear();
  const std::shared_ptr<Feature_cache::Feature_source> source = source_.lock();
  // With the source gone the query stays empty, and get_next_feature returns false on its own
  // check.
  if (!source) return;

  const std::string& class_where = label_class.get_where_clause();
  if (!ids.empty() && ids.size() <= k_max_where_ids) {
    std::vector<long long> numbers;
    numbers.reserve(ids.size());
    for (const Labeling::Feature_data::Id& id : ids) numbers.push_back(id.feature);
    where_clause_ = ids_where_clause_(source->object_id_field, numbers);
    // The parentheses keep an OR inside the class's clause from escaping the id condition. For ids
    // 3 and 7 and the clause "a = 1 OR b = 2", rows matching b = 2 would otherwise come back
    // whatever their id.
    if (!class_where.empty()) where_clause_ += " AND (" + class_where + ")";
  } else {
    // Reached with no ids or with too many for the clause. No ids leaves the requested set empty,
    // which row_to_feature_ takes as every row; otherwise the set filters the rows after they are
    // read.
    where_clause_ = class_where;
    requested_ids_.insert(ids.begin(), ids.end());
  }

  // Field names from the class's expression reach SQL only as quoted
  // identifiers, and only when the table has them.
  std::set<std::string> fields = label_class.get_label_expression().attributes_used();
  // The renderer picks the symbol whose width goes into the record, so the fields it requires are
  // read along with the label's. The set removes names that both ask for.
  if (source->renderer) {
    std::vector<std::string> required;
    source->renderer->query_required_fields(required);
    fields.insert(required.begin(), required.end());
  }
  fields.insert(source->geometry_field);
  for (const std::string& field : fields) {
    if (field_names_.count(field) == 0) continue;
    if (!subfields_.empty()) subfields_ += ", ";
    subfields_ += Feature_cache::quote_identifier(field);
  }

  // Changes this object's copy of the extent, not the caller's. The second envelope counts only
  // when count is 2.
  Map_renderer::Normalized_extent_2D& e = extent_.extent;
  if (!e.first.is_empty()) e.first.normalize();
  if (e.count == 2 && !e.second.is_empty()) e.second.normalize();
  extent_index_ = 0;
}

// Works through the extents in turn, opening a cursor for each and trying its rows until one
// yields a feature. Position is kept in the cursor and extent_index_, so each call continues where
// the last one stopped. The connection mutex is held for the whole call.
bool Label_source_::get_next_feature(Labeling::Feature_data& record) {
  const std::shared_ptr<Feature_cache::Feature_source> source = source_.lock();
  if (!source || label_class_ == nullptr) return false;
  std::lock_guard<std::recursive_mutex> connection(*connection_mutex_);
  for (;;) {
    // A rejected row may already have added pieces, for instance when it turns out to have no
    // symbol; clearing keeps them out of the next row's record.
    record.clear();
    if (cursor_ && cursor_->next()) {
      if (row_to_feature_(*source, record)) return true;
      continue;
    }
    cursor_.reset();
    if (extent_index_ >= extent_.extent.count) return false;
    Geometry::Envelope_2D area = extent_index_ == 0 ? extent_.extent.first : extent_.extent.second;
    // Advanced before the checks below, so an extent that misses the source is left behind instead
    // of being tried forever.
    ++extent_index_;
    Geometry::Envelope_2D source_extent;
    source->extent.query_envelope(source_extent);
    if (!area.intersect(source_extent)) continue;
    Geodatabase::Query_filter filter;
    filter.set_subfields(subfields_);
    if (!where_clause_.empty()) filter.set_where_clause(where_clause_);
    // One extent covering at least half of the source is read unfiltered: for a source area of
    // 1000, an extent of 600 gets no search envelope. With two extents the filter is always set,
    // since two unfiltered queries would each return the whole table and offer every row twice.
    if (source_extent.get_area() / 2 > area.get_area() || extent_.extent.count == 2) {
      filter.set_search_envelope(std::make_shared<Geometry::Envelope>(area));
    }
    cursor_.reset(new Geodatabase::Cursor(source->query(filter)));
  }
}

// Adds the point if it lies in one of the query's extents, either as it stands or after folding
// into the central world. The point is passed by value, so folding leaves the caller's geometry
// alone.
bool Label_source_::add_point_(Geometry::Point_2D p, Labeling::Feature_data& record) const {
  const Map_renderer::Normalized_extent_2D& e = extent_.extent;
  const auto inside = [&](const Geometry::Point_2D& q) {
    return e.first.contains(q) || (e.count == 2 && e.second.contains(q));
  };
  if (!inside(p)) {
    // A zero, negative or NaN width means there is no wrapping to try. With a width of 360 and a
    // central world from -180 to 180, x = 190 folds to -170 and is tested again.
    if (!(extent_.world_width > 0)) return false;
    p.x = fold_into_central_world(p.x, extent_.world_width);
    if (!inside(p)) return false;
  }
  record.add_point(p);
  return true;
}

// Hands over each non-empty path of the normalized geometry as a ring or a line, and returns
// whether there was at least one.
bool Label_source_::add_paths_(const std::shared_ptr<Geometry::Geometry>& geometry, bool rings,
                               Labeling::Feature_data& record) const {
  std::vector<std::shared_ptr<Geometry::Geometry>> pieces;
  // The reach is zero because labels follow the geometry itself, not the drawn width of its
  // symbol. The return value is not used: the loop finds nothing to add if no piece came out.
  normalize_geometry(pieces, geometry, extent_.world_width, extent_.extent.first, Geometry::Envelope_2D(0, 0, 0, 0));
  bool added = false;
  std::vector<Geometry::Point_2D> vertices;
  for (const std::shared_ptr<Geometry::Geometry>& piece : pieces) {
    if (!piece || piece->is_empty()) continue;
    // The cast relies on the caller, which lets only polylines and polygons through.
    const auto& paths = static_cast<const Geometry::Multi_path&>(*piece);
    for (int i = 0; i < paths.get_path_count(); ++i) {
      // The path's vertices are the half-open range from begin to end, so end - begin is their
      // count: 5 to 9 gives four vertices, 5 to 8.
      const int begin = paths.get_path_start(i), end = paths.get_path_end(i);
      if (end <= begin) continue;
      vertices.resize(static_cast<std::size_t>(end - begin));
      paths.query_coordinates(vertices.data(), end - begin, begin, end);
      if (rings) {
        record.add_ring(vertices);
      } else {
        record.add_line(vertices);
      }
      added = true;
    }
  }
  return added;
}

// Fills the record from the cursor's current row. False means the row gives no label and the
// caller goes on to the next. The tests on the id come first, before any geometry is read.
bool Label_source_::row_to_feature_(Feature_cache::Feature_source& source, Labeling::Feature_data& record) {
  const Labeling::Feature_data::Id id(source_id, cursor_->get_id());
  if (recognizer_ && recognizer_->is_feature_known(id)) return false;
  // An empty set means no restriction by id here: either none was asked for or the where clause
  // already holds the ids.
  if (!requested_ids_.empty() && requested_ids_.count(id) == 0) return false;

  Geodatabase::Bound_row_value& value = (*cursor_)[source.geometry_field];
  if (value.is_null()) return false;
  const std::shared_ptr<Geometry::Geometry> geometry = value;
  if (is_null_or_empty(geometry)) return false;
  bool added = false;
  switch (geometry->get_dimension()) {
    case 0:
      if (geometry->get_geometry_type() == Geometry::Geometry::multi_point) {
        const auto& points = static_cast<const Geometry::Multi_point&>(*geometry);
        // add_point_ stands on the left of the || so that it runs for every point; the other way
        // round, the first point added would stop the rest from being tried.
        for (int i = 0; i < points.get_point_count(); ++i) added = add_point_(points.get_xy(i), record) || added;
      } else if (geometry->get_geometry_type() == Geometry::Geometry::point) {
        added = add_point_(static_cast<const Geometry::Point&>(*geometry).get_xy(), record);
      }
      break;
    case 1:
    case 2:
      if (geometry->get_geometry_type() == Geometry::Geometry::polyline ||
          geometry->get_geometry_type() == Geometry::Geometry::polygon) {
        // Dimension 2 makes the paths rings, dimension 1 lines.
        added = add_paths_(geometry, geometry->get_dimension() == 2, record);
      }
      break;
    default:
      break;
  }
  // No piece lies in the query's extents, so the symbol and the text need not be worked out.
  if (!added) return false;

  // A source whose drawing info names no renderer is drawn with the layer's
  // default symbol; its labels stay, as wide as their text alone (one whose
  // renderer does not read has none).
  if (source.renderer) {
    const std::shared_ptr<Symbol>& symbol = source.renderer->get_symbol(*cursor_, field_names_);
    if (!symbol) return false;
    // The width is computed again only when the symbol object changes from one row to the next.
    if (symbol.get() != last_symbol_) {
      const Geometry::Envelope_2D box = symbol->get_inflate_envelope();
      // The larger side of the symbol's box, turned from points into pixels: a box of 12 by 8 at
      // 96 pixels per inch with a factor of 72 gives 12 * 96 / 72 = 16.
      symbol_width_pixels_ = std::max(box.xmax - box.xmin, box.ymax - box.ymin) * pixels_per_inch() /
                             points_conversion_factor();
      last_symbol_ = symbol.get();
    }
  } else {
    symbol_width_pixels_ = 0;
    // Forgetting the symbol along with the width makes the next symbol, even the same one, compute
    // its width anew.
    last_symbol_ = nullptr;
  }

  const Labeling::Label_expression& expression = label_class_->get_label_expression();
  Labeling::Attribute_map attributes;
  for (const std::string& name : expression.attributes_used()) {
    // Every attribute of the expression gets an entry; one the table lacks is present with an
    // empty value.
    attributes.emplace(name, field_names_.count(name) != 0
                                 ? get_field_value_(source, name, label_class_->use_coded_values())
                                 : Variant());
  }
  record.set_id(id);
  record.set_width_pixel(symbol_width_pixels_);
  record.set_text(expression.eval(attributes).value_as_string());
  return true;
}

// Looks up the value behind one label attribute. A null is first replaced by the field's default,
// then, if coded values are wanted, the code is replaced by its name. Whatever finds no name is
// returned as the plain value.
Variant Label_source_::get_field_value_(Feature_cache::Feature_source& source, const std::string& name,
                                        bool coded) {
  Geodatabase::Row_value value((*cursor_)[name]);
  // A value that needs neither a default nor a coded name skips the table definition altogether.
  if (!value.is_null() && !coded) return row_value_to_variant(value);

  const Geodatabase::Table_definition& table = source.table->describe();
  const std::vector<Geodatabase::Field_definition> fields = table.get_fields();
  const auto field = std::find_if(fields.begin(), fields.end(),
                                  [&](const Geodatabase::Field_definition& f) { return f.get_name() == name; });
  if (field == fields.end()) return row_value_to_variant(value);
  // -1 stands for no subtype. In a table with subtypes, the row's own code wins over the table's
  // default, which serves rows whose code is null.
  int subtype = -1;
  if (table.get_subtypes_enabled()) {
    subtype = table.get_default_subtype();
    const Geodatabase::Row_value code((*cursor_)[table.get_subtype_field()]);
    if (!code.is_null()) subtype = static_cast<int>(code);
  }
  // Comes before the domain lookup, so a default is translated as well: a null whose default is 3
  // is labelled with the name for code 3 if the domain has one.
  if (value.is_null()) value = subtype >= 0 ? field->get_default_value_for_subtype(subtype) : field->get_default_value();
  Variant result;
  if (coded && !value.is_null()) {
    const std::string domain_name = subtype >= 0 ? field->get_domain_for_subtype(subtype) : field->get_domain();
    if (!domain_name.empty()) {
      auto cached = domain_cache_.find(domain_name);
      if (cached == domain_cache_.end()) {
        std::shared_ptr<Geodatabase::Domain> domain;
        try {
          domain = Geodatabase::Details::Domain_schema::describe(source.database, domain_name);
        } catch (...) {
          // A domain the catalog does not hold gives no name.
        }
        // Only a coded value domain enters the cache. For another kind, or none, cached stays at
        // the end and the plain value is used.
        if (const auto codes = std::dynamic_pointer_cast<Geodatabase::Coded_value_domain>(domain)) {
          // Points cached at the new entry, so the search below is the same for a first read and a
          // later one.
          cached = domain_cache_.emplace(domain_name, codes->get_codes_and_values()).first;
        }
      }
      if (cached != domain_cache_.end()) {
        for (const auto& entry : cached->second) {
          if (entry.first == value) {
            result = Variant(entry.second);
            break;
          }
        }
      }
    }
  }
  // Still empty when coded values were not asked for, the field has no domain, or the code is not
  // in it. A value that is null even after the default gives an empty variant here.
  if (result.value_type() == type_empty) result = row_value_to_variant(value);
  return result;
}

Variant Label_source_::row_value_to_variant(const Geodatabase::Row_value& value) {
  if (value.is_null()) return Variant();
  switch (value.get_type()) {
    case Geodatabase::Value_type::int16:
      return Variant(static_cast<short>(value));
    case Geodatabase::Value_type::int32:
      return Variant(static_cast<int>(value));
    case Geodatabase::Value_type::int64:
    case Geodatabase::Value_type::object_id:
      return Variant(static_cast<long long>(value));
    case Geodatabase::Value_type::float32:
      return Variant(static_cast<float>(value));
    case Geodatabase::Value_type::float64:
      return Variant(static_cast<double>(value));
    case Geodatabase::Value_type::date:
      // Dates leave as text, so the label expression receives a string rather than a date.
      return Variant(static_cast<Common::Date_time>(value).to_string(false));
    case Geodatabase::Value_type::text:
    case Geodatabase::Value_type::xml:
      return Variant(static_cast<std::string>(value));
    default:
      // This must not return, as the function has no value to give after it. The exception passes
      // through get_next_feature to its caller.
      Common::throw_exception("Not implemented.",
                              "static Kaldo_pelltide::Map_renderer::Variant Kaldo_pelltide::Map_renderer::"
                              "Feature_source_layer::Feature_source_layer_label_data_source::row_value_to_variant("
                              "const Kaldo_pelltide::Geodatabase::Row_value&)");
  }
}

// --- The change listener ----------------------------------------------------------------

Feature_source_layer::Feature_source_layer_label_data_source_callback::
    Feature_source_layer_label_data_source_callback(const std::shared_ptr<Labeling::Label_engine>& engine,
                                                    int data_source_id)
    : engine_(engine), data_source_id_(data_source_id) {}

// Runs the changes into ids of this data source and leaves the rereading to the engine. For source
// 2, changes to rows 4 and 9 become the ids (2, 4) and (2, 9). The envelope is not used.
void Feature_source_layer::Feature_source_layer_label_data_source_callback::on_rows_changed_(
    const Changes& changes, const Geometry::Envelope&) {
  // The engine is held only weakly, so it may have ended before the layer unregistered; there is
  // then nothing to update.
  const std::shared_ptr<Labeling::Label_engine> engine = engine_.lock();
  if (!engine) return;
  std::vector<Labeling::Feature_data::Id> ids;
  ids.reserve(changes.size());
  for (const auto& change : changes) ids.emplace_back(data_source_id_, change.first);
  engine->schedule_update_features(ids, data_source_id_);
}

}  // namespace Map_renderer
}  // namespace Kaldo_pelltide
