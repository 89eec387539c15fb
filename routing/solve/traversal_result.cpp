/*
 * Collects the steps of one path and fetches the stored fields of the features they touch in
 * batches. Between start_editing and stop_editing, added records grow one IN list of distinct
 * object ids per source; stop_editing closes each non-empty list and runs it as a single query
 * into the caches. Features of the path and of adjacent edges share this code but keep separate
 * lists and caches. After stop_editing a new start_editing must come before more records, because
 * a closed list cannot be extended.
 */
#include "routing/solve/traversal_result.h"

#include <stdexcept>

#include "common/string_utils.h"
#include "geodatabase/core/sql_names.h"
#include "geodatabase/core/value_types.h"
#include "geodatabase/network/transportation_network.h"
#include "geodatabase/schema/table_definition.h"
#include "geodatabase/storage/binding.h"
#include "geodatabase/tables/query_filter.h"
#include "geodatabase/tables/table.h"

namespace Kaldo_pelltide {
namespace Ruvalo {

namespace {

// Passed to reserve, which counts elements; at a load factor of 1.0 that means at least ten
// buckets.
constexpr std::size_t traversal_result_bucket_hint_ = 10;

// The load factor is set first because reserve derives the bucket count from it.
template <typename Map>
void prepare_traversal_result_map_(Map& map) {
  map.max_load_factor(1.0f);
  map.reserve(traversal_result_bucket_hint_);
}

}  // namespace

// The per-source lists get their size here and keep it; start_editing only empties their entries.
// The range checks further down rely on all six having the same length.
Traversal_result::Traversal_result(const View& view)
    : network_view(&view), adjacency_view_(std::make_unique<View>(view.get_network(), 3)) {
  prepare_traversal_result_map_(attribute_indexes_);
  prepare_traversal_result_map_(shape_field_names_);
  prepare_traversal_result_map_(vertex_distances_);
  const std::size_t sources = static_cast<std::size_t>(view.get_network()->get_definition().get_source_count());
  source_where_clauses_.resize(sources);
  source_object_ids_.resize(sources);
  source_field_values_.resize(sources);
  adjacent_source_where_clauses_.resize(sources);
  adjacent_source_object_ids_.resize(sources);
  adjacent_source_field_values_.resize(sources);
}

Traversal_result::~Traversal_result() = default;

void Traversal_result::start_editing(const std::vector<std::string>& cost_attribute_names) {
  records.clear();
  total_costs.clear();
  attribute_indexes_.clear();
  for (std::size_t i = 0; i < cost_attribute_names.size(); ++i) {
    attribute_indexes_[cost_attribute_names[i]] = static_cast<int>(i);
  }
  for (std::size_t s = 0; s < source_where_clauses_.size(); ++s) {
    source_where_clauses_[s].clear();
    source_object_ids_[s].clear();
    source_field_values_[s].clear();
    adjacent_source_where_clauses_[s].clear();
    adjacent_source_object_ids_[s].clear();
    adjacent_source_field_values_[s].clear();
  }
  // -1 marks the adjacency cache as empty. Without this reset, a record index of the new path
  // could match the list cached for the old one.
  adjacency_record_index_ = -1;
  adjacencies_.clear();
  adjacency_outgoing_.clear();
}

// Only the edge's feature is queued, not those of the junction or turn. A record without an edge
// carries source -1, which the queueing step ignores.
void Traversal_result::add_record(const Traversal_result_record& record) {
  records.push_back(record);
  update_source_where_clause(record.edge_source.source_object);
}

void Traversal_result::add_adjacent_record(const View::Source_object& source_object) {
  update_adjacent_source_where_clause(source_object);
}

void Traversal_result::update_source_where_clause(const View::Source_object& object) {
  queue_source_object_(object, source_where_clauses_, source_object_ids_);
}

void Traversal_result::update_adjacent_source_where_clause(const View::Source_object& object) {
  queue_source_object_(object, adjacent_source_where_clauses_, adjacent_source_object_ids_);
}

// The id set filters duplicates while the clause text grows beside it: ids 7, 7 and 12 leave the
// id field's name followed by "IN (7, 12". The bracket stays open until read_source_fields_ closes
// it, so ids can still be appended.
void Traversal_result::queue_source_object_(const View::Source_object& object, std::vector<std::string>& clauses,
                                            std::vector<std::set<std::int64_t>>& ids) {
  if (object.source_id < 0 || object.object_id < 0) return;
  // Source indexes come from the index files: one past the definition's
  // sources would index past the per-source lists.
  if (static_cast<std::size_t>(object.source_id) >= clauses.size()) {
    throw std::out_of_range("Traversal_result::update_source_where_clause");
  }
  const std::size_t s = static_cast<std::size_t>(object.source_id);
  if (!ids[s].insert(object.object_id).second) return;
  std::string& clause = clauses[s];
  if (clause.empty()) {
    const auto table = network_view->get_network()->get_table_for_source(object.source_id);
    clause = table->describe().get_field_name(Geodatabase::Value_type::object_id);
    clause += " IN (";
  } else {
    clause += ", ";
  }
  Common::String_utils::append_int64(object.object_id, clause);
}

// An empty clause means nothing was queued for that source, and closing it would leave a lone
// bracket as the condition, so such sources are skipped. The totals are stored first and stay set
// if a read throws.
void Traversal_result::stop_editing(const std::vector<double>& total_costs_of_path) {
  total_costs = total_costs_of_path;
  const std::int32_t sources = static_cast<std::int32_t>(source_where_clauses_.size());
  for (std::int32_t s = 0; s < sources; ++s) {
    if (!source_where_clauses_[static_cast<std::size_t>(s)].empty()) read_source_fields_(s, false);
  }
  for (std::int32_t s = 0; s < sources; ++s) {
    if (!adjacent_source_where_clauses_[static_cast<std::size_t>(s)].empty()) read_source_fields_(s, true);
  }
}

void Traversal_result::read_source_fields_(std::int32_t source, bool adjacent) {
  const std::size_t s = static_cast<std::size_t>(source);
  std::string& clause = adjacent ? adjacent_source_where_clauses_[s] : source_where_clauses_[s];
  clause += ")";
  const auto& definition = network_view->get_network()->get_definition();
  const auto table = network_view->get_network()->get_table_for_source(source);
  const Geodatabase::Table_definition& table_definition = table->describe();
  const std::string id_field = table_definition.get_field_name(Geodatabase::Value_type::object_id);
  const std::string shape_field = table_definition.get_field_name(Geodatabase::Value_type::geometry);
  shape_field_names_[source] = shape_field;
  // Distances measured on shapes from an earlier read are dropped with them. An adjacent read
  // fetches no shape and leaves them alone.
  if (!adjacent) vertex_distances_[source].clear();
  std::vector<std::string> names;
  std::string subfields;
  append_field_name(id_field, names, subfields);
  if (!adjacent) append_field_name(shape_field, names, subfields);
  const auto& directions = definition.get_directions().source_directions;
  // The directions list may be shorter than the source list; such a source gets just its id and,
  // for path features, its shape.
  if (s < directions.size()) append_direction_fields(directions[s], names, subfields);
  Geodatabase::Query_filter filter;
  filter.set_where_clause(clause);
  filter.set_subfields(subfields);
  Geodatabase::Cursor cursor = table->query(filter);
  Source_field_values& values = adjacent ? adjacent_source_field_values_[s] : source_field_values_[s];
  const Geodatabase::Row_value empty_text{std::string()};
  while (cursor.next()) {
    const long long id = cursor[id_field];
    // Values are keyed by the plain field name, although the query text uses the quoted one. An id
    // without a matching row gets no entry, so get_cached_field_values returns null for it.
    Field_values& row = values[id];
    for (const std::string& name : names) row[name] = Geodatabase::Row_value(cursor[name], empty_text);
  }
}

// Keeps names and subfields in step, in the same order. Empty names, such as unset direction
// fields, are skipped, and a repeated name is added once, so several street name sets can share a
// field.
void Traversal_result::append_field_name(const std::string& name, std::vector<std::string>& names,
                                         std::string& subfields) {
  if (name.empty()) return;
  for (const std::string& n : names) {
    if (n == name) return;
  }
  names.push_back(name);
  if (!subfields.empty()) subfields += ",";
  // Names come from the stored network definition: one identifier each.
  subfields += Geodatabase::quote_identifier(name);
}

void Traversal_result::append_direction_fields(
    const Geodatabase::Transportation_network_definition::Directions::Source_directions& directions,
    std::vector<std::string>& names, std::string& subfields) {
  append_field_name(directions.admin_area_field_name, names, subfields);
  for (const auto& set : directions.street_name_fields) {
    for (const std::string* field :
         {&set.prefix_direction_field, &set.prefix_type_field, &set.street_name_field, &set.suffix_direction_field,
          &set.suffix_type_field, &set.highway_direction_field, &set.language_field, &set.full_name_field}) {
      append_field_name(*field, names, subfields);
    }
  }
  // The edge fields of the source-mapped attributes (junction fields are
  // fields of junction sources, read one feature at a time).
  for (const auto& mapping : directions.field_mappings) {
    append_field_name(mapping.along_field, names, subfields);
    append_field_name(mapping.against_field, names, subfields);
  }
}

int Traversal_result::get_attribute_index(const std::string& name) const {
  const auto it = attribute_indexes_.find(name);
  if (it == attribute_indexes_.end()) throw std::runtime_error("Invalid cost attribute name.");
  return it->second;
}

// The pointer refers into the cache and holds until start_editing clears it; later insertions into
// the map do not move its entries.
const Traversal_result::Field_values* Traversal_result::get_cached_field_values(std::int32_t source,
                                                                               std::int64_t object_id,
                                                                               bool adjacent) const {
  if (source < 0 || static_cast<std::size_t>(source) >= source_field_values_.size()) return nullptr;
  const Source_field_values& values =
      adjacent ? adjacent_source_field_values_[static_cast<std::size_t>(source)]
               : source_field_values_[static_cast<std::size_t>(source)];
  const auto it = values.find(object_id);
  return it == values.end() ? nullptr : &it->second;
}

const std::string& Traversal_result::get_source_where_clause(std::int32_t source, bool adjacent) const {
  // Static, so that the reference returned for an unknown source outlives the call.
  static const std::string none;
  if (source < 0 || static_cast<std::size_t>(source) >= source_where_clauses_.size()) return none;
  return adjacent ? adjacent_source_where_clauses_[static_cast<std::size_t>(source)]
                  : source_where_clauses_[static_cast<std::size_t>(source)];
}

}  // namespace Ruvalo
}  // namespace Kaldo_pelltide
